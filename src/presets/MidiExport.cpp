#include "presets/MidiExport.h"

#include "presets/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BwkMidiExport
{
namespace
{
constexpr int kChannel = 1;
constexpr long kSlowestTempoMicros = 0xFFFFFF;

// Events of one track before they go into the sequence: at equal ticks a note
// ends before one starts (so a repeated key is not cut off by its own release),
// and the end of the track comes last.
struct Pending
{
    double tick;
    int order; // 0 note-off, 1 controller, 2 note-on, 3 note-off of an empty note, 4 end of track
    juce::MidiMessage message;
};

juce::MidiMessageSequence toSequence (std::vector<Pending> events)
{
    std::stable_sort (events.begin(), events.end(), [] (const Pending& a, const Pending& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.order < b.order;
    });

    juce::MidiMessageSequence sequence;
    for (auto& e : events)
    {
        e.message.setTimeStamp (e.tick);
        sequence.addEvent (e.message);
    }
    sequence.updateMatchedPairs();
    return sequence;
}
} // namespace

juce::MidiFile bufferToMidiFile (const BwkTimeline::Buffer* buffer, double bpm)
{
    const int lengthSteps = buffer != nullptr ? (int) buffer->lengthSteps : kEmptyLoopSteps;
    const double endTick = (double) lengthSteps * kTicksPerStep;

    // A file holds the tempo in 24 bits: slower than about 3.6 bpm (0 or less counts
    // as 1 bpm) is written as the slowest tempo it can hold, not wrapped around.
    const auto microsPerQuarter = (int) std::min (std::lround (60'000'000.0 / std::max (bpm, 1.0)), kSlowestTempoMicros);
    std::vector<Pending> tempo;
    tempo.push_back ({ 0.0, 1, juce::MidiMessage::tempoMetaEvent (microsPerQuarter) });
    tempo.push_back ({ endTick, 4, juce::MidiMessage::endOfTrack() });

    std::vector<Pending> notes;
    if (buffer != nullptr)
    {
        for (const auto& e : buffer->events)
        {
            const int note = std::clamp ((int) e.note, 0, 127);
            const auto velocity = (juce::uint8) std::clamp ((int) e.velocity, 1, 127);
            const double on = e.startStep * kTicksPerStep;
            if (on >= endTick)
                continue; // nothing may follow the end of the track
            if (! BwkTimeline::stepPlays (e, buffer->chanceSeed, 0))
                continue; // the file holds the first pass of a chance lane
            const double off = std::max (on, std::min (endTick, (e.startStep + e.length) * kTicksPerStep));
            notes.push_back ({ on, 2, juce::MidiMessage::noteOn (kChannel, note, velocity) });
            notes.push_back ({ off, off > on ? 0 : 3, juce::MidiMessage::noteOff (kChannel, note, (juce::uint8) 0) });
        }
        for (const auto& c : buffer->ccEvents)
        {
            const int controller = std::clamp ((int) c.controller, 0, 127);
            const int value = std::min ((int) c.value, 127);
            if (c.time * kTicksPerStep >= endTick)
                continue;
            notes.push_back ({ c.time * kTicksPerStep, 1, juce::MidiMessage::controllerEvent (kChannel, controller, value) });
        }
    }
    notes.push_back ({ endTick, 4, juce::MidiMessage::endOfTrack() });

    juce::MidiFile file;
    file.setTicksPerQuarterNote (kTicksPerQuarter);
    file.addTrack (toSequence (std::move (tempo)));
    file.addTrack (toSequence (std::move (notes)));
    return file;
}

juce::MemoryBlock toBytes (const juce::MidiFile& file)
{
    juce::MemoryOutputStream out;
    if (! file.writeTo (out, 1))
        return {};
    return out.getMemoryBlock();
}

juce::Result writeMidiFile (const juce::MidiFile& file, const juce::File& target)
{
    const auto bytes = toBytes (file);
    if (bytes.isEmpty())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": the MIDI data could not be made");
    return BwkFiles::replaceFileContents (target, bytes.getData(), bytes.getSize());
}
} // namespace BwkMidiExport
