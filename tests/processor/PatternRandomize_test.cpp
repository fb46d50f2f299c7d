/*
 * Tests BwkPattern::randomizePattern by putting the processor in a fixed distinctive scene,
 * running the randomizer with a chosen scope, spice and seed, and comparing parameters, the live
 * grid and the CC lane before and after. changesSince groups the differences into the same parts
 * that decodeScope reports for a scope, so one loop can check every scope against its decoded
 * flags. The statistical tests run hundreds of seeds through spreadSeed and check how often each
 * outcome appears, within tolerances. chordRowForDraw is checked on its own at each threshold.
 */
#include "processor/ArrangementPatternFixture.h"

// randomizePattern: what each scope touches, the controller target, key, swing
// and chord-row rules.

namespace
{
using namespace test;
using BwkPattern::decodeScope;

// SetUp applies the distinctive scene once; tests that loop call distinctive() again at the start
// of each run so every run starts from the same values.
class RandomizePatternTest : public CommandFixture
{
protected:
    // A scene no generator would produce, so any regeneration shows.
    void SetUp() override { distinctive(); }

    // Later tests rely on these exact values: root 1 and scale 0 for the key checks, swing 0.3 for
    // the swing checks, lane number 20 for the target checks, and CC value 10 on every step, so
    // any reshaped lane differs from it.
    void distinctive()
    {
        set (P::GLOBAL_ROOT_ID, 1);
        set (P::GLOBAL_SCALE_ID, 0);
        set (P::ARP_TAB_ADD_BASS_ID, 5);
        set (P::ARP_TAB_CHORD_TYPE_ID, 9);
        set (P::ARP_TAB_VOICING_ID, 6);
        set (P::ARP_TAB_OCTAVE_ID, -2);
        set (P::ARP_MODE_ID, 15);
        set (P::ARP_RATE_ID, 0);
        set (P::ARP_OCTAVES_ID, 6);
        set (P::ARP_GATE_ID, 0.05f);
        set (P::ARP_CHORD_ROW_TYPE_ID, 8);
        set (P::ARP_CC_LANE_NUMBER_ID, 20);
        set (P::ARP_SWING_ID, 0.3f);
        fillRow (kRootRow, 1);
        for (int step = 0; step < kGridSteps; ++step)
            processor.liveGrid.setCcValue (step, 10);
    }

    // randomizePattern reads scope and spice from the processor's parameters, so they are written
    // first. The log is cleared so the test can count the lines of this one call. The same seed
    // gives the same juce::Random sequence, so a run can be repeated.
    void run (int scope, float spice, juce::int64 seed)
    {
        set (P::ARP_RANDOMIZE_SCOPE_ID, (float) scope);
        set (P::ARP_SPICE_ID, spice);
        log.lines.clear();
        juce::Random random (seed);
        BwkPattern::randomizePattern (processor, random, log.callback());
    }

    // One flag per part a scope can touch; key is compared against decodeScope's rootAndScale
    // field.
    struct Changes
    {
        bool grid = false, input = false, arp = false, modulation = false, swing = false, key = false;
    };

    // Arp counts the chord-row parameter as well as the snapshot fields, and modulation counts the
    // lane-number parameter as well as the lane values. Swing is not in the snapshot, so it is
    // compared as a raw value.
    Changes changesSince (const SceneSnapshot& before, const std::map<juce::String, float>& parameters,
                          float swingBefore) const
    {
        const auto after = processor.captureLiveAsSnapshot();
        const auto now = allParameters();
        // at() throws if an id is missing from either map, so only ids that allParameters returns
        // may be passed.
        const auto moved = [&] (const char* id) { return now.at (id) != parameters.at (id); };

        Changes c;
        c.grid = after.cells != before.cells;
        c.input = after.bass != before.bass || after.chordType != before.chordType || after.voicing != before.voicing || after.octave != before.octave;
        c.arp = after.mode != before.mode || after.rate != before.rate || after.octaves != before.octaves || after.gate != before.gate || moved (P::ARP_CHORD_ROW_TYPE_ID);
        c.modulation = after.ccLane != before.ccLane || moved (P::ARP_CC_LANE_NUMBER_ID);
        c.swing = raw (P::ARP_SWING_ID) != swingBefore;
        c.key = moved (P::GLOBAL_ROOT_ID) || moved (P::GLOBAL_SCALE_ID);
        return c;
    }
};

// A part counts as seen if any of the 16 runs changed it. Each flag must equal the decoded scope,
// so one out-of-scope change in any run fails, and so does an in-scope part that never changes.
TEST_F (RandomizePatternTest, EachScopeTouchesExactlyItsParts)
{
    for (int scope = 0; scope < BwkPattern::kNumScopes; ++scope)
    {
        const auto expected = decodeScope (scope);
        Changes seen;

        // At full spice every part in scope changes in some of these runs (the
        // key half the time in the cumulative scopes).
        for (int n = 0; n < 16; ++n)
        {
            distinctive();
            const auto before = processor.captureLiveAsSnapshot();
            const auto parameters = allParameters();
            const float swing = raw (P::ARP_SWING_ID);
            // Each run of each scope gets its own seed, e.g. scope 2, run 3 uses spreadSeed
            // (23759).
            run (scope, 1.0f, spreadSeed (n * 7919 + scope));

            const auto c = changesSince (before, parameters, swing);
            seen.grid |= c.grid;
            seen.input |= c.input;
            seen.arp |= c.arp;
            seen.modulation |= c.modulation;
            seen.swing |= c.swing;
            seen.key |= c.key;

            // Every call logs exactly one line, with this text and key, whatever the scope.
            ASSERT_EQ (log.lines.size(), 1u);
            EXPECT_EQ (log.last().first, "Randomized");
            EXPECT_EQ (log.last().second, "action.randomize");
        }

        EXPECT_EQ (seen.grid, expected.grid) << "scope " << scope;
        EXPECT_EQ (seen.input, expected.input) << "scope " << scope;
        EXPECT_EQ (seen.arp, expected.arp) << "scope " << scope;
        EXPECT_EQ (seen.modulation, expected.modulation) << "scope " << scope;
        EXPECT_EQ (seen.swing, expected.swing) << "scope " << scope;
        EXPECT_EQ (seen.key, expected.rootAndScale) << "scope " << scope;
    }
}

// Scope 1 is the step grid alone. run writes scope and spice itself, so those two are copied back
// before comparing. Every other parameter and the CC lane must stay as they were, the cells must
// change, and renderDirty, cleared here, must be set again.
TEST_F (RandomizePatternTest, StepGridScopeChangesNothingButTheGrid)
{
    const auto parameters = allParameters();
    const auto lane = processor.liveGrid.loadCcLane();
    const auto cells = processor.liveGrid.loadCells();
    processor.renderDirty = false;

    run (1, 0.8f, spreadSeed (11));

    auto afterParameters = allParameters();
    afterParameters[P::ARP_RANDOMIZE_SCOPE_ID] = parameters.at (P::ARP_RANDOMIZE_SCOPE_ID);
    afterParameters[P::ARP_SPICE_ID] = parameters.at (P::ARP_SPICE_ID);
    EXPECT_EQ (afterParameters, parameters);
    EXPECT_EQ (processor.liveGrid.loadCcLane(), lane);
    EXPECT_NE (processor.liveGrid.loadCells(), cells);
    EXPECT_TRUE (processor.renderDirty.load());
}

// Scope 3 at spice 0.3: in every one of 20 seeds the lane number ends at index -2 and the lane
// goes back to the default lane.
TEST_F (RandomizePatternTest, PlusModulationAtLowSpiceSwitchesTheLaneOff)
{
    for (int n = 0; n < 20; ++n)
    {
        distinctive();
        run (3, 0.3f, spreadSeed (n * 7919 + 1));
        EXPECT_EQ (index (P::ARP_CC_LANE_NUMBER_ID), -2);
        EXPECT_EQ (processor.liveGrid.loadCcLane(), defaultCcLane());
    }
}

// The lane number is reset to 20 before each run, but the rest of the scene carries over from the
// run before. With -2, the only values allowed are -1, 74 and 75.
TEST_F (RandomizePatternTest, PlusModulationAtHighSpiceUsuallyPicksATarget)
{
    const int runs = 1000;
    std::map<int, int> targets;

    for (int n = 0; n < runs; ++n)
    {
        set (P::ARP_CC_LANE_NUMBER_ID, 20);
        run (3, 0.9f, spreadSeed (n * 7919 + 12345));
        const int target = index (P::ARP_CC_LANE_NUMBER_ID);
        ++targets[target];

        // A lane without a target is emptied; with one it is shaped.
        if (target == -2)
        {
            EXPECT_EQ (processor.liveGrid.loadCcLane(), defaultCcLane());
        }
        else
        {
            EXPECT_NE (processor.liveGrid.loadCcLane(), defaultCcLane());
        }
    }

    // For example, 100 runs left at -2 give chosen = 900, and about 540 of those should land on
    // -1.
    const int chosen = runs - targets[-2];
    EXPECT_NEAR (chosen / (double) runs, 0.9, 0.03);
    EXPECT_NEAR (targets[-1] / (double) chosen, 0.6, 0.05);
    EXPECT_NEAR (targets[74] / (double) chosen, 0.3, 0.05);
    EXPECT_NEAR (targets[75] / (double) chosen, 0.1, 0.03);
    EXPECT_EQ (targets.size(), 4u);
}

// Scope 11 touches only the key. Even at spice 0 it changes exactly one of root and scale, each
// about half the time, and leaves the scene and the swing as they were set.
TEST_F (RandomizePatternTest, RootAndScaleOnlyAlwaysChangesOneOfThem)
{
    const int runs = 300;
    int rootChanges = 0;

    for (int n = 0; n < runs; ++n)
    {
        distinctive();
        set (P::GLOBAL_ROOT_ID, 0); // Off
        set (P::GLOBAL_SCALE_ID, 1);
        const auto before = processor.captureLiveAsSnapshot();

        run (11, 0.0f, spreadSeed (n * 7919 + 77));

        // Root starts at 0 and scale at 1, so any other index counts as a change. EXPECT_NE on the
        // two flags requires exactly one of them to be true.
        const bool rootChanged = index (P::GLOBAL_ROOT_ID) != 0;
        const bool scaleChanged = index (P::GLOBAL_SCALE_ID) != 1;
        EXPECT_NE (rootChanged, scaleChanged);
        rootChanges += rootChanged ? 1 : 0;
        EXPECT_EQ (processor.captureLiveAsSnapshot(), before) << "the scene stays as it was";
        EXPECT_NEAR (raw (P::ARP_SWING_ID), 0.3f, 1.0e-6f);
    }

    EXPECT_NEAR (rootChanges / (double) runs, 0.5, 0.08);
}

// Rows 0 to 2 are checked: each cell must be 0 or at most the degree count read after the run. For
// example, with five degrees a cell holding 6 fails.
TEST_F (RandomizePatternTest, GridDegreesFitTheScaleAfterAKeyChange)
{
    // At full spice Everything changes the key half the time; the grid is then
    // built for the new scale's degree count.
    int narrowScales = 0;

    for (int n = 0; n < 300; ++n)
    {
        distinctive();
        run (0, 1.0f, spreadSeed (n * 7919 + 5));

        const int count = processor.currentScaleDegreeCount();
        narrowScales += count < 7 ? 1 : 0;
        const auto cells = processor.liveGrid.loadCells();
        for (int row = 0; row < 3; ++row)
            for (const int v : cells[(size_t) row])
            {
                EXPECT_TRUE (v == 0 || v <= count) << "degree " << v << " with " << count << " degrees";
            }
    }

    // narrowScales counts runs that end with fewer than seven degrees; more than three in 300
    // shows the check did meet such scales.
    EXPECT_GT (narrowScales, 3) << "some runs must have moved to a pentatonic or six-note scale";
}

// Scope 10 at spice 0.2 still draws a swing. The expected value is r cubed times 0.25, where r is
// the first float of the same seed, so r = 0.8 gives 0.128. The scene is not reset between runs,
// but nothing but swing may change, so the snapshot check still holds.
TEST_F (RandomizePatternTest, SwingOnlyUsesAtLeastHalfSpice)
{
    for (int n = 0; n < 30; ++n)
    {
        const auto seed = spreadSeed (n * 7919 + 404);
        const auto before = processor.captureLiveAsSnapshot();
        run (10, 0.2f, seed);

        // Nothing else in scope draws, so the swing draw is the first one.
        const float r = juce::Random (seed).nextFloat();
        EXPECT_NEAR (raw (P::ARP_SWING_ID), r * r * r * 0.25f, 0.0051f);
        EXPECT_EQ (processor.captureLiveAsSnapshot(), before);
    }
}

// Scope 4 at spice 0.4: the swing of 0.3 set in SetUp drops to exactly 0.
TEST_F (RandomizePatternTest, CumulativeSwingIsResetBelowHalfSpice)
{
    run (4, 0.4f, spreadSeed (8));
    EXPECT_FLOAT_EQ (raw (P::ARP_SWING_ID), 0.0f);
}

// These shares follow the thresholds tested in chordRowForDraw. A draw below 0.55 gives row 3 for
// a chord type below 4 and row 0 otherwise, and a draw from 0.67 to 0.79 gives row 3. So type 2
// never gets row 0 and gets row 3 about 67% of the time, while type 5 gets row 0 about 55% and row
// 3 about 12%.
TEST_F (RandomizePatternTest, ChordRowMatchesTheChordUnlessItIsTooThin)
{
    // Arp only leaves the chord type as it is.
    const int runs = 600;

    for (const int chordType : { 2, 5 })
    {
        std::map<int, int> rows;
        for (int n = 0; n < runs; ++n)
        {
            // Only the chord type is reset each run; the rest of the state carries over.
            set (P::ARP_TAB_CHORD_TYPE_ID, (float) chordType);
            run (8, 0.5f, spreadSeed (n * 7919 + chordType));
            ++rows[index (P::ARP_CHORD_ROW_TYPE_ID)];
        }

        if (chordType < 4)
        {
            EXPECT_EQ (rows[0], 0) << "an Octave chord has no shape of its own to match";
            EXPECT_NEAR (rows[3] / (double) runs, 0.55 + 0.12, 0.06);
        }
        else
        {
            EXPECT_NEAR (rows[0] / (double) runs, 0.55, 0.06);
            EXPECT_NEAR (rows[3] / (double) runs, 0.12, 0.04);
        }
    }
}

// One threshold case: the draw v, the chord type, and the row chordRowForDraw must return.
struct ChordRowCase
{
    float v;
    int chordType;
    int expected;
};

TEST (ChordRowForDraw, FollowsTheThresholds)
{
    const ChordRowCase cases[] = {
        { 0.0f, 0, 3 },
        { 0.549f, 3, 3 },
        { 0.0f, 4, 0 },
        { 0.549f, 9, 0 },
        { 0.55f, 0, 1 },
        { 0.609f, 5, 1 },
        { 0.61f, 5, 2 },
        { 0.67f, 5, 3 },
        { 0.79f, 5, 4 },
        { 0.85f, 5, 5 },
        { 0.91f, 5, 6 },
        { 0.95f, 5, 7 },
        { 0.979f, 5, 7 },
        { 0.98f, 5, 8 },
        { 0.9999f, 2, 8 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BwkPattern::chordRowForDraw (c.v, c.chordType), c.expected) << c.v << ", chord type " << c.chordType;
    }
}
} // namespace
