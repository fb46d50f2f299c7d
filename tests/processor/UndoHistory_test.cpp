/*
 * Drives the processor's undo history with random editor actions wrapped in History::perform, and
 * checks every undo and redo against byte-exact getStateInformation snapshots. Further tests cover
 * the feedback strings, the joining of edits within one gesture, the kMaxSteps cap, and the
 * emptying of the history by a host restore. They also cover the settings an undo leaves alone and
 * how ParameterSteps turns editor parameter gestures into named steps. A final test undoes and
 * redoes on the message side while checking that processBlock neither allocates nor locks.
 */
#include "processor/ArrangementPatternFixture.h"

#include "processor/ParameterSteps.h"
#include "processor/ProcessorCommands.h"
#include "processor/UndoHistory.h"
#include "support/AllocationCounter.h"
#include "support/HostRig.h"
#include "support/ProcessorHarness.h"

#include <functional>

// The undo history: every action undone restores the saved state to the byte, and
// every redo returns to the state after it.

namespace
{
using namespace test;
namespace Names = BwkUndo::StepNames;

// Host-state bytes; the tests compare these whole, so any stray field or changed ordering counts
// as a difference.
juce::MemoryBlock savedState (BrindlewickAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Where two saved states differ, as the XML lines on either side.
juce::String stateDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // A block that does not parse yields empty text, so every line of the other side shows up as a
    // difference instead of dereferencing null.
    auto lines = [] (const juce::MemoryBlock& m) {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
        return juce::StringArray::fromLines (xml != nullptr ? xml->toString() : juce::String());
    };
    const auto left = lines (a), right = lines (b);
    juce::String out;
    // Runs to the longer line count; StringArray's operator[] returns an empty string past the
    // end, so extra lines appear paired with a blank.
    for (int i = 0; i < juce::jmax (left.size(), right.size()); ++i)
        if (left[i] != right[i])
            out << "\n- " << left[i] << "\n+ " << right[i];
    return out;
}

// The name becomes the step name passed to perform; run receives the caller's Random, so a seed
// replays the same sequence of actions.
struct NamedAction
{
    juce::String name;
    std::function<void (BrindlewickAudioProcessor&, juce::Random&)> run;
};

// What the editor's buttons, cells, markers and menus do, each as one step.
const std::vector<NamedAction>& editorActions()
{
    using A = BwkArrangement::RandomizeMode;
    // Built once and shared by every caller. selectScene is listed twice, so it is picked twice as
    // often as any other action.
    static const std::vector<NamedAction> actions {
        { Names::randomize, [] (auto& p, auto& r) { BwkPattern::randomizePattern (p, r); } },
        { Names::mutate, [] (auto& p, auto& r) { BwkPattern::mutatePattern (p, r); } },
        { Names::clear, [] (auto& p, auto&) { BwkPattern::clearGrid (p); } },
        { Names::shiftLeft, [] (auto& p, auto&) { BwkPattern::shiftPattern (p, -1); } },
        { Names::shiftRight, [] (auto& p, auto&) { BwkPattern::shiftPattern (p, 1); } },
        { Names::reverse, [] (auto& p, auto&) { BwkPattern::reversePattern (p); } },
        { Names::paste,
          [] (auto& p, auto& r) {
              BwkPattern::PatternClipboard clipboard;
              // Copies from scene `other`, then selects a different one. other + 1 + [0,
              // kNumScenes - 2], taken mod kNumScenes, never equals `other`. With four scenes and
              // other = 3, the offsets 1 to 3 give scenes 0, 1 and 2.
              const int other = r.nextInt (P::kNumScenes);
              p.selectScene (other);
              BwkPattern::copyPattern (p, clipboard, false);
              p.selectScene ((other + 1 + r.nextInt (P::kNumScenes - 1)) % P::kNumScenes);
              BwkPattern::pastePattern (p, clipboard);
          } },
        { Names::randomizeArrangement,
          [] (auto& p, auto& r) { BwkArrangement::randomizeMarkers (p, (A) r.nextInt (3), 1 + r.nextInt (16), r); } },
        { Names::mutateArrangement,
          [] (auto& p, auto& r) { BwkArrangement::mutateArrangement (p, (A) r.nextInt (3), 1 + r.nextInt (16), r); } },
        { "Load Preset",
          [] (auto& p, auto& r) { p.presets.applyByIndex (r.nextInt ((int) p.presets.allPresets.size())); } },
        { Names::selectScene, [] (auto& p, auto& r) { p.selectScene (r.nextInt (P::kNumScenes)); } },
        { Names::selectScene, [] (auto& p, auto& r) { p.selectScene (r.nextInt (P::kNumScenes)); } },
        { Names::editGrid,
          [] (auto& p, auto& r) { p.liveGrid.setCell (r.nextInt (kGridRows), r.nextInt (kGridSteps), r.nextInt (9)); } },
        { Names::editLane,
          [] (auto& p, auto& r) { p.liveGrid.setCcValue (r.nextInt (kGridSteps), r.nextInt (129) - 1); } },
        { Names::moveMarker,
          [] (auto& p, auto& r) {
              // Slots start at 1, so slot 0 is never moved here; the step position is drawn from 0
              // to 255.
              const int slot = 1 + r.nextInt (BwkMarkers::kNumMarkerSlots - 1);
              p.markers[slot].active = true;
              p.markers[slot].stepPos = r.nextInt (256);
          } },
        { Names::deleteMarker,
          [] (auto& p, auto& r) { p.markers[1 + r.nextInt (BwkMarkers::kNumMarkerSlots - 1)] = BwkMarkers::ArpMarker {}; } },
        { "Change Root",
          [] (auto& p, auto& r) { BwkCommands::ProcessorHost (p).setChoice (P::GLOBAL_ROOT_ID, r.nextInt (13)); } },
        { "Change Gate",
          [] (auto& p, auto& r) { BwkCommands::ProcessorHost (p).setFloat (P::ARP_GATE_ID, 0.05f + 0.95f * r.nextFloat()); } },
        { "Change Free Rate",
          [] (auto& p, auto& r) { BwkCommands::ProcessorHost (p).setFloat (P::ARP_FREE_HZ_ID, 0.1f + 49.9f * r.nextFloat()); } },
    };
    return actions;
}

class UndoHistoryTest : public CommandFixture
{
protected:
    // The processor's own history, the same one its other callers record into.
    BwkUndo::History& history() { return processor.undoHistory; }

    // Runs `count` random actions as steps and returns the saved state before the
    // first and after each one.
    std::vector<juce::MemoryBlock> runRandomSteps (int seed, int count)
    {
        juce::Random random (seed);
        std::vector<juce::MemoryBlock> states { savedState (processor) };
        // Keeps going until `count` steps are recorded, so `states` ends with count + 1 entries,
        // and states[k] is the state after step k.
        while ((int) states.size() <= count)
        {
            const auto& action = editorActions()[(size_t) random.nextInt ((int) editorActions().size())];
            const int before = history().numUndoSteps();
            history().perform (action.name, [&] { action.run (processor, random); });
            // An action that leaves the state unchanged adds no step. Skipping it keeps states[k]
            // aligned with undo step k.
            if (history().numUndoSteps() == before)
                continue; // the action changed nothing: no step
            states.push_back (savedState (processor));
        }
        return states;
    }
};

TEST_F (UndoHistoryTest, UndoingEverythingRestoresTheSavedStateToTheByteAndRedoRetracesIt)
{
    for (const int seed : { 1, 2, 3, 4, 5, 6 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        // Emptied per seed so numUndoSteps counts only this seed's steps.
        history().clear();
        const auto states = runRandomSteps (seed, 40);
        const int steps = (int) states.size() - 1;
        ASSERT_EQ (history().numUndoSteps(), steps);

        // Undoing from the newest step: after step k + 1 is undone, the state must equal
        // states[k], the state before that step.
        for (int k = steps - 1; k >= 0; --k)
        {
            ASSERT_TRUE (history().undo().startsWith ("Undo: "));
            const auto now = savedState (processor);
            // The appended XML line differences show where the bytes diverge.
            ASSERT_EQ (now, states[(size_t) k]) << "after undoing step " << k + 1 << stateDifference (now, states[(size_t) k]);
        }
        // Undo past the start returns the feedback string and leaves the state at the start.
        EXPECT_EQ (history().undo(), "Nothing to undo");
        EXPECT_EQ (savedState (processor), states.front());

        // Redo walks forward again: the k-th redo must land exactly on states[k].
        for (int k = 1; k <= steps; ++k)
        {
            ASSERT_TRUE (history().redo().startsWith ("Redo: "));
            const auto now = savedState (processor);
            ASSERT_EQ (now, states[(size_t) k]) << "after redoing step " << k << stateDifference (now, states[(size_t) k]);
        }
        EXPECT_EQ (history().redo(), "Nothing to redo");
    }
}

TEST_F (UndoHistoryTest, FeedbackNamesTheStepAndANewStepEndsTheRedos)
{
    EXPECT_FALSE (history().canUndo());
    EXPECT_EQ (history().undo(), "Nothing to undo");
    EXPECT_EQ (history().redo(), "Nothing to redo");

    auto& random = processor.getSharedRandom();
    history().perform (Names::randomize, [&] { BwkPattern::randomizePattern (processor, random); });
    history().perform (Names::clear, [&] { BwkPattern::clearGrid (processor); });
    // nextUndoName gives the bare step name; undo and redo prefix it with "Undo: " or "Redo: ".
    EXPECT_EQ (history().nextUndoName(), "Clear");

    EXPECT_EQ (history().undo(), "Undo: Clear");
    EXPECT_EQ (history().undo(), "Undo: Randomize");
    EXPECT_EQ (history().redo(), "Redo: Randomize");
    EXPECT_EQ (history().nextRedoName(), "Clear");

    // A new step after an undo discards the remaining redo (Clear).
    history().perform (Names::reverse, [&] { BwkPattern::reversePattern (processor); });
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().undo(), "Undo: Reverse");
}

TEST_F (UndoHistoryTest, AnActionThatChangesNothingIsNoStepAndNestedActionsAreOne)
{
    // An action that leaves the state as it was is not recorded.
    history().perform ("Nothing", [] {});
    EXPECT_FALSE (history().canUndo());

    // The inner perform folds into the outer one, so one undo reverts both the cleared grid and
    // the mode change.
    history().perform ("Outer", [&] {
        history().perform ("Inner", [&] { BwkPattern::clearGrid (processor); });
        BwkCommands::ProcessorHost (processor).setChoice (P::ARP_MODE_ID, 7);
    });
    ASSERT_EQ (history().numUndoSteps(), 1);
    EXPECT_EQ (history().undo(), "Undo: Outer");
    EXPECT_EQ (index (P::ARP_MODE_ID), 0);
    EXPECT_EQ (processor.liveGrid.loadCells(), defaultGridCells());
}

TEST_F (UndoHistoryTest, EditsOfOneGestureAreOneStep)
{
    // Joining::withinGesture merges consecutive edits of the same name made within one gesture
    // into one step.
    auto paint = [&] (int step, int value) {
        history().perform (Names::editLane, [&] { processor.liveGrid.setCcValue (step, value); },
                           BwkUndo::History::Joining::withinGesture);
    };

    // Starts a gesture, so the eight paints that follow join into a single step.
    history().startGesture();
    for (int step = 0; step < 8; ++step)
        paint (step, 10 * step);
    EXPECT_EQ (history().numUndoSteps(), 1);

    // The same kind of edit in a new gesture is a step of its own.
    history().startGesture();
    paint (12, 99);
    EXPECT_EQ (history().numUndoSteps(), 2);

    // Another action between two edits of one gesture separates them too.
    history().perform (Names::reverse, [&] { BwkPattern::reversePattern (processor); });
    paint (13, 98);
    // The reverse step splits the gesture: two earlier steps, plus reverse, plus the paint at step
    // 13, make 4.
    EXPECT_EQ (history().numUndoSteps(), 4);

    // Three undos remove the step-13 paint, the reverse and the step-12 paint. That leaves the
    // first gesture, where step 7 was painted 10 * 7 = 70.
    history().undo();
    history().undo();
    history().undo();
    EXPECT_EQ (processor.liveGrid.ccValue (12), kCcLaneEmpty);
    EXPECT_EQ (processor.liveGrid.ccValue (7), 70);
    history().undo();
    // The fourth undo reverts all eight paints of the first gesture at once.
    EXPECT_EQ (processor.liveGrid.loadCcLane(), defaultCcLane());
}

TEST_F (UndoHistoryTest, HoldsAtLeastAHundredStepsAndForgetsTheOldest)
{
    // Each action adds 1 (mod 128) to a lane value, so every perform changes the state and records
    // a step. That makes 30 more steps than the history holds.
    const int total = BwkUndo::History::kMaxSteps + 30;
    std::vector<juce::MemoryBlock> states { savedState (processor) };
    for (int i = 0; i < total; ++i)
    {
        history().perform (Names::editLane, [&] { processor.liveGrid.setCcValue (i % kGridSteps, (processor.liveGrid.ccValue (i % kGridSteps) + 1) % 128); });
        states.push_back (savedState (processor));
    }

    EXPECT_GE (BwkUndo::History::kMaxSteps, 100);
    EXPECT_EQ (history().numUndoSteps(), BwkUndo::History::kMaxSteps);
    while (history().canUndo())
        history().undo();
    // The oldest 30 steps are dropped, so undoing everything reaches states[total - kMaxSteps],
    // which is states[30].
    EXPECT_EQ (savedState (processor), states[(size_t) (total - BwkUndo::History::kMaxSteps)]);
}

TEST_F (UndoHistoryTest, AHostRestoreEmptiesTheHistory)
{
    const auto restored = savedState (processor);
    auto& random = processor.getSharedRandom();

    history().perform (Names::randomize, [&] { BwkPattern::randomizePattern (processor, random); });
    history().perform (Names::mutate, [&] { BwkPattern::mutatePattern (processor, random); });
    history().undo();
    // Both the undo and the redo stacks are non-empty before the restore.
    ASSERT_TRUE (history().canUndo() && history().canRedo());

    // A host restore empties both directions.
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().undo(), "Nothing to undo");

    // A restore in the middle of an action leaves no step that reaches across it.
    history().perform (Names::clear, [&] {
        BwkPattern::clearGrid (processor);
        processor.setStateInformation (restored.getData(), (int) restored.getSize());
    });
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoHistoryTest, UndoLeavesThePlayersSettingsAlone)
{
    auto& random = processor.getSharedRandom();
    history().perform (Names::randomize, [&] { BwkPattern::randomizePattern (processor, random); });

    // Changed directly, after the step and outside any perform.
    set (P::ARP_SPICE_ID, 0.9f);
    set (P::GLOBAL_MIDI_CHANNEL_ID, 5.0f);
    set (P::GLOBAL_THEME_ID, 0.0f);
    history().undo();

    // An undo restores neither spice, MIDI channel nor theme; they keep the values set after the
    // step.
    EXPECT_FLOAT_EQ (raw (P::ARP_SPICE_ID), 0.9f);
    EXPECT_EQ (index (P::GLOBAL_MIDI_CHANNEL_ID), 5);
    EXPECT_EQ (index (P::GLOBAL_THEME_ID), 0);
}

TEST_F (UndoHistoryTest, AnUndoBringsBackTheSelectedSceneAndARedoTheStateItLeft)
{
    // Scene 0 is current here, so the step writes its mode 4 into scenes[0].
    history().perform ("Change Mode", [&] { BwkCommands::ProcessorHost (processor).setChoice (P::ARP_MODE_ID, 4); });
    processor.selectScene (3); // not a step of its own
    set (P::ARP_MODE_ID, 9); // nor is the host's automation
    const auto left = savedState (processor);

    // The undo returns to scene 0 with mode 0, and scene 3 keeps its mode 0.
    history().undo();
    EXPECT_EQ (processor.currentSceneIndex, 0);
    EXPECT_EQ (index (P::ARP_MODE_ID), 0);
    EXPECT_EQ (processor.scenes[3].mode, 0);

    // The redo restores the state as it was left, with scene 3 selected and the host's mode 9,
    // down to the byte.
    history().redo();
    EXPECT_EQ (processor.currentSceneIndex, 3);
    EXPECT_EQ (index (P::ARP_MODE_ID), 9);
    EXPECT_EQ (processor.scenes[0].mode, 4);
    EXPECT_EQ (savedState (processor), left);
}

//==============================================================================
// Parameter gestures: a knob drag or menu choice in the editor is one step.
class ParameterStepsTest : public UndoHistoryTest
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }

    // Wraps the values, converted from their real range to 0..1, in one begin/end gesture, as a
    // knob drag in the editor does.
    void gesture (const char* id, std::initializer_list<float> values)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->beginChangeGesture();
        for (const auto v : values)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
        parameter->endChangeGesture();
    }
};

TEST_F (ParameterStepsTest, AGestureOnAMusicalParameterIsOneStepNamedAfterIt)
{
    // ParameterSteps records gestures into the history while this object is alive.
    BwkUndo::ParameterSteps steps (processor, history());

    // Three writes within one gesture make one step, named after the parameter.
    gesture (P::ARP_GATE_ID, { 0.6f, 0.7f, 0.8f });
    ASSERT_EQ (history().numUndoSteps(), 1);
    EXPECT_EQ (history().nextUndoName(), "Change Gate");

    // A new gesture, so the root change is not joined to the gate step.
    history().startGesture();
    gesture (P::GLOBAL_ROOT_ID, { 5.0f });
    EXPECT_EQ (history().undo(), "Undo: Change Root");
    EXPECT_EQ (history().undo(), "Undo: Change Gate");
    // Both undos leave the gate at 0.5, the value it had before the gesture.
    EXPECT_FLOAT_EQ (raw (P::ARP_GATE_ID), 0.5f);
}

TEST_F (ParameterStepsTest, AutomationPlayerSettingsAndCommandsMakeNoStepsOfTheirOwn)
{
    BwkUndo::ParameterSteps steps (processor, history());

    // set writes without a gesture, as host automation does.
    set (P::ARP_GATE_ID, 0.9f); // the host automates: no gesture of ours
    gesture (P::ARP_SPICE_ID, { 0.2f }); // a player's setting
    gesture (P::GLOBAL_THEME_ID, { 0.0f });
    EXPECT_FALSE (history().canUndo());

    // The commands' own gestures belong to their step.
    history().perform (Names::randomize, [&] { BwkPattern::randomizePattern (processor, processor.getSharedRandom()); });
    EXPECT_EQ (history().numUndoSteps(), 1);

    // So do the parameter writes of an undo.
    history().undo();
    EXPECT_EQ (history().numUndoSteps(), 0);
    EXPECT_EQ (history().numRedoSteps(), 1);

    {
        // Within this scope, changes are not recorded as steps.
        const BwkUndo::History::Unrecorded hostTrigger (history());
        BwkPattern::randomizePattern (processor, processor.getSharedRandom());
    }
    EXPECT_EQ (history().numUndoSteps(), 0);
}

//==============================================================================
// Undoing while the audio thread plays: the blocks neither allocate nor lock.
TEST (UndoDuringPlayback, BlocksDoNotAllocateOrLockWhileStepsAreUndoneAndRedone)
{
    test::HostRig rig (48000.0, 1024);
    // Timeline rendering is done explicitly before each block, outside the measured scopes.
    rig.renderAfterEachBlock = false;
    juce::MidiBuffer chord;
    for (int note : { 48, 55, 60, 63, 67 })
        chord.addEvent (test::noteOn (note), 0);
    // The chord is held before the transport starts, so the blocks that follow have notes to play.
    rig.block (512, chord);
    rig.transport.playing = true;

    auto& p = rig.processor;
    auto& history = p.undoHistory;
    juce::Random random (8);
    // Alternates pattern and marker randomisation, making 20 steps of two kinds to undo and redo.
    for (int i = 0; i < 20; ++i)
        history.perform (i % 2 == 0 ? Names::randomize : Names::randomizeArrangement, [&] {
            if (i % 2 == 0)
                BwkPattern::randomizePattern (p, random);
            else
                BwkArrangement::randomizeMarkers (p, BwkArrangement::RandomizeMode::everything, 2, random);
        });

    juce::AudioBuffer<float> audio (2, 1024);
    juce::MidiBuffer midi;
    // Reserves MIDI room up front, so events added during processBlock should not need the buffer
    // to grow.
    midi.ensureSize (8192);
    std::size_t allocations = 0, locks = 0;
    int undos = 0;

    for (int i = 0; i < 1200; ++i)
    {
        // The message thread's work, outside the measured block.
        if (i % 3 == 0)
        {
            // Every third block makes a call: 20 calls in each 60-block phase, undoing in even
            // phases and redoing in odd ones. Calls with nothing left return "Nothing to...",
            // which does not count.
            const auto message = (i / 60) % 2 == 0 ? history.undo() : history.redo();
            undos += message.startsWith ("Undo") ? 1 : 0;
        }
        p.renderTimelineIfNeeded();

        // The block length is random from 1 to 1024; avoidReallocating (the last argument) keeps
        // the buffer within its first 1024-sample allocation.
        const int n = 1 + random.nextInt (1024);
        audio.setSize (2, n, false, false, true);
        midi.clear();
        {
            test::AllocationScope allocationScope;
            test::LockScope lockScope;
            p.processBlock (audio, midi);
            // The first 100 blocks are warm-up and not counted.
            if (i >= 100)
            {
                allocations += allocationScope.count();
                locks += lockScope.count();
            }
        }
        // Moves the transport by the length of the block just played.
        rig.transport.advance (n);
    }

    EXPECT_GT (undos, 20);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}
} // namespace
