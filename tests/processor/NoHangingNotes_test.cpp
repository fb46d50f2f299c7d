#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using P = BrindlewickAudioProcessor;

// Reads the output as a receiving synthesiser would: a note sounds from its
// note-on until a note-off of the same note and channel, or an all-notes-off or
// all-sound-off controller on that channel. A stray note-off is harmless.
class ReceivingSynth
{
public:
    void receive (const juce::MidiBuffer& midi)
    {
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
            {
                for (auto& [key, count] : sounding)
                    if (key.first == m.getChannel())
                        count = 0;
            }
            else if (m.isNoteOn())
            {
                ++sounding[{ m.getChannel(), m.getNoteNumber() }];
                ++noteOns;
            }
            else if (m.isNoteOff())
            {
                auto& count = sounding[{ m.getChannel(), m.getNoteNumber() }];
                count = std::max (0, count - 1);
            }
        }
    }

    int hanging() const
    {
        int total = 0;
        for (const auto& [key, count] : sounding)
            total += count;
        return total;
    }

    int noteOns = 0;

private:
    std::map<std::pair<int, int>, int> sounding;
};

int soakBlocks()
{
    // `make soak` asks for a long run.
    if (const auto* blocks = std::getenv ("BWK_SOAK_BLOCKS"))
        return std::max (1000, std::atoi (blocks));
    return 4000;
}

struct Soak
{
    explicit Soak (int seed)
        : random (seed * 7919 + 104729)
    {
        const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
        sampleRate = rates[random.nextInt (6)];
        processor.setPlayHead (&head);
        processor.setPlayConfigDetails (0, 2, sampleRate, 2048);
        processor.prepareToPlay (sampleRate, 2048);
        audio.setSize (2, 2048);
        midi.ensureSize (65536);
        head.bpm = 120.0;
        head.timeInSamples = 0;
    }

    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // One block of random length with whatever input the test prepared.
    void block (juce::MidiBuffer& input)
    {
        const int n = 1 + random.nextInt (2048);
        midi.clear();
        for (const auto metadata : input)
            midi.addEvent (metadata.getMessage(), std::min (metadata.samplePosition, n - 1));
        input.clear();

        audio.setSize (2, n, false, false, true);
        processor.processBlock (audio, midi);

        for (const auto metadata : midi)
            if (metadata.samplePosition < 0 || metadata.samplePosition >= n)
                ++eventsOutsideTheBlock;

        synth.receive (midi);

        if (head.playing && head.timeInSamples)
            *head.timeInSamples += n;

        // The message thread renders at its own moments, not after every block.
        if (random.nextInt (4) == 0)
            processor.renderTimelineIfNeeded();
    }

    juce::Random random;
    double sampleRate = 48000.0;
    test::TestPlayHead head;
    BrindlewickAudioProcessor processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    ReceivingSynth synth;
    int eventsOutsideTheBlock = 0;
};

// Whatever happens, every note that starts also ends.
TEST (NoHangingNotes, RandomPlayingNeverLeavesANoteSounding)
{
    const int blocks = soakBlocks();

    for (int seed : { 11, 23, 57, 101 })
    {
        Soak soak (seed);
        auto& random = soak.random;
        std::vector<int> keysDown;
        juce::MidiBuffer input;

        for (int b = 0; b < blocks; ++b)
        {
            switch (random.nextInt (40))
            {
                case 0:
                case 1:
                case 2:
                case 3:
                {
                    const int note = 36 + random.nextInt (48);
                    input.addEvent (test::noteOn (note, 1 + random.nextInt (127), 1 + random.nextInt (16)), random.nextInt (2048));
                    keysDown.push_back (note);
                    break;
                }
                case 4:
                case 5:
                case 6:
                    if (! keysDown.empty())
                    {
                        const auto i = (size_t) random.nextInt ((int) keysDown.size());
                        input.addEvent (test::noteOff (keysDown[i]), random.nextInt (2048));
                        keysDown.erase (keysDown.begin() + (std::ptrdiff_t) i);
                    }
                    break;
                case 7: soak.head.playing = ! soak.head.playing; break;
                case 8: soak.head.timeInSamples = (juce::int64) random.nextInt (10000000); break; // a jump
                case 9: soak.head.bpm = 40.0 + random.nextInt (200); break;
                case 10: soak.set (P::GLOBAL_MIDI_CHANNEL_ID, (float) random.nextInt (17)); break;
                case 11: soak.set (P::ARP_TAB_ENABLED_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 12: soak.set (P::ARP_RATE_ID, (float) random.nextInt (15)); break;
                case 13: soak.set (P::ARP_FREE_HZ_ID, 0.1f + 49.9f * random.nextFloat()); break;
                case 14: soak.set (P::ARP_MODE_ID, (float) random.nextInt (16)); break;
                case 15: soak.set (P::ARP_GATE_ID, 0.05f + 0.95f * random.nextFloat()); break;
                case 16: soak.set (P::ARP_LENGTH_ID, (float) random.nextInt (16)); break;
                case 17: soak.set (P::GLOBAL_LATCH_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 18: soak.set (P::GLOBAL_TRANSPOSE_ID, (float) random.nextInt (5)); break;
                case 19: soak.processor.panicRequested = true; break;
                case 20: soak.set (P::GLOBAL_AUTOPLAY_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 21: soak.set (P::ARP_ARRANGER_ENABLED_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 22: soak.processor.selectScene (random.nextInt (16)); break;
                case 23: soak.set (P::ARP_OCTAVES_ID, (float) (1 + random.nextInt (6))); break;
                case 24: soak.set (P::ARP_SWING_ID, random.nextFloat()); break;
                case 25:
                {
                    auto& marker = soak.processor.markers[1 + random.nextInt (10)];
                    marker.active = random.nextBool();
                    marker.stepPos = random.nextInt (256);
                    marker.actions[0].sceneTarget = random.nextInt (17);
                    marker.actions[0].sceneContinue = random.nextBool();
                    soak.processor.renderDirty = true;
                    break;
                }
                case 26: soak.processor.scenes[(size_t) random.nextInt (16)].rate = random.nextInt (15); break;
                case 27: soak.set ("arpsceneindex", (float) (1 + random.nextInt (16))); break;
                case 28: soak.processor.liveGrid.setCell (random.nextInt (6), random.nextInt (16), random.nextInt (9)); break;
                default: break;
            }

            soak.block (input);
        }

        // Release every key, switch latch and autoplay off, stop, and let it settle.
        for (int note : keysDown)
            input.addEvent (test::noteOff (note), 0);
        soak.set (P::GLOBAL_LATCH_ID, 0.0f);
        soak.set (P::GLOBAL_AUTOPLAY_ID, 0.0f);
        soak.block (input);
        soak.head.playing = false;
        for (int i = 0; i < 4; ++i)
        {
            soak.block (input);
            soak.processor.renderTimelineIfNeeded();
        }

        EXPECT_EQ (soak.synth.hanging(), 0) << "seed " << seed << " at " << soak.sampleRate << " Hz";
        EXPECT_EQ (soak.eventsOutsideTheBlock, 0) << "seed " << seed;
        EXPECT_GT (soak.synth.noteOns, blocks / 10) << "seed " << seed << ": too little was played to prove anything";
    }
}
} // namespace
