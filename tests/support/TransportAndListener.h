#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// What any host rig needs, whatever it plays: a transport with a play head, and a
// listener that hears the MIDI that comes out.
namespace test
{
// The transport as a DAW keeps it: a sample position, a quarter-note position that
// follows the tempo, an optional cycle that jumps back at its end, and a play head
// that reports all of it to the plug-in.
class RigTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    juce::int64 samples = 0;
    double ppq = 0.0;
    bool playing = false;
    bool reportsPpq = true; // hosts that give only samples exist too
    double sampleRate = 48000.0;

    // The host cycle, in samples: reaching `end` jumps back to `start`.
    struct Cycle
    {
        juce::int64 start = 0;
        juce::int64 end = 0;
        double ppqAtStart = 0.0;
    };
    std::optional<Cycle> cycle;

    // A tempo change at a sample of the host's timeline, which may fall inside a
    // block: the quarter-note position follows both tempos across that block, and
    // the play head reports the new tempo from the next block on.
    struct TempoChange
    {
        juce::int64 at = 0;
        double bpm = 120.0;
    };
    std::optional<TempoChange> tempoChange;

    double samplesPerQuarter() const noexcept { return 60.0 / bpm * sampleRate; }

    // Moves the play position, as a locate in the host does.
    void locate (juce::int64 position);

    // Sets a cycle from `start` lasting `length` samples.
    void setCycle (juce::int64 start, juce::int64 length);

    // The largest block that does not cross the cycle end.
    int clipToCycle (int numSamples) const noexcept;

    // Advances past a block that was just processed; wraps at the cycle end.
    void advance (int numSamples);
};

// What a receiving synthesiser makes of the output. A note sounds from its note-on
// until a note-off of the same key, or an all-notes-off or all-sound-off on its
// channel. It notes every fault a listener would hear.
class ListeningSynth
{
public:
    // Reads one block whose first sample is `blockStart` on the rig's running clock.
    void receive (const juce::MidiBuffer& midi, juce::int64 blockStart, int numSamples);

    // Ends every sounding note at time `now`, as an all-sound-off from the host does.
    void silence (juce::int64 now);

    // Notes sounding for longer than `maxLength` samples at time `now`.
    int longerThan (juce::int64 maxLength, juce::int64 now) const;
    int hanging() const;

    // The notes still sounding, for a failure message.
    std::string describeSounding() const;

    struct Note
    {
        juce::int64 on = 0;
        juce::int64 off = -1;
        int channel = 1;
        int note = 0;
        int velocity = 0;
        bool operator== (const Note&) const = default;
    };

    std::vector<Note> notes; // every note, in order of its note-on
    int eventsOutsideTheBlock = 0;
    int doubleStrikes = 0; // a key struck again a few samples after it was struck, still sounding
    int strikesWhileSounding = 0; // a key struck again, any time, while it still sounds
    int offsOfSilentKeys = 0; // a note-off for a key that does not sound
    juce::int64 longestNote = 0;

private:
    std::map<std::pair<int, int>, std::vector<size_t>> sounding; // (channel, key) -> indexes into notes
};
} // namespace test
