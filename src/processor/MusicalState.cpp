#include "processor/MusicalState.h"

#include "processor/PluginProcessor.h"

namespace BwkUndo
{
const std::array<const char*, kNumMusicalParameters>& musicalParameterIds()
{
    using P = ParameterIDs;
    static const std::array<const char*, kNumMusicalParameters> ids {
        // What a preset stores, in document order.
        P::GLOBAL_ROOT_ID, P::GLOBAL_SCALE_ID, P::GLOBAL_VELOCITY_MODE_ID, P::GLOBAL_TRANSPOSE_ID,
        P::SYNTH_CUTOFF_ID, P::SYNTH_CHARACTER_ID, P::SYNTH_ENV_AMT_ID, P::SYNTH_AMP_DECAY_ID, P::SYNTH_SPACE_ID,
        P::ARP_LENGTH_ID, P::ARP_GRID_LENGTH_ID, P::ARP_COMPLEX_ID, P::ARP_SWING_ID, P::ARP_CC_LANE_NUMBER_ID,
        P::ARP_ARRANGER_ENABLED_ID,
        // The selected scene's settings.
        P::ARP_INPUT_ENABLED_ID, P::ARP_TAB_ADD_BASS_ID, P::ARP_TAB_CHORD_TYPE_ID, P::ARP_TAB_VOICING_ID,
        P::ARP_TAB_OCTAVE_ID, P::ARP_TAB_ENABLED_ID, P::ARP_MODE_ID, P::ARP_CHORD_ROW_TYPE_ID, P::ARP_RATE_ID,
        P::ARP_FREE_HZ_ID, P::ARP_OCTAVES_ID, P::ARP_GATE_ID
    };
    return ids;
}

bool isMusicalParameter (const juce::String& id)
{
    for (const auto* musical : musicalParameterIds())
        if (id == musical)
            return true;
    return false;
}

MusicalState capture (const BrindlewickAudioProcessor& processor)
{
    MusicalState state;
    const auto& ids = musicalParameterIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (const auto* parameter = processor.parameters.getParameter (ids[i]))
            state.parameters[i] = parameter->getValue();

    state.scenes = processor.scenes;
    state.selectedScene = processor.currentSceneIndex;
    state.scenes[(size_t) state.selectedScene] = processor.captureLiveAsSnapshot();
    state.markers = processor.markers;
    return state;
}

void restore (BrindlewickAudioProcessor& processor, const MusicalState& state)
{
    // The parameter changes below are the undo's own; the feedback line names the undo.
    processor.feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;

    processor.scenes = state.scenes;
    processor.currentSceneIndex = juce::jlimit (0, ParameterIDs::kNumScenes - 1, state.selectedScene);
    processor.markers = state.markers;

    // Normalised values go back as they were read, so the saved state comes back
    // to the byte.
    const auto& ids = musicalParameterIds();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* parameter = processor.parameters.getParameter (ids[i]);
        if (parameter == nullptr || parameter->getValue() == state.parameters[i])
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (state.parameters[i]);
        parameter->endChangeGesture();
    }

    const auto& live = processor.scenes[(size_t) processor.currentSceneIndex];
    processor.liveGrid.storeCells (live.cells);
    processor.liveGrid.storeCcLane (live.ccLane);

    ++processor.sceneRevision;
    ++processor.markersRevision;
    processor.renderDirty = true;
}
} // namespace BwkUndo
