/*
 * Checks spiceAnchoredWeights and the scalar spice curves. Anchor rows hold weights a, b and c for
 * spice 0, 0.5 and 1. Between anchors each weight moves toward the next anchor and is rounded half
 * away from zero, and spice outside 0..1 stays at the end rows. Fixed tables pin the anchor
 * columns and a few in-between results. A table of sample points then pins each curve's shape
 * along the knob.
 */
#include "arrange/SceneRandomize.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace BwkScene;

namespace
{
// which selects a (0), b (1), or c for any other value.
template <size_t N>
std::array<int, N> column (const std::array<SpiceAnchors, N>& rows, int which)
{
    std::array<int, N> out {};
    for (size_t i = 0; i < N; ++i)
        out[i] = which == 0 ? rows[i].a : which == 1 ? rows[i].b
                                                     : rows[i].c;
    return out;
}

template <size_t N>
int sum (const std::array<int, N>& a)
{
    return std::accumulate (a.begin(), a.end(), 0);
}
} // namespace

TEST (SceneSpiceWeights, AnchorsGiveTheirRows)
{
    const float anchors[] = { 0.0f, 0.5f, 1.0f };

    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (spiceAnchoredWeights (kModeSpiceAnchors, anchors[k]), column (kModeSpiceAnchors, k)) << anchors[k];
        EXPECT_EQ (spiceAnchoredWeights (kChordTypeSpiceAnchors, anchors[k]), column (kChordTypeSpiceAnchors, k));
        EXPECT_EQ (spiceAnchoredWeights (kRateSpiceAnchors, anchors[k]), column (kRateSpiceAnchors, k));
    }

    // Spice outside 0..1 stays at the end rows.
    EXPECT_EQ (spiceAnchoredWeights (kModeSpiceAnchors, -0.5f), column (kModeSpiceAnchors, 0));
    EXPECT_EQ (spiceAnchoredWeights (kModeSpiceAnchors, 1.5f), column (kModeSpiceAnchors, 2));
}

TEST (SceneSpiceWeights, AnchorRowsAreTheMusicalOnes)
{
    // Spice 0: plain up/down arpeggios and triads; spice 1: the unusual modes.
    const std::array<int, 16> modeA { 20, 20, 15, 10, 5, 5, 5, 4, 3, 2, 2, 2, 2, 2, 2, 1 };
    const std::array<int, 16> modeC { 4, 4, 4, 4, 5, 5, 6, 6, 6, 10, 10, 8, 8, 10, 8, 3 };
    const std::array<int, 10> chordA { 1, 2, 3, 3, 80, 4, 4, 1, 1, 1 };
    const std::array<int, 10> chordC { 1, 2, 3, 5, 30, 20, 23, 10, 5, 1 };
    EXPECT_EQ (column (kModeSpiceAnchors, 0), modeA);
    EXPECT_EQ (column (kModeSpiceAnchors, 2), modeC);
    EXPECT_EQ (column (kChordTypeSpiceAnchors, 0), chordA);
    EXPECT_EQ (column (kChordTypeSpiceAnchors, 2), chordC);

    for (int k = 0; k < 3; ++k)
    {
        // Rounded columns need not stay at 100: the mode column c sums to 101.
        EXPECT_EQ (sum (column (kModeSpiceAnchors, k)), k == 2 ? 101 : 100);
        EXPECT_EQ (sum (column (kChordTypeSpiceAnchors, k)), 100);
        EXPECT_EQ (sum (column (kRateSpiceAnchors, k)), 100);
    }
}

TEST (SceneSpiceWeights, BetweenAnchorsRoundsHalvesAwayFromZero)
{
    // Half-way values (x.5) catch round-half-to-even.
    const std::array<int, 16> mode25 { 14, 14, 11, 9, 6, 6, 6, 5, 5, 4, 4, 4, 4, 4, 4, 4 };
    const std::array<int, 16> mode75 { 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 8, 7, 7, 8, 7, 5 };
    const std::array<int, 10> chord75 { 1, 2, 3, 4, 55, 12, 14, 6, 3, 1 };
    const std::array<int, 14> rate75 { 1, 0, 0, 98, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0 };

    EXPECT_EQ (spiceAnchoredWeights (kModeSpiceAnchors, 0.25f), mode25);
    EXPECT_EQ (spiceAnchoredWeights (kModeSpiceAnchors, 0.75f), mode75);
    EXPECT_EQ (spiceAnchoredWeights (kChordTypeSpiceAnchors, 0.25f), column (kChordTypeSpiceAnchors, 0));
    EXPECT_EQ (spiceAnchoredWeights (kChordTypeSpiceAnchors, 0.75f), chord75);
    EXPECT_EQ (spiceAnchoredWeights (kRateSpiceAnchors, 0.75f), rate75);
}

TEST (SceneSpiceWeights, RateIsOnlySixteenthsUpToHalfSpice)
{
    for (float s = 0.0f; s <= 0.5f; s += 0.01f)
    {
        const auto w = spiceAnchoredWeights (kRateSpiceAnchors, s);
        EXPECT_EQ (w[3], 100) << s;
        EXPECT_EQ (sum (w), 100) << s;
    }

    // Rate index 6 runs from 0 at spice 0.5 to 4 at spice 1 (2 at 0.75). At 0.51 it is 0.08 and
    // rounds to 0, while index 3 at 99.9 rounds to 100.
    const auto justAbove = spiceAnchoredWeights (kRateSpiceAnchors, 0.51f);
    EXPECT_EQ (justAbove[3], 100);
    EXPECT_GT (spiceAnchoredWeights (kRateSpiceAnchors, 0.6f)[6], 0);
}

TEST (SceneSpiceCurves, ValuesAlongTheKnob)
{
    struct Row
    {
        const char* name;
        float (*curve) (float) noexcept;
        float spice;
        float expected;
    };
    // The split values fit 0.15 × sqrt((s − 0.1) / 0.1) between 0.1 and 0.2: spice 0.15 gives 0.15
    // × sqrt(0.5) ≈ 0.10607, and stirChord follows the same shape up to 200. Continue rises 2.5 ×
    // spice to 0.5 at 0.2, then linearly to 0.85 at spice 1, for example 0.675 at 0.6.
    const Row rows[] = {
        { "split", splitChance, -1.0f, 0.0f },
        { "split", splitChance, 0.1f, 0.0f },
        { "split", splitChance, 0.125f, 0.075f },
        { "split", splitChance, 0.15f, 0.1060660f },
        { "split", splitChance, 0.2f, 0.15f },
        { "split", splitChance, 1.0f, 0.15f },
        { "root", rootChance, 0.0f, 0.0f },
        { "root", rootChance, 0.01f, 0.215f },
        { "root", rootChance, 0.1f, 0.35f },
        { "root", rootChance, 0.2f, 0.5f },
        { "root", rootChance, 1.0f, 0.5f },
        { "rootSprinkle", rootSprinkle, 0.0f, 0.0f },
        { "rootSprinkle", rootSprinkle, 0.1f, 0.035f },
        { "rootSprinkle", rootSprinkle, 0.7f, 0.05f },
        { "chord", chordChance, 0.0f, 0.0f },
        { "chord", chordChance, 0.25f, 0.1f },
        { "chord", chordChance, 0.5f, 0.2f },
        { "chord", chordChance, 0.75f, 0.225f },
        { "chord", chordChance, 1.0f, 0.25f },
        { "chordSprinkle", chordSprinkle, 0.25f, 0.01f },
        { "chordSprinkle", chordSprinkle, 0.9f, 0.02f },
        { "swap", swapChance, 0.0f, 0.0f },
        { "swap", swapChance, 0.25f, 0.05f },
        { "swap", swapChance, 0.8f, 0.1f },
        { "stirChord", stirChordWeight, 0.1f, 0.0f },
        { "stirChord", stirChordWeight, 0.15f, 141.42136f },
        { "stirChord", stirChordWeight, 0.3f, 200.0f },
        { "continue", mutateContinueChance, -1.0f, 0.0f },
        { "continue", mutateContinueChance, 0.0f, 0.0f },
        { "continue", mutateContinueChance, 0.1f, 0.25f },
        { "continue", mutateContinueChance, 0.2f, 0.5f },
        { "continue", mutateContinueChance, 0.6f, 0.675f },
        { "continue", mutateContinueChance, 1.0f, 0.85f },
        { "continue", mutateContinueChance, 3.0f, 0.85f },
    };

    for (const auto& r : rows)
    {
        EXPECT_NEAR (r.curve (r.spice), r.expected, 1.0e-4f) << r.name << " at " << r.spice;
    }
}

TEST (SceneSpiceCurves, DegreeChanceIsAThirdOnTheDownbeat)
{
    // Step 0 gets a third of what step 1 gets at the same spice. Step 15 at spice 0.4 gets 0.4 ×
    // 0.25 = 0.1, and spice 2 is held at the full 0.25.
    EXPECT_NEAR (degreeChance (1.0f, 0), 0.25f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (degreeChance (1.0f, 1), 0.25f, 1.0e-6f);
    EXPECT_NEAR (degreeChance (0.4f, 15), 0.1f, 1.0e-6f);
    EXPECT_EQ (degreeChance (0.0f, 7), 0.0f);
    EXPECT_NEAR (degreeChance (2.0f, 7), 0.25f, 1.0e-6f);
}
