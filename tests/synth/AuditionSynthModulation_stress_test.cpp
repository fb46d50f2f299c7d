#include <gtest/gtest.h>

#include "synth/SynthTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

// The controller lane can change on any thread while the audio thread renders and takes new
// controller values: the reset and the renders must meet without a race.
TEST (AuditionSynthModulationStress, ResetFromAnotherThreadWhileRendering)
{
    AuditionSynth synth;
    synth.prepare (48000.0, 128);
    AuditionSynthSettings settings;
    settings.enabled = true;
    settings.space = 0.5f;

    std::vector<juce::MidiBuffer> blocks (64);

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const int value = (int) (b * 2);
        blocks[b].addEvent (juce::MidiMessage::controllerEvent (1, 74 - (int) (b % 2) * 4, value), 0); // 74 or 70
        blocks[b].addEvent (juce::MidiMessage::controllerEvent (1, 75 - (int) (b % 2) * 4, value), 3); // 75 or 71

        if (b % 8 == 0)
            blocks[b].addEvent (juce::MidiMessage::noteOn (1, 48 + (int) b % 24, (juce::uint8) 100), 5);
    }

    std::atomic<bool> rendering { true };
    std::atomic<int> resets { 0 };

    std::thread other ([&] {
        while (rendering.load())
        {
            synth.resetModulation();
            resets.fetch_add (1);
            std::this_thread::yield();
        }
    });

    juce::AudioBuffer<float> audio (2, 128);
    bool finite = true;

    for (int b = 0; b < 3000 || resets.load() < 10; ++b)
    {
        audio.clear();
        synth.render (audio, blocks[(size_t) b % blocks.size()], settings, 120.0);
        finite = finite && std::isfinite (audio.getMagnitude (0, 128)) && audio.getMagnitude (0, 128) < 16.0f;
    }

    rendering = false;
    other.join();

    EXPECT_TRUE (finite);
    EXPECT_GE (resets.load(), 10);

    // Every value seen is neutral or one the controllers sent (an even number / 127).
    const auto m = synth.getModulation();

    for (float value : { m.cutoff, m.decay, m.character, m.envAmount })
    {
        const float steps = value * 127.0f;
        EXPECT_TRUE (value == 0.5f || std::abs (steps - std::round (steps)) < 1.0e-3f) << value;
    }

    synth.resetModulation();
    const auto neutral = synth.getModulation();
    EXPECT_EQ (neutral.cutoff, 0.5f);
    EXPECT_EQ (neutral.decay, 0.5f);
    EXPECT_EQ (neutral.character, 0.5f);
    EXPECT_EQ (neutral.envAmount, 0.5f);
}
