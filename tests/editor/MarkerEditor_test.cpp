// The marker editor: rows in loop order, every handler's write and message, the
// stepper rule that rebuilds only after release, and "+ Add marker" placement.
#include "editor/ArrangerTab.h"
#include "editor/EditorHarness.h"
#include "editor/MarkerEditorText.h"

namespace
{
using test::EditorFixture;
using P = BrindlewickAudioProcessor;
using BwkMarkers::ActionKind;

class MarkerEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        clock.advance (1000);
        // Page 1 holds the arranger tab; a null cast stops the fixture.
        tab = dynamic_cast<ArrangerTab*> (&view().getTabPage (1));
        ASSERT_NE (tab, nullptr);
        // Gives the tab a size, so its rows have bounds to lay out in.
        tab->setBounds (0, 0, 804, 560);
        setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
        setParameter (P::ARP_LENGTH_ID, 3.0f); // 4 bars
        setParameter (P::GLOBAL_SCALE_ID, 1.0f); // Minor: seven degrees
        // A fresh collection keeps only the marker in slot 0 at step 0. That marker is row 0, "Bar
        // 1.1", and cannot be deleted.
        processor->markers = BwkMarkers::MarkerCollection {};
        // The roll's first timer tick rebuilds the rows once (it has seen no
        // marker revision yet); take it now so later ticks leave the count alone.
        tab->getRoll().timerCallback();
    }

    // Places markers at the given steps in slots 1.. and rebuilds the rows.
    void place (std::initializer_list<int> steps)
    {
        // Placement starts at slot 1 because slot 0 holds the fixed first marker.
        int slot = 1;
        for (int step : steps)
        {
            processor->markers[slot].active = true;
            processor->markers[slot].stepPos = step;
            ++slot;
        }
        // Rebuilds the rows at once instead of waiting for the roll's timer.
        markers().notifyMarkersChanged();
    }

    MarkerEditor& markers() { return tab->getMarkerEditor(); }
    // The marker argument is a row index in display order, not a slot. action() below takes a
    // slot.
    ActionEntryRow& row (int marker, int entry = 0) { return markers().getRow (marker).getEntry (entry); }
    BwkMarkers::ActionEntry& action (int slot, int entry = 0) { return processor->markers[slot].actions[(size_t) entry]; }
    // Keeps only the text before " - ", so checks ignore any appended help.
    juce::String bar() { return view().getFeedbackLabel().getText().upToFirstOccurrenceOf (" - ", false, false); }

    ArrangerTab* tab = nullptr;
};

TEST_F (MarkerEditorTest, RowsFollowLoopOrderAndShowTheRollsNumbers)
{
    // Four bars are 64 steps. Step 200 is outside the loop and gets no row, which leaves three
    // rows: slot 0 at 0, slot 2 at 8 and slot 1 at 40.
    place ({ 40, 8, 200 }); // the last lies beyond the 4-bar loop
    ASSERT_EQ (markers().getNumRows(), 3);
    const int slotsInOrder[] = { 0, 2, 1 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (markers().getRow (i).getSlot(), slotsInOrder[i]);
        EXPECT_EQ (row (i).numberLabel.getText(), juce::String (i + 1));
        // The roll's own numbering for the same 64-step loop agrees with the row labels.
        EXPECT_EQ (BwkMarkers::displayNumberForSlot (processor->markers, slotsInOrder[i], 64), i + 1) << "the roll's number";
    }

    auto& first = row (0);
    // The first row shows a fixed position label instead of a stepper, and its delete button is
    // disabled.
    EXPECT_TRUE (first.positionLabel.isVisible());
    EXPECT_EQ (first.positionLabel.getText(), "Bar 1.1");
    EXPECT_FALSE (first.positionStepper.isVisible());
    EXPECT_FALSE (first.continueToggle.isVisible());
    EXPECT_TRUE (first.deleteButton.isVisible());
    EXPECT_FALSE (first.deleteButton.isEnabled());

    auto& second = row (1);
    EXPECT_FALSE (second.positionLabel.isVisible());
    EXPECT_TRUE (second.positionStepper.isVisible());
    // Step 8 shows as bar 8 / 16 + 1 = 1, step 8 % 16 + 1 = 9, hence "1.9".
    EXPECT_EQ (second.positionStepper.getDisplayedText(), "1.9");
    EXPECT_TRUE (second.continueToggle.isVisible());
    EXPECT_TRUE (second.sceneCombo.isVisible());
    EXPECT_FALSE (second.actionCombo.isVisible());
    EXPECT_TRUE (second.plusButton.isVisible());
    EXPECT_FALSE (second.minusButton.isVisible());
}

TEST_F (MarkerEditorTest, SceneHandlersWriteTheModelAndReport)
{
    place ({ 16 });
    // The override is set and the dirty flag cleared first, so the handler's reset of both can be
    // seen.
    processor->sceneOverride = 4;
    processor->renderDirty = false;
    // Scene item IDs are the target plus one: ID 3 stores sceneTarget 2 and reports "Scene 3".
    test::pick (row (1).sceneCombo, 3);
    EXPECT_EQ (action (1).sceneTarget, 2);
    EXPECT_EQ (processor->sceneOverride.load(), -1);
    EXPECT_TRUE (processor->renderDirty.load());
    EXPECT_EQ (bar(), "Marker 2: Scene 3 (restart)");

    // ID 17 stores target 16, which is reported as "Selected".
    test::pick (row (1).sceneCombo, 17);
    EXPECT_EQ (action (1).sceneTarget, 16);
    EXPECT_EQ (bar(), "Marker 2: Selected (restart)");

    test::click (row (1).continueToggle);
    EXPECT_TRUE (action (1).sceneContinue);
    EXPECT_EQ (bar(), "Marker 2: Selected (continue)");

    // Degree ID 5 stores transposeAmount 4 and reports numeral V.
    test::pick (row (1).degreeCombo, 5);
    EXPECT_EQ (action (1).transposeAmount, 4);
    EXPECT_EQ (bar(), "Marker 2: Degree V");
    EXPECT_EQ (row (1).degreeCombo.getSelectedId(), 5) << "the rebuilt row shows the model";
}

TEST_F (MarkerEditorTest, EntryHandlersAddEditAndRemoveActions)
{
    place ({ 16 });
    // The entry's scene is index 2 (ID 3 below), so its chord type 7 is what a new entry proposes.
    processor->scenes[2].chordType = 7;
    test::pick (row (1).sceneCombo, 3);

    test::click (row (1).plusButton);
    ASSERT_EQ (processor->markers[1].actions.size(), 2u);
    EXPECT_EQ (bar(), "Marker 2: entry added");
    EXPECT_EQ (action (1, 1).action, (int) ActionKind::param);
    EXPECT_EQ (action (1, 1).paramKind, (int) BwkMarkers::ParamKind::chordType);
    EXPECT_EQ (action (1, 1).paramValue, 7) << "proposes the scene's current chord type";
    EXPECT_TRUE (row (1, 1).kindCombo.isVisible());
    EXPECT_TRUE (row (1, 1).minusButton.isVisible());

    // Kind item IDs are the ParamKind plus one.
    test::pick (row (1, 1).kindCombo, (int) BwkMarkers::ParamKind::gate + 1);
    processor->scenes[2].gate = 0.33f;
    test::pick (row (1, 1).kindCombo, (int) BwkMarkers::ParamKind::gate + 1); // same item: no change
    test::pick (row (1, 1).kindCombo, (int) BwkMarkers::ParamKind::octaves + 1);
    // The repeated gate pick changed nothing, so the new gate is only read after the detour
    // through octaves. On the 0.05 grid, 0.33 is 0.02 from 0.35 (index 6) and 0.03 from 0.30.
    test::pick (row (1, 1).kindCombo, (int) BwkMarkers::ParamKind::gate + 1);
    EXPECT_EQ (action (1, 1).paramValue, 6) << "0.33 is nearest 0.35";
    EXPECT_TRUE (bar().startsWith ("Marker 2: Gate: ")) << bar();

    // Value ID 20 stores paramValue 19.
    test::pick (row (1, 1).valueCombo, 20);
    EXPECT_EQ (action (1, 1).paramValue, 19);
    EXPECT_EQ (bar(), "Marker 2: " + BwkMarkerText::describeAction (action (1, 1)));

    // Action ID 3 switches the entry to transpose. The row then shows unit and amount controls
    // instead of the kind combo.
    test::pick (row (1, 1).actionCombo, 3);
    EXPECT_EQ (action (1, 1).action, (int) ActionKind::transpose);
    EXPECT_EQ (bar(), "Marker 2: Shift 0 oct");
    EXPECT_TRUE (row (1, 1).unitCombo.isVisible());
    EXPECT_TRUE (row (1, 1).amountStepper.isVisible());
    EXPECT_FALSE (row (1, 1).kindCombo.isVisible());

    // Semitones, 12, then Octaves: the amount is clamped to 3.
    test::pick (row (1, 1).unitCombo, 1);
    EXPECT_EQ (bar(), "Unit: Semitones");
    row (1, 1).amountStepper.setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (action (1, 1).transposeAmount, 12);
    // ID 2 stores unit 1. The 12 semitones become 3, the largest octave amount this clamp allows.
    test::pick (row (1, 1).unitCombo, 2);
    EXPECT_EQ (action (1, 1).transposeUnit, 1);
    EXPECT_EQ (action (1, 1).transposeAmount, 3);
    EXPECT_EQ (bar(), "Unit: Octaves");

    test::click (row (1, 1).minusButton);
    EXPECT_EQ (processor->markers[1].actions.size(), 1u);
    EXPECT_EQ (bar(), "Marker 2: entry removed");
}

TEST_F (MarkerEditorTest, SixEntriesAreTheLimit)
{
    place ({ 16 });
    // Four clicks give five entries, and the button is still enabled.
    for (int i = 0; i < 4; ++i)
        test::click (row (1).plusButton);
    EXPECT_TRUE (row (1).plusButton.isEnabled());
    test::click (row (1).plusButton);
    EXPECT_EQ (processor->markers[1].actions.size(), 6u);
    EXPECT_EQ (markers().getRow (1).getNumEntries(), 6);
    EXPECT_FALSE (row (1).plusButton.isEnabled());

    const int before = markers().getRebuildCount();
    // The handler is called directly, past the disabled button. It writes nothing, reports the
    // limit and causes no rebuild.
    row (1).onAddEntryClicked();
    EXPECT_EQ (processor->markers[1].actions.size(), 6u);
    EXPECT_EQ (bar(), "Marker 2: entry limit reached");
    EXPECT_EQ (markers().getRebuildCount(), before) << "no callback at the limit";
}

TEST_F (MarkerEditorTest, DeletingReportsTheNumberTheRowShowed)
{
    // The display order is slot 0, slot 2 (16), slot 3 (32), slot 1 (48), so row 2 is slot 3.
    place ({ 48, 16, 32 }); // slots 1..3 at bars 4, 2, 3: slot 3 shows 3
    ASSERT_EQ (row (2).numberLabel.getText(), "3");
    ASSERT_EQ (markers().getRow (2).getSlot(), 3);
    test::click (row (2).deleteButton);
    // The message uses the number that the row showed. Three rows remain from four.
    EXPECT_EQ (bar(), "Marker 3: removed");
    EXPECT_FALSE (processor->markers[3].active);
    EXPECT_EQ (markers().getNumRows(), 3);

    // Calling the handler directly on row 0 reaches slot 0, which refuses.
    row (0).onDeleteMarkerClicked();
    EXPECT_EQ (bar(), "Marker 1: cannot be removed");
    EXPECT_TRUE (processor->markers[0].active);
}

TEST_F (MarkerEditorTest, SteppersRebuildOnceAfterRelease)
{
    place ({ 16, 32 });
    auto& positions = row (1).positionStepper;
    const int before = markers().getRebuildCount();

    // The stepper values are steps. Moving slot 1 from 16 to 40 passes slot 2 at 32.
    positions.setValue (33.0, juce::sendNotificationSync);
    positions.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (processor->markers[1].stepPos, 40) << "the marker moves live";
    // Step 40 is bar 40 / 16 + 1 = 3, step 40 % 16 + 1 = 9. It is numbered 3 because it now
    // follows the marker at 32.
    EXPECT_EQ (bar(), "Marker 3: Bar 3.9");
    EXPECT_EQ (markers().getRebuildCount(), before) << "the row stands while the gesture runs";
    EXPECT_EQ (markers().getRow (1).getSlot(), 1);
    EXPECT_TRUE (row (1).hasPendingChange());

    // The release posts the rebuild instead of running it, so the count changes only once messages
    // are pumped.
    positions.onMouseUp();
    EXPECT_EQ (markers().getRebuildCount(), before) << "not from inside the stepper's own handler";
    test::pumpMessages();
    EXPECT_EQ (markers().getRebuildCount(), before + 1);
    // After sorting, row 1 is slot 2 at 32, and slot 1 moves to row 2.
    EXPECT_EQ (markers().getRow (1).getSlot(), 2) << "re-sorted after release";

    // A held amount arrow: many steps, one rebuild after release.
    test::click (row (1).plusButton);
    test::pick (row (1, 1).actionCombo, 3);
    const int beforeAmount = markers().getRebuildCount();
    auto& amount = row (1, 1).amountStepper;
    for (int v = 1; v <= 3; ++v)
        amount.setValue (-v, juce::sendNotificationSync);
    EXPECT_EQ (bar(), "Amount: " + BwkMarkerText::formatTransposeAmount (-3));
    EXPECT_EQ (markers().getRebuildCount(), beforeAmount);
    amount.onMouseUp();
    amount.onMouseUp(); // a second release without a change does nothing more
    test::pumpMessages();
    EXPECT_EQ (markers().getRebuildCount(), beforeAmount + 1);
    EXPECT_EQ (action (2, 1).transposeAmount, -3);
}

TEST_F (MarkerEditorTest, ReleasingAfterTheEditorIsGoneDoesNothing)
{
    place ({ 16 });
    // The release posts a rebuild, and the editor is closed before it runs.
    row (1).positionStepper.setValue (20.0, juce::sendNotificationSync);
    row (1).positionStepper.onMouseUp();
    closeEditor();
    test::pumpMessages(); // the posted rebuild finds no editor
    // The step written live during the gesture remains in the model.
    EXPECT_EQ (processor->markers[1].stepPos, 20);
}

TEST_F (MarkerEditorTest, DegreeListsFollowTheScale)
{
    place ({ 16 });
    // The Minor scale set in SetUp has seven degrees.
    EXPECT_EQ (row (1).degreeCombo.getNumItems(), 7);
    setParameter (P::GLOBAL_SCALE_ID, 12.0f); // Penta Minor
    ASSERT_EQ (ArpeggiatorProcessor::numUniqueScaleDegrees (12), 5);
    ASSERT_EQ (row (1).degreeCombo.getNumItems(), 5) << "the scale change rebuilds the rows";
    EXPECT_EQ (row (1).degreeCombo.getItemText (4), "V");
}

TEST_F (MarkerEditorTest, AddMarkerPlacesTheNextBarOrTheNextFreeStep)
{
    struct Case
    {
        const char* name;
        int lengthIndex;
        std::vector<int> steps;
        int expected;
        const char* message;
    };
    // Length index 3 is 4 bars (64 steps) and index 0 is 1 bar. An add goes to the start of the
    // bar after the last marker; if that bar is taken or absent, it goes to the next free step.
    // Step 70 lies in bar 5 (70 / 16 = 4), so the add lands on 80, Bar 6.1.
    const Case cases[] = {
        { "after bar 3 of 4", 3, { 32 }, 48, "Marker 3: added at Bar 4.1" },
        { "the last bar taken at its first step", 3, { 32, 48 }, 49, "Marker 4: added at Bar 4.2" },
        { "only marker 1", 3, {}, 16, "Marker 2: added at Bar 2.1" },
        { "a 1-bar loop", 0, {}, 1, "Marker 2: added at Bar 1.2" },
        { "mid-bar marker", 7, { 70 }, 80, "Marker 3: added at Bar 6.1" },
    };
    for (const auto& c : cases)
    {
        // Each case starts from the single fixed marker.
        processor->markers = BwkMarkers::MarkerCollection {};
        setParameter (P::ARP_LENGTH_ID, (float) c.lengthIndex);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            processor->markers[(int) i + 1].active = true;
            processor->markers[(int) i + 1].stepPos = c.steps[i];
        }
        markers().rebuild();
        // The slot is read before the click, so the test knows where the add will write.
        const int slot = processor->markers.findFreeSlot();
        test::click (markers().getAddButton());
        EXPECT_TRUE (processor->markers[slot].active) << c.name;
        EXPECT_EQ (processor->markers[slot].stepPos, c.expected) << c.name;
        EXPECT_EQ (bar(), c.message) << c.name;
    }

    // With slot 0 already active, this fills every slot, and the add button disables.
    for (int slot = 1; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        processor->markers[slot].active = true;
    markers().rebuild();
    EXPECT_FALSE (markers().getAddButton().isEnabled());
    markers().addMarker();
    EXPECT_EQ (bar(), "Markers: full (max 10)");
}

TEST (MarkerEditorText, TransposeAmountsAndActionDescriptions)
{
    using namespace BwkMarkerText;
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    EXPECT_EQ (formatTransposeAmount (-5), minus + "5");
    EXPECT_FALSE (formatTransposeAmount (-5).containsChar ('-')) << "a minus sign, not a hyphen";
    // Zero has no sign, and positive amounts get a plus.
    EXPECT_EQ (formatTransposeAmount (0), "0");
    EXPECT_EQ (formatTransposeAmount (7), "+7");

    BwkMarkers::ActionEntry e;
    // A default entry describes as a scene action. Target 15 is Scene 16, while 16 means the
    // selected scene.
    e.sceneTarget = 15;
    EXPECT_EQ (describeAction (e), "Scene 16 (restart)");
    e.action = (int) ActionKind::transpose;
    e.transposeAmount = -2;
    e.transposeUnit = 0;
    EXPECT_EQ (describeAction (e), "Shift " + minus + "2 st");
    // Unit 5 has no suffix, but the space before it stays.
    e.transposeUnit = 5;
    EXPECT_EQ (describeAction (e), "Shift " + minus + "2 ");
    e.action = (int) ActionKind::degree;
    // A degree amount of 9 is shown as VII, the last numeral.
    e.transposeAmount = 9;
    EXPECT_EQ (describeAction (e), "Degree VII");
    e.action = (int) ActionKind::param;
    e.paramKind = (int) BwkMarkers::ParamKind::root;
    // Root value 99 shows the last root label.
    e.paramValue = 99;
    EXPECT_EQ (describeAction (e), "Root: " + BwkMarkers::valueLabelsFor (e.paramKind).strings.getLast());
    // Action kind 7 describes as an empty string.
    e.action = 7;
    EXPECT_EQ (describeAction (e), "");
}

TEST_F (MarkerEditorTest, ParamValuesComeFromTheMarkersScene)
{
    using BwkMarkerText::paramValueFromScene;
    using K = BwkMarkers::ParamKind;
    processor->scenes[5].octave = -3;
    processor->scenes[5].octaves = 9;
    processor->scenes[5].gate = 0.075f; // halfway between 0.05 and 0.10: the first
    processor->scenes[5].voicing = 2;
    // Octave -3 gives index 0 and octaves 9 gives 5. The gate tie at 0.075 goes to the lower
    // value, index 0.
    EXPECT_EQ (paramValueFromScene (*processor, 5, (int) K::octave), 0);
    EXPECT_EQ (paramValueFromScene (*processor, 5, (int) K::octaves), 5);
    EXPECT_EQ (paramValueFromScene (*processor, 5, (int) K::gate), 0);
    EXPECT_EQ (paramValueFromScene (*processor, 5, (int) K::voicing), 2);
    // Scene 17 has no stored copy, so it gives the kind's default value.
    EXPECT_EQ (paramValueFromScene (*processor, 17, (int) K::voicing), BwkMarkers::defaultValueFor ((int) K::voicing));

    setParameter (P::ARP_SWING_ID, 0.52f);
    // Swing is read from the parameter, not from scene 5.
    EXPECT_EQ (paramValueFromScene (*processor, 5, (int) K::swing), 10);
    setParameter (P::GLOBAL_ROOT_ID, 4.0f);
    EXPECT_EQ (paramValueFromScene (*processor, 16, (int) K::root), 4);

    // The selected scene reads live: the parameters, not the stored copy.
    setParameter (P::ARP_TAB_CHORD_TYPE_ID, 6.0f);
    processor->scenes[(size_t) processor->currentSceneIndex].chordType = 1;
    // The chord type comes from the parameter (6), not from the stored copy (1), both for scene 16
    // and for the current scene index.
    EXPECT_EQ (paramValueFromScene (*processor, 16, (int) K::chordType), 6);
    EXPECT_EQ (paramValueFromScene (*processor, processor->currentSceneIndex, (int) K::chordType), 6);
}
} // namespace

namespace
{
TEST_F (MarkerEditorTest, RowsLeftOverFromBeforeALoadChangeNothing)
{
    place ({ 16 });
    test::click (row (1).plusButton);
    // A reference to a row that the load below leaves in place until the next timer tick.
    auto& stale = row (1, 1);
    // A preset load replaces the markers; the rows wait for the roll's next tick.
    processor->markers = BwkMarkers::MarkerCollection {};
    const auto loaded = processor->markers;
    stale.onRemoveEntryClicked();
    stale.onParamKindChanged();
    stale.onAddEntryClicked();
    // None of the stale row's three handlers changes the loaded collection.
    EXPECT_EQ (processor->markers, loaded);
}
} // namespace

namespace
{
TEST_F (MarkerEditorTest, ALoadSeenByTheRollsTimerRebuildsTheRows)
{
    // After SetUp, only slot 0's row exists.
    ASSERT_EQ (markers().getNumRows(), 1);
    processor->markers[4].active = true;
    processor->markers[4].stepPos = 24;
    // Writing a marker directly leaves markersRevision alone, so the timer sees no change.
    tab->getRoll().timerCallback();
    EXPECT_EQ (markers().getNumRows(), 1) << "no revision change, no rebuild";
    ++processor->markersRevision;
    tab->getRoll().timerCallback();
    ASSERT_EQ (markers().getNumRows(), 2);
    // Step 24 is bar 24 / 16 + 1 = 2, step 24 % 16 + 1 = 9.
    EXPECT_EQ (row (1).positionStepper.getDisplayedText(), "2.9");

    // The length change rebuilds the rows at once, with no timer tick. A 1-bar loop is 16 steps,
    // so step 24 drops out.
    setParameter (P::ARP_LENGTH_ID, 0.0f); // 1 bar: the marker at bar 2 leaves the list
    EXPECT_EQ (markers().getNumRows(), 1);
    EXPECT_EQ (markers().loopSteps(), 16);
}
} // namespace

namespace
{
// Every edit of a row is one undo step, a stepper's whole press included.
TEST_F (MarkerEditorTest, EachRowEditIsOneUndoStep)
{
    place ({ 16 });
    auto& history = processor->undoHistory;
    history.clear();
    const auto placed = processor->markers;

    // Each startGesture opens a new undo step, so each edit below is undone on its own.
    history.startGesture();
    test::pick (row (1).sceneCombo, 3);
    const auto targeted = processor->markers;

    history.startGesture();
    // Four stepper values in one gesture still make a single "Edit Marker" step.
    for (const double position : { 17.0, 18.0, 19.0, 20.0 })
        row (1).positionStepper.setValue (position, juce::sendNotificationSync);
    ASSERT_EQ (processor->markers[1].stepPos, 20);
    test::pumpMessages(); // the rebuild after the release
    const auto moved = processor->markers;

    history.startGesture();
    test::click (row (1).deleteButton);
    ASSERT_FALSE (processor->markers[1].active);

    // Scene pick, position press and delete: three undo steps, undone newest first.
    ASSERT_EQ (history.numUndoSteps(), 3);
    EXPECT_EQ (history.undo(), "Undo: Delete Marker");
    EXPECT_EQ (processor->markers, moved);
    EXPECT_EQ (history.undo(), "Undo: Edit Marker");
    EXPECT_EQ (processor->markers, targeted);
    EXPECT_EQ (history.undo(), "Undo: Edit Marker");
    EXPECT_EQ (processor->markers, placed);

    // The rows follow the restored markers on the next tick.
    tab->getRoll().timerCallback();
    EXPECT_EQ (markers().getNumRows(), 2);
}
} // namespace
