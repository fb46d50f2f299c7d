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

struct RenderOptions
{
    juce::String preset; // name, id or preset document file
    juce::File stateFile; // host state to restore
    juce::File saveStateFile; // host state to write after the run
    juce::File userPresetsFolder; // folder of UserPresets.json, in place of the user's own
    std::vector<std::pair<juce::String, double>> sets; // --set ID=VALUE, in order
    std::vector<int> notes { 60 };
    int velocity = 100;
    int bars = 4;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::File midiFile;
    juce::File wavFile;
    bool printEvents = false;
    bool dumpLoop = false;
    bool listPresets = false;
    bool help = false;
    std::optional<juce::int64> seed;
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

juce::String usage();
} // namespace render
