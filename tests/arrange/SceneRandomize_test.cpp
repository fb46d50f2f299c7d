/*
 * Checks randomizeSnapshot and its four parts: arp settings, input settings, grid and CC lane.
 * Three flags switch the grid, input and arp parts, the int before them goes to randomizeCcLane,
 * and the last int is the degree count for randomizeGrid. Tests replay each part's draws on a
 * mirror Random to fix their order and number. Large samples then check that each field follows
 * its weights or thresholds. With every flag off and a lane argument of -2, nothing changes and
 * nothing is drawn.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace BwkScene;

namespace
{
// Returns the lowest index with a non-zero count, or -1 if every count is zero.
int firstIndex (const std::array<int, 10>& counts)
{
    for (int i = 0; i < 10; ++i)
        if (counts[(size_t) i] > 0)
            return i;
    return -1;
}
} // namespace

//==============================================================================
TEST (SceneRandomize, NothingSwitchedOnChangesNothingAndDrawsNothing)
{
    SceneSnapshot snapshot;
    snapshot.mode = 9;
    snapshot.cells[0][3] = 5;
    const auto before = snapshot;

    juce::Random random (1234);
    // The flags are all false, and the lane argument of -2 is what the other tests pass when they
    // leave the lane at its default.
    randomizeSnapshot (snapshot, random, 0.7f, -2, false, false, false, 7);

    EXPECT_EQ (snapshot, before);
    EXPECT_EQ (drawsSince (1234, random), 0);
}

TEST (SceneRandomize, SpiceZeroGivesPlainSixteenthsOnTheDefaultGrid)
{
    for (int n = 1; n <= 200; ++n)
    {
        const auto seed = spreadSeed (n);
        SceneSnapshot snapshot;
        // Cells are set beforehand, so the check shows the grid part rewrites the whole grid, not
        // just the cells it picks.
        snapshot.cells[2][5] = 3; // must be overwritten
        snapshot.cells[0][1] = 8;
        juce::Random random (seed);
        randomizeSnapshot (snapshot, random, 0.0f, 74, true, true, true, 7);

        ASSERT_EQ (snapshot.rate, 3) << seed;
        ASSERT_EQ (snapshot.cells, defaultGridCells()) << seed;
        ASSERT_LE (snapshot.mode, 15);
    }
}

TEST (SceneRandomize, UntouchedFieldsStayAsTheyWere)
{
    SceneSnapshot snapshot;
    snapshot.inputEnabled = false;
    snapshot.arpEnabled = false;
    snapshot.chordRowType = 6;
    snapshot.freeHz = 7.5f;

    for (int n = 1; n <= 50; ++n)
    {
        const auto seed = spreadSeed (n);
        juce::Random random (seed);
        // The same snapshot is randomized 50 times in a row, and these fields never change because
        // no part writes them.
        randomizeSnapshot (snapshot, random, 1.0f, -1, true, true, true, 7);
        ASSERT_FALSE (snapshot.inputEnabled);
        ASSERT_FALSE (snapshot.arpEnabled);
        ASSERT_EQ (snapshot.chordRowType, 6);
        ASSERT_EQ (snapshot.freeHz, 7.5f);
    }
}

TEST (SceneRandomize, PartsRunInOrderArpInputGridLane)
{
    // Running the parts one after another from the same seed must give the same
    // scene as one call: the order is part of what a seed means.
    for (int n : { 3, 77, 4242 })
    {
        const auto seed = spreadSeed (n);
        SceneSnapshot whole, parts;
        juce::Random a (seed), b (seed);
        randomizeSnapshot (whole, a, 0.8f, -1, true, true, true, 6);

        // The last int of randomizeSnapshot (6) is the one randomizeGrid receives, and -1 is
        // passed straight to randomizeCcLane.
        randomizeArpSettings (parts, b, 0.8f);
        randomizeInputSettings (parts, b, 0.8f);
        randomizeGrid (parts.cells, b, 0.8f, 6);
        randomizeCcLane (parts.ccLane, b, -1);

        EXPECT_EQ (whole, parts) << seed;
        EXPECT_EQ (a.getSeed(), b.getSeed());
    }
}

//==============================================================================
TEST (SceneRandomizeArp, DrawsModeOctavesGateRateInThatOrder)
{
    for (float spice : { 0.0f, 0.3f, 0.75f, 1.0f })
    {
        for (int n = 10; n < 60; ++n)
        {
            const auto seed = spreadSeed (n);
            SceneSnapshot snapshot;
            juce::Random random (seed), mirror (seed);
            // Arp alone takes exactly four draws: a mode pick, an octaves float, a gate float and
            // a rate pick. So each referencePick costs one draw.
            randomizeSnapshot (snapshot, random, spice, -2, false, false, true, 7);

            const int mode = referencePick (spiceAnchoredWeights (kModeSpiceAnchors, spice), mirror);
            const float octavesDraw = mirror.nextFloat();
            const float gate = std::sqrt (mirror.nextFloat()) * 0.8f + 0.2f;
            const int rate = referencePick (spiceAnchoredWeights (kRateSpiceAnchors, spice), mirror);

            ASSERT_EQ (snapshot.mode, mode);
            // Thresholds 0.4, 0.8 and 0.95 map the draw to 1..4 octaves. For example, a draw of
            // 0.85 gives 3.
            ASSERT_EQ (snapshot.octaves, octavesDraw < 0.4f ? 1 : octavesDraw < 0.8f ? 2
                                                              : octavesDraw < 0.95f  ? 3
                                                                                     : 4);
            ASSERT_FLOAT_EQ (snapshot.gate, gate);
            ASSERT_EQ (snapshot.rate, rate);
            ASSERT_EQ (drawsSince (seed, random), 4);
            ASSERT_EQ (snapshot.cells, defaultGridCells()) << "grid is off";
            ASSERT_EQ (snapshot.ccLane, defaultCcLane()) << "lane is off";
        }
    }
}

TEST (SceneRandomizeArp, DistributionsAtFullSpice)
{
    constexpr int draws = 101000;
    // Snapshots are created fresh each iteration, so only the shared Random carries state between
    // samples.
    juce::Random random (0xC0FFEE);
    std::array<int, 16> modes {};
    std::array<int, 15> rates {};
    std::array<int, 7> octaves {};
    int longGates = 0;

    for (int i = 0; i < draws; ++i)
    {
        SceneSnapshot snapshot;
        randomizeArpSettings (snapshot, random, 1.0f);
        ++modes[(size_t) snapshot.mode];
        ++rates[(size_t) snapshot.rate];
        ++octaves[(size_t) snapshot.octaves];
        ASSERT_GE (snapshot.gate, 0.2f);
        ASSERT_LE (snapshot.gate, 1.0f);
        // sqrt(0.5) × 0.8 + 0.2 ≈ 0.7657, so about half the gates lie above 0.766.
        if (snapshot.gate > 0.766f) // median of sqrt (u) * 0.8 + 0.2
            ++longGates;
    }

    for (size_t m = 0; m < 16; ++m)
    {
        // At full spice the mode weights are column c, which totals 101, hence the divisor.
        EXPECT_NEAR (modes[m] / (double) draws, kModeSpiceAnchors[m].c / 101.0, 0.005) << "mode " << m;
    }

    EXPECT_NEAR (rates[3] / (double) draws, 0.95, 0.005);
    EXPECT_NEAR (rates[6] / (double) draws, 0.04, 0.003);
    EXPECT_NEAR (rates[0] / (double) draws, 0.01, 0.002);
    EXPECT_EQ (rates[3] + rates[6] + rates[0], draws) << "no other rate, never Free";

    const double octaveShares[] = { 0.0, 0.4, 0.4, 0.15, 0.05, 0.0, 0.0 };
    for (size_t o = 0; o < 7; ++o)
    {
        EXPECT_NEAR (octaves[o] / (double) draws, octaveShares[o], 0.006) << o << " octaves";
    }

    EXPECT_NEAR (longGates / (double) draws, 0.5, 0.01);
}

TEST (SceneRandomizeArp, RateIsAlwaysSixteenthBelowHalfSpice)
{
    juce::Random random (5);
    for (int i = 0; i < 20000; ++i)
    {
        SceneSnapshot snapshot;
        // Spice sweeps 0..0.49, where the rate weights are entirely on 3.
        randomizeArpSettings (snapshot, random, 0.49f * (float) (i % 100) / 99.0f);
        ASSERT_EQ (snapshot.rate, 3);
    }
}

//==============================================================================
TEST (SceneRandomizeInput, DrawOrderFollowsBassChordVoicingOctave)
{
    for (int n = 1; n <= 400; ++n)
    {
        const auto seed = spreadSeed (n);
        SceneSnapshot snapshot;
        juce::Random random (seed), mirror (seed);
        randomizeSnapshot (snapshot, random, 0.6f, -2, false, true, false, 7);

        // Bass is drawn before the chord, even though the chord decides the bass fix-up below.
        // Values of 0.9 and above take an extra nextInt(4), and voicing takes an extra nextInt(5)
        // above 0.95. So input uses four to six draws.
        const float bassDraw = mirror.nextFloat();
        const int bassCount = bassDraw < 0.5f ? 0 : bassDraw < 0.9f ? 1
                                                                    : 2 + mirror.nextInt (4);
        const int chord = referencePick (spiceAnchoredWeights (kChordTypeSpiceAnchors, 0.6f), mirror);
        const float voicingDraw = mirror.nextFloat();
        const int voicing = voicingDraw < 0.8f ? 0 : voicingDraw < 0.95f ? 1
                                                                         : 2 + mirror.nextInt (5);
        const float octaveDraw = mirror.nextFloat();

        ASSERT_EQ (snapshot.chordType, chord) << seed;
        // Bass 0 together with chord type 0 becomes bass 1, so the scene always keeps a bass when
        // there is no chord.
        ASSERT_EQ (snapshot.bass, bassCount == 0 && chord == 0 ? 1 : bassCount) << seed;
        ASSERT_EQ (snapshot.voicing, voicing) << seed;
        ASSERT_EQ (snapshot.octave, octaveDraw < 0.85f ? 0 : octaveDraw < 0.93f ? -1
                                                         : octaveDraw < 0.99f   ? 1
                                                         : octaveDraw < 0.995f  ? 2
                                                                                : -2)
            << seed;
        ASSERT_EQ (random.getSeed(), mirror.getSeed()) << seed;
    }
}

TEST (SceneRandomizeInput, ChordOffAlwaysKeepsABass)
{
    // Chord type Off has weight 1 in 100, so a large sample meets it often enough.
    juce::Random random (99);
    std::array<int, 10> bassWhenOff {};
    std::array<int, 10> chordTypes {};
    std::array<int, 6> bass {};
    std::array<int, 5> octave {};
    std::array<int, 7> voicing {};
    constexpr int draws = 200000;

    for (int i = 0; i < draws; ++i)
    {
        SceneSnapshot snapshot;
        randomizeInputSettings (snapshot, random, 0.0f);
        ++chordTypes[(size_t) snapshot.chordType];
        ++bass[(size_t) snapshot.bass];
        // Octave runs from -2 to +2 and is shifted by 2 to index the array.
        ++octave[(size_t) (snapshot.octave + 2)];
        ++voicing[(size_t) snapshot.voicing];
        if (snapshot.chordType == 0)
            ++bassWhenOff[(size_t) snapshot.bass];
    }

    ASSERT_GT (chordTypes[0], 1000);
    EXPECT_EQ (firstIndex (bassWhenOff), 1) << "a silent scene (no chord, no bass) was produced";
    // Under chord Off, bass 0's share of 0.5 folds into bass 1's 0.4, so bass 1 gets 0.9.
    EXPECT_NEAR (bassWhenOff[1] / (double) chordTypes[0], 0.9, 0.03);

    for (size_t c = 0; c < 10; ++c)
    {
        EXPECT_NEAR (chordTypes[c] / (double) draws, kChordTypeSpiceAnchors[c].a / 100.0, 0.004) << "chord " << c;
    }

    // The top 0.1 of the bass draw is split four ways by nextInt(4), giving 0.025 each. Voicing's
    // top 0.05 over five gives 0.01 each.
    const double bassShares[] = { 0.5, 0.4, 0.025, 0.025, 0.025, 0.025 };
    for (size_t b = 0; b < 6; ++b)
    {
        EXPECT_NEAR (bass[b] / (double) draws, bassShares[b], 0.006) << "bass " << b;
    }

    const double octaveShares[] = { 0.005, 0.08, 0.85, 0.06, 0.005 }; // -2 .. +2
    for (size_t o = 0; o < 5; ++o)
    {
        EXPECT_NEAR (octave[o] / (double) draws, octaveShares[o], 0.004) << "octave " << (int) o - 2;
    }

    const double voicingShares[] = { 0.8, 0.15, 0.01, 0.01, 0.01, 0.01, 0.01 };
    for (size_t v = 0; v < 7; ++v)
    {
        EXPECT_NEAR (voicing[v] / (double) draws, voicingShares[v], 0.004) << "voicing " << v;
    }
}
