/*
 * Tests randomizeCcLane, which fills a 16-step lane with MIDI values 0..127 from a juce::Random,
 * and the lane switch inside randomizeSnapshot. The first draw, nextInt (5), picks one of five
 * shapes. Each shape test replays the later draws on a mirror generator in the same order and
 * compares lane values through toMidi. Velocity (-1) and controller 75 add one more draw for a
 * floor lift, while other controllers make no extra draw. The helpers choose seeds per shape and
 * capture the generator after a run, so draw counts can be compared with drawsSince.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace BwkScene;

namespace
{
// Maps -1..1 onto 0..127: -1 gives 0, 1 gives 127, and 0 gives 63.5, which lround makes 64. The
// clamp keeps values outside -1..1 inside the MIDI range.
int toMidi (float y) { return (int) std::clamp (std::lround ((y + 1.0f) * 0.5f * 127.0f), 0L, 127L); }

// Seeds whose lane comes out in the given shape (the first draw picks it).
std::vector<juce::int64> seedsForShape (int shape, int wanted)
{
    std::vector<juce::int64> seeds;
    // Keeps scanning spread seeds until wanted seeds are found whose first nextInt (5) equals
    // shape. This mirrors the shape draw randomizeCcLane makes first.
    for (int n = 0; (int) seeds.size() < wanted; ++n)
    {
        juce::Random probe (spreadSeed (n));
        if (probe.nextInt (5) == shape)
            seeds.push_back (spreadSeed (n));
    }
    return seeds;
}

CcLane laneFor (juce::int64 seed, int ccTarget, juce::Random* after = nullptr)
{
    // Starting from defaultCcLane makes the lane depend only on seed and target. Copying the
    // generator out lets callers count its draws or continue its sequence.
    CcLane lane = defaultCcLane();
    juce::Random random (seed);
    randomizeCcLane (lane, random, ccTarget);
    if (after != nullptr)
        *after = random;
    return lane;
}
} // namespace

TEST (SceneCcLane, EveryStepGetsAValue)
{
    for (int n = 0; n < 2000; ++n)
        for (int target : { -1, 1, 74, 75, 127 })
            for (int v : laneFor (spreadSeed (n), target))
            {
                ASSERT_GE (v, 0);
                ASSERT_LE (v, 127);
            }
}

TEST (SceneCcLane, LaneOffLeavesItAlone)
{
    SceneSnapshot snapshot;
    snapshot.ccLane[4] = 99;
    const auto before = snapshot;
    juce::Random random (spreadSeed (1));
    // With target -2 and the three flags false, the snapshot must come back equal, so the lane is
    // left untouched. The same call with target 74 must change ccLane.
    randomizeSnapshot (snapshot, random, 0.5f, -2, false, false, false, 7);
    EXPECT_EQ (snapshot, before);

    randomizeSnapshot (snapshot, random, 0.5f, 74, false, false, false, 7);
    EXPECT_NE (snapshot.ccLane, before.ccLane);
}

TEST (SceneCcLane, VelocityAndController75GetAFloorLift)
{
    struct Row
    {
        int target;
        int limit;
    };
    // Largest lift per target: up to 48 for velocity (-1), up to 32 for controller 75.
    const Row rows[] = { { -1, 48 }, { 75, 32 } };
    std::set<int> lifts;

    for (const auto& row : rows)
    {
        for (int n = 0; n < 3000; ++n)
        {
            const auto seed = spreadSeed (n);
            juce::Random shaped (0), lifted (0);
            // Controller 74 makes the same shape draws without a lift, so it gives the unlifted
            // lane and the generator state just before the lift draw.
            const auto plain = laneFor (seed, 74, &shaped); // 74: shaped, no lift
            const auto lane = laneFor (seed, row.target, &lifted);

            // One draw more: the lift a in 0..limit.
            ASSERT_EQ (drawsSince (seed, lifted), drawsSince (seed, shaped) + 1);
            const int a = shaped.nextInt (row.limit + 1);
            lifts.insert (a);

            for (size_t i = 0; i < lane.size(); ++i)
            {
                const int v = plain[i];
                // The lift rescales v from 0..127 into a..127. For example, with a = 48, v = 0
                // gives 48, v = 127 stays 127, and v = 64 gives 64·79/127 + 48 ≈ 87.8, which
                // rounds to 88. A lift of 0 leaves v exactly as it is.
                const int expected = a == 0 ? v : (int) std::lround ((float) v * (float) (127 - a) / 127.0f + (float) a);
                ASSERT_EQ (lane[i], std::clamp (expected, 0, 127)) << "a " << a;
                // This is the floor: after a lift of a, no step falls below a.
                ASSERT_GE (lane[i], a);
            }
        }
    }

    // The upper bound is inclusive: a lift of 48 occurs, and 49 occurs for neither target.
    EXPECT_TRUE (lifts.count (0) == 1 && lifts.count (48) == 1 && lifts.count (49) == 0);
}

TEST (SceneCcLane, OtherControllersDrawNoLift)
{
    for (int n = 0; n < 500; ++n)
    {
        const auto seed = spreadSeed (n);
        juce::Random a (0), b (0);
        const auto lane74 = laneFor (seed, 74, &a);
        const auto lane1 = laneFor (seed, 1, &b);
        // Equal lanes and equal final seeds show that controller 1 makes no lift draw and shapes
        // the lane exactly as 74 does.
        ASSERT_EQ (lane74, lane1);
        ASSERT_EQ (a.getSeed(), b.getSeed());
    }
}

TEST (SceneCcLane, ShapesAreAllUsed)
{
    // Only checks that the first nextInt (5) of spread seeds reaches all five shapes, each more
    // than 800 times out of about 1000 expected. seedsForShape depends on this to terminate.
    std::array<int, 5> counts {};
    for (int n = 0; n < 5000; ++n)
    {
        juce::Random probe (spreadSeed (n));
        ++counts[(size_t) probe.nextInt (5)];
    }
    for (int c : counts)
    {
        EXPECT_GT (c, 800);
    }
}

TEST (SceneCcLane, DriftMovesInSmallSteps)
{
    for (auto seed : seedsForShape (0, 300))
    {
        juce::Random mirror (seed);
        mirror.nextInt (5);
        // The drift's start is the second draw, scaled to -0.8..0.8.
        const float y0 = mirror.nextFloat() * 1.6f - 0.8f;

        const auto lane = laneFor (seed, 74);
        ASSERT_EQ (lane[0], toMidi (y0));
        for (size_t i = 1; i < lane.size(); ++i)
        {
            // 0.3 of the half range is about 19 MIDI steps, and rounding at both ends allows one
            // more.
            ASSERT_LE (std::abs (lane[i] - lane[i - 1]), 20) << "a step of at most 0.3 of the half range";
        }
    }
}

TEST (SceneCcLane, MotifRepeatsWithATransformPerRepetition)
{
    std::set<int> lengths;
    for (auto seed : seedsForShape (1, 300))
    {
        juce::Random mirror (seed);
        mirror.nextInt (5);
        // The second draw picks a motif length of 8 or 4, then length base values in -1..1 follow.
        const int length = mirror.nextInt (2) != 0 ? 8 : 4;
        lengths.insert (length);

        std::array<float, 8> base {};
        for (int j = 0; j < length; ++j)
            base[(size_t) j] = mirror.nextFloat() * 2.0f - 1.0f;

        // Each repetition draws its transform (none for the first) and an offset.
        const auto lane = laneFor (seed, 74);
        // 16/length repetitions fill the lane: 4 for length 4, 2 for length 8.
        for (int k = 0; k < 16 / length; ++k)
        {
            const int transform = k == 0 ? 0 : mirror.nextInt (5);
            // The offset lies in 0.3..0.5 and is positive only for transform 1. Transforms 1 and 2
            // shift by it, 3 reverses the motif, 4 inverts it and 0 copies it. The offset is drawn
            // even when unused.
            float offset = mirror.nextFloat() * 0.2f + 0.3f;
            if (transform != 1)
                offset = -offset;

            for (int j = 0; j < length; ++j)
            {
                const float b = base[(size_t) j];
                const float y = transform == 1 || transform == 2 ? b + offset
                                : transform == 3                 ? base[(size_t) (length - 1 - j)]
                                : transform == 4                 ? -b
                                                                 : b;
                // The clamp makes shifted values past ±1 land at 0 or 127.
                ASSERT_EQ (lane[(size_t) (k * length + j)], toMidi (std::clamp (y, -1.0f, 1.0f)))
                    << "length " << length << " repetition " << k << " transform " << transform;
            }
        }
    }
    EXPECT_EQ (lengths.size(), 2u);
}

TEST (SceneCcLane, AccentsFallOnTheBeatWithAlternatingPolarity)
{
    for (auto seed : seedsForShape (2, 300))
    {
        juce::Random mirror (seed);
        mirror.nextInt (5);
        const bool flipped = mirror.nextInt (2) == 0;
        const int o = mirror.nextInt (100);
        // Accent offset from o in 0..99: 0..14 gives 1, 15..29 gives 2, 30..44 gives 3, and the
        // other 55 give 0. Accents then sit at offset + 4k, for example steps 2, 6, 10 and 14 for
        // offset 2.
        const int offset = o < 15 ? 1 : o < 30 ? 2
                                    : o < 45   ? 3
                                               : 0;

        const float echoDraw = mirror.nextFloat();
        // A three-way draw the test consumes only to stay in step with the generator.
        mirror.nextInt (3);
        // Decay lies in 0.4..0.75 and accent magnitudes in 0.7..1.0. Odd accents turn negative
        // when flipped.
        const float decay = mirror.nextFloat() * 0.35f + 0.4f;
        std::array<float, 4> accents {};
        for (int k = 0; k < 4; ++k)
            accents[(size_t) k] = (mirror.nextFloat() * 0.3f + 0.7f) * ((k % 2) == 1 && flipped ? -1.0f : 1.0f);

        const auto lane = laneFor (seed, 74);
        for (int k = 0; k < 4; ++k)
        {
            const int v = lane[(size_t) (offset + 4 * k)];
            ASSERT_EQ (v, toMidi (accents[(size_t) k]));

            // The step after an accent is its first echo, or quiet noise around the middle.
            const int next = lane[(size_t) ((offset + 4 * k + 1) % 16)];
            if (echoDraw < 0.6f)
            {
                ASSERT_EQ (next, toMidi (accents[(size_t) k] * decay)) << "echo of accent " << k;
            }
            else
            {
                // Non-echo steps must stay in a band of 50..77 around the centre value 64.
                ASSERT_TRUE (next >= 50 && next <= 77) << next;
            }

            const bool low = flipped && (k % 2) == 1;
            if (low)
            {
                // A magnitude of at least 0.7 bounds the MIDI value: -0.7 maps to 19 (at most 20),
                // and 0.7 maps to 108 (at least 107).
                ASSERT_LE (v, 20) << "accent " << k;
            }
            else
            {
                ASSERT_GE (v, 107) << "accent " << k;
            }
        }
    }
}

TEST (SceneCcLane, PulsesSitEvenlyWithTheirSigns)
{
    std::set<int> counts;
    for (auto seed : seedsForShape (3, 300))
    {
        juce::Random mirror (seed);
        mirror.nextInt (5);
        // Pulse count is 4..7, and pulse l sits at step 16·l/n. For example, n = 5 puts pulses at
        // 0, 3, 6, 9 and 12.
        const int n = mirror.nextInt (4) + 4;
        counts.insert (n);

        const auto lane = laneFor (seed, 74);
        for (int l = 0; l < n; ++l)
        {
            // Each pulse draws its sign first, then an amplitude in 0.8..1.0.
            const bool negative = mirror.nextInt (2) != 0;
            const float amplitude = mirror.nextFloat() * 0.2f + 0.8f;
            ASSERT_EQ (lane[(size_t) (16 * l / n)], toMidi (negative ? -amplitude : amplitude)) << "pulse " << l << " of " << n;
        }
    }
    EXPECT_EQ (counts, (std::set<int> { 4, 5, 6, 7 }));
}

TEST (SceneCcLane, ContoursFollowTheirCurve)
{
    for (auto seed : seedsForShape (4, 400))
    {
        juce::Random mirror (seed);
        mirror.nextInt (5);
        // The second draw picks the contour. In this replay only the sine contour reads a further
        // draw, its phase.
        const int contour = mirror.nextInt (5);
        const auto lane = laneFor (seed, 74);

        // Jitter is at most 0.08 of the half range, about 5 steps.
        switch (contour)
        {
            case 0:
                // Endpoint checks allow about 6 MIDI steps of jitter. The mid-bar checks at step 7
                // for arch and bowl allow more slack.
                ASSERT_LE (lane[0], 6);
                ASSERT_GE (lane[15], 121);
                break; // rising
            case 1:
                ASSERT_GE (lane[0], 121);
                ASSERT_LE (lane[15], 6);
                break; // falling
            case 2:
                ASSERT_LE (lane[0], 6);
                ASSERT_GE (lane[7], 115);
                break; // arch
            case 3:
                ASSERT_GE (lane[0], 121);
                ASSERT_LE (lane[7], 12);
                break; // bowl
            default:
            {
                const float phase = mirror.nextFloat() * juce::MathConstants<float>::twoPi;
                for (int i = 0; i < 16; ++i)
                {
                    // The sine runs two full cycles across steps 0..15 (4π·i/15), checked within 6
                    // steps for jitter.
                    const float y = std::sin (4.0f * juce::MathConstants<float>::pi * (float) i / 15.0f + phase);
                    ASSERT_NEAR (lane[(size_t) i], toMidi (y), 6) << i;
                }
            }
        }
    }
}
