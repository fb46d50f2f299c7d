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

// Hands each message that belongs in the file to `place` with its tick. A note
// struck again while it sounds gets its note-off first (the later note-off that
// belonged to it is then left out), so every note in the file has one start and
// one end.
template <typename Place>
void placeMessages (const std::vector<OutputEvent>& events, double endTick, Place&& place)
{
    std::map<std::pair<int, int>, int> open; // notes sounding and note-offs owed to them
    std::map<std::pair<int, int>, int> skip; // note-offs already sent early
    std::map<std::pair<int, int>, Voice> voiceOf; // the voice of the sounding note

    for (const auto& event : events)
    {
        const auto& m = event.message;
        const double exact = tickOf (event.ppq);
        const double tick = std::min (exact, endTick);
        const auto key = std::make_pair (m.getChannel(), m.getNoteNumber());

        if (m.isNoteOn())
        {
            if (exact >= endTick)
                continue;
            if (open[key] > 0)
            {
                place (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()), tick, voiceOf[key]);
                --open[key];
                ++skip[key];
            }
            ++open[key];
            voiceOf[key] = event.voice;
            place (m, tick, event.voice);
        }
        else if (m.isNoteOff())
        {
            if (skip[key] > 0)
                --skip[key];
            else if (open[key] > 0)
            {
                --open[key];
                place (m, tick, event.voice);
            }
        }
        else if (exact <= endTick)
        {
            place (m, tick, event.voice);
        }
    }
}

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
        midi.addTrack (track);
    }
    return midi;
}
} // namespace

juce::MidiFile singleTrack (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq)
{
    std::vector<juce::MidiMessageSequence> tracks (1, namedTrack ("Brindlewick"));
    addTempoMap (tracks[0], tempos);

    const double endTick = tickOf (endPpq);
    placeMessages (events, endTick, [&tracks] (const juce::MidiMessage& m, double tick, Voice) {
        tracks[0].addEvent (juce::MidiMessage (m, tick));
    });
    return fileOf (tracks, endTick);
}

juce::MidiFile splitTracks (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq)
{
    std::vector<juce::MidiMessageSequence> tracks { namedTrack ("Brindlewick"), namedTrack ("Bass"),
                                                    namedTrack ("Chords"), namedTrack ("Controllers") };
    addTempoMap (tracks[0], tempos);

    const double endTick = tickOf (endPpq);
    // The bass plays on the next channel up: readers that merge the tracks (and
    // synths that play them together) would otherwise take a chord note ending on
    // the tick where the bass strikes the same key for the end of the bass note.
    placeMessages (events, endTick, [&tracks] (const juce::MidiMessage& m, double tick, Voice voice) {
        auto& track = voice == Voice::bass ? tracks[1] : voice == Voice::controller ? tracks[3]
                                                                                    : tracks[2];
        juce::MidiMessage placed (m, tick);
        if (voice == Voice::bass && placed.isNoteOnOrOff())
            placed.setChannel (placed.getChannel() % 16 + 1);
        track.addEvent (placed);
    });
    return fileOf (tracks, endTick);
}

juce::Result write (const juce::MidiFile& midi, const juce::File& file)
{
    juce::MemoryOutputStream out;
    if (! midi.writeTo (out, 1))
        return juce::Result::fail ("cannot write " + file.getFullPathName() + ": the MIDI data could not be made");
    return BwkFiles::replaceFileContents (file, out.getData(), out.getDataSize());
}
} // namespace render::midifiles
