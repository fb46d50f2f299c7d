/*
 * Tests mutatePattern and the step helpers it uses. integerStep, choiceStep and floatStep move a
 * value one step in a direction drawn from a juce::Random and turn back at the ends of their
 * range. seedGoing picks a seed whose first nextBool gives a wanted direction, which makes each
 * helper case deterministic. MutatePatternTest::run sets the randomize scope and spice parameters,
 * then mutates once with a given seed. The mutate tests loop over many seeds and check either
 * invariants that hold on every run or rates that must match the category weights.
 */
#include "processor/ArrangementPatternFixture.h"

#include <set>
#include <tuple>

// mutatePattern: category weights, the single-parameter steps and the lane move.

namespace
{
using namespace test;

// A seed whose first nextBool is the wanted direction.
juce::int64 seedGoing (bool up)
{
    // Tries spreadSeed(0), spreadSeed(1) and so on until one's first nextBool equals up, and
    // returns that seed.
    for (int n = 0;; ++n)
        if (juce::Random (spreadSeed (n)).nextBool() == up)
            return spreadSeed (n);
}

// One step case: the current value, the inclusive range lo..hi, the drawn direction and the
// expected result.
struct StepCase
{
    int current, lo, hi;
    bool up;
    int expected;
};

TEST (PatternSteps, IntegerAndChoiceStepsReflectAtTheEnds)
{
    // At either end the direction does not matter: 9 in 0..9 gives 8 both ways, and 0 gives 1 both
    // ways. Inside the range, up adds one and down subtracts one.
    const StepCase cases[] = {
        { 9, 0, 9, true, 8 }, { 9, 0, 9, false, 8 }, // chord type 11th
        { 0, 0, 9, false, 1 },
        { 0, 0, 9, true, 1 },
        { 4, 0, 9, true, 5 },
        { 4, 0, 9, false, 3 },
        { 2, -2, 2, true, 1 },
        { -2, -2, 2, false, -1 }, // octave
        { 1, 1, 6, false, 2 },
        { 6, 1, 6, true, 5 }, // octaves
    };

    for (const auto& c : cases)
    {
        juce::Random random (seedGoing (c.up));
        EXPECT_EQ (BwkPattern::integerStep (c.current, c.lo, c.hi, random), c.expected)
            << c.current << " in " << c.lo << ".." << c.hi << (c.up ? " up" : " down");

        // choiceStep takes a count of choices over 0..count - 1, so for ranges starting at 0 it
        // must agree with integerStep; 0..9 becomes count 10.
        if (c.lo == 0)
        {
            juce::Random again (seedGoing (c.up));
            EXPECT_EQ (BwkPattern::choiceStep (c.current, c.hi + 1, again), c.expected);
        }
    }
}

// Ranges with one value, or none (count 0), must return the current value without consuming a
// draw, which drawsSince checks against the starting seed.
TEST (PatternSteps, SingleValueRangesStayWithoutADraw)
{
    juce::Random random (spreadSeed (1));
    const auto start = random.getSeed();

    EXPECT_EQ (BwkPattern::choiceStep (0, 1, random), 0);
    EXPECT_EQ (BwkPattern::choiceStep (3, 0, random), 3);
    EXPECT_EQ (BwkPattern::integerStep (4, 4, 4, random), 4);
    EXPECT_EQ (drawsSince (start, random), 0);
}

struct FloatStepCase
{
    float current;
    bool up;
    float expected;
};

TEST (PatternSteps, FloatStepsTurnBackAtTheLimits)
{
    // Step 0.08 in 0.05..1.0: 1.0 goes to 0.92 either way, and 0.05 goes to 0.13. 0.1 going down
    // would reach 0.02, so it stops at the limit 0.05 and still counts as a move.
    const FloatStepCase cases[] = {
        { 1.0f, true, 0.92f }, { 1.0f, false, 0.92f }, { 0.05f, false, 0.13f }, { 0.05f, true, 0.13f }, { 0.5f, true, 0.58f }, { 0.5f, false, 0.42f }, { 0.1f, false, 0.05f }, // a partial move to the limit still counts
    };

    for (const auto& c : cases)
    {
        juce::Random random (seedGoing (c.up));
        EXPECT_NEAR (BwkPattern::floatStep (c.current, 0.08f, 0.05f, 1.0f, random), c.expected, 1.0e-6f)
            << c.current << (c.up ? " up" : " down");
    }
}

//==============================================================================
class MutatePatternTest : public CommandFixture
{
protected:
    // Spice sets how far a mutation goes; the tests here take spice 0 as a single move.
    void run (int scope, float spice, juce::int64 seed)
    {
        set (P::ARP_RANDOMIZE_SCOPE_ID, (float) scope);
        set (P::ARP_SPICE_ID, spice);
        // Cleared so each run's feedback stands alone.
        log.lines.clear();
        juce::Random random (seed);
        BwkPattern::mutatePattern (processor, random, log.callback());
    }
};

struct ParameterEndCase
{
    int scope;
    const char* id;
    float start;
    float expected;
};

// Only seeds whose move changed the tested setting are checked; hits > 0 proves at least one of
// the 40 seeds reached it.
TEST_F (MutatePatternTest, SettingsAtTheEndOfTheirRangeStepBackInside)
{
    // Spice 0 makes one move; whenever it lands on this parameter the result is fixed.
    const ParameterEndCase cases[] = {
        { 7, P::ARP_TAB_CHORD_TYPE_ID, 9, 8 },
        { 7, P::ARP_TAB_CHORD_TYPE_ID, 0, 1 },
        { 7, P::ARP_TAB_ADD_BASS_ID, 5, 4 },
        { 7, P::ARP_TAB_VOICING_ID, 6, 5 },
        { 7, P::ARP_TAB_OCTAVE_ID, 2, 1 },
        { 7, P::ARP_TAB_OCTAVE_ID, -2, -1 },
        { 8, P::ARP_MODE_ID, 15, 14 },
        { 8, P::ARP_CHORD_ROW_TYPE_ID, 8, 7 },
        { 8, P::ARP_OCTAVES_ID, 6, 5 },
        { 8, P::ARP_OCTAVES_ID, 1, 2 },
        { 8, P::ARP_GATE_ID, 1.0f, 0.92f },
        { 8, P::ARP_GATE_ID, 0.05f, 0.13f },
        { 10, P::ARP_SWING_ID, 0.0f, 0.06f },
        { 10, P::ARP_SWING_ID, 1.0f, 0.94f },
    };

    for (const auto& c : cases)
    {
        int hits = 0;
        for (int n = 0; n < 40; ++n)
        {
            set (c.id, c.start);
            run (c.scope, 0.0f, spreadSeed (n * 7919 + 12345));
            // A change larger than 0.001 marks a run whose move landed on this setting.
            if (std::abs (raw (c.id) - c.start) > 0.001f)
            {
                ++hits;
                EXPECT_NEAR (raw (c.id), c.expected, 0.001f) << c.id << " from " << c.start;
            }
        }

        EXPECT_GT (hits, 0) << c.id;
    }
}

TEST_F (MutatePatternTest, CategoriesFollowTheirWeights)
{
    // Everything at spice 0: grid 65, input 10, arp 15, no lane or swing, one move.
    const int runs = 1200;
    int grid = 0, input = 0, arp = 0;

    for (int n = 0; n < runs; ++n)
    {
        // Every setting is reset to a value with room on both sides, so any move in its category
        // changes it.
        set (P::ARP_TAB_CHORD_TYPE_ID, 4);
        set (P::ARP_TAB_ADD_BASS_ID, 0);
        set (P::ARP_TAB_VOICING_ID, 0);
        set (P::ARP_TAB_OCTAVE_ID, 0);
        set (P::ARP_MODE_ID, 0);
        set (P::ARP_CHORD_ROW_TYPE_ID, 0);
        set (P::ARP_OCTAVES_ID, 1);
        set (P::ARP_GATE_ID, 0.5f);
        processor.liveGrid.storeCells (defaultGridCells());
        // A lane value of 50 at every step makes any lane change visible to the later check.
        for (int step = 0; step < kGridSteps; ++step)
            processor.liveGrid.setCcValue (step, 50);
        const auto before = processor.captureLiveAsSnapshot();

        run (0, 0.0f, spreadSeed (n * 7919 + 99));

        const auto after = processor.captureLiveAsSnapshot();
        const bool gridChanged = after.cells != before.cells;
        const bool inputChanged = after.chordType != before.chordType || after.bass != before.bass || after.voicing != before.voicing || after.octave != before.octave;
        const bool arpChanged = after.mode != before.mode || after.chordRowType != before.chordRowType || after.octaves != before.octaves || after.gate != before.gate;

        // At spice 0 exactly one category changes per run, and the lane never does.
        EXPECT_EQ (gridChanged + inputChanged + arpChanged, 1);
        EXPECT_EQ (after.ccLane, before.ccLane);
        grid += gridChanged;
        input += inputChanged;
        arp += arpChanged;
    }

    // Expected rates are weight / total: 65 / 90 ≈ 0.72 for grid, 10 / 90 ≈ 0.11 for input, 15 /
    // 90 ≈ 0.17 for arp.
    EXPECT_NEAR (grid / (double) runs, 65.0 / 90, 0.04);
    EXPECT_NEAR (input / (double) runs, 10.0 / 90, 0.03);
    EXPECT_NEAR (arp / (double) runs, 15.0 / 90, 0.03);
}

TEST_F (MutatePatternTest, GridMovesStayInsideTheStepLength)
{
    set (P::ARP_GRID_LENGTH_ID, 4); // five steps

    for (int n = 0; n < 100; ++n)
    {
        processor.liveGrid.storeCells (defaultGridCells());
        // Scope 6 at full spice, so many grid moves happen per run, yet steps 5..15 must keep
        // their default cells.
        run (6, 1.0f, spreadSeed (n * 7919 + 1));

        const auto cells = processor.liveGrid.loadCells();
        for (size_t row = 0; row < (size_t) kGridRows; ++row)
            for (size_t step = 5; step < (size_t) kGridSteps; ++step)
            {
                ASSERT_EQ (cells[row][step], defaultGridCells()[row][step]) << "row " << row << " step " << step;
            }
    }
}

TEST_F (MutatePatternTest, ModulationOnlyAtSpiceZeroStillFillsOneLaneStep)
{
    set (P::ARP_GRID_LENGTH_ID, 3); // four steps

    for (int n = 0; n < 50; ++n)
    {
        // The default lane counts as empty: the check below treats negative values as unset steps.
        processor.liveGrid.storeCcLane (defaultCcLane());
        const auto cells = processor.liveGrid.loadCells();
        run (9, 0.0f, spreadSeed (n * 7919 + 2));

        const auto lane = processor.liveGrid.loadCcLane();
        int filled = 0;
        for (int step = 0; step < kGridSteps; ++step)
        {
            if (lane[(size_t) step] < 0)
                continue;
            ++filled;
            EXPECT_LT (step, 4);
            EXPECT_LE (lane[(size_t) step], 127);
        }
        // Exactly one filled step, inside the first four, and the grid untouched.
        EXPECT_EQ (filled, 1);
        EXPECT_EQ (processor.liveGrid.loadCells(), cells);
    }
}

TEST_F (MutatePatternTest, LaneValuesAtALimitMoveInward)
{
    set (P::ARP_GRID_LENGTH_ID, 0); // one step

    // From 127 a move lands in 119..126, and from 0 in 1..8, so each stays inside 0..127.
    for (const auto& [start, lo, hi] : { std::tuple { 127, 119, 126 }, std::tuple { 0, 1, 8 } })
    {
        std::set<int> seen;
        for (int n = 0; n < 60; ++n)
        {
            processor.liveGrid.setCcValue (0, start);
            run (9, 0.0f, spreadSeed (n * 7919 + start));
            const int value = processor.liveGrid.ccValue (0);
            EXPECT_GE (value, lo);
            EXPECT_LE (value, hi);
            seen.insert (value);
        }
        // Amounts of 1..8 over 60 seeds should give at least six distinct results.
        EXPECT_GE (seen.size(), 6u) << "amounts 1..8 at spice 0";
    }
}

TEST_F (MutatePatternTest, CumulativeScopesLeaveALaneWithoutValuesInTheStepLengthAlone)
{
    set (P::ARP_GRID_LENGTH_ID, 7); // eight steps

    for (const int valueAt : { -1, 12 })
    {
        for (int n = 0; n < 150; ++n)
        {
            auto lane = defaultCcLane();
            // The -1 case keeps the default lane; 12 puts a value beyond the eight-step length,
            // which still counts as no values.
            if (valueAt >= 0)
                lane[(size_t) valueAt] = 40; // beyond the step length: still "empty"
            processor.liveGrid.storeCcLane (lane);

            run (3, 1.0f, spreadSeed (n * 7919 + 3));
            ASSERT_EQ (processor.liveGrid.loadCcLane(), lane);
        }
    }
}

TEST_F (MutatePatternTest, FallbackWeightsReachTheKeyWhenOnlyItIsInScope)
{
    for (int n = 0; n < 40; ++n)
    {
        set (P::GLOBAL_ROOT_ID, 3);
        set (P::GLOBAL_SCALE_ID, 2);
        run (11, 0.0f, spreadSeed (n * 7919 + 4));
        // Comparing the two change flags with EXPECT_NE demands that exactly one of root and scale
        // changed.
        EXPECT_NE (index (P::GLOBAL_ROOT_ID) != 3, index (P::GLOBAL_SCALE_ID) != 2);
        // One step from 3 never reaches 0.
        EXPECT_NE (index (P::GLOBAL_ROOT_ID), 0);
    }
}

TEST_F (MutatePatternTest, ReportsMutated)
{
    processor.renderDirty = false;
    run (0, 0.5f, spreadSeed (6));
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Mutated");
    EXPECT_EQ (log.last().second, "action.mutate");
    // Mutate sets renderDirty, which the test cleared beforehand.
    EXPECT_TRUE (processor.renderDirty.load());
}
} // namespace
