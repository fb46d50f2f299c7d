#pragma once

#include "model/ArpMarkers.h"
#include "model/ParameterIDs.h"
#include "model/SceneData.h"
#include "model/SceneFields.h"

#include <array>
#include <memory>

class BrindlewickAudioProcessor;

namespace BwkUndo
{
// The parameters an undo step brings back: the fifteen a preset stores and the
// twelve of the selected scene. The player's settings (theme, autoplay, latch,
// spice, randomise scope, MIDI channel, audition synth) and the host's scene
// override are left as they are.
inline constexpr int kNumMusicalParameters = BwkParams::kNumPresetParameters + BwkSceneFields::kNumSettings;
const std::array<const char*, kNumMusicalParameters>& musicalParameterIds();
bool isMusicalParameter (const juce::String& id);

// Everything musical in one value: what an undo step keeps before and after.
struct MusicalState
{
    std::array<float, kNumMusicalParameters> parameters {}; // normalised, in musicalParameterIds() order
    std::array<SceneSnapshot, ParameterIDs::kNumScenes> scenes {}; // the selected one as it sounds live
    int32_t selectedScene = 0;
    BwkMarkers::MarkerCollection markers;

    // The preset the header names, and the music as it was when that preset was
    // loaded or saved (none: changed since, as far as anyone knows).
    juce::String presetId;
    std::shared_ptr<const MusicalState> presetBaseline;

    bool operator== (const MusicalState&) const = default;
};

// Whether two states hold the same music as a preset stores it: the preset's
// settings, the sixteen scenes and the markers (not which scene is shown).
bool sameMusic (const MusicalState& a, const MusicalState& b);

// Message thread only.
MusicalState capture (const BrindlewickAudioProcessor& processor);

// Puts the processor back exactly as `state` found it: the parameters that differ
// (each as one gesture the host sees), the scenes, the selection, the live grid
// and lane, and the markers. The audio thread reads the result through the same
// atomics every edit uses.
void restore (BrindlewickAudioProcessor& processor, const MusicalState& state);
} // namespace BwkUndo
