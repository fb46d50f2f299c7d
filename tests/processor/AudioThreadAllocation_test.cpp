#include "processor/EditCommands.h"
#include "support/AllocationCounter.h"
#include "support/HostRig.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using P = BrindlewickAudioProcessor;

TEST (AudioThreadAllocation, CountersSeeAllocationsAndLocksOnThisThread)
{
    test::AllocationScope allocations;
    test::LockScope locks;
    auto held = std::make_unique<std::vector<int>> (100);
    juce::CriticalSection section;
    {
        const juce::ScopedLock sl (section);
    }
    EXPECT_GE (allocations.count(), 2u);
    EXPECT_EQ (locks.count(), 1u);
}

// The audio thread must not touch the heap once it has settled: held notes
// unchanged, transport playing.
TEST (AudioThreadAllocation, SteadyStateBlocksDoNotAllocateOrLock)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize;
        bool arpOn;
        int channel;
        bool synth;
        int rate = 3;
        int lane = 74; // the lane's destination
    };
    const Case cases[] {
        { "arpeggio 48k/512", 48000.0, 512, true, 1, false },
        { "arpeggio 44.1k/64", 44100.0, 64, true, 1, false },
        { "arpeggio at 1/32 in long blocks", 48000.0, 4096, true, 1, false, 0 },
        { "free rate", 48000.0, 512, true, 1, false, 14 },
        { "chord mode 48k/256", 48000.0, 256, false, 1, false },
        { "muted channel", 48000.0, 512, true, 0, false },
        { "arpeggio with the audition synth", 48000.0, 512, true, 1, true },
        { "chord mode with the audition synth", 44100.0, 128, false, 1, true },
        { "chance lane", 48000.0, 256, true, 1, false, 3, BwkVocab::kLaneChance },
        { "ratchet lane", 48000.0, 64, true, 1, false, 6, BwkVocab::kLaneRatchet },
        { "ratchet lane at the free rate", 48000.0, 512, true, 1, false, 14, BwkVocab::kLaneRatchet },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::ProcessorHarness host (c.sampleRate, c.blockSize);
        host.setParameter (P::ARP_TAB_ENABLED_ID, c.arpOn ? 1.0f : 0.0f);
        host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, (float) c.channel);
        host.setParameter (P::SYNTH_ENABLED_ID, c.synth ? 1.0f : 0.0f);
        host.setParameter (P::ARP_RATE_ID, (float) c.rate);
        host.setParameter (P::ARP_FREE_HZ_ID, 20.0f);
        host.setParameter (P::ARP_CC_LANE_NUMBER_ID, (float) c.lane);
        host.processor().liveGrid.setCcValue (0, 100);
        if (c.lane < BwkVocab::kLaneOff) // every chance and strike count
            for (int step = 1; step < 16; ++step)
                host.processor().liveGrid.setCcValue (step, step * 8);
        host.playHead().playing = true;

        juce::MidiBuffer chord;
        for (int note : { 48, 52, 55, 59, 60, 64, 67, 71 })
            chord.addEvent (test::noteOn (note), 0);
        host.process (chord);

        juce::MidiBuffer passThrough;
        passThrough.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 3);

        auto& p = host.processor();
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        // Warm up, with the message thread's refresh in between as a host would.
        for (int i = 0; i < 64; ++i)
        {
            host.process (passThrough);
            p.renderTimelineIfNeeded();
        }

        std::size_t allocations = 0;
        std::size_t locks = 0;
        for (int i = 0; i < 256; ++i)
        {
            midi.clear();
            midi.addEvents (passThrough, 0, -1, 0);
            host.audio.clear();
            {
                test::AllocationScope scope;
                test::LockScope lockScope;
                p.processBlock (host.audio, midi);
                allocations += scope.count();
                locks += lockScope.count();
            }
            p.renderTimelineIfNeeded();
            *host.playHead().timeInSamples += c.blockSize;
        }

        EXPECT_EQ (allocations, 0u);

        // No locks either, except those JUCE's Synthesiser takes internally for the
        // audition synth (only this thread ever takes them, so they never wait).
        if (! c.synth)
        {
            EXPECT_EQ (locks, 0u);
        }
        if (c.synth)
        {
            EXPECT_GT (host.audio.getMagnitude (0, host.audio.getNumSamples()) + p.synth.getNumSoundingVoices(), 0.0f);
        }
    }
}

// Host cycles, locates, tempo changes and switches between the rate paths stop
// notes and restart the walk; none of it may touch the heap, however long it goes on.
TEST (AudioThreadAllocation, LoopsJumpsAndTempoChangesDoNotAllocate)
{
    test::HostRig rig (48000.0, 2048);
    rig.renderAfterEachBlock = false;
    rig.set (P::ARP_GATE_ID, 1.0f);
    rig.set (P::ARP_FREE_HZ_ID, 9.0f);
    rig.transport.setCycle (12345, 96000);

    juce::MidiBuffer chord;
    for (int note : { 48, 52, 55, 59, 60, 64, 67, 71 })
        chord.addEvent (test::noteOn (note), 0);
    rig.block (512, chord);
    rig.processor.renderTimelineIfNeeded();
    rig.transport.playing = true;

    juce::AudioBuffer<float> audio (2, 2048);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    juce::Random random (3);
    std::size_t allocations = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // The message thread's work, outside the measured block.
        if (i % 50 == 0)
            rig.set (P::ARP_RATE_ID, (float) random.nextInt (15));
        if (i % 37 == 0)
            rig.transport.locate (random.nextInt (1000000) - 50000);
        if (i % 23 == 0)
            rig.transport.bpm = 60.0 + random.nextInt (160);
        if (i % 61 == 0)
            rig.transport.reportsPpq = ! rig.transport.reportsPpq;
        rig.processor.renderTimelineIfNeeded();

        const int n = rig.transport.clipToCycle (1 + random.nextInt (2048));
        audio.setSize (2, n, false, false, true);
        midi.clear();
        {
            test::AllocationScope scope;
            rig.processor.processBlock (audio, midi);
            if (i >= 200) // after the first passes have sized everything
                allocations += scope.count();
        }
        rig.transport.advance (n);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_LT (rig.processor.engine.getPendingOffs().size(), 64u);
}
} // namespace

namespace
{
// The loop that plays is rendered inside the block whenever keys, parameters,
// scenes or markers change: those renders take no memory and no lock either.
TEST (AudioThreadAllocation, RenderingTheLoopInTheBlockDoesNotAllocateOrLock)
{
    // The lane sets velocities, chances or strike counts.
    for (const int lane : { BwkVocab::kLaneVelocity, BwkVocab::kLaneChance, BwkVocab::kLaneRatchet })
    {
        SCOPED_TRACE (lane);
        test::ProcessorHarness host (48000.0, 512);
        auto& p = host.processor();
        ASSERT_TRUE (p.presets.applyById ("b785e5a0")); // an arrangement with markers and scenes
        for (int s = 0; s < 16; ++s)
            p.liveGrid.setCcValue (s, 40 + 5 * s);
        host.setParameter (P::ARP_CC_LANE_NUMBER_ID, (float) lane);
        host.playHead().playing = true;

        const std::vector<std::vector<int>> chords { { 48, 52, 55 }, { 50, 53, 57, 60 }, { 43 }, { 36, 43, 48, 52, 55, 59, 62, 65, 69, 72 } };
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        std::size_t allocations = 0;
        std::size_t locks = 0;
        int rendersSeen = 0;
        auto block = [&] (const std::function<void (juce::MidiBuffer&)>& input) {
            midi.clear();
            input (midi);
            host.audio.clear();
            const auto before = p.playingLoop() != nullptr ? p.playingLoop()->generation : -1;
            {
                test::AllocationScope scope;
                test::LockScope lockScope;
                p.processBlock (host.audio, midi);
                allocations += scope.count();
                locks += lockScope.count();
            }
            rendersSeen += p.playingLoop() != nullptr && p.playingLoop()->generation != before ? 1 : 0;
            *host.playHead().timeInSamples += 512;
        };

        for (int round = 0; round < 3; ++round)
            for (size_t c = 0; c < chords.size(); ++c)
            {
                // Keys down, a few blocks, then the host moves a knob, then the keys go up.
                block ([&] (juce::MidiBuffer& m) { for (int note : chords[c]) m.addEvent (test::noteOn (note), 100); });
                for (int i = 0; i < 4; ++i)
                    block ([] (juce::MidiBuffer&) {});
                // Host automation arrives on the audio thread, outside the block.
                p.parameter (P::Id::arpOctaves).setValueNotifyingHost (p.parameter (P::Id::arpOctaves).convertTo0to1 ((float) (1 + (c + round) % 4)));
                block ([] (juce::MidiBuffer&) {});
                // The message side switches scene and edits a marker between blocks.
                p.selectScene ((int) (c + round) % 4);
                BwkEdits::moveMarker (p, 1, 20 + (int) c);
                block ([] (juce::MidiBuffer&) {});
                block ([&] (juce::MidiBuffer& m) { for (int note : chords[c]) m.addEvent (test::noteOff (note), 300); });
                block ([] (juce::MidiBuffer&) {});
            }

        EXPECT_GT (rendersSeen, 30);
        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (locks, 0u);
    }
}
} // namespace
