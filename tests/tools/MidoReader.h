/*
 * Reads a MIDI file by running an embedded Python script that uses mido in a child process and
 * prints the file as JSON. The JSON is parsed into MidoFile, MidoTrack and MidoMessage, with every
 * message at an absolute tick. notesOf then pairs note starts and ends within a track into
 * MidoNote spans. A failure to start Python or a non-zero exit is reported through MidoFile::error
 * instead of being thrown.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reads a MIDI file with Debian's python3-mido, an implementation independent of
// the one that wrote it.
namespace test
{
struct MidoMessage
{
    int tick = 0; // absolute
    juce::String type; // "note_on", "note_off", "control_change", "set_tempo", ...
    int channel = -1; // 0-based, -1 for meta messages
    int note = -1;
    int velocity = -1;
    int control = -1;
    int value = -1;
    int tempo = -1; // microseconds per quarter
};

struct MidoTrack
{
    juce::String name;
    int endTick = 0; // tick of end_of_track
    std::vector<MidoMessage> messages;
};

struct MidoFile
{
    juce::String error; // empty when the file was read
    // MIDI file type as reported by mido; stays -1 when the file could not be read.
    int type = -1;
    int ticksPerBeat = 0;
    std::vector<MidoTrack> tracks;

    bool ok() const { return error.isEmpty(); }
};

inline MidoFile readWithMido (const juce::File& file)
{
    // mido gives each message's time as a delta, so the running sum yields absolute ticks. Only
    // attributes a message actually has are emitted, so absent fields become -1 on the C++ side.
    static const char* script = R"(
import json, sys, mido
m = mido.MidiFile(sys.argv[1])
tracks = []
for t in m.tracks:
    tick = 0
    out = {"name": t.name, "messages": [], "end": 0}
    for msg in t:
        tick += msg.time
        d = {"tick": tick, "type": msg.type}
        for key in ("channel", "note", "velocity", "control", "value", "tempo"):
            if hasattr(msg, key):
                d[key] = getattr(msg, key)
        if msg.type == "end_of_track":
            out["end"] = tick
        out["messages"].append(d)
    tracks.append(out)
print(json.dumps({"type": m.type, "tpb": m.ticks_per_beat, "tracks": tracks}))
)";

    MidoFile result;
    juce::ChildProcess python;
    // The script runs via -c, so the file path arrives as sys.argv[1].
    if (! python.start (juce::StringArray { "/usr/bin/python3", "-c", script, file.getFullPathName() },
                        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.error = "cannot start /usr/bin/python3";
        return result;
    }

    // Output includes stderr, so a failure message carries Python's own error text. It is read in
    // full before waiting for the process.
    const auto output = python.readAllProcessOutput();
    // Waits up to 30 seconds before the exit code is checked.
    python.waitForProcessToFinish (30000);
    if (python.getExitCode() != 0)
    {
        result.error = "mido could not read the file (is python3-mido installed? scripts/install-deps.sh): " + output;
        return result;
    }

    const auto json = juce::JSON::parse (output);
    result.type = json["type"];
    result.ticksPerBeat = json["tpb"];
    if (const auto* tracks = json["tracks"].getArray())
    {
        for (const auto& t : *tracks)
        {
            MidoTrack track;
            track.name = t["name"].toString();
            track.endTick = t["end"];
            if (const auto* messages = t["messages"].getArray())
            {
                for (const auto& m : *messages)
                {
                    // Missing keys give -1, matching the struct defaults; the initialiser order
                    // must follow MidoMessage's field order.
                    auto get = [&m] (const char* key) { return m.hasProperty (key) ? (int) m[key] : -1; };
                    track.messages.push_back ({ get ("tick"), m["type"].toString(), get ("channel"), get ("note"),
                                                get ("velocity"), get ("control"), get ("value"), get ("tempo") });
                }
            }
            result.tracks.push_back (std::move (track));
        }
    }
    return result;
}

// Notes of a track as (start tick, end tick, pitch); a note_on with velocity 0 ends
// a note like a note_off. Notes still open at the end of the track end at -1.
struct MidoNote
{
    int start = 0, end = -1, note = 0, velocity = 0;
};

inline std::vector<MidoNote> notesOf (const MidoTrack& track)
{
    std::vector<MidoNote> notes;
    std::vector<size_t> open;
    for (const auto& m : track.messages)
    {
        const bool on = m.type == "note_on" && m.velocity > 0;
        // A note_on with velocity 0 counts as an end, not a start.
        const bool off = m.type == "note_off" || (m.type == "note_on" && m.velocity == 0);
        if (on)
        {
            open.push_back (notes.size());
            notes.push_back ({ m.tick, -1, m.note, m.velocity });
        }
        else if (off)
        {
            // Closes the earliest still-open note of the same pitch: note_on 60 at ticks 0 and 10,
            // then an end at 20, ends the tick-0 note. Channels are not compared, and an end with
            // no open match is ignored.
            for (auto it = open.begin(); it != open.end(); ++it)
            {
                if (notes[*it].note == m.note)
                {
                    notes[*it].end = m.tick;
                    open.erase (it);
                    break;
                }
            }
        }
    }
    // Notes are in order of their start ticks, since each is appended when its note_on is seen.
    return notes;
}
} // namespace test
