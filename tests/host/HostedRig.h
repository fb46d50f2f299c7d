#pragma once

#include "support/TransportAndListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace host
{
// A hosted plug-in instance played the way real hosts play it: block by block with
// sizes that change from one block to the next, a play head that reports samples,
// quarter notes and tempo, prepares again when the sample rate changes, bypass, and
// the host's message loop turning between blocks. Everything the plug-in sends is
// heard by a ListeningSynth.
class HostedRig
{
public:
    explicit HostedRig (juce::AudioPluginInstance& plugin, double sampleRate = 48000.0, int maxBlock = 4096);
    ~HostedRig();

    // Releases and prepares again, as a host does when its sample rate or buffer size changes.
    void prepare (double sampleRate, int maxBlock);

    // Processes one block of up to numSamples (shortened at a cycle end) with the given
    // input, through processBlockBypassed when `bypassed`; returns the length processed.
    int block (int numSamples, const juce::MidiBuffer& input = {}, bool bypassed = false);

    // Runs blocks, taking their sizes in turn from `sizes`, until `samples` have passed.
    void run (juce::int64 samples, const std::vector<int>& sizes);

    // The keys go down in a stopped block; the rig waits while the plug-in takes them in
    // (it works out what to play on its own message thread), then starts the transport.
    void holdAndStart (std::initializer_list<int> keys);

    // Lets go of the held keys and stops the transport, then plays on for a second so
    // that everything the plug-in sent can end.
    void releaseAndStop();

    // The hosted parameter with this name (as the host lists it), or null.
    juce::AudioProcessorParameter* parameter (const juce::String& name) const;
    void set (const juce::String& name, float normalisedValue);

    juce::AudioPluginInstance& plugin;
    test::RigTransport transport;
    test::ListeningSynth listener;
    juce::int64 clock = 0; // samples processed so far, never jumps
    juce::int64 playStart = 0; // the clock when holdAndStart started the transport
    int maxBlock = 0;
    bool hostSilencesOutputOnPrepare = false; // ends every note at the listener when preparing

    // Block sizes a host may use in one run: single samples, odd sizes and large ones.
    static const std::vector<int> mixedBlockSizes;

private:
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    std::vector<int> held;
};

// What a listener must hear after every case: no note left sounding and no event
// outside the block it came in. Returns a description of the faults, empty if none.
std::string faultsAtTheEnd (const HostedRig& rig);
} // namespace host
