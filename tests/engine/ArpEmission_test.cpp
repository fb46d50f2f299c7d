#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using namespace BwkTimeline;

struct Out
{
    int sample;
    bool on; // note-on, else note-off (or controller when cc)
    int note;
    bool cc = false;

    bool operator== (const Out&) const = default;
};

std::ostream& operator<< (std::ostream& os, const Out& o)
{
    return os << (o.cc ? "cc " : o.on ? "on "
                                      : "off ")
              << o.note << " @" << o.sample;
}

std::vector<Out> collect (const juce::MidiBuffer& midi)
{
    std::vector<Out> out;
    for (const auto m : midi)
    {
        const auto msg = m.getMessage();
        if (msg.isController())
            out.push_back ({ m.samplePosition, false, msg.getControllerNumber(), true });
        else if (msg.isNoteOnOrOff())
            out.push_back ({ m.samplePosition, msg.isNoteOn(), msg.getNoteNumber() });
    }
    return out;
}

Buffer loop (int lengthSteps, std::vector<std::tuple<double, double, int>> events)
{
    Buffer b;
    b.lengthSteps = lengthSteps;
    int onset = -1;
    double last = -1.0;
    for (const auto& [start, length, note] : events)
    {
        if (start != last)
            ++onset;
        last = start;
        ArpEvent e;
        e.startStep = start;
        e.length = length;
        e.note = note;
        e.velocity = 100;
        e.stepIndex = (int) start;
        e.onsetIndex = onset;
        b.events.push_back (e);
    }
    b.onsetCount = onset + 1;
    return b;
}

class EmissionTest : public testing::Test
{
protected:
    // One tempo-synced block of n samples starting at `startStep`.
    std::vector<Out> block (const Buffer& b, double startStep, int n, double sps = 1000.0, float swing = 0.0f,
                            bool held = true, double anchor = -1.0)
    {
        juce::MidiBuffer midi;
        const double end = startStep + n / sps;
        engine.emitFromTimeline (b, startStep, end, anchor < 0.0 ? startStep : anchor, sps, swing, n, 1, held, midi);
        return collect (midi);
    }

    ArpeggiatorProcessor engine;
};

TEST_F (EmissionTest, NoteOnAndItsOffInTheFirstBlock)
{
    const auto b = loop (16, { { 0.0, 0.5, 60 } });
    EXPECT_EQ (block (b, 0.0, 512), (std::vector<Out> { { 0, true, 60 }, { 500, false, 60 } }));
    EXPECT_FALSE (engine.hasSoundingNotes());
}

TEST_F (EmissionTest, LoopWrapInsideTheBlock)
{
    const auto b = loop (16, { { 0.0, 0.5, 60 }, { 15.0, 0.5, 64 } });
    // The block starts 100 samples before the loop end.
    const auto out = block (b, 15.9, 512);
    EXPECT_EQ (out, (std::vector<Out> { { 100, true, 60 } }));

    // The host jumps ten passes on: the note still sounding ends at once, and the
    // loop plays on from there.
    const auto later = block (b, 16.0 * 10 + 15.0, 512);
    EXPECT_EQ (later, (std::vector<Out> { { 0, false, 60 }, { 0, true, 64 }, { 500, false, 64 } }));
}

// A long block over a short loop plays every pass it holds.
TEST_F (EmissionTest, ABlockLongerThanTheLoopPlaysEveryPass)
{
    const auto b = loop (2, { { 0.0, 0.5, 60 }, { 1.0, 0.5, 64 } });
    const auto out = block (b, 0.0, 8192, 1000.0);

    std::vector<Out> expected;
    for (int step = 0; step < 9; ++step)
    {
        expected.push_back ({ step * 1000, true, step % 2 == 0 ? 60 : 64 });
        if (step * 1000 + 500 < 8192)
            expected.push_back ({ step * 1000 + 500, false, step % 2 == 0 ? 60 : 64 });
    }
    EXPECT_EQ (out, expected);
}

// Consecutive blocks meet exactly: a note on the boundary between two blocks is
// played once, by the block whose samples hold it.
TEST_F (EmissionTest, NotesOnBlockBoundariesPlayOnce)
{
    // 44.1 kHz at 120 BPM: 5512.5 samples a step, so every odd step lies on a half sample.
    const double sps = 5512.5;
    std::vector<std::tuple<double, double, int>> events;
    for (int step = 0; step < 16; ++step)
        events.emplace_back ((double) step, 0.5, 60 + step);
    const auto b = loop (16, events);

    for (const int blockSize : { 1, 7, 100, 441, 512, 5512, 5513 })
    {
        ArpeggiatorProcessor fresh;
        std::vector<std::pair<long long, Out>> heard;
        long long at = 0;
        while (at < (long long) (40 * sps))
        {
            juce::MidiBuffer midi;
            fresh.emitFromTimeline (b, at / sps, (at + blockSize) / sps, at / sps, sps, 0.0f, blockSize, 1, true, midi);
            for (const auto& o : collect (midi))
                if (at + o.sample < (long long) (40 * sps))
                    heard.emplace_back (at + o.sample, o);
            at += blockSize;
        }

        ASSERT_EQ (heard.size(), 80u) << "block " << blockSize;
        for (size_t i = 0; i < heard.size(); i += 2)
        {
            const auto step = (long long) (i / 2);
            // Half-sample ties round down.
            EXPECT_EQ (heard[i].first, (long long) std::floor (step * sps)) << "block " << blockSize << " step " << step;
            EXPECT_TRUE (heard[i].second.on);
            EXPECT_EQ (heard[i].second.note, 60 + step % 16);
        }
    }
}

TEST_F (EmissionTest, SwingDelaysOddSixteenthsAndTheirOffs)
{
    struct Case
    {
        double start;
        double length;
        float swing;
        int expectedOn;
        int expectedOff;
    };
    const Case cases[] {
        { 3.0, 0.5, 1.0f, 3500, 3750 }, // odd step at full swing: half a step late, shorter
        { 2.0, 1.0, 1.0f, 2000, 3500 }, // even step: its gate-1 off lands on the next swung note
        { 2.0, 0.5, 1.0f, 2000, 2750 },
        { 3.0, 0.5, 0.5f, 3250, 3625 },
        { 3.0, 0.5, -2.0f, 3000, 3500 }, // negative swing counts as straight
    };

    for (const auto& c : cases)
    {
        ArpeggiatorProcessor fresh;
        const auto b = loop (16, { { c.start, c.length, 60 } });
        juce::MidiBuffer midi;
        fresh.emitFromTimeline (b, 0.0, 8.0, 0.0, 1000.0, c.swing, 8000, 1, true, midi);
        EXPECT_EQ (collect (midi), (std::vector<Out> { { c.expectedOn, true, 60 }, { c.expectedOff, false, 60 } }))
            << "start " << c.start << " swing " << c.swing;
    }
}

TEST_F (EmissionTest, SegmentSwingOverridesOnlyItsOwnCells)
{
    auto b = loop (16, { { 1.0, 0.25, 60 }, { 5.0, 0.25, 62 } });
    DisplayChordSegment straight;
    straight.startStep = 0;
    straight.endStep = 4;
    DisplayChordSegment swung;
    swung.startStep = 4;
    swung.endStep = 16;
    swung.swing = 0.5f;
    b.chordSegments = { straight, swung };

    juce::MidiBuffer midi;
    engine.emitFromTimeline (b, 0.0, 8.0, 0.0, 1000.0, 0.0f, 8000, 1, true, midi);
    const auto out = collect (midi);
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (out[0], (Out { 1000, true, 60 }));
    EXPECT_EQ (out[2], (Out { 5250, true, 62 }));
}

TEST_F (EmissionTest, WithoutHeldNotesOnlyOffsAndControllersGoOut)
{
    auto b = loop (16, { { 0.0, 1.0, 60 }, { 1.0, 1.0, 62 } });
    b.ccEvents.push_back ({ 1.0, 74, 99, 1 });

    EXPECT_EQ (block (b, 0.0, 500), (std::vector<Out> { { 0, true, 60 } }));
    EXPECT_EQ (block (b, 0.5, 1000, 1000.0, 0.0f, false),
               (std::vector<Out> { { 500, false, 60 }, { 500, false, 74, true } }));
}

// A note keeps its length when the loop is shortened under it.
TEST_F (EmissionTest, ShortenedLoopLetsSoundingNotesEndOnTime)
{
    const auto longLoop = loop (64, { { 38.0, 2.0, 60 } });
    block (longLoop, 38.0, 500);
    ASSERT_EQ (engine.getPendingOffs().size(), 1u);
    EXPECT_DOUBLE_EQ (engine.getPendingOffs()[0].step, 40.0);

    const auto shortLoop = loop (32, {});
    EXPECT_TRUE (block (shortLoop, 38.5, 1000).empty());
    EXPECT_EQ (block (shortLoop, 39.5, 1000), (std::vector<Out> { { 500, false, 60 } }));
    EXPECT_FALSE (engine.hasSoundingNotes());
}

TEST_F (EmissionTest, OffsCarryIntoTheNextPass)
{
    const auto b = loop (16, { { 15.0, 2.0, 60 } });
    EXPECT_EQ (block (b, 15.0, 1000), (std::vector<Out> { { 0, true, 60 } }));
    EXPECT_DOUBLE_EQ (engine.getPendingOffs()[0].step, 17.0);
    EXPECT_TRUE (block (b, 16.0, 1000).empty());
    EXPECT_EQ (block (b, 17.0, 512), (std::vector<Out> { { 0, false, 60 } }));
}

// A loop as long as its only note: the note sounds for the whole loop and stops on
// the sample where it is struck again, before the new note-on.
TEST_F (EmissionTest, ANoteAsLongAsTheLoopEndsJustBeforeItsNextStrike)
{
    const auto b = loop (16, { { 0.0, 16.0, 60 } });
    EXPECT_EQ (block (b, 0.0, 16000), (std::vector<Out> { { 0, true, 60 } }));
    EXPECT_EQ (block (b, 16.0, 512), (std::vector<Out> { { 0, false, 60 }, { 0, true, 60 } }));
    EXPECT_EQ (engine.getSoundingNotes().size(), 1u);
}

// Two rows striking the same key on the same sample strike it once.
TEST_F (EmissionTest, TheSameKeyOnTheSameSampleIsStruckOnce)
{
    const auto b = loop (16, { { 0.0, 0.5, 60 }, { 0.0, 0.5, 60 }, { 0.0, 0.5, 64 } });
    EXPECT_EQ (block (b, 0.0, 1000), (std::vector<Out> { { 0, true, 60 }, { 0, true, 64 }, { 500, false, 60 }, { 500, false, 64 } }));
    EXPECT_FALSE (engine.hasSoundingNotes());
}

// A note that ends on the very sample where it starts again is re-struck: within
// one long block the off must come before the new on.
TEST_F (EmissionTest, RestruckNotesStopBeforeTheyStartAgainInLongBlocks)
{
    const auto b = loop (16, { { 0.0, 1.0, 60 }, { 1.0, 1.0, 60 }, { 2.0, 1.0, 60 }, { 3.0, 1.0, 60 }, { 4.0, 1.0, 60 }, { 5.0, 1.0, 60 }, { 6.0, 1.0, 60 }, { 7.0, 1.0, 60 } });
    const auto out = block (b, 0.0, 8192);

    std::vector<Out> expected;
    for (int k = 0; k < 8; ++k)
    {
        if (k > 0)
            expected.push_back ({ k * 1000, false, 60 });
        expected.push_back ({ k * 1000, true, 60 });
    }
    expected.push_back ({ 8000, false, 60 });
    EXPECT_EQ (out, expected);
    EXPECT_FALSE (engine.hasSoundingNotes());
}

TEST_F (EmissionTest, ChordStruckLateCatchesUpOnNotesAlreadySounding)
{
    // The first block after the chord was struck starts at 10.5; the anchor lies at
    // 10.14, so the note that started at 10.2 is sounded at once, the one at 9.9 not.
    const auto b = loop (16, { { 9.9, 1.0, 55 }, { 10.2, 1.0, 60 }, { 11.0, 1.0, 64 } });
    const auto out = block (b, 10.5, 250, 1000.0, 0.0f, true, 10.14);
    EXPECT_EQ (out, (std::vector<Out> { { 0, true, 60 } }));
    ASSERT_EQ (engine.getPendingOffs().size(), 1u);
    EXPECT_NEAR (engine.getPendingOffs()[0].step, 11.2, 1.0e-9);

    // Without an earlier anchor nothing is caught up.
    ArpeggiatorProcessor fresh;
    juce::MidiBuffer midi;
    fresh.emitFromTimeline (b, 10.5, 10.75, 10.5, 1000.0, 0.0f, 250, 1, true, midi);
    EXPECT_TRUE (collect (midi).empty());
}

// A key is never struck while it sounds: the second strike of 60 ends the first on
// its own sample (off before on), and a flush then stops the one still sounding.
TEST_F (EmissionTest, ARestrikeEndsTheSoundingNoteFirstAndFlushStopsTheRest)
{
    const auto b = loop (16, { { 0.0, 4.0, 60 }, { 1.0, 4.0, 60 }, { 1.0, 2.0, 64 } });
    EXPECT_EQ (block (b, 0.0, 2000), (std::vector<Out> { { 0, true, 60 }, { 1000, false, 60 }, { 1000, true, 60 }, { 1000, true, 64 } }));
    ASSERT_EQ (engine.getSoundingNotes().size(), 2u);

    // A note whose off falls before the next strike keeps its own off.
    const auto later = block (b, 2.0, 14000);
    EXPECT_EQ (later.front(), (Out { 1000, false, 64 }));

    block (b, 16.0, 1500); // the next pass strikes both again
    juce::MidiBuffer midi;
    engine.flushSoundingNotes (&midi, 20); // channels clamp to 16
    EXPECT_EQ (collect (midi), (std::vector<Out> { { 0, false, 60 }, { 0, false, 64 } }));
    for (const auto m : midi)
    {
        EXPECT_EQ (m.getMessage().getChannel(), 16);
        EXPECT_TRUE (m.getMessage().isNoteOff());
    }
    EXPECT_FALSE (engine.hasSoundingNotes());
    EXPECT_TRUE (engine.getPendingOffs().empty());
}

struct FreeRun
{
    std::vector<std::pair<long long, Out>> messages; // absolute sample, message
    int finalGroup = 0;
};

FreeRun runFree (ArpeggiatorProcessor& engine, const Buffer& b, double hz, float gate, int blockSize, int blocks)
{
    FreeRun run;
    double phase = 0.0;
    int group = 0;
    for (int i = 0; i < blocks; ++i)
    {
        juce::MidiBuffer midi;
        engine.processFreeRateBlock (b, phase, group, hz, gate, blockSize, 48000.0, 1, midi);
        for (const auto& o : collect (midi))
            run.messages.emplace_back ((long long) i * blockSize + o.sample, o);
    }
    run.finalGroup = group;
    return run;
}

TEST_F (EmissionTest, FreeRateTimingAt48k)
{
    const auto b = loop (16, { { 0.0, 1.0, 60 }, { 0.0, 1.0, 64 }, { 4.0, 1.0, 67 } });

    // 2 Hz in 480-sample blocks: a group every 24000 samples (50 blocks), the loop's
    // start-time groups in order, each note lasting half a free step.
    const auto run = runFree (engine, b, 2.0, 0.5f, 480, 160);
    const std::vector<Out> expectedOrder { { 0, true, 60 }, { 0, true, 64 }, { 0, false, 60 }, { 0, false, 64 }, { 0, true, 67 }, { 0, false, 67 }, { 0, true, 60 }, { 0, true, 64 } };
    ASSERT_EQ (run.messages.size(), expectedOrder.size());
    for (size_t i = 0; i < expectedOrder.size(); ++i)
    {
        EXPECT_EQ (run.messages[i].second.on, expectedOrder[i].on) << i;
        EXPECT_EQ (run.messages[i].second.note, expectedOrder[i].note) << i;
    }

    const auto firstGroup = run.messages[0].first;
    EXPECT_NEAR ((double) firstGroup, 24000.0, 1.0);
    EXPECT_EQ (run.messages[2].first - firstGroup, 12000); // gate 0.5 of a free step
    EXPECT_EQ (run.messages[4].first - firstGroup, 24000);
    EXPECT_EQ (run.messages[6].first - firstGroup, 48000);
}

TEST_F (EmissionTest, FreeRateOffsInTheSameBlockAtHighRates)
{
    const auto b = loop (16, { { 0.0, 1.0, 60 } });
    // 50 Hz, gate 0.05: each off 48 samples after its on, in the same block.
    double phase = 0.0;
    int group = 0;
    for (int i = 0; i < 20; ++i)
    {
        juce::MidiBuffer midi;
        engine.processFreeRateBlock (b, phase, group, 50.0, 0.05f, 512, 48000.0, 1, midi);
        const auto out = collect (midi);
        ASSERT_EQ (out.size() % 2, 0u);
        for (size_t k = 0; k < out.size(); k += 2)
        {
            EXPECT_TRUE (out[k].on);
            EXPECT_FALSE (out[k + 1].on);
            EXPECT_EQ (out[k + 1].sample - out[k].sample, 48);
        }
    }
    EXPECT_FALSE (engine.hasSoundingNotes());
}

TEST_F (EmissionTest, FreeRateGroupsWrapAndEmptyLoopsStillAdvance)
{
    const auto three = loop (16, { { 0.0, 1.0, 60 }, { 1.0, 1.0, 62 }, { 2.0, 1.0, 64 } });
    double phase = 0.0;
    int group = 2;
    juce::MidiBuffer midi;
    engine.processFreeRateBlock (three, phase, group, 10.0, 0.5f, 4801, 48000.0, 1, midi); // one free step
    EXPECT_EQ (group, 0);
    EXPECT_EQ (collect (midi)[0].note, 64);

    Buffer empty;
    empty.lengthSteps = 16;
    midi.clear();
    phase = 0.0;
    group = 0;
    ArpeggiatorProcessor fresh;
    fresh.processFreeRateBlock (empty, phase, group, 10.0, 0.5f, 4800 * 3, 48000.0, 1, midi);
    EXPECT_EQ (group, 0); // groups = 1
    EXPECT_TRUE (collect (midi).empty());
    EXPECT_DOUBLE_EQ (phase, 3.0);
}

// The free rate too gives the same steps at the same samples for any block size,
// and a rate change mid-run neither repeats nor skips a step.
TEST_F (EmissionTest, FreeRateStepsDoNotDependOnTheBlockSize)
{
    const auto b = loop (16, { { 0.0, 1.0, 60 }, { 1.0, 1.0, 62 }, { 2.0, 1.0, 64 } });
    auto play = [&] (int blockSize) {
        ArpeggiatorProcessor fresh;
        std::vector<std::pair<long long, Out>> heard;
        double phase = 0.0;
        int group = 0;
        for (long long at = 0; at < 96000; at += blockSize)
        {
            juce::MidiBuffer midi;
            const double hz = at < 48000 ? 7.3 : 11.9;
            fresh.processFreeRateBlock (b, phase, group, hz, 0.5f, blockSize, 44100.0, 1, midi);
            for (auto o : collect (midi))
            {
                const long long when = at + o.sample;
                o.sample = 0; // compared by the absolute sample only
                heard.emplace_back (when, o);
            }
        }
        return heard;
    };

    const auto reference = play (480);
    for (const int blockSize : { 1, 64, 333, 1000, 4096 })
    {
        auto heard = play (blockSize);
        // The rate changes at the first block boundary after sample 48000.
        heard.erase (std::remove_if (heard.begin(), heard.end(), [] (const auto& h) { return h.first >= 48000; }), heard.end());
        auto expected = reference;
        expected.erase (std::remove_if (expected.begin(), expected.end(), [] (const auto& h) { return h.first >= 48000; }), expected.end());
        EXPECT_EQ (heard, expected) << "block " << blockSize;
    }

    // Across the change: every step once, in order.
    const auto heard = play (1000);
    int lastOn = -1;
    int ons = 0;
    for (const auto& [at, o] : heard)
        if (o.on)
        {
            EXPECT_NE (o.note, lastOn) << "at " << at;
            lastOn = o.note;
            ++ons;
        }
    EXPECT_EQ (ons, (int) (7.3 * 48000 / 44100.0) + (int) (11.9 * 48000 / 44100.0 + 0.5));
}

// At the free rate the controller lane goes out with the first group of each grid step.
TEST_F (EmissionTest, FreeRateSendsTheControllerLane)
{
    auto b = loop (16, { { 0.0, 1.0, 60 }, { 0.5, 1.0, 62 }, { 1.0, 1.0, 64 } });
    b.ccEvents.push_back ({ 0.0, 74, 10, 0 });
    b.ccEvents.push_back ({ 1.0, 74, 20, 1 });
    b.events[1].stepIndex = 0; // 0.5 lies in grid step 0

    double phase = 0.0;
    int group = 0;
    juce::MidiBuffer midi;
    engine.processFreeRateBlock (b, phase, group, 10.0, 0.5f, 4800 * 3 + 1, 48000.0, 1, midi);
    std::vector<Out> controllers;
    for (const auto& o : collect (midi))
        if (o.cc)
            controllers.push_back (o);
    EXPECT_EQ (controllers, (std::vector<Out> { { 4800, false, 74, true }, { 14400, false, 74, true } }));
}

TEST_F (EmissionTest, ChordSnapshotHandsOverWholeChords)
{
    EXPECT_TRUE (engine.snapshotChordNotes().empty());

    const int chord[] { 48, 60, 63, 67 };
    engine.publishChordSnapshot (chord, 4);
    EXPECT_EQ (engine.snapshotChordNotes(), (std::vector<int> { 48, 60, 63, 67 }));

    std::vector<int> many (40);
    std::iota (many.begin(), many.end(), 20);
    engine.publishChordSnapshot (many.data(), 40);
    EXPECT_EQ (engine.snapshotChordNotes().size(), 32u);

    engine.publishChordSnapshot (chord, -3);
    EXPECT_TRUE (engine.snapshotChordNotes().empty());
}
} // namespace

namespace
{
// A note so short (or caught up so late) that its off rounds to the sample of its
// own note-on must still start before it stops, or it would sound for ever.
TEST_F (EmissionTest, ANoteEndingOnItsOwnStartSampleStillEnds)
{
    // 120 BPM at 44.1 kHz: 5512.5 samples per step. A chord struck after silence,
    // the first block starting at sample 2756: the caught-up note at step 0 ends at
    // step 0.5 = sample 2756.25, which rounds onto its own note-on at sample 0.
    const auto b = loop (16, { { 0.0, 0.5, 60 } });
    const double sps = 5512.5;
    juce::MidiBuffer midi;
    engine.emitFromTimeline (b, 2756.0 / sps, (2756.0 + 512.0) / sps, 0.0, sps, 0.0f, 512, 1, true, midi);

    EXPECT_EQ (collect (midi), (std::vector<Out> { { 0, true, 60 }, { 0, false, 60 } }));
    EXPECT_FALSE (engine.hasSoundingNotes());

    // A re-strike keeps the old note's off first.
    ArpeggiatorProcessor restrike;
    const auto twice = loop (16, { { 0.0, 1.0, 60 }, { 1.0, 0.0001, 60 } });
    midi.clear();
    restrike.emitFromTimeline (twice, 0.0, 2.0, 0.0, 1000.0, 0.0f, 2000, 1, true, midi);
    EXPECT_EQ (collect (midi), (std::vector<Out> { { 0, true, 60 }, { 1000, false, 60 }, { 1000, true, 60 }, { 1000, false, 60 } }));
    EXPECT_FALSE (restrike.hasSoundingNotes());
}
} // namespace
