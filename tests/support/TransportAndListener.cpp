/*
 * RigTransport keeps a sample position and a quarter-note position in step. locate and setCycle
 * derive the quarter-note position from samples at the current tempo. advance moves both, applies
 * a pending tempo change at most once and wraps at the cycle end. ListeningSynth turns each
 * block's MIDI into Note records on the rig's running clock. For each (channel, key) it keeps a
 * first-in, first-out list of indexes of notes still sounding, and counts faults as it goes.
 */
#include "support/TransportAndListener.h"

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
        // The bar start assumes the reported 4/4: ppq 9.5 gives 8.0.
        info.setPpqPositionOfLastBarStart (4.0 * std::floor (ppq / 4.0));
    }
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    // Only the looping flag is reported; the cycle's bounds are not.
    if (cycle.has_value())
        info.setIsLooping (true);
    return info;
}

void RigTransport::locate (juce::int64 position)
{
    samples = position;
    // At 120 bpm and 48000 Hz a quarter is 24000 samples, so position 36000 gives ppq 1.5.
    ppq = (double) position / samplesPerQuarter();
}

void RigTransport::setCycle (juce::int64 start, juce::int64 length)
{
    // The length is clamped to at least one sample so that end is after start; ppqAtStart uses the
    // tempo at the time of the call.
    cycle = Cycle { start, start + std::max<juce::int64> (1, length), (double) start / samplesPerQuarter() };
}

int RigTransport::clipToCycle (int numSamples) const noexcept
{
    // A stopped transport, no cycle, or a position already at or past the end leaves the block
    // unclipped.
    if (! playing || ! cycle.has_value() || samples >= cycle->end)
        return numSamples;
    return (int) std::min<juce::int64> (numSamples, cycle->end - samples);
}

void RigTransport::advance (int numSamples)
{
    if (! playing)
        return;

    // At 48000 Hz, from sample 0 with a change to 60 bpm at sample 100, a 512-sample block adds
    // 100/24000 and then 412/48000. A change point already behind the position applies to the
    // whole block.
    if (tempoChange.has_value() && tempoChange->at < samples + numSamples)
    {
        const auto before = std::max<juce::int64> (0, tempoChange->at - samples);
        ppq += (double) before / samplesPerQuarter();
        bpm = tempoChange->bpm;
        ppq += (double) (numSamples - before) / samplesPerQuarter();
        // Cleared so the change applies only once.
        tempoChange.reset();
    }
    else
    {
        ppq += numSamples / samplesPerQuarter();
    }
    samples += numSamples;

    // The wrap drops any samples past the end rather than carrying them into the cycle: reaching
    // 1024 with an end of 1000 jumps straight to start.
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
        // Such an event is counted but is still heard at the time it was stamped with.
        if (metadata.samplePosition < 0 || metadata.samplePosition >= numSamples)
            ++eventsOutsideTheBlock;

        const auto m = metadata.getMessage();
        const auto at = blockStart + metadata.samplePosition;

        auto end = [&] (size_t index) {
            notes[index].off = at;
            longestNote = std::max (longestNote, at - notes[index].on);
        };

        // Controller 123 is all-notes-off and 120 is all-sound-off; either ends every sounding
        // note on its channel.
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
            // A double strike is a new note-on less than 16 samples after the most recent sounding
            // note on the same key.
            if (! indexes.empty() && at - notes[indexes.back()].on < 16)
                ++doubleStrikes;
            if (! indexes.empty())
                ++strikesWhileSounding;
            // Notes stack on a key, so one key can hold several sounding notes.
            indexes.push_back (notes.size());
            notes.push_back ({ at, -1, m.getChannel(), m.getNoteNumber(), m.getVelocity() });
        }
        else if (m.isNoteOff())
        {
            auto& indexes = sounding[{ m.getChannel(), m.getNoteNumber() }];
            if (! indexes.empty())
            {
                // A note-off ends the oldest sounding note of its key.
                end (indexes.front());
                indexes.erase (indexes.begin());
            }
            else
            {
                ++offsOfSilentKeys;
            }
        }
    }
}

void ListeningSynth::silence (juce::int64 now)
{
    // Ends notes on every channel; the map keeps its keys with empty lists.
    for (auto& [key, indexes] : sounding)
    {
        for (auto i : indexes)
        {
            notes[i].off = now;
            longestNote = std::max (longestNote, now - notes[i].on);
        }
        indexes.clear();
    }
}

// Only notes still sounding are counted; notes already ended are ignored.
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
} // namespace test
