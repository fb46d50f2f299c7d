/*
 * Checks the scene pickers' distributions and how many random draws each one takes: degree, root,
 * scale, parameter override, column stirring, and the mutate step built on the stirrer. Most tests
 * seed juce::Random through spreadSeed, sample a picker many thousands of times, turn the counts
 * into shares with `shares`, and compare those shares with weight tables through `expectShares`.
 * Other tests replay the same seed on a mirror Random with referencePick, nextInt or nextFloat, or
 * count draws with drawsSince. These pin the exact order and number of draws, not just the odds.
 * GridAccess, kindAt and setKind let the grid tests read and write a column as rest, step, root,
 * chord or degree.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <map>

using namespace BwkScene;
using BwkMarkers::ParamKind;

namespace
{
// Calls draw the given number of times and returns each result's fraction of all calls. Values
// never returned are absent from the map. For example, three draws of 1, 1, 2 give {1: 0.667, 2:
// 0.333}. With zero draws both maps stay empty and nothing is divided.
template <typename Fn>
std::map<int, double> shares (int draws, Fn&& draw)
{
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i)
        ++counts[draw()];

    std::map<int, double> out;
    for (const auto& [k, n] : counts)
        out[k] = n / (double) draws;
    return out;
}

// weights[i] belongs to value firstValue + i, and each expected share is that weight over the sum
// of all weights. For example, weights {1, 3} from firstValue 1 expect value 1 at 0.25 and value 2
// at 0.75. A zero weight demands a share of exactly 0, not merely a near one.
template <size_t N>
void expectShares (const std::map<int, double>& got, const std::array<int, N>& weights, int firstValue,
                   double tolerance, const char* what)
{
    int total = 0;
    for (int w : weights)
        total += w;

    for (size_t i = 0; i < N; ++i)
    {
        const int value = firstValue + (int) i;
        const auto it = got.find (value);
        // A weighted value that never appeared counts as share 0, so it fails by its full expected
        // share.
        const double share = it == got.end() ? 0.0 : it->second;
        if (weights[i] == 0)
        {
            EXPECT_EQ (share, 0.0) << what << " " << value << " has weight 0";
        }
        else
        {
            EXPECT_NEAR (share, weights[i] / (double) total, tolerance) << what << " " << value;
        }
    }

    // Catches results that have no weight entry at all, which the loop above never visits.
    for (const auto& [value, share] : got)
    {
        EXPECT_TRUE (value >= firstValue && value < firstValue + (int) N) << what << " gave " << value;
    }
}

// Reads and writes a grid for stirOneColumn.
struct GridAccess
{
    // Each GridAccess starts from defaultGridCells, so tests that build a fresh one per iteration
    // stir an unchanged grid every time.
    GridCells cells = defaultGridCells();
    // Both lambdas capture this, so the GridAccess must outlive every use of the getter and setter
    // handed to stirOneColumn.
    CellGetter get()
    {
        return [this] (int r, int s) { return (int) cells[(size_t) r][(size_t) s]; };
    }
    CellSetter set()
    {
        return [this] (int r, int s, int v) { cells[(size_t) r][(size_t) s] = v; };
    }
};

// 0 rest, 1 step, 2 root, 3 chord, 4 degree; -1 for a column with several cells.
int kindAt (const GridCells& cells, int col)
{
    // A non-zero cell in kStepRow, kRootRow or kChordRow gives 1, 2 or 3, and one in any other row
    // gives 4. An empty column stays 0.
    int kind = 0, found = 0;
    for (int row = 0; row < kGridRows; ++row)
    {
        if (cells[(size_t) row][(size_t) col] == 0)
            continue;
        ++found;
        kind = row == kStepRow ? 1 : row == kRootRow ? 2
                                 : row == kChordRow  ? 3
                                                     : 4;
    }
    // Two or more set cells give -1, whichever rows they sit in.
    return found > 1 ? -1 : kind;
}

// Clears the whole column first, so afterwards it holds at most one cell. A degree is written to
// row 0, which kindAt reads back as 4 as long as row 0 is not one of the step, root or chord rows.
void setKind (GridCells& cells, int col, int kind)
{
    for (auto& row : cells)
        row[(size_t) col] = 0;
    if (kind == 1)
        cells[kStepRow][(size_t) col] = 1;
    if (kind == 2)
        cells[kRootRow][(size_t) col] = 1;
    if (kind == 3)
        cells[kChordRow][(size_t) col] = 1;
    if (kind == 4)
        cells[0][(size_t) col] = 3; // a degree in the first Degree row
}
} // namespace

//==============================================================================
TEST (ScenePickDegree, SafeTableAtLowSpiceFullAbove)
{
    // With 7 degrees, spice up to 0.1 (negative spice included) uses kDegreeWeightsSafe, and 0.11
    // and above uses kDegreeWeightsFull. A count of 12 still follows the full table and yields no
    // value past its end, because expectShares fails any unlisted value.
    juce::Random random (spreadSeed (1));
    constexpr int draws = 120000;

    expectShares (shares (draws, [&] { return pickDegree (random, 0.05f, 7); }), kDegreeWeightsSafe, 1, 0.005, "safe");
    expectShares (shares (draws, [&] { return pickDegree (random, 0.1f, 7); }), kDegreeWeightsSafe, 1, 0.005, "at 0.1");
    expectShares (shares (draws, [&] { return pickDegree (random, -1.0f, 7); }), kDegreeWeightsSafe, 1, 0.005, "below 0");
    expectShares (shares (draws, [&] { return pickDegree (random, 0.11f, 7); }), kDegreeWeightsFull, 1, 0.005, "at 0.11");
    expectShares (shares (draws, [&] { return pickDegree (random, 1.0f, 7); }), kDegreeWeightsFull, 1, 0.005, "full");
    expectShares (shares (draws, [&] { return pickDegree (random, 1.0f, 12); }), kDegreeWeightsFull, 1, 0.005, "count 12");
}

TEST (ScenePickDegree, FewerDegreesAreUniformWhateverTheSpice)
{
    juce::Random random (spreadSeed (2));
    for (int count = 1; count <= 6; ++count)
        for (float spice : { 0.0f, 1.0f })
        {
            // Entries past count keep weight 0, so any degree above count fails the exact-zero
            // check.
            std::array<int, 7> uniform {};
            for (int i = 0; i < count; ++i)
                uniform[(size_t) i] = 1;
            expectShares (shares (60000, [&] { return pickDegree (random, spice, count); }), uniform, 1, 0.01, "uniform");
        }

    // A count of 0 or below always returns degree 1.
    for (int count : { 0, -4 })
        for (int i = 0; i < 100; ++i)
        {
            ASSERT_EQ (pickDegree (random, 0.5f, count), 1);
        }
}

TEST (ScenePickDegree, OneDrawPerPick)
{
    // Exactly one draw is taken for every count, even 0, where the result is fixed. This keeps
    // later draws from the same Random aligned.
    for (int count : { 0, 3, 7 })
        for (int n = 0; n < 50; ++n)
        {
            juce::Random random (spreadSeed (n));
            pickDegree (random, 0.7f, count);
            ASSERT_EQ (drawsSince (spreadSeed (n), random), 1);
        }
}

//==============================================================================
TEST (ScenePickRoot, FromOffFavoursTheNaturalRoots)
{
    juce::Random random (spreadSeed (3));
    // From root 0 the shares follow kPitchBase over roots 1..12. A negative current root is never
    // answered with 0.
    expectShares (shares (128000, [&] { return pickMusicalRoot (0, random); }), kPitchBase, 1, 0.004, "root from Off");

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_NE (pickMusicalRoot (-5, random), 0);
    }
}

TEST (ScenePickRoot, FromGFavoursAFifthAway)
{
    // Candidates C .. B from G: circle-of-fifths weight times pitch-class base.
    const std::array<int, 12> weights { 300, 4, 300, 10, 30, 100, 6, 0, 6, 100, 30, 10 };
    // Value 8 (G, the current root) has weight 0 here, so it must never be drawn.
    juce::Random random (spreadSeed (4));
    expectShares (shares (180000, [&] { return pickMusicalRoot (8, random); }), weights, 1, 0.004, "root from G");
}

TEST (ScenePickRoot, NeverOffNeverTheCurrentRoot)
{
    juce::Random random (spreadSeed (5));
    // Every current root from 0 to 12 yields a root in 1..12 that differs from it. A current root
    // of 40 behaves as 12 and so excludes 12.
    for (int current = 0; current <= 12; ++current)
        for (int i = 0; i < 3000; ++i)
        {
            const int root = pickMusicalRoot (current, random);
            ASSERT_GE (root, 1);
            ASSERT_LE (root, 12);
            ASSERT_NE (root, current);
        }

    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_NE (pickMusicalRoot (40, random), 12) << "clamped to B";
    }
}

//==============================================================================
TEST (ScenePickScale, NeverTheCurrentScale)
{
    juce::Random random (spreadSeed (6));
    for (int current = 0; current < 14; ++current)
    {
        // The expected table is kScaleWeights with the current scale's entry zeroed, values
        // counted from 0. Currents of -3 and 99 behave as 0 and 13.
        auto weights = kScaleWeights;
        weights[(size_t) current] = 0;
        expectShares (shares (40000, [&] { return pickMusicalScale (current, random); }), weights, 0, 0.01, "scale");
    }

    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_NE (pickMusicalScale (-3, random), 0);
        ASSERT_NE (pickMusicalScale (99, random), 13);
    }
}

TEST (ScenePickScale, FromMinor)
{
    juce::Random random (spreadSeed (7));
    // The denominator 92 is the weight total once scale 1's own weight is removed.
    const auto got = shares (92000, [&] { return pickMusicalScale (1, random); });
    EXPECT_EQ (got.count (1), 0u);
    EXPECT_NEAR (got.at (0), 30.0 / 92.0, 0.006);
    EXPECT_NEAR (got.at (11), 15.0 / 92.0, 0.006);
    EXPECT_NEAR (got.at (3), 1.0 / 92.0, 0.002);
}

//==============================================================================
TEST (ScenePickOverride, KindsFollowTheirWeights)
{
    juce::Random random (spreadSeed (8));
    const SceneSnapshot scene;
    // The default scene is used, and only the kind is kept from each result. Six kinds share a
    // total of 18 in the ratio 1:6:2:3:4:2, and the size check fails if any other kind turns up.
    const auto got = shares (90000, [&] { return (int) pickParamOverride (scene, random).first; });

    const std::map<int, double> expected {
        { (int) ParamKind::bass, 1.0 / 18 },
        { (int) ParamKind::chordType, 6.0 / 18 },
        { (int) ParamKind::voicing, 2.0 / 18 },
        { (int) ParamKind::octave, 3.0 / 18 },
        { (int) ParamKind::mode, 4.0 / 18 },
        { (int) ParamKind::octaves, 2.0 / 18 },
    };

    ASSERT_EQ (got.size(), expected.size());
    for (const auto& [kind, share] : expected)
    {
        EXPECT_NEAR (got.at (kind), share, 0.006) << "kind " << kind;
    }
}

TEST (ScenePickOverride, ValuesAreValidAndZeroWeightsNeverProposed)
{
    juce::Random random (spreadSeed (9));
    SceneSnapshot scene;

    for (int i = 0; i < 60000; ++i)
    {
        // The scene fields cycle through their ranges, so each value's exclusion is tested against
        // many current values.
        scene.bass = i % 6;
        scene.chordType = i % 10;
        scene.octave = i % 5 - 2;
        scene.octaves = 1 + i % 6;
        const auto [kind, value] = pickParamOverride (scene, random);

        // Every proposed value lies in 0..numValuesFor(kind)-1. The four checks below are values
        // whose weight is 0, so they must never be proposed whatever the current value.
        ASSERT_GE (value, 0);
        ASSERT_LT (value, BwkMarkers::numValuesFor (kind));
        if (kind == ParamKind::octaves)
        {
            ASSERT_NE (value, 5);
        }
        if (kind == ParamKind::bass)
        {
            ASSERT_NE (value, 5);
        }
        if (kind == ParamKind::chordType)
        {
            ASSERT_NE (value, 0);
        }
        if (kind == ParamKind::octave)
        {
            ASSERT_NE (value, 0);
        }
    }
}

TEST (ScenePickOverride, TheCurrentValueOnlyAfterSixEqualDraws)
{
    // A scene sitting on each kind's most likely value, so repeats are frequent.
    SceneSnapshot scene;
    scene.bass = 0; // 8 of 16
    scene.chordType = 4; // 8 of 32
    scene.voicing = 0; // 8 of 24
    scene.octave = 1; // index 3: 8 of 14
    scene.mode = 0; // 5 of 41
    scene.octaves = 2; // index 1: 5 of 15

    auto currentFor = [&] (ParamKind kind) {
        switch (kind)
        {
            case ParamKind::bass: return 0;
            case ParamKind::chordType: return 4;
            case ParamKind::voicing: return 0;
            case ParamKind::octave: return 3;
            case ParamKind::mode: return 0;
            case ParamKind::octaves: return 1;
            default: return -1;
        }
    };

    // kept counts picks that returned the current value. The octave case alone should give about
    // 20000 × 3/18 × (8/14)^6 ≈ 116, so the bound of 20 is loose.
    int kept = 0;
    std::map<int, int> drawCounts;

    for (int n = 0; n < 20000; ++n)
    {
        const auto seed = spreadSeed (n);
        juce::Random random (seed);
        const auto [kind, value] = pickParamOverride (scene, random);
        // One draw picks the kind, then the value is redrawn while it equals the current value, up
        // to six value draws in all.
        const int draws = drawsSince (seed, random);
        ++drawCounts[draws];

        ASSERT_GE (draws, 2);
        ASSERT_LE (draws, 7) << "one kind draw and at most six value draws";

        // The current value can only survive if all six value draws hit it, so that pick must have
        // used all seven draws.
        if (value == currentFor (kind))
        {
            ASSERT_EQ (draws, 7);
            ++kept;
        }
    }

    // Octave +1 repeats six times with (8/14)^6, chosen 3 times in 18.
    EXPECT_GT (kept, 20);
    // Six distinct counts means every draw count from 2 through 7 occurred.
    EXPECT_EQ (drawCounts.size(), 6u);
}

//==============================================================================
TEST (SceneStir, AtSpiceZeroAStepBecomesRestOrRoot)
{
    // The default grid holds one step per column, so a column that is no longer a step is the
    // stirred one. At spice 0 the step weight from a step is 0, so exactly one column must change
    // every time.
    juce::Random random (spreadSeed (10));
    std::array<int, 5> kinds {};
    constexpr int draws = 60000;

    for (int i = 0; i < draws; ++i)
    {
        GridAccess grid;
        stirOneColumn (random, 0.0f, 16, 7, grid.get(), grid.set());

        int changed = 0;
        for (int col = 0; col < 16; ++col)
        {
            if (kindAt (grid.cells, col) == 1)
                continue;
            ++changed;
            ++kinds[(size_t) kindAt (grid.cells, col)];
        }
        ASSERT_EQ (changed, 1);
    }

    // Rest 100 against root 200 gives the 1/3 and 2/3 split. Chord and degree weigh 0 at spice 0.
    EXPECT_NEAR (kinds[0] / (double) draws, 1.0 / 3.0, 0.01);
    EXPECT_NEAR (kinds[2] / (double) draws, 2.0 / 3.0, 0.01);
    EXPECT_EQ (kinds[3] + kinds[4], 0);
}

TEST (SceneStir, WeightsPerSpiceAndCurrentKind)
{
    struct Row
    {
        float spice;
        int current;
        std::array<int, 5> weights;
    }; // rest, step, root, chord, degree
    // In each row the current kind's weight is 0. The other columns show the spice curves: chord
    // 141 at spice 0.15 is stirChordWeight(0.15) ≈ 141.42, and degree rises 40, 400, 800 with
    // spice.
    const Row rows[] = {
        { 0.0f, 0, { 100, 800, 200, 0, 0 } },
        { 0.0f, 2, { 100, 800, 0, 0, 0 } },
        { 0.05f, 1, { 100, 0, 200, 0, 40 } },
        { 0.15f, 4, { 100, 710, 200, 141, 0 } },
        { 0.5f, 0, { 100, 500, 200, 200, 400 } },
        { 1.0f, 1, { 100, 0, 200, 200, 800 } },
        { 1.0f, 3, { 100, 200, 200, 0, 800 } },
        { 1.0f, 4, { 100, 200, 200, 200, 0 } },
    };

    juce::Random random (spreadSeed (11));
    constexpr int draws = 40000;

    for (const auto& row : rows)
    {
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i)
        {
            GridAccess grid;
            for (int col = 0; col < 16; ++col)
                setKind (grid.cells, col, row.current);
            stirOneColumn (random, row.spice, 16, 7, grid.get(), grid.set());

            // If no column changed, the result stays as the current kind, whose weight is 0, so
            // the test also fails when a stir leaves the grid unchanged.
            int changedKind = row.current;
            for (int col = 0; col < 16; ++col)
                if (kindAt (grid.cells, col) != row.current || (row.current == 4 && grid.cells[2][(size_t) col] != 0))
                    changedKind = kindAt (grid.cells, col);
            ++counts[changedKind];
        }

        // The same conversion that `shares` performs, applied to counts already gathered per row.
        const auto got = [&] { std::map<int, double> m; for (auto& [k, n] : counts) m[k] = n / (double) draws; return m; }();
        expectShares (got, row.weights, 0, 0.01, ("spice " + std::to_string (row.spice) + " from kind " + std::to_string (row.current)).c_str());
    }
}

TEST (SceneStir, ColumnsAreClampedAndOnlyRowTwoGetsDegrees)
{
    juce::Random random (spreadSeed (12));
    std::array<int, 16> hits {};

    for (int i = 0; i < 32000; ++i)
    {
        GridAccess grid;
        for (auto& row : grid.cells)
            row.fill (1); // every row set: the column is cleared whole
        // Even runs pass 40 columns, which behaves as 16. Odd runs pass 0, which behaves as 1, so
        // every odd run stirs column 0.
        const int columns = i % 2 == 0 ? 40 : 0;
        stirOneColumn (random, 1.0f, columns, 5, grid.get(), grid.set());

        for (int col = 0; col < 16; ++col)
        {
            if (kindAt (grid.cells, col) == -1)
                continue;
            ++hits[(size_t) col];
            ASSERT_TRUE (columns == 40 || col == 0) << "columns 0 acts as 1";
            // The stirred column never keeps rows 0 or 1, and a degree in row 2 never exceeds the
            // count of 5.
            ASSERT_EQ (grid.cells[0][(size_t) col], 0);
            ASSERT_EQ (grid.cells[1][(size_t) col], 0);
            ASSERT_LE (grid.cells[2][(size_t) col], 5);
        }
    }

    // Column 0 is skipped because it also collects all 16000 zero-column runs. Each other column
    // expects about 16000/16 = 1000 hits.
    for (int col = 1; col < 16; ++col)
    {
        EXPECT_NEAR (hits[(size_t) col] / 16000.0, 1.0 / 16.0, 0.01) << col;
    }
}

TEST (SceneStir, DegreeComesFromPickDegreeAfterTheKindDraw)
{
    for (int n = 0; n < 400; ++n)
    {
        const auto seed = spreadSeed (n);
        GridAccess grid;
        juce::Random random (seed), mirror (seed);
        stirOneColumn (random, 1.0f, 16, 7, grid.get(), grid.set());

        // The mirror replays the stir by hand: the column comes from nextInt(16), and the kind
        // comes from the spice-1 weights with step zeroed, because default columns are steps.
        const int col = mirror.nextInt (16);
        const int kind = referencePick (std::array<int, 5> { 100, 0, 200, 200, 800 }, mirror);
        ASSERT_EQ (kindAt (grid.cells, col), kind);
        if (kind == 4)
        {
            // A degree costs one further draw, a pickDegree call made after the kind draw.
            // Matching seeds at the end prove no other draws were taken.
            ASSERT_EQ (grid.cells[2][(size_t) col], pickDegree (mirror, 1.0f, 7));
        }
        ASSERT_EQ (random.getSeed(), mirror.getSeed());
    }
}

//==============================================================================
TEST (SceneMutate, SpiceZeroStirsExactlyOneColumn)
{
    for (int n = 0; n < 500; ++n)
    {
        const auto seed = spreadSeed (n);
        SceneSnapshot scene;
        const auto before = scene;
        juce::Random random (seed);
        // The continue draw is still taken although mutateContinueChance(0) is 0, so the draw
        // count does not depend on spice. Only the grid changes, not ccLane or mode.
        mutateSnapshot (scene, random, 0.0f, 7);

        int changed = 0;
        for (int col = 0; col < 16; ++col)
            changed += kindAt (scene.cells, col) != kindAt (before.cells, col) ? 1 : 0;

        ASSERT_EQ (changed, 1);
        ASSERT_EQ (drawsSince (seed, random), 3) << "column, kind, one failed continue draw";
        ASSERT_EQ (scene.ccLane, before.ccLane);
        ASSERT_EQ (scene.mode, before.mode);
    }
}

TEST (SceneMutate, ContinuesUpToThreeMoreColumns)
{
    std::array<int, 5> stirCounts {};
    constexpr int runs = 20000;

    for (int n = 0; n < runs; ++n)
    {
        const auto seed = spreadSeed (n);
        SceneSnapshot scene;
        juce::Random random (seed), mirror (seed);
        mutateSnapshot (scene, random, 1.0f, 7);

        // A default SceneSnapshot's cells equal defaultGridCells, so this grid tracks the scene's
        // grid stir for stir.
        GridAccess grid;
        int stirs = 1;
        stirOneColumn (mirror, 1.0f, 16, 7, grid.get(), grid.set());
        // The continue chance at spice 1 is 0.85. Once stirs reaches 4, the && short-circuits and
        // no further nextFloat is drawn, which the seed check below confirms.
        while (stirs < 4 && mirror.nextFloat() < 0.85f)
        {
            stirOneColumn (mirror, 1.0f, 16, 7, grid.get(), grid.set());
            ++stirs;
        }

        ASSERT_EQ (scene.cells, grid.cells);
        ASSERT_EQ (random.getSeed(), mirror.getSeed());
        ++stirCounts[(size_t) stirs];
    }

    EXPECT_NEAR (stirCounts[1] / (double) runs, 0.15, 0.01);
    EXPECT_NEAR (stirCounts[2] / (double) runs, 0.85 * 0.15, 0.01);
    // A run ends at one stir with 0.15, at two with 0.85 × 0.15 ≈ 0.128, and reaches four with
    // 0.85³ ≈ 0.614.
    EXPECT_NEAR (stirCounts[4] / (double) runs, 0.85 * 0.85 * 0.85, 0.01);
}
