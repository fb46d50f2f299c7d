#pragma once

#include "model/ArpMarkers.h"

#include <juce_core/juce_core.h>

class BrindlewickAudioProcessor;

// Texts and values the marker editor shows for an action.
namespace BwkMarkerText
{
inline constexpr const char* kRomanNumerals[] = { "I", "II", "III", "IV", "V", "VI", "VII" };

// "I".."VII" for degree 0..6 (clamped).
juce::String romanNumeral (int degree);

// "+7", "0", "−5" (with the minus sign U+2212, not a hyphen).
juce::String formatTransposeAmount (int amount);

// One line for an action: "Scene 3 (restart)", "Chord Type: Maj7", "Shift +2 st", "Degree IV".
juce::String describeAction (const BwkMarkers::ActionEntry& entry);

// The value index `kind` has now in the scene a marker switches to (16: the
// selected scene, live; any other target above 15: the kind's default).
int paramValueFromScene (const BrindlewickAudioProcessor& processor, int sceneTarget, int kind);

// Range of a Transpose amount in its unit: -24..24 semitones, -3..3 octaves.
juce::Range<int> transposeRange (int unit);
} // namespace BwkMarkerText
