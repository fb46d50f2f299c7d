/*
 * Turns marker action entries into the text the marker editor shows, and reads the value index a
 * parameter action would start from. describeAction chooses its wording by action kind, using
 * romanNumeral and formatTransposeAmount for degree and shift amounts. paramValueFromScene
 * resolves the scene target, then maps a scene field, or for swing, root and scale a global
 * parameter, to a choice index. transposeRange gives the allowed amounts for each transpose unit.
 */
#include "editor/MarkerEditorText.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace BwkMarkerText
{
using BwkMarkers::ActionKind;
using BwkMarkers::ParamKind;

// Clamping keeps any degree outside 0..6 inside the table: -1 gives "I" and 9 gives "VII".
juce::String romanNumeral (int degree) { return kRomanNumerals[juce::jlimit (0, 6, degree)]; }

juce::String formatTransposeAmount (int amount)
{
    if (amount > 0)
        return "+" + juce::String (amount);
    if (amount < 0)
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-amount);
    return "0";
}

juce::String describeAction (const BwkMarkers::ActionEntry& entry)
{
    switch ((ActionKind) entry.action)
    {
        case ActionKind::scene:
            // Scene targets are stored from 0 and shown from 1, so target 2 reads "Scene 3". The
            // selected-scene target reads "Selected" instead.
            return (entry.sceneTarget == BwkMarkers::kSelectedSceneTarget ? juce::String ("Selected") : "Scene " + juce::String (entry.sceneTarget + 1)) + (entry.sceneContinue ? " (continue)" : " (restart)");
        case ActionKind::param:
        {
            const auto names = BwkMarkers::paramKindNames();
            const auto labels = BwkMarkers::valueLabelsFor (entry.paramKind);
            // The stored value is clamped to the kind's label list, and the jmax keeps the upper
            // bound at 0 when that list is empty.
            return names[entry.paramKind] + ": " + labels[juce::jlimit (0, juce::jmax (0, labels.size() - 1), (int) entry.paramValue)];
        }
        case ActionKind::transpose:
        {
            // Unit 0 is semitones and unit 1 is octaves. Any other unit leaves the text ending in
            // a space.
            const char* unit = entry.transposeUnit == 0 ? "st" : (entry.transposeUnit == 1 ? "oct" : "");
            return "Shift " + formatTransposeAmount (entry.transposeAmount) + " " + unit;
        }
        case ActionKind::degree:
            // A degree action keeps its degree in the transposeAmount field.
            return "Degree " + romanNumeral (entry.transposeAmount);
    }
    // An action kind outside the enum gives an empty line.
    return {};
}

namespace
{
// Index of the nearest of `count` evenly spaced steps from `first` by `step`; the first on ties.
int nearestIndex (float value, float first, float step, int count)
{
    // Only a step that is closer by more than 1e-6 wins, so float noise keeps the earlier index.
    // For example, 0.37 with first 0.05 and step 0.05 picks index 6, which is 0.35.
    int best = 0;
    float bestDistance = std::abs (value - first);
    for (int i = 1; i < count; ++i)
    {
        const float d = std::abs (value - (first + step * (float) i));
        if (d < bestDistance - 1.0e-6f)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace

int paramValueFromScene (const BrindlewickAudioProcessor& processor, int sceneTarget, int kind)
{
    using P = BrindlewickAudioProcessor;
    int scene = sceneTarget;
    // The selected-scene target is replaced by whichever scene is current now. Negative targets
    // also fall back to the default value.
    if (scene == BwkMarkers::kSelectedSceneTarget)
        scene = processor.currentSceneIndex;
    else if (scene < 0 || scene > 15)
        return BwkMarkers::defaultValueFor (kind);

    // The current scene is read from a snapshot of the live state, so edits not yet stored in the
    // scene still count.
    const auto s = scene == processor.currentSceneIndex ? processor.captureLiveAsSnapshot() : processor.scenes[(size_t) scene];
    switch ((ParamKind) kind)
    {
        case ParamKind::input: return s.inputEnabled ? 1 : 0;
        case ParamKind::bass: return s.bass;
        case ParamKind::chordType: return s.chordType;
        case ParamKind::voicing: return s.voicing;
        // The octave is shifted by 2 and clamped, so -2 gives index 0 and +2 gives index 4.
        case ParamKind::octave: return juce::jlimit (0, 4, s.octave + 2);
        case ParamKind::arpOn: return s.arpEnabled ? 1 : 0;
        case ParamKind::mode: return s.mode;
        case ParamKind::rate: return s.rate;
        // Octaves start at 1 and indexes at 0, clamped to 0..5.
        case ParamKind::octaves: return juce::jlimit (0, 5, s.octaves - 1);
        case ParamKind::gate: return nearestIndex (s.gate, 0.05f, 0.05f, BwkMarkers::kNumGateChoices);
        // Swing, root and scale come from global parameters, so every scene target gives the same
        // value for them.
        case ParamKind::swing: return nearestIndex (processor.rawValue (P::Id::arpSwing), 0.0f, 0.05f, BwkMarkers::kNumSwingChoices);
        case ParamKind::root: return processor.intValue (P::Id::root);
        case ParamKind::scale: return processor.intValue (P::Id::scale);
    }
    return BwkMarkers::defaultValueFor (kind);
}

juce::Range<int> transposeRange (int unit)
{
    if (unit == 0)
        return { -24, 24 };
    if (unit == 1)
        return { -3, 3 };
    // Any unit other than 0 or 1 allows only an amount of zero.
    return { 0, 0 };
}
} // namespace BwkMarkerText
