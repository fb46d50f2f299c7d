#include "support/HostRig.h"

#include <cmath>

namespace test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> RigTransport::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / sampleRate);
    if (reportsPpq)
    {
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (4.0 * std::floor (ppq / 4.0));
    }
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    if (cycle.has_value())
        info.setIsLooping (true);
    return info;
}

void RigTransport::locate (juce::int64 position)
{
    samples = position;
    ppq = (double) position / samplesPerQuarter();
}

void RigTransport::setCycle (juce::int64 start, juce::int64 length)
{
    cycle = Cycle { start, start + std::max<juce::int64> (1, length), (double) start / samplesPerQuarter() };
}

int RigTransport::clipToCycle (int numSamples) const noexcept
{
    if (! playing || ! cycle.has_value() || samples >= cycle->end)
        return numSamples;
    return (int) std::min<juce::int64> (numSamples, cycle->end - samples);
}

void RigTransport::advance (int numSamples)
{
    if (! playing)
        return;

    samples += numSamples;
    ppq += numSamples / samplesPerQuarter();

    if (cycle.has_value() && samples >= cycle->end)
    {
        samples = cycle->start;
        ppq = cycle->ppqAtStart;
    }
}

void ListeningSynth::receive (const juce::MidiBuffer& midi, juce::int64 blockStart, int numSamples)
{
    for (const auto metadata : midi)
    {
        if (metadata.samplePosition < 0 || metadata.samplePosition >= numSamples)
            ++eventsOutsideTheBlock;

        const auto m = metadata.getMessage();
        const auto at = blockStart + metadata.samplePosition;

        auto end = [&] (size_t index) {
            notes[index].off = at;
            longestNote = std::max (longestNote, at - notes[index].on);
        };

        if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
        {
            for (auto& [key, indexes] : sounding)
                if (key.first == m.getChannel())
                {
                    for (auto i : indexes)
                        end (i);
                    indexes.clear();
                }
        }
        else if (m.isNoteOn())
        {
            auto& indexes = sounding[{ m.getChannel(), m.getNoteNumber() }];
            if (! indexes.empty() && at - notes[indexes.back()].on < 16)
                ++doubleStrikes;
            indexes.push_back (notes.size());
            notes.push_back ({ at, -1, m.getChannel(), m.getNoteNumber(), m.getVelocity() });
        }
        else if (m.isNoteOff())
        {
            auto& indexes = sounding[{ m.getChannel(), m.getNoteNumber() }];
            if (! indexes.empty())
            {
                end (indexes.front());
                indexes.erase (indexes.begin());
            }
        }
    }
}

int ListeningSynth::longerThan (juce::int64 maxLength, juce::int64 now) const
{
    int count = 0;
    for (const auto& [key, indexes] : sounding)
        for (auto i : indexes)
            if (now - notes[i].on > maxLength)
                ++count;
    return count;
}

int ListeningSynth::hanging() const
{
    int count = 0;
    for (const auto& [key, indexes] : sounding)
        count += (int) indexes.size();
    return count;
}

std::string ListeningSynth::describeSounding() const
{
    std::string text;
    for (const auto& [key, indexes] : sounding)
        for (auto i : indexes)
            text += " [channel " + std::to_string (key.first) + " key " + std::to_string (key.second) + " on at " + std::to_string (notes[i].on) + "]";
    return text;
}

HostRig::HostRig (double rate, int maxBlock, BrindlewickAudioProcessor::Options options)
    : processor (options)
    , sampleRate (rate)
{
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
    const int n = transport.clipToCycle (numSamples);
    midi.clear();
    for (const auto metadata : input)
        midi.addEvent (metadata.getMessage(), std::min (metadata.samplePosition, n - 1));

    audio.setSize (2, n, false, false, true);
    processor.processBlock (audio, midi);
    listener.receive (midi, clock, n);

    clock += n;
    transport.advance (n);

    if (renderAfterEachBlock)
        processor.renderTimelineIfNeeded();
    return n;
}

void HostRig::run (juce::int64 samples, int blockSize)
{
    for (juce::int64 done = 0; done < samples;)
        done += block ((int) std::min<juce::int64> (blockSize, samples - done));
}
} // namespace test
