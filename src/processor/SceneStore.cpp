#include "processor/PluginProcessor.h"

#include "engine/ArpeggiatorProcessor.h"
#include "processor/PresetDocument.h"
#include "processor/StateReader.h"

#include <cmath>

namespace
{
template <typename ParameterType, typename Value>
void setTyped (juce::AudioProcessorValueTreeState& tree, const char* id, Value value)
{
    if (auto* p = dynamic_cast<ParameterType*> (tree.getParameter (id)))
        *p = value;
}
} // namespace

namespace
{
// The value the parameter's range allows; a value that is not a finite number
// takes the fallback.
float withinRange (const juce::RangedAudioParameter* parameter, float value, float fallback)
{
    if (! std::isfinite (value))
        value = fallback;
    if (parameter == nullptr)
        return value;
    const auto& range = parameter->getNormalisableRange();
    return juce::jlimit (range.start, range.end, value);
}

int32_t withinRange (const juce::RangedAudioParameter* parameter, int32_t value)
{
    if (parameter == nullptr)
        return value;
    const auto& range = parameter->getNormalisableRange();
    return juce::jlimit ((int32_t) range.start, (int32_t) range.end, value);
}
} // namespace

SceneSnapshot BrindlewickAudioProcessor::limitedToParameterRanges (SceneSnapshot s) const
{
    const SceneSnapshot defaults;
    auto p = [this] (const char* id) { return parameters.getParameter (id); };

    s.bass = withinRange (p (ARP_TAB_ADD_BASS_ID), s.bass);
    s.chordType = withinRange (p (ARP_TAB_CHORD_TYPE_ID), s.chordType);
    s.voicing = withinRange (p (ARP_TAB_VOICING_ID), s.voicing);
    s.octave = withinRange (p (ARP_TAB_OCTAVE_ID), s.octave);
    s.mode = withinRange (p (ARP_MODE_ID), s.mode);
    if (s.chordRowType != BwkPresetDocument::kAbsentChordRowType)
        s.chordRowType = withinRange (p (ARP_CHORD_ROW_TYPE_ID), s.chordRowType);
    s.rate = withinRange (p (ARP_RATE_ID), s.rate);
    s.freeHz = withinRange (p (ARP_FREE_HZ_ID), s.freeHz, defaults.freeHz);
    s.octaves = withinRange (p (ARP_OCTAVES_ID), s.octaves);
    s.gate = withinRange (p (ARP_GATE_ID), s.gate, defaults.gate);
    BwkStateReader::limitGridCells (s.cells);
    BwkStateReader::limitLane (s.ccLane);
    return s;
}

SceneSnapshot BrindlewickAudioProcessor::captureLiveAsSnapshot() const
{
    SceneSnapshot s;
    s.inputEnabled = boolValue (ARP_INPUT_ENABLED_ID);
    s.bass = intValue (ARP_TAB_ADD_BASS_ID);
    s.chordType = intValue (ARP_TAB_CHORD_TYPE_ID);
    s.voicing = intValue (ARP_TAB_VOICING_ID);
    s.octave = intValue (ARP_TAB_OCTAVE_ID);
    s.arpEnabled = boolValue (ARP_TAB_ENABLED_ID);
    s.mode = intValue (ARP_MODE_ID);
    s.chordRowType = intValue (ARP_CHORD_ROW_TYPE_ID);
    s.rate = intValue (ARP_RATE_ID);
    s.freeHz = rawValue (ARP_FREE_HZ_ID);
    s.octaves = intValue (ARP_OCTAVES_ID);
    s.gate = rawValue (ARP_GATE_ID);
    s.cells = liveGrid.loadCells();
    s.ccLane = liveGrid.loadCcLane();
    return s;
}

void BrindlewickAudioProcessor::applySnapshotToLive (const SceneSnapshot& s)
{
    // Each assignment notifies the host and the listeners; values outside a
    // parameter's range end at its limit.
    using Bool = juce::AudioParameterBool;
    using Choice = juce::AudioParameterChoice;
    using Int = juce::AudioParameterInt;
    using Float = juce::AudioParameterFloat;

    setTyped<Bool> (parameters, ARP_INPUT_ENABLED_ID, s.inputEnabled);
    setTyped<Choice> (parameters, ARP_TAB_ADD_BASS_ID, s.bass);
    setTyped<Choice> (parameters, ARP_TAB_CHORD_TYPE_ID, s.chordType);
    setTyped<Choice> (parameters, ARP_TAB_VOICING_ID, s.voicing);
    setTyped<Int> (parameters, ARP_TAB_OCTAVE_ID, s.octave);
    setTyped<Bool> (parameters, ARP_TAB_ENABLED_ID, s.arpEnabled);
    setTyped<Choice> (parameters, ARP_MODE_ID, s.mode);
    setTyped<Choice> (parameters, ARP_CHORD_ROW_TYPE_ID, juce::jlimit (0, 8, s.chordRowType));
    setTyped<Choice> (parameters, ARP_RATE_ID, s.rate);
    setTyped<Float> (parameters, ARP_FREE_HZ_ID, s.freeHz);
    setTyped<Int> (parameters, ARP_OCTAVES_ID, s.octaves);
    setTyped<Float> (parameters, ARP_GATE_ID, s.gate);

    liveGrid.storeCells (s.cells);
    liveGrid.storeCcLane (s.ccLane);
}

void BrindlewickAudioProcessor::selectScene (int index)
{
    index = juce::jlimit (0, kNumScenes - 1, index);
    if (index == currentSceneIndex)
        return;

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

    if (parameters.getParameter (ARP_ARRANGER_ENABLED_ID) == nullptr || boolValue (ARP_ARRANGER_ENABLED_ID))
    {
        const auto target = BwkMarkers::playingSceneTargetAtCell (markers, playingCell.load());
        if (target >= 0 && target < kNumScenes)
            return target;
    }

    return currentSceneIndex;
}

int BrindlewickAudioProcessor::currentScaleDegreeCount() const
{
    if (intValue (GLOBAL_ROOT_ID) <= 0)
        return 7;
    return ArpeggiatorProcessor::numUniqueScaleDegrees (intValue (GLOBAL_SCALE_ID));
}
