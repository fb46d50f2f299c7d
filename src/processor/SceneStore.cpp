/*
 * Moves scenes between stored snapshots and the live parameters and grid, and decides which scene
 * plays. Every snapshot field is visited through BwkSceneFields::forEach, whose lambdas pick a
 * bool, float or integer path at compile time with the isFlag and isReal traits.
 * captureLiveAsSnapshot reads each field from its parameter, and applySnapshotToLive writes it
 * back through setTyped. selectScene saves the live state into the old slot before loading the new
 * one, and limitedToParameterRanges bounds a snapshot read from outside.
 */
#include "processor/PluginProcessor.h"

#include "engine/ArpeggiatorProcessor.h"
#include "processor/PresetDocument.h"
#include "processor/StateReader.h"

#include "model/SceneFields.h"

#include <cmath>
#include <type_traits>

namespace
{
template <typename T>
constexpr bool isFlag = std::is_same_v<std::remove_const_t<T>, bool>;
template <typename T>
constexpr bool isReal = std::is_same_v<std::remove_const_t<T>, float>;

// Sets a parameter through its object with a typed value, notifying the host and
// the listeners; a value outside its range ends at its limit.
void setTyped (juce::RangedAudioParameter& parameter, const BwkParams::Spec& spec, float value)
{
    switch (spec.kind)
    {
        case BwkParams::Kind::boolean:
            // All kinds arrive as floats; a bool turns on above 0.5, so a true flag passed as 1.0
            // sets it and 0.0 clears it. A parameter whose object is not of the expected class is
            // left unchanged.
            if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter)) *b = value > 0.5f;
            break;
        case BwkParams::Kind::choice:
            if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
                *c = juce::jlimit (0, spec.numChoices() - 1, (int) value);
            break;
        case BwkParams::Kind::integer:
            if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter)) *i = (int) value;
            break;
        case BwkParams::Kind::real:
            if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter)) *f = value;
            break;
    }
}
} // namespace

SceneSnapshot BrindlewickAudioProcessor::limitedToParameterRanges (SceneSnapshot s) const
{
    // Every field within its parameter's range; a float that is not a finite
    // number takes its parameter's default (the scene default). An absent chord
    // row stays absent.
    BwkSceneFields::forEach (s, [] (auto field, auto& value) {
        using T = std::remove_reference_t<decltype (value)>;
        const auto& spec = field.spec();
        if constexpr (isReal<T>)
        {
            // Example: NaN becomes the default, and 1e9 in a field whose maximum is 1 becomes 1.
            value = juce::jlimit (spec.minValue(), spec.maxValue(), std::isfinite (value) ? value : spec.defaultValue);
        }
        else if constexpr (! isFlag<T>)
        {
            // Skipping the limit keeps the absent-row marker unchanged, so it can still be told
            // apart from a real row type; flags need no limit at all.
            if (field.param != Id::arpChordRowType || value != BwkPresetDocument::kAbsentChordRowType)
                value = juce::jlimit ((int32_t) spec.minValue(), (int32_t) spec.maxValue(), value);
        }
    });
    BwkStateReader::limitGridCells (s.cells);
    BwkStateReader::limitLane (s.ccLane);
    return s;
}

SceneSnapshot BrindlewickAudioProcessor::captureLiveAsSnapshot() const noexcept
{
    SceneSnapshot s;
    BwkSceneFields::forEach (s, [this] (auto field, auto& value) {
        using T = std::remove_reference_t<decltype (value)>;
        if constexpr (isFlag<T>)
            value = boolValue (field.param);
        else if constexpr (isReal<T>)
            value = rawValue (field.param);
        else
            value = intValue (field.param);
    });
    s.cells = liveGrid.loadCells();
    s.ccLane = liveGrid.loadCcLane();
    return s;
}

void BrindlewickAudioProcessor::applySnapshotToLive (const SceneSnapshot& s)
{
    BwkSceneFields::forEach (s, [this] (auto field, const auto& value) {
        setTyped (parameter (field.param), field.spec(), (float) value);
    });

    liveGrid.storeCells (s.cells);
    liveGrid.storeCcLane (s.ccLane);
}

void BrindlewickAudioProcessor::selectScene (int index)
{
    index = juce::jlimit (0, kNumScenes - 1, index);
    if (index == currentSceneIndex)
        return;

    // Capturing first matters: applySnapshotToLive overwrites the live parameters, so a capture
    // after it would store the new scene in the old slot.
    scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();
    feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;
    applySnapshotToLive (scenes[(size_t) index]);
    currentSceneIndex = index;
    renderDirty = true;
}

int BrindlewickAudioProcessor::playingSceneIndex() const
{
    if (const auto forced = sceneOverride.load(); forced >= 0 && forced < kNumScenes)
        return forced;

    // A processor without the arranger parameter behaves as if the arranger were enabled.
    if (parameters.getParameter (ARP_ARRANGER_ENABLED_ID) == nullptr || boolValue (Id::arpArrangerEnabled))
    {
        const auto target = BwkMarkers::playingSceneTargetAtCell (markers, playingCell.load());
        if (target >= 0 && target < kNumScenes)
            return target;
    }

    return currentSceneIndex;
}

int BrindlewickAudioProcessor::currentScaleDegreeCount() const
{
    // With a root value of 0 or below the count is 7, and the scale parameter is not consulted.
    if (intValue (Id::root) <= 0)
        return 7;
    return ArpeggiatorProcessor::numUniqueScaleDegrees (intValue (Id::scale));
}
