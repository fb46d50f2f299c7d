/*
 * Plays a processor the way a host does, with a RigTransport as its play head. Each block is first
 * shortened so it does not cross the transport's cycle end. Its MIDI is then copied into a reused
 * buffer and processed, normally or bypassed. The output is handed to the ListeningSynth at the
 * running clock, and only then do the clock and the transport advance.
 */
#include "support/HostRig.h"

namespace test
{
HostRig::HostRig (double rate, int maxBlock, BrindlewickAudioProcessor::Options options)
    : processor (options)
    , sampleRate (rate)
{
    // The play head is set before prepare, so the processor can see the transport from its first
    // prepareToPlay.
    processor.setPlayHead (&transport);
    prepare (rate, maxBlock);
}

void HostRig::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    transport.sampleRate = newSampleRate;
    processor.setPlayConfigDetails (0, 2, sampleRate, maxBlock);
    processor.prepareToPlay (sampleRate, maxBlock);
    audio.setSize (2, maxBlock);
    midi.ensureSize (65536);
}

void HostRig::set (const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

int HostRig::block (int numSamples, const juce::MidiBuffer& input)
{
    // With the cycle ending at 1000 and the transport at 900, a request for 512 samples gives n =
    // 100.
    const int n = transport.clipToCycle (numSamples);
    midi.clear();
    // Events at or past the shortened length are pulled back to its last sample, so nothing lands
    // outside the block.
    for (const auto metadata : input)
        midi.addEvent (metadata.getMessage(), std::min (metadata.samplePosition, n - 1));

    // With reallocation avoided, only the buffer's visible length changes; the audio is not
    // cleared between blocks.
    audio.setSize (2, n, false, false, true);
    if (bypassed)
        processor.processBlockBypassed (audio, midi);
    else
        processor.processBlock (audio, midi);
    // The buffer now holds what the processor emitted, stamped from the clock at the start of the
    // block.
    listener.receive (midi, clock, n);

    // The clock always grows by n, even when the transport wraps back to the cycle start.
    clock += n;
    transport.advance (n);

    if (renderAfterEachBlock)
        processor.renderTimelineIfNeeded();
    return n;
}

void HostRig::run (juce::int64 samples, int blockSize)
{
    // The last block takes only what remains, and a block shortened at a cycle end just makes the
    // loop run once more.
    for (juce::int64 done = 0; done < samples;)
        done += block ((int) std::min<juce::int64> (blockSize, samples - done));
}
} // namespace test
