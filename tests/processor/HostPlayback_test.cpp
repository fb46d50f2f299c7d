#include "support/HostRig.h"

#include <gtest/gtest.h>

#include <cmath>

// Playback as a host drives it: block sizes, tempo changes, cycles, jumps and
// pre-rolls, judged by what a receiving synthesiser hears.

namespace
{
using P = BrindlewickAudioProcessor;
using Note = test::ListeningSynth::Note;

juce::MidiBuffer keys (std::initializer_list<int> notes, bool down = true)
{
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
    return midi;
}

// Keys go down in a stopped block, the loop is rendered, then the transport plays.
void holdAndStart (test::HostRig& rig, std::initializer_list<int> notes)
{
    rig.block (64, keys (notes));
    rig.processor.renderTimelineIfNeeded();
    rig.transport.playing = true;
}

struct PlaybackCase
{
    const char* name;
    double sampleRate;
    double bpm;
    int rate; // index into the rate list
    float swing;
    float gate;
    bool chordRow; // the chord row plays on every fourth step as well
};

std::ostream& operator<< (std::ostream& os, const PlaybackCase& c) { return os << c.name; }

std::vector<Note> play (const PlaybackCase& c, int blockSize, bool reportsPpq)
{
    test::HostRig rig (c.sampleRate);
    rig.transport.bpm = c.bpm;
    rig.transport.reportsPpq = reportsPpq;
    rig.set (P::ARP_RATE_ID, (float) c.rate);
    rig.set (P::ARP_SWING_ID, c.swing);
    rig.set (P::ARP_GATE_ID, c.gate);
    rig.set (P::ARP_LENGTH_ID, 0.0f); // a one-bar loop
    if (c.chordRow)
        for (int step = 0; step < 16; step += 4)
            rig.processor.liveGrid.setCell (kChordRow, step, 1);

    holdAndStart (rig, { 60, 63, 67 });
    const auto barSamples = (juce::int64) std::llround (4.0 * 60.0 / c.bpm * c.sampleRate);
    rig.run (2 * barSamples, blockSize);

    EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0) << c << " block " << blockSize;
    EXPECT_EQ (rig.listener.doubleStrikes, 0) << c << " block " << blockSize;
    return rig.listener.notes;
}

class BlockSizes : public testing::TestWithParam<PlaybackCase>
{
};

// The same settings played with any block sizes give the same notes at the same
// samples, from hosts that report quarter notes and from hosts that report samples.
TEST_P (BlockSizes, GiveTheSameNotesAtTheSameSamples)
{
    const auto& c = GetParam();
    const auto reference = play (c, 512, true);
    ASSERT_GE (reference.size(), 2u);

    for (int blockSize : { 1, 64, 100, 333, 480, 500, 1000, 1024, 4096 })
        EXPECT_EQ (play (c, blockSize, true), reference) << c << ", block " << blockSize;

    for (int blockSize : { 100, 4096 })
        EXPECT_EQ (play (c, blockSize, false), reference) << c << ", samples only, block " << blockSize;
}

INSTANTIATE_TEST_SUITE_P (
    Loops, BlockSizes,
    testing::Values (PlaybackCase { "sixteenths at 120 BPM, 48 kHz", 48000.0, 120.0, 3, 0.0f, 0.5f, false },
                     PlaybackCase { "sixteenths at 110 BPM, swing 60 %", 48000.0, 110.0, 3, 0.6f, 0.8f, false },
                     PlaybackCase { "thirty-seconds at 133 BPM, 44.1 kHz", 44100.0, 133.0, 0, 0.3f, 0.5f, false },
                     PlaybackCase { "eighth triplets with chord rows at 97 BPM", 44100.0, 97.0, 4, 0.0f, 0.9f, true },
                     PlaybackCase { "sixteenth triplets at 120 BPM, 44.1 kHz", 44100.0, 120.0, 1, 0.0f, 1.0f, false },
                     PlaybackCase { "whole notes as long as the loop", 48000.0, 120.0, 13, 0.0f, 1.0f, false }),
    [] (const auto& param) { return "case" + std::to_string (param.index); });

TEST (HostPlayback, SixteenthsPlaySixteenNotesABar)
{
    // C minor held, 1/16: every sixteenth strikes exactly one note, never two.
    const auto notes = play ({ "sixteenths", 48000.0, 120.0, 3, 0.0f, 0.5f, false }, 500, true);
    EXPECT_EQ (notes.size(), 32u);
    for (size_t i = 1; i < notes.size(); ++i)
        EXPECT_EQ (notes[i].on - notes[i - 1].on, 6000) << i;
}

// A note as long as the loop sounds for the whole loop: it stops on the sample
// where it is struck again, just before the new note-on.
TEST (HostPlayback, ANoteAsLongAsTheLoopSoundsForTheWholeLoop)
{
    test::HostRig rig;
    rig.set (P::ARP_RATE_ID, 13.0f); // 1/1
    rig.set (P::ARP_GATE_ID, 1.0f);
    rig.set (P::ARP_LENGTH_ID, 0.0f);
    holdAndStart (rig, { 60 });
    rig.run (4 * 96000, 333);

    const auto& notes = rig.listener.notes;
    ASSERT_GE (notes.size(), 4u);
    for (size_t i = 0; i + 1 < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].off - notes[i].on, 96000) << i;
        EXPECT_EQ (notes[i].off, notes[i + 1].on) << i;
    }
}

// The host's tempo changes in the middle of the loop: notes stay on the host's
// sixteenths and their gates follow the new tempo.
TEST (HostPlayback, TempoChangesStayOnTheHostGrid)
{
    for (int blockSize : { 480, 1024 })
    {
        test::HostRig rig;
        rig.set (P::ARP_RATE_ID, 3.0f);
        rig.set (P::ARP_GATE_ID, 0.5f);
        holdAndStart (rig, { 60, 64, 67 });

        // Where each block started on the host's grid, to map samples to quarters.
        struct Span
        {
            juce::int64 clock;
            double ppq;
            double samplesPerQuarter;
        };
        std::vector<Span> spans;
        auto ppqAt = [&] (juce::int64 clock) {
            auto it = std::upper_bound (spans.begin(), spans.end(), clock, [] (juce::int64 c, const Span& s) { return c < s.clock; });
            const auto& s = *(it - 1);
            return s.ppq + (double) (clock - s.clock) / s.samplesPerQuarter;
        };

        const double tempos[] { 120.0, 100.0, 137.0, 84.5 };
        for (const double bpm : tempos)
        {
            rig.transport.bpm = bpm;
            for (int b = 0; b < 100; ++b)
            {
                spans.push_back ({ rig.clock, rig.transport.ppq, rig.transport.samplesPerQuarter() });
                rig.block (blockSize);
            }
        }

        ASSERT_GT (rig.listener.notes.size(), 20u);
        for (const auto& note : rig.listener.notes)
        {
            if (note.on < spans.front().clock)
                continue;

            const double steps = ppqAt (note.on) * 4.0;
            const double samplesPerStep = [&] {
                auto it = std::upper_bound (spans.begin(), spans.end(), note.on, [] (juce::int64 c, const Span& s) { return c < s.clock; });
                return (it - 1)->samplesPerQuarter / 4.0;
            }();
            EXPECT_NEAR (steps, std::round (steps), 1.0 / samplesPerStep) << "note-on at " << note.on;

            // A half-step gate, at the tempo in force (a gate that spans a tempo change
            // lies between the two lengths).
            if (note.off >= 0)
            {
                const double length = (double) (note.off - note.on);
                EXPECT_GE (length, 0.5 * 48000.0 * 60.0 / 137.0 / 4.0 - 1.0);
                EXPECT_LE (length, 0.5 * 48000.0 * 60.0 / 84.5 / 4.0 + 1.0);
                const double inSteps = ppqAt (note.off) * 4.0 - steps;
                EXPECT_NEAR (inSteps, 0.5, 1.5 / samplesPerStep) << "note at " << note.on;
            }
        }
    }
}

// A one-bar host cycle over a longer loop with gate 100 %: every pass ends the
// notes of the last one, nothing piles up, and releasing the keys while the
// cycle plays on ends every note within its gate.
TEST (HostPlayback, HostCyclesNeverLeaveNotesBehind)
{
    for (const bool ppq : { true, false })
    {
        test::HostRig rig;
        rig.transport.reportsPpq = ppq;
        rig.set (P::ARP_GATE_ID, 1.0f);
        rig.set (P::ARP_RATE_ID, 6.0f); // 1/8, notes of 12000 samples
        rig.set (P::ARP_LENGTH_ID, 3.0f); // a four-bar loop
        rig.transport.setCycle (0, 96000 + 4321); // a bar and a bit
        holdAndStart (rig, { 60, 63, 67 });

        for (int pass = 0; pass < 40; ++pass)
        {
            rig.run (100321, 777);
            EXPECT_LE (rig.listener.hanging(), 1) << "pass " << pass;
            EXPECT_LE (rig.processor.engine.getPendingOffs().size(), 1u);
        }

        rig.block (777, keys ({ 60, 63, 67 }, false));
        rig.run (12000 + 777, 777);
        EXPECT_EQ (rig.listener.hanging(), 0) << (ppq ? "ppq" : "samples");
        EXPECT_LE (rig.listener.longestNote, 12000);
        EXPECT_EQ (rig.listener.doubleStrikes, 0);
    }
}

// Locating while playing ends what sounds at once and plays on from the new place.
TEST (HostPlayback, AJumpEndsEverySoundingNoteAtTheFirstSampleAfterIt)
{
    test::HostRig rig;
    rig.set (P::ARP_GATE_ID, 1.0f);
    rig.set (P::ARP_RATE_ID, 9.0f); // 1/4: long notes
    holdAndStart (rig, { 60 });
    rig.run (6000, 500);
    ASSERT_EQ (rig.listener.hanging(), 1);

    rig.transport.locate (3 * 96000 + 24000); // bar 4, beat 2: a note starts right there
    const auto before = rig.clock;
    rig.block (500);

    ASSERT_GE (rig.listener.notes.size(), 2u);
    EXPECT_EQ (rig.listener.notes[0].off, before);
    EXPECT_EQ (rig.listener.notes.back().on, before);
    EXPECT_EQ (rig.listener.hanging(), 1);
}

// A chord struck in the pre-roll, before the host's origin, ends like any other.
TEST (HostPlayback, ChordsStruckInThePreRollEnd)
{
    for (const bool ppq : { true, false })
    {
        test::HostRig rig;
        rig.transport.reportsPpq = ppq;
        rig.set (P::ARP_GATE_ID, 1.0f);
        rig.set (P::ARP_RATE_ID, 9.0f);
        rig.transport.locate (-30000);
        rig.transport.playing = true;
        rig.run (5000, 512);
        rig.block (512, keys ({ 60, 64 }));
        rig.run (60000, 512);
        rig.block (512, keys ({ 60, 64 }, false));
        rig.run (24000 + 512, 512);

        EXPECT_GT (rig.listener.notes.size(), 1u);
        EXPECT_EQ (rig.listener.hanging(), 0) << (ppq ? "ppq" : "samples");
        EXPECT_LE (rig.listener.longestNote, 24000);
    }
}

// Switching between a tempo-synced rate and the free rate, by automation, ends the
// old path's notes at once.
TEST (HostPlayback, LeavingARatePathEndsItsNotes)
{
    struct Switch
    {
        float from, to;
    };
    for (const auto s : { Switch { 13.0f, 14.0f }, Switch { 14.0f, 13.0f } })
    {
        test::HostRig rig;
        rig.set (P::ARP_GATE_ID, 1.0f);
        rig.set (P::ARP_FREE_HZ_ID, 0.5f); // two-second free steps
        rig.set (P::ARP_RATE_ID, s.from);
        holdAndStart (rig, { 60 });
        rig.run (200000, 512);
        ASSERT_EQ (rig.listener.hanging(), 1) << s.from;
        const auto sounding = rig.listener.notes.size() - 1;

        rig.set (P::ARP_RATE_ID, s.to);
        rig.processor.renderTimelineIfNeeded();
        const auto at = rig.clock;
        rig.block (512);

        EXPECT_EQ (rig.listener.notes[sounding].off, at) << "from " << s.from << " to " << s.to;
    }
}

// A host that prepares again while notes sound (a new sample rate or block size)
// gets their note-offs in the next block, on the channel they sounded on.
TEST (HostPlayback, PreparingAgainStopsWhatSounds)
{
    struct Case
    {
        const char* name;
        bool arpeggio;
    };
    for (const auto c : { Case { "arpeggio", true }, Case { "chord mode", false } })
    {
        test::HostRig rig;
        rig.set (P::ARP_TAB_ENABLED_ID, c.arpeggio ? 1.0f : 0.0f);
        rig.set (P::ARP_GATE_ID, 1.0f);
        rig.set (P::ARP_RATE_ID, 9.0f);
        rig.set (P::GLOBAL_MIDI_CHANNEL_ID, 5.0f);
        holdAndStart (rig, { 60, 64, 67 });
        rig.run (3000, 512);
        ASSERT_GT (rig.listener.hanging(), 0) << c.name;

        rig.prepare (96000.0, 1024);
        rig.set (P::GLOBAL_MIDI_CHANNEL_ID, 6.0f);
        rig.block (1024, keys ({ 60, 64, 67 }, false));
        EXPECT_EQ (rig.listener.hanging(), 0) << c.name;
        for (const auto& note : rig.listener.notes)
            EXPECT_EQ (note.channel, 5) << c.name;
    }
}
} // namespace

namespace
{
// A tempo change that falls inside a block, as a DAW's tempo map puts it anywhere:
// the host reports the new tempo from the next block on, with a position that
// followed both tempos. It is a tempo change, not a jump: no note is cut short or
// struck again, and every gate lies between its lengths at the two tempos.
TEST (HostPlayback, ATempoChangeInsideABlockIsNotAJump)
{
    struct Case
    {
        double from, to;
    };
    for (const auto [from, to] : { Case { 120.0, 90.0 }, Case { 120.0, 140.0 } })
        for (const bool reportsPpq : { true, false })
            for (const int blockSize : { 480, 1024, 4096 })
            {
                test::HostRig rig;
                rig.transport.bpm = from;
                rig.transport.reportsPpq = reportsPpq;
                rig.set (P::ARP_RATE_ID, 9.0f); // quarter notes
                rig.set (P::ARP_GATE_ID, 0.9f);
                holdAndStart (rig, { 60, 64, 67 });

                const auto quarterAt = [&] (double bpm) { return 60.0 / bpm * 48000.0; };
                const auto barThree = rig.transport.samples + (juce::int64) (8 * quarterAt (from));
                rig.transport.tempoChange = test::RigTransport::TempoChange { barThree + 777, to };
                rig.run (16 * (juce::int64) quarterAt (std::min (from, to)), blockSize);

                const auto where = ::testing::Message() << from << " -> " << to << (reportsPpq ? " ppq" : " samples")
                                                        << " block " << blockSize;
                EXPECT_EQ (rig.listener.strikesWhileSounding, 0) << where;
                int spanning = 0;
                ASSERT_GT (rig.listener.notes.size(), 12u) << where;
                for (const auto& note : rig.listener.notes)
                {
                    if (note.off < 0)
                        continue;
                    const double length = (double) (note.off - note.on);
                    EXPECT_GE (length, 0.9 * quarterAt (std::max (from, to)) - 2.0) << where << ", note at " << note.on;
                    EXPECT_LE (length, 0.9 * quarterAt (std::min (from, to)) + 2.0) << where << ", note at " << note.on;
                    spanning += note.on < barThree + 777 && note.off > barThree + 777 ? 1 : 0;
                }
                EXPECT_GT (spanning, 0) << where << ": a note sounds across the change";
            }
}

// A loop note that reaches past the loop end ends before the loop strikes its key
// again: a receiving synth never hears a key struck while it sounds.
TEST (HostPlayback, ANoteCrossingTheLoopEndEndsBeforeItsNextStrike)
{
    for (const int blockSize : { 64, 512, 2048 })
    {
        test::HostRig rig;
        ASSERT_TRUE (rig.processor.presets.applyById ("b785e5a0")); // "ARR - Westwards"
        holdAndStart (rig, { 48 });
        rig.run (8 * 4 * 24000, blockSize);

        EXPECT_EQ (rig.listener.strikesWhileSounding, 0) << "block " << blockSize;
        EXPECT_EQ (rig.listener.doubleStrikes, 0) << "block " << blockSize;
        EXPECT_GT (rig.listener.notes.size(), 100u);
    }
}
} // namespace

namespace
{
// An LV2 host sends its position only when it changes: at the start and at a tempo
// change, nothing in the blocks between. Played that way, the arpeggio is the same,
// note for note, as with a host that reports every block, at the host's tempo.
class ReportsOnChange : public juce::AudioPlayHead
{
public:
    explicit ReportsOnChange (const test::RigTransport& t) : transport (t) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportNext)
            return {};
        reportNext = false;
        return transport.getPosition();
    }

    const test::RigTransport& transport;
    mutable bool reportNext = true;
};

std::vector<Note> playWithATempoChange (bool sparse, int blockSize)
{
    test::HostRig rig;
    ReportsOnChange sparseHead (rig.transport);
    if (sparse)
        rig.processor.setPlayHead (&sparseHead);

    rig.transport.bpm = 100.0;
    rig.set (P::ARP_RATE_ID, 3.0f);
    holdAndStart (rig, { 60, 63, 67 });
    sparseHead.reportNext = true; // the transport starts

    const int blocks = 480000 / blockSize;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == blocks / 2)
        {
            rig.transport.bpm = 140.0; // a new tempo, from a block start
            sparseHead.reportNext = true;
        }
        rig.block (blockSize);
    }
    EXPECT_EQ (rig.listener.strikesWhileSounding, 0);
    return rig.listener.notes;
}

TEST (HostPlayback, APositionReportedOnlyOnChangeIsCountedOn)
{
    for (const int blockSize : { 256, 1000 })
    {
        const auto everyBlock = playWithATempoChange (false, blockSize);
        const auto onChange = playWithATempoChange (true, blockSize);
        ASSERT_GT (everyBlock.size(), 50u);
        EXPECT_EQ (onChange, everyBlock) << "block " << blockSize;
    }
}
} // namespace

namespace
{
// A DAW looping a region of held keys ends them at the loop end and strikes them
// again at the loop start. The arpeggio goes on as if they had stayed down: the same
// notes at the same samples as a host that holds them through the wrap, and a
// receiving synth hears no key struck twice and no note-off for a silent key.
std::vector<Note> playLoopedRegion (bool restrikeAtTheWrap, int blockSize)
{
    test::HostRig rig;
    rig.renderAfterEachBlock = false; // as in a busy DAW: nothing from the message thread
    rig.set (P::ARP_GATE_ID, 0.8f);
    rig.set (P::ARP_RATE_ID, 6.0f); // eighths, with notes across the wrap
    const juce::int64 loopLength = 2 * 96000 + 100; // two bars and a little: a note starts in the last block
    rig.transport.setCycle (0, loopLength);
    rig.transport.playing = true;

    const std::initializer_list<int> chord { 57, 60, 64 };
    juce::MidiBuffer down;
    for (int note : chord)
        down.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
    rig.block (blockSize, down);

    for (int wraps = 0; wraps < 4;)
    {
        const auto before = rig.transport.samples;
        const int n = rig.transport.clipToCycle (blockSize);
        juce::MidiBuffer input;
        if (restrikeAtTheWrap && before + n == loopLength)
            for (int note : chord)
                input.addEvent (juce::MidiMessage::noteOff (1, note), n - 1);
        if (restrikeAtTheWrap && before == 0 && rig.clock > 0)
            for (int note : chord)
                input.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
        rig.block (n, input);
        wraps += rig.transport.samples < before ? 1 : 0;
    }

    EXPECT_EQ (rig.listener.strikesWhileSounding, 0) << (restrikeAtTheWrap ? "restruck" : "held");
    EXPECT_EQ (rig.listener.offsOfSilentKeys, 0) << (restrikeAtTheWrap ? "restruck" : "held");
    return rig.listener.notes;
}

TEST (HostPlayback, KeysRestruckAtAHostLoopWrapPlayAsIfHeld)
{
    for (const int blockSize : { 64, 512, 1000 })
    {
        const auto held = playLoopedRegion (false, blockSize);
        const auto restruck = playLoopedRegion (true, blockSize);
        ASSERT_GT (held.size(), 40u);
        ASSERT_EQ (restruck.size(), held.size()) << "block " << blockSize;
        for (size_t i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ (restruck[i].on, held[i].on) << "block " << blockSize << ", note " << i;
            EXPECT_EQ (restruck[i].note, held[i].note) << "block " << blockSize << ", note " << i;
        }
    }
}
} // namespace
