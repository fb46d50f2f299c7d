#pragma once

#include <juce_core/juce_core.h>

class BrindlewickAudioProcessor;

// The whole state of an instance in a file of its own: what the stand-alone
// application's "Save current state..." writes and "Load a saved state..." reads.
// The bytes are the ones a host saves in a project.
namespace BwkStateFile
{
inline constexpr const char* kPattern = "*.brindlewick";

// Writes the state as every file is written (AtomicFile.h); the result says what failed.
juce::Result save (BrindlewickAudioProcessor&, const juce::File& file);

// Reads a state within the input limits and applies it. A file that is missing,
// too large or not a state of ours changes nothing and says why.
juce::Result load (BrindlewickAudioProcessor&, const juce::File& file);
} // namespace BwkStateFile
