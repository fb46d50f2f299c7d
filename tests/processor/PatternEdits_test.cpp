/*
 * Checks the pattern edit commands (clear, shift, reverse, copy and paste) against a processor
 * from CommandFixture, and the randomize and mutate trigger parameters. Each edit test starts from
 * a grid and CC lane whose values encode their origin, so any moved value can be traced back to
 * its source step. renderDirty is cleared first so a test can see that the edit set it. The log
 * callback records message and key pairs, and tests check both. The trigger tests use a
 * ProcessorHarness: processing a block after a trigger rises sets a request flag, which
 * serviceTriggerRequests or the processor's timer then consumes.
 */
#include "processor/ArrangementPatternFixture.h"

#include "support/ProcessorHarness.h"

#include <optional>

// Clear, shift, reverse, copy and paste, and the host's trigger parameters.

namespace
{
using namespace test;

// Every cell and lane step holds a value that tells where it came from.
GridCells numberedCells()
{
    // Each cell holds row * 100 + step + 1, so row 2 step 3 holds 204. The + 1 keeps every value
    // non-zero, so no cell matches the zeros of a cleared grid.
    GridCells cells {};
    for (size_t row = 0; row < (size_t) kGridRows; ++row)
        for (size_t step = 0; step < (size_t) kGridSteps; ++step)
            cells[row][step] = (int) (row * 100 + step + 1);
    return cells;
}

CcLane numberedLane()
{
    // Each lane step holds step * 5, so step 3 holds 15 and the last of 16 steps holds 75, well
    // inside the 0..127 CC range.
    CcLane lane {};
    for (size_t step = 0; step < (size_t) kGridSteps; ++step)
        lane[step] = (int) step * 5;
    return lane;
}

// Every edit test starts from the numbered grid and lane, so an expected value can always be
// computed from its source step.
class PatternEditTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        processor.liveGrid.storeCells (numberedCells());
        processor.liveGrid.storeCcLane (numberedLane());
        // Cleared after storing so that a later true can only come from the edit under test, not
        // from this setup.
        processor.renderDirty = false;
    }
};

TEST_F (PatternEditTest, ClearEmptiesGridAndLaneAndNothingElse)
{
    // A non-default mode gives the parameter snapshot something to lose if clear touched settings.
    set (P::ARP_MODE_ID, 5);
    const auto parameters = allParameters();

    BwkPattern::clearGrid (processor, log.callback());

    EXPECT_EQ (processor.liveGrid.loadCells(), GridCells {});
    // The lane goes back to defaultCcLane rather than to all zeros, unlike the cells.
    EXPECT_EQ (processor.liveGrid.loadCcLane(), defaultCcLane());
    EXPECT_EQ (allParameters(), parameters);
    EXPECT_TRUE (processor.renderDirty.load());
    // Exactly one feedback line: clear reports once and makes no other report.
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Cleared");
    EXPECT_EQ (log.last().second, "action.clear");
}

// gridLengthIndex is the grid length parameter value, one less than the step count, as the reverse
// test's length - 1 shows.
struct ShiftCase
{
    int delta;
    int gridLengthIndex;
};

TEST_F (PatternEditTest, ShiftRotatesAllSixteenStepsWhateverTheStepLength)
{
    // Index 0 and 7 show that rotation ignores the step length. A delta of -17 must wrap exactly
    // like -1.
    const ShiftCase cases[] = { { 1, 15 }, { 1, 7 }, { -1, 15 }, { -1, 0 }, { 3, 4 }, { -17, 15 } };

    for (const auto& c : cases)
    {
        // Fresh numbered data each case, since the previous case has already rotated the grid.
        set (P::ARP_GRID_LENGTH_ID, (float) c.gridLengthIndex);
        processor.liveGrid.storeCells (numberedCells());
        processor.liveGrid.storeCcLane (numberedLane());

        BwkPattern::shiftPattern (processor, c.delta, log.callback());

        const auto cells = processor.liveGrid.loadCells();
        const auto lane = processor.liveGrid.loadCcLane();
        for (int step = 0; step < kGridSteps; ++step)
        {
            // Source step for a rotation by delta. The second modulo handles C++'s negative
            // remainders. For delta 3 at step 1: (1 - 3) % 16 = -2, +16 = 14, so step 1 takes old
            // step 14. For delta -17 at step 0, the source is step 1.
            const auto from = (size_t) (((step - c.delta) % 16 + 16) % 16);
            for (size_t row = 0; row < (size_t) kGridRows; ++row)
            {
                EXPECT_EQ (cells[row][(size_t) step], numberedCells()[row][from]) << "delta " << c.delta << " step " << step;
            }
            EXPECT_EQ (lane[(size_t) step], numberedLane()[from]) << "delta " << c.delta << " step " << step;
        }
    }
}

TEST_F (PatternEditTest, ShiftMovesTheEdgesAcross)
{
    // A single cell at step 15 shifted right lands on step 0, also with 8 steps.
    set (P::ARP_GRID_LENGTH_ID, 7);
    GridCells cells {};
    // A single marked cell at the last step makes the wraparound visible and lets
    // countNonZeroCells prove nothing was duplicated.
    cells[kChordRow][15] = 1;
    processor.liveGrid.storeCells (cells);

    BwkPattern::shiftPattern (processor, 1, log.callback());
    EXPECT_EQ (processor.liveGrid.cell (kChordRow, 0), 1);
    EXPECT_EQ (countNonZeroCells (processor.liveGrid.loadCells()), 1);
    // Right and left shifts report different messages and keys, checked here and after the left
    // shift.
    EXPECT_EQ (log.last().first, juce::String (juce::CharPointer_UTF8 ("Shifted \xe2\x86\x92")));
    EXPECT_EQ (log.last().second, "action.shift_right");

    // Left: step 0 goes to step 15.
    BwkPattern::shiftPattern (processor, -1, log.callback());
    EXPECT_EQ (processor.liveGrid.cell (kChordRow, 15), 1);
    EXPECT_EQ (log.last().first, juce::String (juce::CharPointer_UTF8 ("Shifted \xe2\x86\x90")));
    EXPECT_EQ (log.last().second, "action.shift_left");
    EXPECT_TRUE (processor.renderDirty.load());
}

TEST_F (PatternEditTest, ReverseMirrorsOnlyTheStepsInsideTheLength)
{
    // Lengths 1 and 16 cover the identity and full mirror, 2, 5 and 8 the partial ones.
    for (const int length : { 1, 2, 5, 8, 16 })
    {
        set (P::ARP_GRID_LENGTH_ID, (float) (length - 1));
        processor.liveGrid.storeCells (numberedCells());
        processor.liveGrid.storeCcLane (numberedLane());

        BwkPattern::reversePattern (processor, log.callback());

        const auto cells = processor.liveGrid.loadCells();
        const auto lane = processor.liveGrid.loadCcLane();
        for (int step = 0; step < kGridSteps; ++step)
        {
            // Inside the length, step i takes step length - 1 - i; beyond it a step keeps its own
            // value. With length 5, step 0 takes 4, step 4 takes 0, and step 7 stays 7.
            const auto from = (size_t) (step < length ? length - 1 - step : step);
            for (size_t row = 0; row < (size_t) kGridRows; ++row)
            {
                EXPECT_EQ (cells[row][(size_t) step], numberedCells()[row][from]) << "length " << length << " step " << step;
            }
            EXPECT_EQ (lane[(size_t) step], numberedLane()[from]) << "length " << length << " step " << step;
        }
        EXPECT_EQ (log.last().first, "Reversed");
        EXPECT_EQ (log.last().second, "action.reverse");
    }
}

//==============================================================================
TEST_F (PatternEditTest, PasteWithAnEmptyClipboardChangesNothing)
{
    // A default-constructed clipboard holds nothing, so paste must return false and leave every
    // piece of state alone.
    const BwkPattern::PatternClipboard clipboard;
    const auto parameters = allParameters();
    // Zeroed so that any quiet window a paste set would show up.
    processor.feedbackQuietUntilMs = 0;
    bool followSet = false;

    // The follow callback would flip followSet; an empty paste must never call it.
    EXPECT_FALSE (BwkPattern::pastePattern (
        processor, clipboard, [&] (bool) { followSet = true; }, log.callback()));

    EXPECT_EQ (processor.liveGrid.loadCells(), numberedCells());
    EXPECT_EQ (processor.liveGrid.loadCcLane(), numberedLane());
    EXPECT_EQ (allParameters(), parameters);
    EXPECT_FALSE (followSet);
    EXPECT_FALSE (processor.renderDirty.load());
    EXPECT_EQ (processor.feedbackQuietUntilMs.load(), 0u);
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Paste: empty");
    EXPECT_EQ (log.last().second, "action.paste_empty");
}

TEST_F (PatternEditTest, CopyThenPasteBringsThePatternBack)
{
    // The settings a copy is expected to capture, each set before the copy so the clipboard holds
    // these values.
    const std::pair<const char*, float> copied[] = {
        { P::ARP_INPUT_ENABLED_ID, 0 },
        { P::ARP_TAB_ADD_BASS_ID, 3 },
        { P::ARP_TAB_CHORD_TYPE_ID, 7 },
        { P::ARP_TAB_VOICING_ID, 2 },
        { P::ARP_TAB_OCTAVE_ID, -1 },
        { P::ARP_TAB_ENABLED_ID, 0 },
        { P::ARP_MODE_ID, 11 },
        { P::ARP_RATE_ID, 6 },
        { P::ARP_OCTAVES_ID, 3 },
        { P::ARP_GATE_ID, 0.73f },
        { P::ARP_CHORD_ROW_TYPE_ID, 5 },
        { P::ARP_COMPLEX_ID, 1 },
        { P::ARP_GRID_LENGTH_ID, 9 },
    };
    for (const auto& [id, value] : copied)
        set (id, value);
    const auto parameters = allParameters();

    BwkPattern::PatternClipboard clipboard;
    // Passing true asks the clipboard to carry a follow flag, checked next through
    // clipboard.follow.
    BwkPattern::copyPattern (processor, clipboard, true, log.callback());
    EXPECT_TRUE (clipboard.full);
    EXPECT_TRUE (clipboard.follow);
    EXPECT_EQ (log.last().first, "Copied");
    EXPECT_EQ (log.last().second, "action.copy");

    // Change everything the clipboard holds, and something it does not.
    BwkPattern::clearGrid (processor);
    for (const auto& [id, value] : copied)
    {
        auto* p = processor.parameters.getParameter (id);
        // Each copied setting is pushed to the opposite end of its normalized range, so every one
        // differs from the copied value.
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
    }
    // Swing and free Hz are not in the clipboard, so paste must leave these new values in place.
    set (P::ARP_SWING_ID, 0.4f);
    set (P::ARP_FREE_HZ_ID, 9.0f);

    log.lines.clear();
    // Reset so the window and dirty flag seen afterwards come from this paste alone.
    processor.feedbackQuietUntilMs = 0;
    processor.renderDirty = false;
    bool quietWhenReported = true;
    std::optional<bool> follow;

    // Taken before the paste as the lower bound for the quiet window the paste sets.
    const auto now = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (BwkPattern::pastePattern (
        processor, clipboard, [&] (bool f) { follow = f; },
        [&] (const juce::String& message, const juce::String& key) {
            log.lines.emplace_back (message, key);
            // Records whether the quiet window was already set when the confirmation arrived; the
            // test expects it was not, so paste reports before it sets the window.
            quietWhenReported = processor.feedbackQuietUntilMs.load() != 0;
        }));

    EXPECT_EQ (processor.liveGrid.loadCells(), numberedCells());
    EXPECT_EQ (processor.liveGrid.loadCcLane(), numberedLane());
    auto pasted = allParameters();
    for (const auto& [id, value] : copied)
    {
        EXPECT_FLOAT_EQ (pasted[id], parameters.at (id)) << id;
    }
    EXPECT_FLOAT_EQ (raw (P::ARP_SWING_ID), 0.4f) << "swing is not part of a pattern";
    // Compared with a tolerance rather than exactly, unlike swing.
    EXPECT_NEAR (raw (P::ARP_FREE_HZ_ID), 9.0f, 0.01f);

    EXPECT_EQ (follow, std::optional<bool> (true));
    EXPECT_TRUE (processor.renderDirty.load());
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Pasted");
    EXPECT_EQ (log.last().second, "action.paste");
    EXPECT_FALSE (quietWhenReported) << "the confirmation must not fall into its own quiet window";
    // The window ends 200 ms after the paste, bounded by the counter before and after the call.
    EXPECT_GE (processor.feedbackQuietUntilMs.load(), now + 200);
    EXPECT_LE (processor.feedbackQuietUntilMs.load(), juce::Time::getMillisecondCounter() + 200);
}

// With no follow callback given, paste writes the clipboard's follow flag straight into
// processor.followScene.
TEST_F (PatternEditTest, PasteWithoutAFollowToggleSetsTheProcessorsFollowState)
{
    BwkPattern::PatternClipboard clipboard;
    processor.followScene = false;
    BwkPattern::copyPattern (processor, clipboard, true);
    ASSERT_TRUE (BwkPattern::pastePattern (processor, clipboard));
    EXPECT_TRUE (processor.followScene.load());
}

// Counts what the host hears of each parameter.
struct HostEar : juce::AudioProcessorListener
{
    // Counts per parameter index how often the host is told of a value change, a gesture start and
    // a gesture end.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> changes, begins, ends;
};

// Paste must send exactly one change per changed setting, bracketed by one gesture begin and end,
// and nothing for settings it leaves as they were.
TEST_F (PatternEditTest, PasteTellsTheHostAboutEachChangedSetting)
{
    BwkPattern::PatternClipboard clipboard;
    set (P::ARP_GRID_LENGTH_ID, 3);
    set (P::ARP_MODE_ID, 2);
    BwkPattern::copyPattern (processor, clipboard, false);
    set (P::ARP_GRID_LENGTH_ID, 12);
    set (P::ARP_MODE_ID, 9);

    HostEar ear;
    // The listener is attached only around the paste, so the sets made in setup are not counted.
    processor.addListener (&ear);
    BwkPattern::pastePattern (processor, clipboard);
    processor.removeListener (&ear);

    for (const auto* id : { P::ARP_GRID_LENGTH_ID, P::ARP_MODE_ID })
    {
        const int i = processor.parameters.getParameter (id)->getParameterIndex();
        EXPECT_EQ (ear.changes[i], 1) << id;
        EXPECT_EQ (ear.begins[i], 1) << id;
        EXPECT_EQ (ear.ends[i], 1) << id;
    }

    // Unchanged settings are not reported.
    const int rate = processor.parameters.getParameter (P::ARP_RATE_ID)->getParameterIndex();
    // Rate keeps its value across copy and paste, so the host hears nothing about it.
    EXPECT_EQ (ear.changes[rate], 0);
}

//==============================================================================
TEST (PatternTriggers, ARisingTriggerRunsOnceAndIsSetBackToOff)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    // An empty grid makes a randomize visible as any non-zero cell.
    processor.liveGrid.storeCells (GridCells {});
    FeedbackLog log;
    juce::Random random (spreadSeed (21));

    // With no trigger raised there is nothing to serve: false and no feedback.
    EXPECT_FALSE (BwkPattern::serviceTriggerRequests (processor, random, log.callback()));
    EXPECT_TRUE (log.lines.empty());

    harness.setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 1.0f);
    // The processed block turns the rising trigger parameter into the randomizeRequested flag.
    harness.process();
    ASSERT_TRUE (processor.randomizeRequested.load());

    // Serving consumes the flag, sets the trigger parameter back to off and randomizes once.
    EXPECT_TRUE (BwkPattern::serviceTriggerRequests (processor, random, log.callback()));
    EXPECT_FALSE (processor.randomizeRequested.load());
    EXPECT_FALSE (processor.boolValue (P::ARP_RANDOMIZE_TRIGGER_ID));
    EXPECT_NE (processor.liveGrid.loadCells(), GridCells {});
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Randomized");
    EXPECT_EQ (log.last().second, "action.randomize");

    // Back to off, the next rise asks again; the mutate trigger works the same way.
    harness.process();
    harness.setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 1.0f);
    harness.setParameter (P::ARP_MUTATE_TRIGGER_ID, 1.0f);
    harness.process();

    log.lines.clear();
    EXPECT_TRUE (BwkPattern::serviceTriggerRequests (processor, random, log.callback()));
    EXPECT_FALSE (processor.boolValue (P::ARP_RANDOMIZE_TRIGGER_ID));
    EXPECT_FALSE (processor.boolValue (P::ARP_MUTATE_TRIGGER_ID));
    // Both pending requests are served in one call: randomize first, then mutate as the second
    // line.
    ASSERT_EQ (log.lines.size(), 2u);
    EXPECT_EQ (log.lines[1].first, "Mutated");
    EXPECT_EQ (log.lines[1].second, "action.mutate");

    // Both requests are consumed, so a further call finds nothing.
    EXPECT_FALSE (BwkPattern::serviceTriggerRequests (processor, random, log.callback()));
}
// Without an editor, the processor's own timer serves a host's trigger: once per
// rise, with the parameter set back to off. An open editor takes the requests over.
TEST (PatternTriggers, TheProcessorServesHostTriggersWhenNoEditorDoes)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    // A seeded random makes the timer's randomize repeatable.
    processor.useSeededRandom (spreadSeed (5));
    processor.liveGrid.storeCells (GridCells {});

    harness.setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 1.0f);
    harness.process();
    // With no editor serving triggers, the timer handles the request and sets the parameter back
    // to off.
    processor.timerCallback();
    EXPECT_FALSE (processor.boolValue (P::ARP_RANDOMIZE_TRIGGER_ID));
    EXPECT_FALSE (processor.randomizeRequested.load());
    const auto randomized = processor.liveGrid.loadCells();
    EXPECT_NE (randomized, GridCells {});

    // No new rise, no second run.
    for (int i = 0; i < 3; ++i)
    {
        harness.process();
        processor.timerCallback();
    }
    // Several blocks and timer ticks without a new rise must leave the randomized grid untouched.
    EXPECT_EQ (processor.liveGrid.loadCells(), randomized);

    // The next rise runs again: a mutate this time.
    harness.setParameter (P::ARP_MUTATE_TRIGGER_ID, 1.0f);
    harness.process();
    processor.timerCallback();
    EXPECT_FALSE (processor.boolValue (P::ARP_MUTATE_TRIGGER_ID));
    EXPECT_NE (processor.liveGrid.loadCells(), randomized);

    // With an editor serving them, the timer leaves the request to it.
    processor.editorServesTriggers = true;
    const auto before = processor.liveGrid.loadCells();
    // Off first, then on, so the processed blocks see a real rise.
    harness.setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 0.0f);
    harness.process();
    harness.setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 1.0f);
    harness.process();
    processor.timerCallback();
    EXPECT_TRUE (processor.randomizeRequested.load());
    EXPECT_TRUE (processor.boolValue (P::ARP_RANDOMIZE_TRIGGER_ID));
    EXPECT_EQ (processor.liveGrid.loadCells(), before);
}
} // namespace
