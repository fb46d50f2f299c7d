#pragma once

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace test
{
// A play head whose answers the test sets directly.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    bool hasPosition = true;
    std::optional<double> bpm = 120.0;
    std::optional<juce::int64> timeInSamples = 0;
    bool playing = false;
};

struct Message
{
    int sample = 0;
    juce::MidiMessage message;
};

// Drives a processor through prepareToPlay and processBlock like a host, with a
// scripted play head, and hands back what each block emitted.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double sampleRate = 48000.0, int blockSize = 512,
                               BrindlewickAudioProcessor::Options options = {});

    BrindlewickAudioProcessor& processor() { return *proc; }
    TestPlayHead& playHead() { return head; }

    void setParameter (const char* id, float valueInItsOwnUnits);

    // Runs one block with the given input and returns the output messages.
    std::vector<Message> process (const juce::MidiBuffer& input = {});
    std::vector<Message> process (std::initializer_list<juce::MidiMessage> input);

    // Advances the play head's position by one block after each call when playing.
    bool advancePosition = true;

    // Runs the processor's render refresh after each block, as the message thread would.
    bool refreshAfterBlock = true;

    juce::AudioBuffer<float> audio;
    int blockSize;
    double sampleRate;

private:
    TestPlayHead head;
    std::unique_ptr<BrindlewickAudioProcessor> proc;
    juce::MidiBuffer midi;
};

juce::MidiMessage noteOn (int note, int velocity = 100, int channel = 1);
juce::MidiMessage noteOff (int note, int channel = 1);
} // namespace test
