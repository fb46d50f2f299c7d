#pragma once

#include "render/RenderOptions.h"

#include <juce_core/juce_core.h>

class BrindlewickAudioProcessor;

// The tool's way in and out of the plug-in's persistent formats: the preset
// library, preset documents and the host state.
namespace render
{
struct Outcome
{
    int exitCode = exitOk;
    juce::String error; // one line, empty on success

    bool ok() const { return exitCode == exitOk; }
};

// One line per preset of the library: "system" or "user", the id and the name,
// tab-separated, in library order.
juce::String listPresets (const BrindlewickAudioProcessor& processor);

// Applies a library preset named `nameIdOrFile` (exact name, then id, then name
// ignoring case) or else the preset document in that file. An unknown name is a
// bad argument; a file that cannot be read or holds no preset document is a bad file.
Outcome applyPreset (BrindlewickAudioProcessor& processor, const juce::String& nameIdOrFile);

// Restores a host state written by --save-state (or saved by a host).
Outcome restoreState (BrindlewickAudioProcessor& processor, const juce::File& file);

// Writes the host state; the file is replaced whole or not at all.
Outcome saveState (BrindlewickAudioProcessor& processor, const juce::File& file);
} // namespace render
