/*
 * Runs the processor in a test::HostRig, once in arpeggio mode and once in chord mode, and
 * switches the rig's bypassed flag while a note is sounding. SetUp holds a C minor triad and plays
 * until a note sounds. Each test then judges the listener's record: how many notes hang, where
 * note-offs fall, and how the note count changes across the bypass.
 */
#include "support/HostRig.h"

#include <gtest/gtest.h>

#include <set>

// A host's bypass (processBlockBypassed) while the plug-in plays: its notes end where
// the bypass starts, the input passes through, and the keys are followed throughout.

namespace
{
using P = BrindlewickAudioProcessor;

constexpr juce::int64 bar = 96000; // 120 BPM at 48 kHz
// 4 beats of 0.5 s at 48000 Hz is 96000 samples, so a sixteenth is 6000.
constexpr juce::int64 sixteenth = bar / 16;

// Every event goes on channel 1 at sample 0 with velocity 100; down = false gives note-offs for
// the same keys.
juce::MidiBuffer keys (std::initializer_list<int> notes, bool down = true)
{
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
    return midi;
}

class HostBypass : public testing::TestWithParam<bool> // the arpeggio on, or chord mode
{
protected:
    // The keys go down in a stopped block and the timeline is rendered before play starts. Play
    // then runs bar + 1500 samples, so every test begins with a note sounding, which the ASSERT
    // confirms.
    void SetUp() override
    {
        rig.set (P::ARP_LENGTH_ID, 0.0f);
        rig.set (P::ARP_TAB_ENABLED_ID, GetParam() ? 1.0f : 0.0f);
        rig.block (64, keys ({ 60, 63, 67 }));
        rig.processor.renderTimelineIfNeeded();
        rig.transport.playing = true;
        rig.run (bar + sixteenth / 4, 500); // into a note
        ASSERT_GT (rig.listener.hanging(), 0);
    }

    test::HostRig rig;
};

TEST_P (HostBypass, NotesEndWhereTheBypassStarts)
{
    // start is the clock at the first bypassed block; every recorded note must have ended at or
    // before it.
    const auto start = rig.clock;
    const auto heard = rig.listener.notes.size();
    rig.bypassed = true;
    rig.block (333);
    EXPECT_EQ (rig.listener.hanging(), 0) << rig.listener.describeSounding();
    for (const auto& note : rig.listener.notes)
        EXPECT_LE (note.off, start) << "note " << note.note << " on at " << note.on;

    // A whole bar spent bypassed must add no notes to the count taken before the bypass.
    rig.run (bar, 333);
    EXPECT_EQ (rig.listener.notes.size(), heard) << "notes while bypassed";

    rig.bypassed = false;
    rig.run (bar, 500);
    EXPECT_GT (rig.listener.notes.size(), heard) << "nothing after the bypass";
    EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0);
}

TEST_P (HostBypass, TheInputPassesThroughUnchanged)
{
    // A first bypassed block puts the processor into bypass before the input is handed straight to
    // processBlockBypassed.
    rig.bypassed = true;
    rig.block (333);

    juce::MidiBuffer input;
    input.addEvent (juce::MidiMessage::controllerEvent (2, 74, 99), 10);
    input.addEvent (juce::MidiMessage::noteOn (3, 72, (juce::uint8) 80), 20);
    input.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 300);
    // midi is a copy, since processBlockBypassed changes its buffer in place and input must stay
    // as the reference.
    juce::MidiBuffer midi (input);
    juce::AudioBuffer<float> audio (2, 333);
    rig.processor.processBlockBypassed (audio, midi);

    std::vector<std::pair<int, juce::MidiMessage>> out;
    // The three events, on channels 2, 3 and 1 at samples 10, 20 and 300, must come back in the
    // same order with the same positions and descriptions.
    for (const auto metadata : midi)
        out.emplace_back (metadata.samplePosition, metadata.getMessage());
    ASSERT_EQ (out.size(), 3u);
    int i = 0;
    for (const auto metadata : input)
    {
        EXPECT_EQ (out[(size_t) i].first, metadata.samplePosition);
        EXPECT_EQ (out[(size_t) i].second.getDescription(), metadata.getMessage().getDescription());
        ++i;
    }
}

// Keys let go during the bypass are let go after it; keys struck during it play when
// it ends, and the notes that went through to the receiver then end.
TEST_P (HostBypass, KeysAreFollowedThroughTheBypass)
{
    rig.bypassed = true;
    rig.block (333, keys ({ 60, 63, 67 }, false));
    rig.block (333, keys ({ 62, 65 }));
    rig.run (bar / 2, 333);
    // Only the two keys struck during the bypass, 62 and 65, are left sounding.
    EXPECT_EQ (rig.listener.hanging(), 2) << "the keys struck during the bypass go through";

    rig.bypassed = false;
    const auto start = rig.clock;
    rig.block (500);
    // The timeline is rendered again after the bypass, so the loop reflects the keys that changed
    // while it was on.
    rig.processor.renderTimelineIfNeeded();
    rig.run (bar, 500);
    std::set<int> played;
    for (const auto& note : rig.listener.notes)
        if (note.on >= start)
            played.insert (note.note % 12);
    EXPECT_FALSE (played.empty());
    EXPECT_FALSE (played.count (0) || played.count (3) || played.count (7)) << "a key let go during the bypass still plays";

    rig.block (500, keys ({ 62, 65 }, false));
    // Releasing the last keys and stopping the transport must leave nothing sounding.
    rig.transport.playing = false;
    rig.run (bar, 500);
    EXPECT_EQ (rig.listener.hanging(), 0) << rig.listener.describeSounding();
    EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0);
}

// testing::Bool runs true, then false, and the lambda names the cases Arpeggio and ChordMode.
INSTANTIATE_TEST_SUITE_P (ArpeggioAndChordMode, HostBypass, testing::Bool(),
                          [] (const auto& testInfo) { return testInfo.param ? "Arpeggio" : "ChordMode"; });
} // namespace
