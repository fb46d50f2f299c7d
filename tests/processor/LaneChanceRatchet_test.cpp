#include "processor/EditCommands.h"
#include "support/HostRig.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

// The modulation lane on "Chance" and "Ratchet", played as hosts play it and judged
// by what a receiving synthesiser hears.
namespace
{
using P = BrindlewickAudioProcessor;
using Note = test::ListeningSynth::Note;

constexpr juce::int64 kStep = 6000; // a sixteenth at 120 BPM and 48 kHz
constexpr juce::int64 kBar = 16 * kStep;

juce::MidiBuffer keys (std::initializer_list<int> notes)
{
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    return midi;
}

struct LaneSetup
{
    int destination = BwkVocab::kLaneChance;
    std::array<int, 16> lane {};
    int rate = 3;
    float swing = 0.0f;
    float gate = 0.5f;
    float freeHz = 2.0f;
};

// Plays `bars` one-bar passes of the loop with the given setup.
std::vector<Note> play (const LaneSetup& s, juce::int64 bars, int blockSize, bool messageThreadRuns = true,
                        std::optional<juce::int64> relocateTo = std::nullopt)
{
    test::HostRig rig;
    rig.renderAfterEachBlock = messageThreadRuns;
    rig.set (P::ARP_LENGTH_ID, 0.0f); // one bar
    rig.set (P::ARP_RATE_ID, (float) s.rate);
    rig.set (P::ARP_SWING_ID, s.swing);
    rig.set (P::ARP_GATE_ID, s.gate);
    rig.set (P::ARP_FREE_HZ_ID, s.freeHz);
    rig.set (P::ARP_CC_LANE_NUMBER_ID, (float) s.destination);
    for (int step = 0; step < 16; ++step)
        BwkEdits::setLaneValue (rig.processor, step, s.lane[(size_t) step]); // as the editor does

    rig.block (64, keys ({ 60 }));
    if (messageThreadRuns)
        rig.processor.renderTimelineIfNeeded();
    rig.transport.playing = true;
    rig.run (bars * kBar, blockSize);

    if (relocateTo.has_value())
    {
        rig.transport.locate (*relocateTo);
        rig.run (bars * kBar, blockSize);
    }

    EXPECT_EQ (rig.listener.strikesWhileSounding, 0);
    EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0);
    return rig.listener.notes;
}

// Which (pass, step) a note started in, for notes on the sixteenths of 64 + x.
std::pair<juce::int64, int> passAndStep (const Note& n)
{
    const auto at = n.on - 64; // the first block held the keys before the transport ran
    return { at / kBar, (int) ((at % kBar + kStep / 2) / kStep) % 16 };
}

// A lane of chance v on every step but the first, which stays empty and always plays.
LaneSetup chanceLane (int v)
{
    LaneSetup s;
    s.lane.fill (v);
    s.lane[0] = kCcLaneEmpty;
    return s;
}

// Chance 0 never plays, 127 always, 64 about half the passes; an empty step plays
// on every pass. Any block size, and a bounce with no message thread at all, play
// exactly the same notes.
TEST (ChanceLane, PlaysItsShareAndTheSameWhoeverPlaysIt)
{
    const juce::int64 passes = 120;
    for (const int v : { 0, 64, 127 })
    {
        const auto setup = chanceLane (v);
        const auto heard = play (setup, passes, 512);

        std::map<int, int> playedPerStep;
        for (const auto& n : heard)
            ++playedPerStep[passAndStep (n).second];

        EXPECT_GE (playedPerStep[0], passes - 1) << "the empty step always plays (chance " << v << ")";
        int others = 0;
        for (int step = 1; step < 16; ++step)
            others += playedPerStep[step];
        const double share = (double) others / (double) (15 * passes);
        EXPECT_NEAR (share, v / 127.0, 0.05) << "chance " << v;

        EXPECT_EQ (play (setup, passes, 64), heard) << "chance " << v << ", 64-sample blocks";
        EXPECT_EQ (play (setup, passes, 512, false), heard) << "chance " << v << ", offline";
    }
}

// At the free rate too: the groups play their share of the passes, the same at any
// block size and offline.
TEST (ChanceLane, AtTheFreeRateToo)
{
    auto setup = chanceLane (64);
    setup.rate = 14;
    setup.freeHz = 8.0f; // a free step of 6000 samples, one group per step
    const auto heard = play (setup, 40, 512);
    const double freeSteps = 40.0 * (double) kBar / 6000.0;
    const double share = (double) heard.size() / freeSteps;
    EXPECT_GT (share, 0.4);
    EXPECT_LT (share, 0.75); // the empty step always plays
    EXPECT_EQ (play (setup, 40, 64), heard);
    EXPECT_EQ (play (setup, 40, 4096, false), heard);
}

// A step plays or not by where it lies: going back to a position gives the same
// choice there, and the passes do not all choose alike.
TEST (ChanceLane, TheSamePositionChoosesTheSameAgain)
{
    const auto setup = chanceLane (64);
    const juce::int64 bars = 8;
    const auto heard = play (setup, bars, 480, true, 0);

    std::vector<std::pair<juce::int64, int>> first, second;
    for (const auto& n : heard)
        (n.on < bars * kBar + 64 ? first : second).push_back ({ n.on, n.note });
    ASSERT_FALSE (first.empty());
    ASSERT_EQ (first.size(), second.size());

    std::set<std::vector<int>> patterns;
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ (second[i].first - bars * kBar, first[i].first) << "note " << i;
        EXPECT_EQ (second[i].second, first[i].second) << "note " << i;
    }

    std::map<juce::int64, std::vector<int>> stepsOfPass;
    for (const auto& n : heard)
        if (n.on < bars * kBar + 64)
            stepsOfPass[passAndStep (n).first].push_back (passAndStep (n).second);
    for (const auto& [pass, steps] : stepsOfPass)
        patterns.insert (steps);
    EXPECT_GT (patterns.size(), 1u) << "every pass played the same steps";
}

// A skipped step still takes its note of the walk: the notes that play are those
// the same steps play with the lane off.
TEST (ChanceLane, SkippedStepsKeepTheWalkOnTheGrid)
{
    LaneSetup withChance = chanceLane (64);
    LaneSetup plain = withChance;
    plain.destination = BwkVocab::kLaneOff;

    auto byPosition = [] (const std::vector<Note>& notes) {
        std::map<juce::int64, int> out;
        for (const auto& n : notes)
            out[n.on] = n.note;
        return out;
    };
    const auto all = byPosition (play (plain, 6, 512));
    const auto some = byPosition (play (withChance, 6, 512));
    ASSERT_LT (some.size(), all.size());
    for (const auto& [at, note] : some)
    {
        ASSERT_TRUE (all.count (at)) << at;
        EXPECT_EQ (note, all.at (at)) << "at " << at;
    }
}

LaneSetup ratchetLane (int rate, float swing)
{
    LaneSetup s;
    s.destination = BwkVocab::kLaneRatchet;
    for (int step = 0; step < 16; ++step)
        s.lane[(size_t) step] = ((step / 2) % 4) * 32 + 5; // 1, 1, 2, 2, 3, 3, 4, 4 strikes, twice
    s.rate = rate;
    s.swing = swing;
    s.gate = 1.0f;
    s.freeHz = 4.0f;
    return s;
}

std::vector<juce::int64> onsets (const std::vector<Note>& notes)
{
    std::vector<juce::int64> out;
    for (const auto& n : notes)
        out.push_back (n.on);
    return out;
}

// Ratchets at gate 100% with swing: each sixteenth strikes 1..4 times, its strikes
// dividing the swung step evenly (swing moves the step, not the strikes), each
// ending where the next begins; no key is struck while it sounds (checked by play).
TEST (RatchetLane, SwungSixteenthsShareTheirStepEvenly)
{
    const float swing = 0.6f;
    const auto setup = ratchetLane (3, swing);

    std::vector<juce::int64> expected;
    for (int bar = 0; bar < 4; ++bar)
        for (int step = 0; step < 16; ++step)
        {
            const bool odd = step % 2 == 1;
            const double start = bar * 16.0 + step + (odd ? swing / 2.0 : 0.0);
            const double span = odd ? 1.0 - swing / 2.0 : 1.0 + swing / 2.0;
            const int n = (step / 2) % 4 + 1;
            for (int k = 0; k < n; ++k)
                expected.push_back (64 + std::llround ((start + span * k / n) * kStep));
        }

    for (const int blockSize : { 100, 1024 })
    {
        const auto heard = play (setup, 4, blockSize);
        const auto on = onsets (heard);
        ASSERT_EQ (on.size(), expected.size()) << "block " << blockSize;
        for (size_t i = 0; i < on.size(); ++i)
            EXPECT_NEAR ((double) on[i], (double) expected[i], 1.0) << "strike " << i << ", block " << blockSize;
        for (size_t i = 1; i < heard.size(); ++i)
            EXPECT_NEAR ((double) heard[i - 1].off, (double) heard[i].on, 1.0) << "gate 100%: note " << i;
    }
}

// At the free rate a step's strikes share the free step: 1, 2, 3, 4 strikes,
// 12000 / n samples apart at 4 Hz, whatever the block size.
TEST (RatchetLane, FreeRateStrikesShareTheFreeStep)
{
    const auto setup = ratchetLane (14, 0.0f);
    std::vector<juce::int64> reference;
    for (const int blockSize : { 100, 512, 4096 })
    {
        const auto heard = play (setup, 4, blockSize);
        const auto on = onsets (heard);
        ASSERT_GE (on.size(), 20u);

        size_t i = 0;
        int groups = 0;
        while (i < on.size())
        {
            const auto stepStart = on[i];
            size_t j = i + 1;
            while (j < on.size() && on[j] < stepStart + 12000 - 2)
                ++j;
            const auto n = (juce::int64) (j - i);
            if (j < on.size()) // a whole free step
            {
                EXPECT_EQ (on[j] - stepStart, 12000) << "block " << blockSize;
                for (size_t k = i + 1; k < j; ++k)
                    EXPECT_NEAR ((double) (on[k] - on[k - 1]), 12000.0 / (double) n, 1.0) << "block " << blockSize;
                EXPECT_GE (n, 1);
                EXPECT_LE (n, 4);
                ++groups;
            }
            i = j;
        }
        EXPECT_GE (groups, 8);
        if (reference.empty())
            reference = on;
        else
            EXPECT_EQ (on, reference) << "block " << blockSize;
    }
}

// At a triplet rate the strikes fill their steps too, as many as the lane asks:
// about two and a half per step for this lane, and never one over another.
TEST (RatchetLane, TripletStepsStrikeAsTheLaneAsks)
{
    auto setup = ratchetLane (4, 0.0f);
    auto plain = setup;
    plain.destination = BwkVocab::kLaneOff;

    const auto struck = play (setup, 4, 333);
    const auto steps = play (plain, 4, 333);
    ASSERT_GT (steps.size(), 40u);
    const double perStep = (double) struck.size() / (double) steps.size();
    EXPECT_GT (perStep, 2.0);
    EXPECT_LT (perStep, 3.0);
    EXPECT_EQ (play (setup, 4, 4096), struck);
}
} // namespace
