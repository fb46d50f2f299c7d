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

    // The preset with this id was just loaded or saved: what is playing now is it.
    virtual void presetTaken (const juce::String& /*id*/) {}
};
