#include "processor/EditCommands.h"
#include "support/HostRig.h"

#include <gtest/gtest.h>

#include <functional>

// The loop that plays is rendered on the audio thread: what a player does is heard
// at once, whether the host's message thread runs, is busy, or never runs (an
// offline bounce), and the same performance gives the same MIDI either way.

namespace
{
using P = BrindlewickAudioProcessor;
using Note = test::ListeningSynth::Note;

constexpr double kRate = 48000.0;

juce::MidiBuffer keysAt (std::initializer_list<int> notes, int sample, bool down = true)
{
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), sample);
    return midi;
}

// A rig whose message thread never runs: nothing renders but the audio thread.
struct SilentMessageThread
{
    explicit SilentMessageThread (double bpm = 120.0)
    {
        rig.renderAfterEachBlock = false;
        rig.transport.bpm = bpm;
    }

    double samplesPerStep() const { return 60.0 / rig.transport.bpm * kRate / 4.0; }

    test::HostRig rig;
};

// Runs blocks of `blockSize` until `until` on the rig's clock, handing `input` to the
// block that contains sample `at` (split there, so the keys land at that sample).
void runWithKeysAt (test::HostRig& rig, juce::int64 until, int blockSize, juce::int64 at, const juce::MidiBuffer& input)
{
    while (rig.clock < until)
    {
        auto n = (int) std::min<juce::int64> (blockSize, until - rig.clock);
        if (rig.clock <= at && at < rig.clock + n)
        {
            juce::MidiBuffer shifted;
            for (const auto m : input)
                shifted.addEvent (m.getMessage(), (int) (at - rig.clock));
            rig.block (n, shifted);
        }
        else
        {
            rig.block (n);
        }
    }
}

// A chord struck while the transport plays sounds its first note at the key's
// sample (or at its step, when the step comes later), with its full length, at any
// block size, with no message thread to render for it.
TEST (PlaybackRender, AChordStruckWhilePlayingSoundsAtItsSample)
{
    struct Case
    {
        const char* name;
        double stepsIn; // where the keys go down, in steps after the transport start
        double firstNoteStep; // where the first note must start
    };
    const Case cases[] = {
        { "on a step", 8.0, 8.0 },
        { "just after a step (inside the 20 ms window)", 8.1, 8.1 },
        { "between steps (beyond the window)", 8.5, 9.0 },
    };

    for (const auto& c : cases)
        for (const int blockSize : { 1, 64, 512, 2048, 4096 })
        {
            SilentMessageThread s;
            auto& rig = s.rig;
            rig.set (P::ARP_GATE_ID, 0.5f);
            rig.transport.playing = true;
            const auto sps = s.samplesPerStep(); // 6000 at 120 BPM
            const auto at = (juce::int64) std::llround (c.stepsIn * sps);
            runWithKeysAt (rig, at + (juce::int64) (4 * sps), blockSize, at, keysAt ({ 60, 63, 67 }, 0));

            const auto where = ::testing::Message() << c.name << ", block " << blockSize;
            ASSERT_FALSE (rig.listener.notes.empty()) << where;
            const auto& first = rig.listener.notes.front();
            EXPECT_EQ (first.on, (juce::int64) std::llround (c.firstNoteStep * sps)) << where;
            // It ends where its step's gate ends: a whole half step when struck on time.
            const auto stepStart = std::floor (c.firstNoteStep + 1.0e-9);
            EXPECT_EQ (first.off, (juce::int64) std::llround ((stepStart + 0.5) * sps)) << where;
            EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0) << where;
            EXPECT_EQ (rig.listener.strikesWhileSounding, 0) << where;
        }
}

// What the player and the host change between two blocks is heard from the first
// step that starts after it: the notes from there on are those of a run that had
// the change from the start. No message thread runs.
TEST (PlaybackRender, ChangesAreHeardFromTheFirstStepAfterThem)
{
    struct Change
    {
        const char* name;
        std::function<void (test::HostRig&)> apply;
    };
    const Change changes[] = {
        { "Gate", [] (test::HostRig& r) { r.set (P::ARP_GATE_ID, 0.9f); } },
        { "Mode", [] (test::HostRig& r) { r.set (P::ARP_MODE_ID, 1.0f); } },
        { "Rate", [] (test::HostRig& r) { r.set (P::ARP_RATE_ID, 6.0f); } },
        { "Octaves", [] (test::HostRig& r) { r.set (P::ARP_OCTAVES_ID, 3.0f); } },
        { "scene switch", [] (test::HostRig& r) {
             r.processor.scenes[3].mode = 1;
             r.processor.scenes[3].octaves = 2;
             r.processor.selectScene (3);
         } },
        { "marker edit", [] (test::HostRig& r) {
             r.processor.markers[0].actions[0].action = (int) BwkMarkers::ActionKind::transpose;
             r.processor.markers[0].actions[0].transposeAmount = 5;
             r.processor.markers[0].actions[0].transposeUnit = 0;
             r.processor.renderDirty = true;
         } },
        { "preset load", [] (test::HostRig& r) { ASSERT_TRUE (r.processor.presets.applyById ("b785e5a0")); } },
    };

    for (const double bpm : { 60.0, 120.0, 180.0 })
        for (const auto& change : changes)
        {
            const auto sps = 60.0 / bpm * kRate / 4.0;
            const auto changeAt = (juce::int64) std::llround (21.3 * sps); // between two blocks, off the grid
            auto play = [&] (bool changedFromTheStart) {
                SilentMessageThread s (bpm);
                auto& rig = s.rig;
                if (changedFromTheStart)
                    change.apply (rig);
                rig.block (64, keysAt ({ 60, 64, 67 }, 0));
                rig.transport.playing = true;
                rig.run (changeAt - rig.clock, 512);
                if (! changedFromTheStart)
                    change.apply (rig);
                rig.run ((juce::int64) (48 * sps), 512);
                return rig.listener.notes;
            };

            const auto changed = play (false);
            const auto reference = play (true);
            const auto firstStepAfter = (juce::int64) std::llround (std::ceil ((double) changeAt / sps) * sps);

            auto from = [] (const std::vector<Note>& notes, juce::int64 t) {
                std::vector<juce::int64> onsets;
                for (const auto& n : notes)
                    if (n.on >= t)
                        onsets.push_back (n.on * 1000 + n.note);
                return onsets;
            };
            const auto where = ::testing::Message() << change.name << " at " << bpm << " BPM";
            ASSERT_GT (from (reference, firstStepAfter).size(), 10u) << where;
            EXPECT_EQ (from (changed, firstStepAfter), from (reference, firstStepAfter)) << where;
        }
}

// The same performance, with its edits between blocks, gives the same MIDI whether
// the message thread runs after every block (as in a DAW) or never (an offline
// bounce), at several block sizes.
TEST (PlaybackRender, TheMessageThreadMakesNoDifference)
{
    auto perform = [] (bool messageThreadRuns, int blockSize) {
        test::HostRig rig;
        rig.renderAfterEachBlock = messageThreadRuns;
        rig.transport.playing = true;
        const auto step = (juce::int64) 6000;
        runWithKeysAt (rig, 9 * step + 123, blockSize, 3 * step + 77, keysAt ({ 57, 60, 64 }, 0));
        rig.set (P::ARP_MODE_ID, 2.0f);
        rig.run (7 * step, blockSize);
        rig.processor.selectScene (2);
        rig.run (9 * step, blockSize);
        BwkEdits::addMarker (rig.processor, 24, 64);
        rig.processor.markers[1].actions[0].action = (int) BwkMarkers::ActionKind::degree;
        rig.processor.markers[1].actions[0].transposeAmount = 3;
        rig.processor.renderDirty = true;
        rig.run (30 * step, blockSize);
        runWithKeysAt (rig, rig.clock + 20 * step, blockSize, rig.clock + 4 * step + 5, keysAt ({ 62 }, 0));
        return rig.listener.notes;
    };

    for (const int blockSize : { 64, 480, 2048 })
    {
        const auto live = perform (true, blockSize);
        ASSERT_GT (live.size(), 40u);
        EXPECT_EQ (perform (false, blockSize), live) << "block " << blockSize;
    }
}
} // namespace

namespace
{
// Keys changed inside a block take effect at their sample: before it the arpeggio
// plays the old chord's loop, from it the new one's, at any block size.
TEST (PlaybackRender, AChordChangedInsideABlockChangesAtItsSample)
{
    const std::initializer_list<int> first { 48, 52, 55 };
    const std::initializer_list<int> second { 50, 53, 57, 60 };
    const auto changeAt = (juce::int64) (16 * 6000 + 1234); // off the grid, inside a block

    auto onsets = [] (const std::vector<Note>& notes, juce::int64 from, juce::int64 to) {
        std::vector<std::pair<juce::int64, int>> list;
        for (const auto& n : notes)
            if (n.on >= from && n.on < to)
                list.emplace_back (n.on, n.note);
        return list;
    };
    auto holding = [] (std::initializer_list<int> chord) {
        SilentMessageThread s;
        s.rig.block (64, keysAt (chord, 0));
        s.rig.transport.playing = true;
        s.rig.run (40 * 6000, 512);
        return s.rig.listener.notes;
    };
    const auto onlyFirst = holding (first);
    const auto onlySecond = holding (second);

    for (const int blockSize : { 64, 1000, 4096 })
    {
        SilentMessageThread s;
        auto& rig = s.rig;
        rig.block (64, keysAt (first, 0));
        rig.transport.playing = true;
        juce::MidiBuffer change;
        for (int note : first)
            change.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        for (int note : second)
            change.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        runWithKeysAt (rig, 40 * 6000 + 64, blockSize, changeAt + 64, change);

        const auto where = ::testing::Message() << "block " << blockSize;
        const auto t = changeAt + 64; // the rig's clock counts the stopped block too
        EXPECT_EQ (onsets (rig.listener.notes, 0, t), onsets (onlyFirst, 0, t)) << where;
        // The new chord's first step after the change, and every one after it.
        const auto nextStep = 64 + (juce::int64) std::ceil ((double) changeAt / 6000.0) * 6000;
        EXPECT_EQ (onsets (rig.listener.notes, nextStep, 40 * 6000), onsets (onlySecond, nextStep, 40 * 6000)) << where;
        EXPECT_EQ (rig.listener.strikesWhileSounding, 0) << where;
        EXPECT_EQ (rig.listener.offsOfSilentKeys, 0) << where;
    }
}
} // namespace
