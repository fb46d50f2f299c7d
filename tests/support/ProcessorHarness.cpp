/*
 * TestPlayHead reports only the fields the test has set. ProcessorHarness owns a processor
 * prepared once at a fixed rate and block size. Each process call feeds it one block of MIDI and
 * returns the emitted events with their sample offsets. It then moves the play head on by a block
 * while playing and optionally runs the processor's render refresh, in that order.
 */
#include "support/ProcessorHarness.h"

namespace test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    // With hasPosition off the play head gives an empty Optional, as a host with no position does.
    if (! hasPosition)
        return {};

    PositionInfo info;
    // An empty bpm or timeInSamples leaves that field unreported; a quarter-note position is never
    // reported.
    if (bpm)
        info.setBpm (*bpm);
    if (timeInSamples)
        info.setTimeInSamples (*timeInSamples);
    info.setIsPlaying (playing);
    return info;
}

ProcessorHarness::ProcessorHarness (double rate, int size, BrindlewickAudioProcessor::Options options)
    : audio (2, size)
    , blockSize (size)
    , sampleRate (rate)
    , proc (std::make_unique<BrindlewickAudioProcessor> (options))
{
    proc->setPlayHead (&head);
    proc->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
    midi.ensureSize (8192);
}

void ProcessorHarness::setParameter (const char* id, float value)
{
    auto* parameter = proc->parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

std::vector<Message> ProcessorHarness::process (const juce::MidiBuffer& input)
{
    midi.clear();
    // Copies every input event at its own sample position; a length of -1 means the whole buffer.
    midi.addEvents (input, 0, -1, 0);
    // The processor has no inputs, so the buffer is cleared to start each block silent.
    audio.clear();

    proc->processBlock (audio, midi);

    std::vector<Message> out;
    // After processBlock the same buffer holds the processor's output, not the input.
    for (const auto metadata : midi)
        out.push_back ({ metadata.samplePosition, metadata.getMessage() });

    // The position moves only while playing and only when a sample time is set, always by the full
    // block size.
    if (advancePosition && head.playing && head.timeInSamples)
        *head.timeInSamples += blockSize;

    if (refreshAfterBlock)
        proc->renderTimelineIfNeeded();

    return out;
}

std::vector<Message> ProcessorHarness::process (std::initializer_list<juce::MidiMessage> input)
{
    juce::MidiBuffer buffer;
    // Every message goes at sample 0, in list order.
    for (const auto& m : input)
        buffer.addEvent (m, 0);
    return process (buffer);
}

juce::MidiMessage noteOn (int note, int velocity, int channel)
{
    // juce::MidiMessage takes the channel first, while these helpers take the note first.
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage noteOff (int note, int channel)
{
    return juce::MidiMessage::noteOff (channel, note);
}
} // namespace test
