#pragma once

#include "presets/PresetDsl.h"

#include <vector>

namespace presetgen
{
struct GeneratedPreset
{
    juce::String id;
    juce::String name;
    juce::var document;
};

// "Default" and "Empty", in the older document form the library has always
// shipped them in (chord row as a global parameter, none per scene).
std::vector<GeneratedPreset> basePresets();

// The "ARR - " presets, in library order, in two halves.
std::vector<Definition> arrangerPresetsFirstHalf();
std::vector<Definition> arrangerPresetsSecondHalf();

// The "SCENE - " presets, in library order.
std::vector<Definition> scenePresets();

// Every system preset in library order.
std::vector<GeneratedPreset> allSystemPresets();

// The text of SystemPresets.json, with "\n" line ends.
juce::String systemPresetsFileText();
} // namespace presetgen
