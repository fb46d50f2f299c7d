/*
 * Tests the scene grid generator. applyTemplate fills a 16-step StepPlan with kinds (rest, step,
 * root, chord, degreeBase + n), and writePlan turns the plan into GridCells rows. randomizeGrid
 * layers template, split, root, chord, swap and degree stages on one juce::Random, scaled by a
 * spice amount. referenceGrid repeats those stages draw for draw, so a test can require identical
 * cells and an identical final seed, which pins the draw order. Other tests check draw counts,
 * masks, row contents and degree distributions.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <set>

using namespace BwkScene;

namespace
{
// 'X' where the template puts a Step, '.' for a Rest.
juce::String maskOf (const StepPlan& plan)
{
    // Only rest counts as '.'; every other kind, including degrees, shows as 'X'.
    juce::String s;
    for (int kind : plan)
        s << (kind == PlanKind::rest ? "." : "X");
    return s;
}

juce::String maskOf (const GridCells& cells)
{
    // A step is 'X' if any row holds a nonzero value there, so grid masks compare directly with
    // plan masks.
    juce::String s;
    for (int step = 0; step < kGridSteps; ++step)
    {
        bool any = false;
        for (int row = 0; row < kGridRows; ++row)
            any = any || cells[(size_t) row][(size_t) step] != 0;
        s << (any ? "X" : ".");
    }
    return s;
}

// Entries follow applyTemplate's template numbers. Tests skip mask comparisons for the null entry.
const char* const kTemplateMasks[kNumTemplates] = {
    "XXXXXXXXXXXXXXXX", // every step
    ".X.X.X.X.X.X.X.X", // odd steps
    "X.X.X.X.X.X.X.X.", // even steps
    "XXX.XXX.XXX.XXX.", // all but the last of each beat
    "X.XX.X..X.XX.X..",
    nullptr, // random
    "XX.XX.X.XX.XX.X.",
    "X..X..X.X..X..X.",
};

// The plan kinds that write each grid row.
void expectWellFormed (const GridCells& cells, int degreeCount, const std::string& where)
{
    for (int step = 0; step < kGridSteps; ++step)
    {
        int nonZero = 0;
        for (int row = 0; row < kGridRows; ++row)
            nonZero += cells[(size_t) row][(size_t) step] != 0 ? 1 : 0;

        // At most one row may be set per step. Rows 0 and 1 stay zero, row 2 holds a degree up to
        // the clamped count, and rows from 3 on hold 0 or 1 flags.
        ASSERT_LE (nonZero, 1) << where << " step " << step;
        ASSERT_EQ (cells[0][(size_t) step], 0) << where;
        ASSERT_EQ (cells[1][(size_t) step], 0) << where;
        ASSERT_GE (cells[2][(size_t) step], 0) << where;
        ASSERT_LE (cells[2][(size_t) step], std::clamp (degreeCount, 1, 7)) << where;
        for (int row = 3; row < kGridRows; ++row)
        {
            ASSERT_LE (cells[(size_t) row][(size_t) step], 1) << where;
        }
    }
}

// The grid generator written out once more, step by step as the rules read, to
// pin down the draw order.
GridCells referenceGrid (juce::Random& r, float spice, int degreeCount)
{
    // At spice 0 the first template is forced to 0 with no draw. Otherwise nextInt (7) indexes
    // firstChoices, which leaves out template 1.
    const float s = std::clamp (spice, 0.0f, 1.0f);
    StepPlan plan {};
    const int firstChoices[] = { 0, 2, 3, 4, 5, 6, 7 };
    applyTemplate (plan, s <= 0.0f ? 0 : firstChoices[r.nextInt (7)], 0, r);

    // At most one split happens, tried at steps 2..15 with one float each. The first hit refills
    // from that step with templates 0..5 and stops, so there are up to 14 split draws.
    for (int f = 2; f <= 15; ++f)
        if (r.nextFloat() < splitChance (s))
        {
            applyTemplate (plan, r.nextInt (6), f, r);
            break;
        }

    // One chance float decides the root stage; a hit adds a pattern draw for downbeat 0, 0 and 8,
    // or every beat. Rests are never overwritten.
    if (r.nextFloat() < rootChance (s))
    {
        const int pattern = r.nextInt (3);
        std::vector<int> steps = pattern == 0   ? std::vector<int> { 0 }
                                 : pattern == 1 ? std::vector<int> { 0, 8 }
                                                : std::vector<int> { 0, 4, 8, 12 };
        for (int i : steps)
            if (plan[(size_t) i] != PlanKind::rest)
                plan[(size_t) i] = PlanKind::root;
    }
    for (auto& k : plan)
        if (k == PlanKind::step && r.nextFloat() < rootSprinkle (s))
            k = PlanKind::root;

    if (r.nextFloat() < chordChance (s))
    {
        const std::vector<int> patterns[] = { { 4, 12 }, { 2, 10, 6, 14 }, { 6, 14 }, { 7, 15 }, { 13, 15 }, { 15 } };
        for (int i : patterns[r.nextInt (6)])
            if (plan[(size_t) i] != PlanKind::rest)
                plan[(size_t) i] = PlanKind::chord;
    }
    // Unlike the root sprinkle, the chord sprinkle draws for every non-rest step.
    for (auto& k : plan)
        if (k != PlanKind::rest && r.nextFloat() < chordSprinkle (s))
            k = PlanKind::chord;

    // A hit permutes the kinds 0..3 through image, since degrees are not written yet. With 0.7
    // odds it exchanges 2 and 3; otherwise two random transpositions are applied.
    if (r.nextFloat() < swapChance (s))
    {
        int image[4] = { 0, 1, 2, 3 };
        if (r.nextFloat() < 0.7f)
        {
            image[2] = 3;
            image[3] = 2;
        }
        else
        {
            std::swap (image[3], image[1 + r.nextInt (3)]);
            std::swap (image[2], image[1 + r.nextInt (2)]);
        }
        for (auto& k : plan)
            k = image[k];
    }

    const int d = std::clamp (degreeCount, 1, 7);
    int previous = -1;
    for (int i = 0; i < 16; ++i)
    {
        if (plan[(size_t) i] == PlanKind::rest)
            continue;
        // Each non-rest step gets a degree with chance 0.25·s, and step 0 with a third of that.
        // For example, spice 0.6 gives 0.15, and 0.05 at step 0. At spice 0 the float is still
        // drawn.
        const float chance = i == 0 ? 0.25f * s / 3.0f : 0.25f * s;
        if (! (r.nextFloat() < chance))
            continue;
        // Stepwise motion needs spice of at least 0.2, an earlier degree and a 0.2 draw. It moves
        // by 2 with 0.3 odds and otherwise by 1, then wraps into 1..d. For example, with d = 5,
        // previous 5 plus 2 gives 7, which wraps to 2.
        if (s >= 0.2f && previous > 0 && r.nextFloat() < 0.2f)
        {
            const int size = r.nextFloat() >= 0.7f ? 2 : 1;
            previous += r.nextBool() ? size : -size;
            while (previous > d)
                previous -= d;
            while (previous < 1)
                previous += d;
        }
        else
        {
            previous = pickDegree (r, s, d);
        }
        // Degrees go into the plan as degreeBase + degree; writePlan later puts the plain degree
        // into row 2.
        plan[(size_t) i] = PlanKind::degreeBase + previous;
    }

    GridCells cells {};
    writePlan (plan, cells);
    return cells;
}
} // namespace

//==============================================================================
TEST (SceneStepPlan, FixedTemplatesDrawNothing)
{
    for (int t = 0; t < kNumTemplates; ++t)
    {
        if (kTemplateMasks[t] == nullptr)
            continue;

        StepPlan plan {};
        juce::Random random (7);
        applyTemplate (plan, t, 0, random);
        EXPECT_EQ (maskOf (plan), juce::String (kTemplateMasks[t])) << "template " << t;
        // Fixed templates must consume no draws at all.
        EXPECT_EQ (drawsSince (7, random), 0) << "template " << t;
    }
}

TEST (SceneStepPlan, RefillFromAStepUsesAbsoluteStepIndex)
{
    StepPlan plan {};
    juce::Random random (7);
    applyTemplate (plan, 0, 0, random);
    applyTemplate (plan, 1, 6, random);
    // A start of 6 keeps steps 0..5 and reads the template at absolute steps from 6 on. The
    // pattern does not restart at 6, so template 1 marks step 7, not step 6.
    EXPECT_EQ (maskOf (plan), "XXXXXX.X.X.X.X.X");

    applyTemplate (plan, 7, 9, random);
    EXPECT_EQ (maskOf (plan), "XXXXXX.X...X..X.");
}

TEST (SceneStepPlan, RandomTemplateDrawsTwicePerStep)
{
    for (int n = 1; n <= 100; ++n)
    {
        const auto seed = spreadSeed (n);
        StepPlan plan {};
        plan.fill (PlanKind::chord);
        juce::Random random (seed), mirror (seed);
        applyTemplate (plan, 5, 4, random);

        for (int l = 0; l < 4; ++l)
        {
            ASSERT_EQ (plan[(size_t) l], PlanKind::chord) << "steps before the start stay";
        }

        for (int l = 4; l < 16; ++l)
        {
            // The random template draws a density in 0.4..0.8, then a float against it, for each
            // step from the start. That makes 12 steps × 2 = 24 draws.
            const float p = mirror.nextFloat() * 0.4f + 0.4f;
            ASSERT_EQ (plan[(size_t) l], mirror.nextFloat() < p ? PlanKind::step : PlanKind::rest);
        }
        ASSERT_EQ (drawsSince (seed, random), 24);
    }
}

TEST (SceneStepPlan, WritePlanClearsTheGridAndUsesOneRowPerKind)
{
    StepPlan plan {};
    // Each kind maps to its own row, degree n writes the value n into row 2, and rest writes
    // nothing. The 8s prefilled below must all be cleared.
    plan[0] = PlanKind::step;
    plan[1] = PlanKind::root;
    plan[2] = PlanKind::chord;
    plan[3] = PlanKind::degreeBase + 1;
    plan[4] = PlanKind::degreeBase + 7;
    plan[5] = PlanKind::rest;

    GridCells cells {};
    for (auto& row : cells)
        row.fill (8);

    writePlan (plan, cells);

    GridCells expected {};
    expected[kStepRow][0] = 1;
    expected[kRootRow][1] = 1;
    expected[kChordRow][2] = 1;
    expected[2][3] = 1;
    expected[2][4] = 7;
    EXPECT_EQ (cells, expected);
}

//==============================================================================
TEST (SceneGrid, SpiceZeroIsTheDefaultGrid)
{
    for (int n = 1; n <= 300; ++n)
    {
        const auto seed = spreadSeed (n);
        GridCells cells {};
        // The stray value must be overwritten: at spice 0 the result equals defaultGridCells for
        // every seed tried.
        cells[0][0] = 4;
        juce::Random random (seed);
        randomizeGrid (cells, random, 0.0f, 7);
        ASSERT_EQ (cells, defaultGridCells()) << seed;

        // No template draw; 14 split draws; root and chord chances with a sprinkle
        // draw for each of the 16 steps; the swap chance; one degree draw per step.
        ASSERT_EQ (drawsSince (seed, random), 14 + 1 + 16 + 1 + 16 + 1 + 16) << seed;
    }
}

TEST (SceneGrid, MatchesTheRulesDrawForDraw)
{
    // The spices include values around the thresholds, such as 0.2 where stepwise motion begins.
    // The degree counts include 1, where every degree wraps to 1.
    const float spices[] = { 0.0f, 0.05f, 0.12f, 0.18f, 0.2f, 0.35f, 0.5f, 0.66f, 0.9f, 1.0f };
    const int degreeCounts[] = { 7, 5, 6, 1 };

    for (float spice : spices)
        for (int d : degreeCounts)
            for (int n = 1; n <= 150; ++n)
            {
                const auto seed = spreadSeed (n);
                GridCells cells {};
                juce::Random random (seed), mirror (seed);
                randomizeGrid (cells, random, spice, d);

                ASSERT_EQ (cells, referenceGrid (mirror, spice, d)) << "spice " << spice << " d " << d << " seed " << seed;
                // Equal final seeds mean both runs made the same number of draws.
                ASSERT_EQ (random.getSeed(), mirror.getSeed());
            }
}

TEST (SceneGrid, AlwaysWellFormed)
{
    juce::Random random (2024);
    for (int i = 0; i < 4000; ++i)
    {
        const float spice = (float) (i % 101) / 100.0f;
        // Degree counts reach 9, so counts above 7 are covered by the clamp in the row 2 check.
        const int d = 1 + i % 9;
        GridCells cells {};
        randomizeGrid (cells, random, spice, d);
        expectWellFormed (cells, d, "spice " + std::to_string (spice));
    }
}

TEST (SceneGrid, LowSpiceKeepsTheFirstTemplateWithoutTemplateOne)
{
    // Up to spice 0.1 there is no split, so the sounding steps are exactly the
    // first template, drawn as index 0..6 into 0, 2, 3, 4, 5, 6, 7.
    const int firstChoices[] = { 0, 2, 3, 4, 5, 6, 7 };
    std::set<int> seen;

    for (int n = 1; n <= 500; ++n)
    {
        const auto seed = spreadSeed (n);
        GridCells cells {};
        juce::Random random (seed), mirror (seed);
        randomizeGrid (cells, random, 0.08f, 7);

        const int t = firstChoices[mirror.nextInt (7)];
        seen.insert (t);
        // Template 5 is random and has no fixed mask, so it is counted in seen but not compared.
        if (t != 5)
        {
            ASSERT_EQ (maskOf (cells), juce::String (kTemplateMasks[t])) << seed;
        }
    }

    EXPECT_EQ (seen.size(), 7u);
}

TEST (SceneGrid, SplitRefillsTheRestOfTheBar)
{
    int splits = 0;

    for (int n = 1; n <= 2000; ++n)
    {
        const auto seed = spreadSeed (n);
        GridCells cells {};
        juce::Random random (seed), mirror (seed);
        randomizeGrid (cells, random, 0.6f, 7);

        const int firstChoices[] = { 0, 2, 3, 4, 5, 6, 7 };
        const int first = firstChoices[mirror.nextInt (7)];
        if (first == 5)
            continue;

        int at = -1;
        // The mirror uses a split chance of 0.15 at spice 0.6. The steps before the split must
        // match the first template, and the steps from it on must match the second unless the
        // second is random.
        for (int f = 2; f <= 15 && at < 0; ++f)
            if (mirror.nextFloat() < 0.15f)
                at = f;

        const auto mask = maskOf (cells);
        if (at < 0)
        {
            ASSERT_EQ (mask, juce::String (kTemplateMasks[first])) << seed;
            continue;
        }

        ++splits;
        const int second = mirror.nextInt (6);
        ASSERT_EQ (mask.substring (0, at), juce::String (kTemplateMasks[first]).substring (0, at)) << seed;
        if (second != 5)
        {
            ASSERT_EQ (mask.substring (at), juce::String (kTemplateMasks[second]).substring (at)) << seed;
        }
    }

    // 1 - 0.85^14 of the bars split.
    EXPECT_NEAR (splits / (2000.0 * 6.0 / 7.0), 0.897, 0.03);
}

//==============================================================================
TEST (SceneGridDegrees, LowSpiceNeverUsesTheFourthOrSeventh)
{
    // At spice 0.05, degrees 4 and 7 must never reach row 2, while other degrees still appear.
    juce::Random random (31);
    int degrees = 0;

    for (int i = 0; i < 20000; ++i)
    {
        GridCells cells {};
        randomizeGrid (cells, random, 0.05f, 7);
        for (int v : cells[2])
        {
            ASSERT_NE (v, 4);
            ASSERT_NE (v, 7);
            degrees += v != 0 ? 1 : 0;
        }
    }

    EXPECT_GT (degrees, 1000) << "degrees do appear at this spice";
}

TEST (SceneGridDegrees, FewerDegreesAreUniform)
{
    juce::Random random (32);
    std::array<int, 8> counts {};
    int total = 0;

    for (int i = 0; i < 20000; ++i)
    {
        GridCells cells {};
        // At spice 1 with 5 degrees, each value 1..5 must take 0.2 of the placed degrees within
        // 0.015, stepwise moves included.
        randomizeGrid (cells, random, 1.0f, 5);
        for (int v : cells[2])
            if (v != 0)
            {
                ASSERT_LE (v, 5);
                ++counts[(size_t) v];
                ++total;
            }
    }

    ASSERT_GT (total, 10000);
    for (int v = 1; v <= 5; ++v)
    {
        EXPECT_NEAR (counts[(size_t) v] / (double) total, 0.2, 0.015) << "degree " << v;
    }
}

TEST (SceneGridDegrees, StepwiseMotionWraps)
{
    struct Row
    {
        int degree, count, expected;
    };
    // wrapDegree maps into 1..count, with count clamped to at most 7. For example, 9 in 12 acts as
    // 9 in 7 and gives 2, -1 in 5 gives 4, and any degree with count 1 gives 1.
    const Row rows[] = {
        { 8, 7, 1 }, { 9, 7, 2 }, { 0, 7, 7 }, { -1, 7, 6 }, { 4, 7, 4 }, { 6, 5, 1 }, { 7, 5, 2 }, { 0, 5, 5 }, { -1, 5, 4 }, { 3, 1, 1 }, { -4, 1, 1 }, { 9, 12, 2 }, // counts above seven act as seven
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (wrapDegree (r.degree, r.count), r.expected) << r.degree << " in " << r.count;
    }
}
