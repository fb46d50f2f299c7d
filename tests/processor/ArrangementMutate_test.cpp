/*
 * Tests mutateArrangement, which applies weighted moves to the markers inside a loop of a given
 * bar count and reports the result. Degree moves are add, nudge and reset; scene moves are
 * re-scene, swap and new variation. The fixture's arrange helper sets up markers, and run clears
 * the log, the markers-changed counter and renderDirty, then calls with a fresh juce::Random built
 * from a seed, so each check sees only that call's effects. Some tests replay the expected draws
 * on a second juce::Random with the same seed to predict the exact outcome. They skip seeds whose
 * spice-dependent continuation would add more moves; the remaining tests compare move shares over
 * many seeds against the weights.
 */
#include "processor/ArrangementPatternFixture.h"

#include "arrange/SceneRandomize.h"

#include <set>

// mutateArrangement: each move, the moves on offer, and the nothing-to-change case.

namespace
{
using namespace test;
using BwkArrangement::RandomizeMode;

// Fixture adding marker setup, a seeded call to mutateArrangement and readers for each marker's
// first action.
class MutateArrangementTest : public CommandFixture
{
protected:
    // Markers at the given positions (slots 0, 1, ...) with these targets and degrees.
    void arrange (std::initializer_list<int> positions, std::vector<int> targets, std::vector<int> degrees)
    {
        // targets and degrees may be shorter than positions (or empty); slots they do not reach
        // keep the default first action that markersAt leaves.
        processor.markers = markersAt (positions);
        for (size_t i = 0; i < targets.size(); ++i)
            processor.markers[(int) i].actions.front().sceneTarget = targets[i];
        for (size_t i = 0; i < degrees.size(); ++i)
            processor.markers[(int) i].actions.front().transposeAmount = degrees[i];
    }

    // Returns mutateArrangement's result: true when a move was made, false for "nothing to
    // change". Resetting the log, counter and renderDirty first lets a test call run repeatedly in
    // a loop.
    bool run (RandomizeMode mode, int lengthBars, juce::int64 seed)
    {
        log.lines.clear();
        markersChangedCalls = 0;
        processor.renderDirty = false;

        // A generator seeded here, not the processor's own, makes the whole draw sequence a
        // function of the seed alone.
        juce::Random random (seed);
        return BwkArrangement::mutateArrangement (processor, mode, lengthBars, random, log.callback(),
                                                  [this] { ++markersChangedCalls; });
    }

    // Only the first action of each of the first count slots is read; any later actions are
    // ignored.
    std::vector<int> targets (int count) const
    {
        std::vector<int> out;
        for (int slot = 0; slot < count; ++slot)
            out.push_back (processor.markers[slot].actions.front().sceneTarget);
        return out;
    }

    std::vector<int> degrees (int count) const
    {
        std::vector<int> out;
        for (int slot = 0; slot < count; ++slot)
            out.push_back (processor.markers[slot].actions.front().transposeAmount);
        return out;
    }

    // Incremented by the markers-changed callback passed to mutateArrangement; 0 or 1 after a run
    // in these tests.
    int markersChangedCalls = 0;
};

// One setup where the requested mode has nothing to act on; marker1Active decides whether slot 0
// takes part.
struct NothingCase
{
    const char* name;
    RandomizeMode mode;
    std::vector<int> positions;
    bool marker1Active;
};

TEST_F (MutateArrangementTest, ReportsNothingToChangeAndLeavesEverythingAlone)
{
    // With 4 bars the loop covers steps 0 to 63, so positions 64, 70 and 80 all lie outside it. In
    // the first case only slot 0 is inside, which is too little for a scene move. In the others
    // slot 0 is inactive and nothing is left inside.
    const std::vector<NothingCase> cases {
        { "scenes only, one marker in the loop", RandomizeMode::scenesOnly, { 0, 64, 80 }, true },
        { "everything, no marker in the loop", RandomizeMode::everything, { 0, 70 }, false },
        { "degrees only, no marker in the loop", RandomizeMode::degreesOnly, { 0, 64 }, false },
    };

    for (const auto& c : cases)
    {
        // Starts from all-inactive slots so only the listed positions become markers.
        processor.markers = markersAt ({});
        for (size_t i = 0; i < c.positions.size(); ++i)
        {
            processor.markers[(int) i].active = true;
            processor.markers[(int) i].stepPos = c.positions[i];
            // Distinct targets (2, 3, 4), so any scene move would show up as a changed target.
            processor.markers[(int) i].actions.front().sceneTarget = (int) i + 2;
        }
        processor.markers[0].active = c.marker1Active;
        processor.markers[0].actions.clear(); // would get a default entry if listed
        // Full copies of markers and scenes, compared afterwards to prove nothing was written at
        // all.
        const auto before = processor.markers;
        const auto scenes = processor.scenes;

        // The seed cannot matter here: with no eligible marker, no draw can produce a move.
        EXPECT_FALSE (run (c.mode, 4, spreadSeed (5))) << c.name;

        EXPECT_EQ (processor.markers, before) << c.name;
        EXPECT_EQ (processor.scenes, scenes) << c.name;
        EXPECT_FALSE (processor.renderDirty.load()) << c.name;
        EXPECT_EQ (markersChangedCalls, 0) << c.name;
        ASSERT_EQ (log.lines.size(), 1u) << c.name;
        EXPECT_EQ (log.last().first, "Mutate: nothing to change");
        EXPECT_EQ (log.last().second, "action.mutate_arrange");
    }
}

// Two markers at home in degrees-only mode: "add" is always on offer, so the call must succeed and
// report once.
TEST_F (MutateArrangementTest, ReportsAPerformedMutation)
{
    set (P::ARP_SPICE_ID, 0.0f);
    arrange ({ 0, 16 }, { 0, 0 }, { 0, 0 });

    EXPECT_TRUE (run (RandomizeMode::degreesOnly, 4, spreadSeed (1)));
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Mutated");
    EXPECT_EQ (log.last().second, "action.mutate_arrange");
    EXPECT_EQ (markersChangedCalls, 1);
    EXPECT_TRUE (processor.renderDirty.load());
}

// At spice 0 the only degree "add" can produce is 1, and no continuation follows the first move.
TEST_F (MutateArrangementTest, AtSpiceZeroAHomeDegreeCanOnlyBeAddedAsTheSecondDegree)
{
    set (P::ARP_SPICE_ID, 0.0f);

    for (int n = 0; n < 50; ++n)
    {
        arrange ({ 0, 16, 32 }, {}, { 0, 0, 0 });
        // The multiplier spreads successive n over very different seeds.
        ASSERT_TRUE (run (RandomizeMode::degreesOnly, 4, spreadSeed (n * 7919 + 12345)));

        // One move only (no continuation at spice 0), and only "add" is on offer.
        const auto d = degrees (3);
        // Exactly one marker moved from 0 to 1 and the other two stayed at home.
        EXPECT_EQ (std::count (d.begin(), d.end(), 1), 1);
        EXPECT_EQ (std::count (d.begin(), d.end(), 0), 2);
    }
}

// At full spice "add" picks its degree as 1 + nextInt(4), so every value from 1 to 4 should turn
// up across the seeds.
TEST_F (MutateArrangementTest, AddDegreeAtFullSpiceDrawsOneToFour)
{
    // All markers at home: the first move is always "add" (weight 25), so its
    // draws are known: the pick, the marker, the degree, then the continuation.
    set (P::ARP_SPICE_ID, 1.0f);
    std::set<int> seen;

    for (int n = 0; n < 400; ++n)
    {
        const auto seed = spreadSeed (n * 7919 + 2024);
        juce::Random reference (seed);
        // Draws in the mutate's order: move choice from total weight 25, then the marker among 4,
        // then the added degree.
        reference.nextInt (25);
        const int marker = reference.nextInt (4);
        const int added = 1 + reference.nextInt (4);
        if (reference.nextFloat() < BwkScene::mutateContinueChance (1.0f))
            continue; // later moves would blur the first one

        arrange ({ 0, 16, 32, 48 }, {}, { 0, 0, 0, 0 });
        ASSERT_TRUE (run (RandomizeMode::degreesOnly, 4, seed));

        std::vector<int> expected (4, 0);
        expected[(size_t) marker] = added;
        EXPECT_EQ (degrees (4), expected) << "seed " << seed;
        seen.insert (added);
    }

    // All four added degrees appeared across the kept seeds, proving the full 1..4 range is used.
    EXPECT_EQ (seen, (std::set<int> { 1, 2, 3, 4 }));
}

// A starting degree and the expected share of each resulting degree over many runs.
struct DegreeMoveCase
{
    int start;
    std::map<int, double> expected; // result degree -> share
};

TEST_F (MutateArrangementTest, NudgeAndResetFollowTheirWeightsAndStayInRange)
{
    // Spice 0: one move, nudge (50) by one step or reset (15); add needs a home degree.
    const std::vector<DegreeMoveCase> cases {
        { 6, { { 5, 50.0 / 65 }, { 0, 15.0 / 65 } } }, // the top degree only moves down
        { 3, { { 2, 25.0 / 65 }, { 4, 25.0 / 65 }, { 0, 15.0 / 65 } } },
        { 1, { { 0, 40.0 / 65 }, { 2, 25.0 / 65 } } }, // down a step is home too
    };
    set (P::ARP_SPICE_ID, 0.0f);
    const int runs = 900;

    for (const auto& c : cases)
    {
        std::map<int, int> counts;
        for (int n = 0; n < runs; ++n)
        {
            arrange ({ 0 }, {}, { c.start });
            ASSERT_TRUE (run (RandomizeMode::degreesOnly, 4, spreadSeed (n * 7919 + c.start)));
            ++counts[degrees (1).front()];
        }

        for (const auto& [result, count] : counts)
        {
            // No result outside the expected map may appear, so a nudge off the 0..6 range would
            // fail here.
            EXPECT_TRUE (c.expected.count (result) > 0) << "from " << c.start << " to " << result;
        }
        for (const auto& [result, share] : c.expected)
        {
            // Tolerance 0.05 over 900 runs.
            EXPECT_NEAR (counts[result] / (double) runs, share, 0.05) << "from " << c.start << " to " << result;
        }
    }
}

// Above spice 0.6 a nudge step is 1 or 2, so from degree 3 a single nudge can reach 1, 2, 4 or 5.
TEST_F (MutateArrangementTest, AboveSpiceSixTenthsANudgeMayTakeTwoSteps)
{
    // One section at degree 3 offers nudge (50) and reset (15); follow the first
    // move's draws and keep the runs that stop after it.
    const float spice = 0.7f;
    set (P::ARP_SPICE_ID, spice);
    std::set<int> seen;

    for (int n = 0; n < 600; ++n)
    {
        const auto seed = spreadSeed (n * 7919 + 606);
        juce::Random reference (seed);
        // 65 = nudge 50 + reset 15; a draw of 50 or more is the reset, which would only give 0.
        if (reference.nextInt (65) >= 50)
            continue; // a reset
        // Marker choice among one marker: always 0, but it still consumes a draw, so the reference
        // must make it too.
        reference.nextInt (1);
        // A true bool makes the step 2, otherwise 1; the next draw chooses down or up.
        const int step = 1 + (reference.nextBool() ? 1 : 0);
        const int result = reference.nextInt (2) == 0 ? 3 - step : 3 + step;
        // The spice is read back from the parameter, so the continuation check uses the same value
        // the mutate reads.
        if (reference.nextFloat() < BwkScene::mutateContinueChance (raw (P::ARP_SPICE_ID)))
            continue;

        arrange ({ 0 }, {}, { 3 });
        ASSERT_TRUE (run (RandomizeMode::degreesOnly, 4, seed));
        EXPECT_EQ (degrees (1).front(), result) << "seed " << seed;
        seen.insert (result);
    }

    // All four nudge targets were reached, so both step sizes and both directions occur.
    EXPECT_EQ (seen, (std::set<int> { 1, 2, 4, 5 }));
}

// Eleven markers in a 16-bar loop (steps 0 to 255) are all eligible. At most three change, so
// moves stop after three, and every degree stays within 0..6.
TEST_F (MutateArrangementTest, HighSpiceDegreeMovesStayWithinTheScaleAndStopAfterThree)
{
    set (P::ARP_SPICE_ID, 1.0f);
    int mostChanged = 0;

    for (int n = 0; n < 300; ++n)
    {
        processor.markers = markersAt ({ 0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160 });
        ASSERT_TRUE (run (RandomizeMode::degreesOnly, 16, spreadSeed (n * 7919 + 8)));

        int changed = 0;
        for (const int d : degrees (11))
        {
            EXPECT_GE (d, 0);
            EXPECT_LE (d, 6);
            changed += d != 0 ? 1 : 0;
        }

        EXPECT_LE (changed, 3);
        mostChanged = std::max (mostChanged, changed);
    }

    // Some run changed exactly three markers, so the cap is reached and not merely never exceeded.
    EXPECT_EQ (mostChanged, 3);
}

TEST_F (MutateArrangementTest, SceneMovesFollowTheirWeights)
{
    // Two sections on scenes 2 and 5, scene 0 selected, spice 0 (one move):
    // re-scene 55 makes both equal, swap 25 exchanges them, a new variation 10
    // puts one on scene 1, the lowest unused.
    set (P::ARP_SPICE_ID, 0.0f);
    const int runs = 900;
    int same = 0, swapped = 0, varied = 0;

    for (int n = 0; n < runs; ++n)
    {
        // Degrees 3 and 4 are set so the check below can confirm scene moves leave them untouched.
        arrange ({ 0, 32 }, { 2, 5 }, { 3, 4 });
        ASSERT_TRUE (run (RandomizeMode::scenesOnly, 4, spreadSeed (n * 7919 + 61)));

        const auto t = targets (2);
        // The three branches identify the move: equal targets mean re-scene, exchanged means swap,
        // and a 1 in either slot means a new variation. Anything else is a failure.
        if (t[0] == t[1])
            ++same;
        else if (t == std::vector<int> { 5, 2 })
            ++swapped;
        else if (t == std::vector<int> { 1, 5 } || t == std::vector<int> { 2, 1 })
            ++varied;
        else
            ADD_FAILURE() << t[0] << ", " << t[1];

        EXPECT_EQ (degrees (2), (std::vector<int> { 3, 4 })) << "scenes only keeps degrees";
    }

    EXPECT_NEAR (same / (double) runs, 55.0 / 90, 0.05);
    EXPECT_NEAR (swapped / (double) runs, 25.0 / 90, 0.05);
    // The smaller tolerance fits the smaller expected share, 10/90.
    EXPECT_NEAR (varied / (double) runs, 10.0 / 90, 0.035);
}

// Playing order pairs slot 0 with slot 2 (targets 0, 1) and slot 2 with slot 1 (targets 1, 0).
// Swapping the first gives {1, 0, 0}, the second gives {0, 1, 0}.
TEST_F (MutateArrangementTest, SwapsNeighboursInPlayingOrder)
{
    // Slot order 0, 1, 2 plays as 0, 2, 1. Only a swap changes two markers, and
    // only a swap in playing order can move scene 1 onto marker 1.
    set (P::ARP_SPICE_ID, 0.0f);
    bool firstPairSwapped = false;

    for (int n = 0; n < 300; ++n)
    {
        arrange ({ 0, 32, 16 }, { 0, 0, 1 }, {});
        ASSERT_TRUE (run (RandomizeMode::scenesOnly, 4, spreadSeed (n * 7919 + 3)));

        const auto t = targets (3);
        // Counts markers that differ from the starting targets; only a swap changes two at once.
        const int changed = (t[0] != 0) + (t[1] != 0) + (t[2] != 1);
        if (changed == 2)
        {
            const bool first = t == std::vector<int> { 1, 0, 0 };
            const bool second = t == std::vector<int> { 0, 1, 0 };
            EXPECT_TRUE (first || second) << t[0] << t[1] << t[2];
            firstPairSwapped = firstPairSwapped || first;
        }
    }

    // The first playing-order pair was swapped at least once, so swaps are not limited to
    // slot-adjacent markers.
    EXPECT_TRUE (firstPairSwapped);
}

TEST_F (MutateArrangementTest, NewVariationOfTheSelectedSceneGoesToTheLowestFreeScene)
{
    // Changing mode, chord type and the root row makes the live state differ from the stored scene
    // 3, so the variation shows whether it was built from live or stored data.
    set (P::ARP_SPICE_ID, 0.0f);
    processor.selectScene (3);
    set (P::ARP_MODE_ID, 7);
    set (P::ARP_TAB_CHORD_TYPE_ID, 6);
    fillRow (kRootRow, 1);
    const auto live = processor.captureLiveAsSnapshot();
    ASSERT_NE (processor.scenes[3], live) << "the stored copy of scene 3 is stale";
    // Clearing scene 0 means any resemblance to the live state there afterwards came from the
    // mutate.
    processor.scenes[0] = SceneSnapshot {};
    const int revision = processor.sceneRevision.load();

    // Both on "Selected": no second target to re-scene to or swap with.
    arrange ({ 0, 16 }, { 16, 16 }, {});
    ASSERT_TRUE (run (RandomizeMode::scenesOnly, 4, spreadSeed (17)));

    const auto t = targets (2);
    // Exactly one of the two markers was retargeted to scene 0, the lowest scene no marker uses.
    EXPECT_TRUE (t == (std::vector<int> { 0, 16 }) || t == (std::vector<int> { 16, 0 }));
    // Writing the new variation bumps the scene revision exactly once.
    EXPECT_EQ (processor.sceneRevision.load(), revision + 1);

    // Scene 0 is now a grid variation of the live scene 3: its settings, at most
    // a few columns re-rolled (two stirs at spice 0 may also undo each other).
    auto variation = processor.scenes[0];
    int changedColumns = 0;
    for (size_t step = 0; step < (size_t) kGridSteps; ++step)
    {
        bool differs = false;
        for (size_t row = 0; row < (size_t) kGridRows; ++row)
            differs = differs || variation.cells[row][step] != live.cells[row][step];
        changedColumns += differs ? 1 : 0;
    }
    // A grid column counts as changed if any row differs; spice 0 allows at most two such columns.
    EXPECT_LE (changedColumns, 2);

    // With the cells made equal, every other setting must match the live snapshot, and the
    // selected scene stays 3.
    variation.cells = live.cells;
    EXPECT_EQ (variation, live);
    EXPECT_EQ (processor.currentSceneIndex, 3);
}

TEST_F (MutateArrangementTest, MarkersBeyondTheLoopAreLeftAlone)
{
    set (P::ARP_SPICE_ID, 1.0f);

    for (int n = 0; n < 50; ++n)
    {
        // With 2 bars the loop covers steps 0 to 31, so the marker at 40 must come through
        // identical even at full spice in everything mode.
        arrange ({ 0, 16, 40 }, { 0, 1, 9 }, { 0, 2, 4 });
        const auto outside = processor.markers[2];
        ASSERT_TRUE (run (RandomizeMode::everything, 2, spreadSeed (n * 7919 + 71)));
        EXPECT_EQ (processor.markers[2], outside);
    }
}
// Every move draws from the generator passed in: the same seed gives the same
// result whatever the processor's own generator holds.
TEST_F (MutateArrangementTest, ASeedReproducesTheWholeMutate)
{
    // Counts seeds whose run left some non-default scene, showing the new-variation path was
    // exercised.
    int variations = 0;
    for (int n = 0; n < 60; ++n)
    {
        std::array<SceneSnapshot, 16> scenesAfter[2];
        BwkMarkers::MarkerCollection markersAfter[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            // The two passes give the processor's own generator very different seeds; identical
            // results show it was never drawn from.
            processor.useSeededRandom (pass == 0 ? 1 : 987654321);
            set (P::ARP_SPICE_ID, 1.0f);
            // Scenes start at their defaults so a new variation is the only way a scene can differ
            // afterwards.
            for (auto& scene : processor.scenes)
                scene = SceneSnapshot {};
            arrange ({ 0, 16, 32 }, { 0, 1, 0 }, { 0, 2, 0 });
            run (RandomizeMode::scenesOnly, 4, spreadSeed (n * 31 + 7));
            scenesAfter[pass] = processor.scenes;
            markersAfter[pass] = processor.markers;
        }

        EXPECT_EQ (scenesAfter[0], scenesAfter[1]) << "seed " << n;
        EXPECT_EQ (markersAfter[0], markersAfter[1]) << "seed " << n;
        variations += scenesAfter[0] != std::array<SceneSnapshot, 16> {} ? 1 : 0;
    }
    EXPECT_GT (variations, 5) << "the new-variation move ran";
}
} // namespace
