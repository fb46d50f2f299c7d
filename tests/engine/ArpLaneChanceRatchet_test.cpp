#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <map>

// The modulation lane as "Chance" (a step plays with the lane's probability, pass by
// pass) and as "Ratchet" (a step strikes its notes 1 to 4 times).
namespace
{
using namespace BwkTimeline;

RenderInputs laneInputs (int destination, const CcLane& lane, int rate = 3)
{
    RenderInputs in;
    in.heldNotes = { 60, 64, 67 };
    in.heldVelocities.assign (3, 100);
    in.arrangerEnabled = true;
    in.live.inputEnabled = false;
    in.live.lengthBars = 1;
    in.live.rate = rate;
    in.live.gate = 1.0f;
    in.live.steps = ArpSequenceState::buildSteps (defaultGridCells());
    in.ccLane = lane;
    in.ccLaneNumber = destination;
    return in;
}

CcLane laneOf (int value)
{
    CcLane lane;
    lane.fill (value);
    return lane;
}

class LaneRender : public testing::Test
{
protected:
    const Buffer& render (const RenderInputs& in)
    {
        timeline.render (engine, in);
        return *timeline.getPublished();
    }

    ArpeggiatorProcessor engine;
    Timeline timeline;
};

// The share of passes a step plays is its lane value out of 127; 0 never plays, 127
// and an empty cell always do.
TEST (StepPlays, PlaysItsChanceOfPassesAndDecidesEachPositionOnce)
{
    const struct
    {
        int chance;
        double share;
    } cases[] { { -1, 1.0 }, { 0, 0.0 }, { 127, 1.0 }, { 64, 64.0 / 127.0 }, { 16, 16.0 / 127.0 }, { 110, 110.0 / 127.0 } };

    for (const auto& c : cases)
    {
        ArpEvent e;
        e.chance = c.chance;
        int played = 0;
        const int trials = 4000;
        for (int pass = 0; pass < 200; ++pass)
            for (int step = 0; step < trials / 200; ++step)
            {
                e.stepStart = step;
                const bool plays = stepPlays (e, 7, pass);
                played += plays ? 1 : 0;
                ASSERT_EQ (plays, stepPlays (e, 7, pass)) << "the same position decides the same way";
            }
        EXPECT_NEAR ((double) played / trials, c.share, 0.03) << "chance " << c.chance;
    }
}

// The decision hangs on the step, the scene, the pass and the seed: each of them
// changes the pattern of a 50 % step, the notes of one step do not.
TEST (StepPlays, DependsOnStepScenePassAndSeedOnly)
{
    auto pattern = [] (auto change) {
        std::vector<bool> out;
        for (int pass = 0; pass < 64; ++pass)
        {
            ArpEvent e;
            e.chance = 64;
            e.stepStart = 5.0;
            e.note = 60;
            uint32_t seed = 3;
            long long p = pass;
            change (e, seed, p);
            out.push_back (stepPlays (e, seed, p));
        }
        return out;
    };
    const auto reference = pattern ([] (ArpEvent&, uint32_t&, long long&) {});
    EXPECT_EQ (pattern ([] (ArpEvent& e, uint32_t&, long long&) { e.note = 72; }), reference);
    EXPECT_EQ (pattern ([] (ArpEvent& e, uint32_t&, long long&) { e.startStep = 5.5; }), reference)
        << "a ratchet's strikes share their step's decision";
    EXPECT_NE (pattern ([] (ArpEvent& e, uint32_t&, long long&) { e.stepStart = 6.0; }), reference);
    EXPECT_NE (pattern ([] (ArpEvent& e, uint32_t&, long long&) { e.scene = 2; }), reference);
    EXPECT_NE (pattern ([] (ArpEvent&, uint32_t& seed, long long&) { seed = 4; }), reference);
    EXPECT_NE (pattern ([] (ArpEvent&, uint32_t&, long long& p) { p += 1; }), reference);
}

TEST (RatchetStrikes, QuartersOfTheLaneRange)
{
    const std::pair<int, int> cases[] { { -1, 1 }, { 0, 1 }, { 31, 1 }, { 32, 2 }, { 63, 2 }, { 64, 3 }, { 95, 3 }, { 96, 4 }, { 127, 4 } };
    for (const auto& [value, strikes] : cases)
        EXPECT_EQ (ratchetStrikes (value), strikes) << value;
}

// A chance lane marks every note with its step's value and leaves the loop as it
// was: the walk takes a note on every step whether or not that step will play, so
// the notes that do play keep their places in the pattern.
TEST_F (LaneRender, ChanceMarksTheNotesAndLeavesTheWalkInTime)
{
    auto lane = laneOf (kCcLaneEmpty);
    lane[1] = 0;
    lane[2] = 64;
    lane[3] = 127;

    const auto plain = render (laneInputs (BwkVocab::kLaneOff, lane));
    const auto chance = render (laneInputs (BwkVocab::kLaneChance, lane));
    ASSERT_EQ (chance.events.size(), plain.events.size());
    EXPECT_TRUE (chance.ccEvents.empty());

    for (size_t i = 0; i < chance.events.size(); ++i)
    {
        const auto& e = chance.events[i];
        EXPECT_EQ (e.note, plain.events[i].note) << "step " << e.stepIndex;
        EXPECT_EQ (e.startStep, plain.events[i].startStep);
        EXPECT_EQ (e.velocity, plain.events[i].velocity);
        EXPECT_EQ (e.chance, lane[(size_t) (e.stepIndex % 16)]) << "step " << e.stepIndex;
        EXPECT_EQ (plain.events[i].chance, -1);
    }
}

// A ratchet lane strikes each step 1..4 times, evenly over the step, each strike
// the gate's share of its part, at sixteenths, triplets and the free rate.
TEST_F (LaneRender, RatchetsSpreadTheirStrikesOverTheStep)
{
    const struct
    {
        const char* name;
        int rate;
        float gate;
    } rates[] { { "1/16", 3, 1.0f }, { "1/16 gate 50%", 3, 0.5f }, { "1/8T", 4, 1.0f }, { "1/4", 9, 0.75f }, { "Free 3 Hz", 14, 1.0f } };

    for (const auto& r : rates)
        for (const int value : { -1, 10, 40, 70, 120 })
        {
            auto in = laneInputs (BwkVocab::kLaneRatchet, laneOf (value), r.rate);
            in.live.gate = r.gate;
            in.live.freeHz = 3.0f;
            in.arrangerEnabled = r.rate != 14;
            auto plainInputs = in;
            plainInputs.ccLaneNumber = BwkVocab::kLaneOff;
            const auto plain = render (plainInputs);
            const auto& ratcheted = render (in);
            const int n = ratchetStrikes (value);
            const auto where = testing::Message() << r.name << ", lane " << value;

            // A step that reaches past the loop end strikes only inside the loop.
            auto strikesOf = [&] (const ArpEvent& p) {
                int inside = 0;
                for (int k = 0; k < n; ++k)
                    inside += p.startStep + p.stepLength * k / n < plain.lengthSteps ? 1 : 0;
                return inside;
            };
            size_t expected = 0;
            for (const auto& p : plain.events)
                expected += (size_t) strikesOf (p);
            ASSERT_EQ (ratcheted.events.size(), expected) << where;
            EXPECT_EQ (ratcheted.onsetCount, plain.onsetCount) << where << ": strikes join their step's group";

            // Each plain note, struck n times.
            std::map<std::pair<double, int>, std::vector<const ArpEvent*>> byStep;
            for (const auto& e : ratcheted.events)
                byStep[{ e.stepStart, e.note }].push_back (&e);
            for (const auto& p : plain.events)
            {
                const auto& strikes = byStep[{ p.startStep, p.note }];
                ASSERT_EQ ((int) strikes.size(), strikesOf (p)) << where << " at " << p.startStep;
                for (int k = 0; k < (int) strikes.size(); ++k)
                {
                    const auto& s = *strikes[(size_t) k];
                    EXPECT_EQ (s.strike, k) << where;
                    EXPECT_EQ (s.strikes, n) << where;
                    EXPECT_NEAR (s.startStep, p.startStep + p.stepLength * k / n, 1.0e-9) << where;
                    EXPECT_NEAR (s.length, p.length / n, 1.0e-6) << where;
                    EXPECT_EQ (s.onsetIndex, p.onsetIndex) << where;
                    EXPECT_EQ (s.velocity, p.velocity) << where;
                    if (r.gate >= 1.0f && k + 1 < (int) strikes.size())
                    {
                        EXPECT_NEAR (s.startStep + s.length, strikes[(size_t) k + 1]->startStep, 1.0e-6) << where;
                    }
                }
            }
        }
}

// What a synth would hear from the engine at the given block size: (sample, note,
// on) for every note message of `passes` passes of the loop.
std::vector<std::tuple<juce::int64, int, bool>> emit (const Buffer& buffer, float swing, int blockSize, int passes)
{
    ArpeggiatorProcessor engine;
    const double samplesPerStep = 1000.0;
    const auto total = (juce::int64) (buffer.lengthSteps * samplesPerStep * passes);
    std::vector<std::tuple<juce::int64, int, bool>> heard;
    for (juce::int64 at = 0; at < total; at += blockSize)
    {
        juce::MidiBuffer midi;
        const double start = (double) at / samplesPerStep;
        engine.emitFromTimeline (buffer, start, (double) (at + blockSize) / samplesPerStep, start, samplesPerStep, swing,
                                 blockSize, 1, true, midi);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOnOrOff())
                heard.emplace_back (at + meta.samplePosition, m.getNoteNumber(), m.isNoteOn());
        }
    }
    return heard;
}

// Swing moves a ratchet's step, not its strikes: they divide the swung step evenly,
// and at gate 100% each strike ends where the next begins, never overlapping.
TEST_F (LaneRender, SwingMovesTheStepNotItsStrikes)
{
    auto in = laneInputs (BwkVocab::kLaneRatchet, laneOf (127), 6); // 1/8: four strikes of half a step
    in.heldNotes = { 60 };
    in.heldVelocities = { 100 };
    const auto& buffer = render (in);

    for (const float swing : { 0.0f, 0.5f, 1.0f })
        for (const int blockSize : { 64, 1000 })
        {
            const auto heard = emit (buffer, swing, blockSize, 2);
            std::vector<juce::int64> ons;
            bool sounding = false;
            for (const auto& [sample, note, on] : heard)
            {
                if (on)
                {
                    EXPECT_FALSE (sounding) << "struck again while sounding at " << sample << ", swing " << swing;
                    ons.push_back (sample);
                }
                sounding = on;
            }
            ASSERT_EQ (ons.size(), 2u * 8u * 4u) << "swing " << swing;

            // 1/8 steps start on even sixteenths, which swing does not move: the
            // strikes stay at quarters of the step, 500 samples apart.
            for (size_t i = 1; i < ons.size(); ++i)
                EXPECT_NEAR ((double) (ons[i] - ons[i - 1]), 500.0, 1.0) << "swing " << swing << ", strike " << i;
        }

    // At 1/16 odd steps are late by half the swing, and their strikes move with them.
    auto sixteenths = laneInputs (BwkVocab::kLaneRatchet, laneOf (40), 3); // two strikes
    sixteenths.heldNotes = { 60 };
    sixteenths.heldVelocities = { 100 };
    const auto& b16 = render (sixteenths);
    std::vector<juce::int64> ons;
    for (const auto& [sample, note, on] : emit (b16, 0.5f, 250, 1))
        if (on)
            ons.push_back (sample);
    ASSERT_EQ (ons.size(), 32u);
    EXPECT_EQ (ons[2], 1250) << "the odd step starts a quarter step late";
    EXPECT_EQ (ons[3] - ons[2], 375) << "its strikes share the shortened step evenly";
    EXPECT_EQ (ons[1] - ons[0], 625) << "the even step's strikes share the lengthened step";
}
} // namespace
