#include "render/MidiFiles.h"

#include "presets/AtomicFile.h"

#include <map>

namespace render::midifiles
{
namespace
{
double tickOf (double ppq) { return std::max (0.0, std::round (ppq * ticksPerQuarter)); }

void addTempoMap (juce::MidiMessageSequence& track, const std::vector<TempoMark>& tempos)
{
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4).withTimeStamp (0.0));
    for (const auto& t : tempos)
        track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / t.bpm)).withTimeStamp (tickOf (t.ppq)));
}

// The messages that belong in the file, with their ticks.
class Clipper
{
public:
    explicit Clipper (double endPpq)
        : endTick (tickOf (endPpq))
    {}

    // The tick to write a message at, or a negative number to leave it out.
    double place (const OutputEvent& event)
    {
        const auto& m = event.message;
        const double tick = std::min (tickOf (event.ppq), endTick);
        const auto key = std::make_pair (m.getChannel(), m.getNoteNumber());

        if (m.isNoteOn())
        {
            if (tickOf (event.ppq) >= endTick)
                return -1.0;
            ++open[key];
            return tick;
        }
        if (m.isNoteOff())
        {
            auto& count = open[key];
            if (count == 0)
                return -1.0;
            --count;
            return tick;
        }
        return tickOf (event.ppq) > endTick ? -1.0 : tick;
    }

    const double endTick;

private:
    std::map<std::pair<int, int>, int> open;
};

juce::MidiMessageSequence namedTrack (const char* name)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name).withTimeStamp (0.0));
    return track;
}

juce::MidiFile fileOf (std::vector<juce::MidiMessageSequence>& tracks, double endTick)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    for (auto& track : tracks)
    {
        track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (endTick));
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    return midi;
}
} // namespace

juce::MidiFile singleTrack (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq)
{
    std::vector<juce::MidiMessageSequence> tracks (1, namedTrack ("Brindlewick"));
    addTempoMap (tracks[0], tempos);

    Clipper clipper (endPpq);
    for (const auto& event : events)
        if (const auto tick = clipper.place (event); tick >= 0.0)
            tracks[0].addEvent (juce::MidiMessage (event.message, tick));

    return fileOf (tracks, clipper.endTick);
}

juce::MidiFile splitTracks (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq)
{
    std::vector<juce::MidiMessageSequence> tracks { namedTrack ("Brindlewick"), namedTrack ("Bass"),
                                                    namedTrack ("Chords"), namedTrack ("Controllers") };
    addTempoMap (tracks[0], tempos);

    Clipper clipper (endPpq);
    for (const auto& event : events)
    {
        const auto tick = clipper.place (event);
        if (tick < 0.0)
            continue;
        auto& track = event.voice == Voice::bass ? tracks[1] : event.voice == Voice::controller ? tracks[3]
                                                                                                : tracks[2];
        track.addEvent (juce::MidiMessage (event.message, tick));
    }

    return fileOf (tracks, clipper.endTick);
}

bool write (const juce::MidiFile& midi, const juce::File& file)
{
    juce::MemoryOutputStream out;
    if (! midi.writeTo (out, 1))
        return false;
    return BwkFiles::replaceFileContents (file, out.getData(), out.getDataSize());
}
} // namespace render::midifiles
