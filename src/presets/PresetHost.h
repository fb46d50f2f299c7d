#pragma once

#include <juce_core/juce_core.h>

// What the preset library needs of the plug-in that owns it: the current state
// as a preset document, and loading one. The library runs and is tested against
// this alone, never against the processor.
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    virtual juce::var capturePresetState() const = 0;
    virtual void applyPresetState (const juce::var& document) = 0;
};
