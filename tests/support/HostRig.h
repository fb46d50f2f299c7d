#pragma once

#include "processor/PluginProcessor.h"
#include "support/TransportAndListener.h"

namespace test
{
// A processor played the way hosts play it, block by block, with everything it sent
// heard by a ListeningSynth.
class HostRig
{
public:
    explicit HostRig (double sampleRate = 48000.0, int maxBlock = 8192,
                      BrindlewickAudioProcessor::Options options = {});

    void set (const char* id, float valueInItsOwnUnits);

    // Processes one block of up to numSamples (shortened at a cycle end) with the
    // given input; returns the length actually processed.
    int block (int numSamples, const juce::MidiBuffer& input = {});

    // Runs blocks of the given size until `samples` samples have passed.
    void run (juce::int64 samples, int blockSize);

    // Prepares again, as a host does when its sample rate or block size changes.
    void prepare (double newSampleRate, int maxBlock);

    BrindlewickAudioProcessor processor;
    RigTransport transport;
    ListeningSynth listener;
    double sampleRate;
    juce::int64 clock = 0; // samples processed so far, never jumps
    bool renderAfterEachBlock = true;
    bool bypassed = false; // blocks go through processBlockBypassed, as a host's bypass does

private:
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
} // namespace test
