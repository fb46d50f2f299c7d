#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace render
{
// Exit codes of brindlewick-render.
enum ExitCode
{
    exitOk = 0,
    exitBadArguments = 2,
    exitBadFile = 3
};

// A tempo that holds from the start of a bar (1-based) on the host's timeline.
struct TempoChange
{
    int bar = 1;
    double bpm = 120.0;
};

// One command of the command line that edits the music or walks the undo history.
struct Command
{
    enum class Kind
    {
        pattern, // --pattern OP
        arrange, // --arrange OP
        undo, // --undo
        redo // --redo
    };

    Kind kind = Kind::pattern;
    juce::String operation; // the OP of --pattern and --arrange, lower case; empty for --undo and --redo

    bool operator== (const Command&) const = default;
};

struct RenderOptions
{
    juce::String preset; // name, id or preset document file
    juce::File stateFile; // host state to restore
    juce::File saveStateFile; // host state to write after the run
    juce::File userPresetsFolder; // folder of UserPresets.json, in place of the user's own
    std::vector<std::pair<juce::String, juce::String>> sets; // --set ID=VALUE, in order, value as typed
    std::vector<int> notes { 60 };
    int velocity = 100;
    int bars = 4;
    int tailBars = 0; // silent bars after the keys go up, for the last notes and echoes
    double bpm = 120.0;
    std::vector<TempoChange> tempoChanges; // --tempo-at, sorted by bar, one per bar
    int loopBars = 0; // host cycle length; 0 = no cycle
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::File midiFile;
    juce::File midiTracksFile;
    juce::File wavFile;
    juce::File rollFile;
    juce::File exportLoopFile; // the loop as the editor's drag-out writes it
    bool printEvents = false;
    bool dumpLoop = false;
    bool listPresets = false;
    bool listParams = false;
    bool help = false;
    std::optional<juce::int64> seed;

    // --pattern (randomize, mutate, clear, shift-left, shift-right, reverse), --arrange
    // (randomize, mutate), --undo and --redo, in the order given. Every --undo and
    // --redo has a command to take back or bring back.
    std::vector<Command> commands;
    int arrangeMode = 0; // for every --arrange: 0 Everything, 1 Scenes only, 2 Degrees only
    int arrangeBars = 0; // for every --arrange: 0 = the current loop length
    juce::String savePresetName;
    juce::String deletePreset; // name or id

    // Whether the run plays the processor at all.
    bool rendersAnything() const
    {
        return midiFile != juce::File() || exportLoopFile != juce::File() || midiTracksFile != juce::File() || wavFile != juce::File() || rollFile != juce::File() || printEvents || dumpLoop || saveStateFile != juce::File();
    }

    // Every file the run writes, for the check before anything is rendered.
    juce::Array<juce::File> outputFiles() const;
};

struct ParseResult
{
    RenderOptions options;
    juce::String error; // empty when the arguments are valid

    bool ok() const { return error.isEmpty(); }
};

ParseResult parseArguments (const juce::StringArray& args);

// "60", "C4" (= 60), "D#3", "Eb4", "C-1" (= 0); nothing when it is not a note in 0..127.
std::optional<int> parseNote (const juce::String& text);

// Up to three of `candidates` closest to `wanted` (by edit distance; one that contains
// it, or is contained in it, counts as one edit away), best first; none that are far off.
juce::StringArray closestMatches (const juce::StringArray& candidates, const juce::String& wanted);

// A finite number written in full ("0.5", "-2", "1e3"); nothing otherwise.
std::optional<double> parseNumber (const juce::String& text);

juce::String usage();
} // namespace render
