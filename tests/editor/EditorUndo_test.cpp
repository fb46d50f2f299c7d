/*
 * Checks that undo and redo, given to the editor as key presses, step back and forth over edits
 * made through its own controls and restore the processor's saved state byte for byte. The fixture
 * seeds the random source, turns the arranger on and then clears the history, so each test starts
 * with no steps. saved() takes a full state block for comparison, newPress() opens a gesture as a
 * mouse press would, and bar() gives the text checked after each key.
 */
#include "editor/ArpTabFixture.h"
#include "editor/ArrangerTab.h"
#include "editor/MarkerEditor.h"

#include <functional>

// Undo and redo from the keyboard, over edits made with the editor's own controls.

namespace
{
using P = BrindlewickAudioProcessor;

class EditorUndo : public test::ArpTabFixture
{
protected:
    void SetUp() override
    {
        ArpTabFixture::SetUp();
        // A fixed seed makes the randomising edits come out the same on every run.
        processor->useSeededRandom (19);
        setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f); // the arranger's buttons work only with it on
        // The history is cleared after the arranger switch, so that setting is not counted as the
        // first undo step.
        processor->undoHistory.clear();
    }

    juce::MemoryBlock saved()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    // The editor must consume each press; a key it passes on fails the test.
    void press (const juce::KeyPress& key) { EXPECT_TRUE (editor->keyPressed (key)); }
    void undoKey() { press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }
    void redoKey() { press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)); }

    // The Arranger is tab page 1; the reference cast throws if that page is of another type.
    ArrangerTab& arranger() { return dynamic_cast<ArrangerTab&> (view().getTabPage (1)); }

    // A press somewhere in the window, as the editor's mouse listener reports it.
    void newPress() { processor->undoHistory.startGesture(); }
};

TEST_F (EditorUndo, EveryKindOfEditIsUndoneAndRedoneFromTheKeyboardToTheByte)
{
    auto& t = tab();
    int pickedCc = 0;
    struct Edit
    {
        juce::String expectedName;
        std::function<void()> make;
    };
    const std::vector<Edit> edits {
        { "Randomize", [&] { test::click (t.randomizeButton); } },
        { "Edit Grid", [&] { test::click (*t.gateButtons[0][3]); } },
        { "Edit Modulation Lane",
          [&] {
              // A gesture on the lane's CC number (Cutoff, or Resonance if the
              // randomise chose Cutoff) is a step of its own.
              pickedCc = processor->intValue (P::ARP_CC_LANE_NUMBER_ID) == 74 ? 71 : 74;
              test::pick (t.ccLaneBox, pickedCc == 74 ? 4 : 5);
              newPress();
              auto& first = *t.ccCells[0];
              first.mouseDown (test::mouseAt (first, { 5, 17 }, { 5, 17 }));
              for (int x = 5; x <= 165; x += 20)
                  first.mouseDrag (test::mouseAt (first, { (float) x, 17 }, { 5, 17 }));
              first.mouseUp (test::mouseAt (first, { 165, 17 }, { 5, 17 }));
          } },
        { "Change Mode", [&] { test::pick (t.modeBox, 6); } },
        { "Change Root", [&] { test::pick (view().getRootBox(), 4); } },
        { "Select Scene", [&] { test::click (*t.sceneButtons[5]); } },
        { "Randomize Arrangement", [&] { test::click (arranger().getRoll().getRandomizeButton()); } },
        { "Add Marker", [&] { test::click (arranger().getMarkerEditor().getAddButton()); } },
        { "Load Preset \"" + processor->presets.allPresets[2].name + "\"", [&] { test::pick (view().getPresetBox(), 3); } },
    };

    // states[0] is the starting state and states[i + 1] is the state after edit i, so undoing edit
    // i must give back states[i] exactly.
    std::vector<juce::MemoryBlock> states { saved() };
    std::vector<juce::String> names;
    for (const auto& edit : edits)
    {
        // Each edit opens its own gesture first, so that it is recorded as a step of its own.
        newPress();
        edit.make();
        test::pumpMessages();
        clock.advance (1000);
        states.push_back (saved());
        EXPECT_NE (states.back(), states[states.size() - 2]) << edit.expectedName << " changed nothing";
        names.push_back (processor->undoHistory.nextUndoName());
    }
    // The lane's CC-number pick is a step of its own, before the drag.
    ASSERT_EQ (processor->undoHistory.numUndoSteps(), (int) edits.size() + 1);
    for (size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ (names[i], edits[i].expectedName);

    // Walks i from the last edit down to 0. The test-then-decrement form stops cleanly at 0 for an
    // unsigned index.
    for (size_t i = edits.size(); i-- > 0;)
    {
        undoKey();
        EXPECT_EQ (bar(), "Undo: " + edits[i].expectedName);
        // Edit 2 is the modulation lane. The first undo takes back only the drag and leaves the
        // picked CC number; a second undo takes back the pick, and only then does the state match
        // states[2].
        if (i == 2)
        {
            EXPECT_EQ (processor->intValue (P::ARP_CC_LANE_NUMBER_ID), pickedCc) << "the lane's CC pick is still on";
            undoKey();
            EXPECT_EQ (bar(), "Undo: Change CC Number");
        }
        EXPECT_EQ (saved(), states[i]) << "undoing " << edits[i].expectedName;
        // The tab's timer brings its controls up to date with the restored state before the next
        // step.
        t.timerCallback(); // the views follow
    }
    undoKey();
    EXPECT_EQ (bar(), "Nothing to undo");
    EXPECT_EQ (saved(), states.front());
    // With every step undone, the grid button must again show the live grid's value, which shows
    // the views follow undo too.
    EXPECT_EQ (t.gateButtons[0][3]->state, processor->liveGrid.cell (0, 3));

    for (size_t i = 0; i < edits.size(); ++i)
    {
        redoKey();
        // Redo replays the CC pick and the drag separately, so edit 2 needs two presses, and the
        // bar names the second one.
        if (i == 2)
            redoKey();
        EXPECT_EQ (bar(), "Redo: " + edits[i].expectedName);
        EXPECT_EQ (saved(), states[i + 1]) << "redoing " << edits[i].expectedName;
    }
    redoKey();
    EXPECT_EQ (bar(), "Nothing to redo");
}

TEST_F (EditorUndo, LeavingTheExpandedGridIsOneStepWithTheCellsItClears)
{
    // Expanded mode is turned on and several rows are filled on step index 2 before the history is
    // cleared. The only step recorded is therefore the switch back.
    setParameter (P::ARP_COMPLEX_ID, 1.0f);
    test::pumpMessages();
    for (int r = 0; r < 6; ++r)
        processor->liveGrid.setCell (r, 2, r == 3 ? 1 : 2); // more than one row on step 3
    processor->undoHistory.clear();
    const auto expanded = saved();

    // The Expanded switch: a gesture, then the compact grid keeps one row a step.
    newPress();
    // The begin, set and end gesture calls make the switch one change. The cells it clears must
    // land in that same step, so that one undo restores the expanded state exactly.
    auto* complex = processor->parameters.getParameter (P::ARP_COMPLEX_ID);
    complex->beginChangeGesture();
    complex->setValueNotifyingHost (0.0f);
    complex->endChangeGesture();
    test::pumpMessages();
    ASSERT_EQ (processor->liveGrid.cell (0, 2), 0) << "the compact grid cleared the degree rows";

    EXPECT_EQ (processor->undoHistory.numUndoSteps(), 1);
    undoKey();
    EXPECT_EQ (bar(), "Undo: Change Complex");
    EXPECT_EQ (saved(), expanded);
}

TEST_F (EditorUndo, TheUndoLineShowsInsideTheQuietWindowOfItsOwnChanges)
{
    test::click (tab().randomizeButton);
    // The quiet window runs ten seconds past now, yet the undo line is still shown.
    processor->feedbackQuietUntilMs = clock.counterMs() + 10'000;
    undoKey();
    EXPECT_EQ (bar(), "Undo: Randomize");

    // Ctrl+Y redoes too; other keys go on to the host.
    press (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (bar(), "Redo: Randomize");
    // A plain Z and Command+X are neither undo nor redo keys, so keyPressed returns false and the
    // key is left for the host.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F (EditorUndo, HostAutomationTriggersAndRestoresAreNoSteps)
{
    auto& t = tab();
    processor->prepareToPlay (48000.0, 256);

    // Automation, the host's Randomize trigger handled on the tab's timer, and a full state
    // restore are not recorded as undo steps.
    setParameter (P::ARP_GATE_ID, 0.8f); // automation
    processor->randomizeRequested = true; // the host's Randomize trigger
    t.timerCallback();
    EXPECT_FALSE (processor->undoHistory.canUndo());

    test::click (t.mutateButton);
    test::pick (t.modeBox, 3);
    // Two edits through the controls do make two steps. The state restore that follows clears
    // them, which leaves nothing to undo.
    ASSERT_EQ (processor->undoHistory.numUndoSteps(), 2);

    const auto state = saved();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    undoKey();
    EXPECT_EQ (bar(), "Nothing to undo");
}

TEST_F (EditorUndo, TheHistoryOutlivesTheWindow)
{
    const auto before = saved();
    test::click (tab().clearButton);
    test::click (tab().randomizeButton);

    // The history is kept by the processor, so a new editor can still undo edits made in the
    // closed one. Two presses take back Randomize and then Clear.
    closeEditor();
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
    clock.advance (1000);

    undoKey();
    undoKey();
    EXPECT_EQ (bar(), "Undo: Clear");
    EXPECT_EQ (saved(), before);
}

} // namespace
