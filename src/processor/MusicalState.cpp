/*
 * Lists the parameters an undo step covers, copies the processor's musical state into one
 * MusicalState value, compares two such values the way a preset would, and writes one back.
 * musicalParameterIds fixes a single order: the preset's IDs first, then the selected scene's
 * setting IDs. capture and restore both index MusicalState::parameters by that order. restore
 * writes the scene data first, then only the parameters that differ, then refreshes the live grid
 * and bumps the revisions that readers watch.
 */
#include "processor/MusicalState.h"

#include "processor/PluginProcessor.h"

#include "model/SceneFields.h"

namespace BwkUndo
{
const std::array<const char*, kNumMusicalParameters>& musicalParameterIds()
{
    // What a preset stores, in document order, then the selected scene's settings.
    static const auto ids = [] {
        // Built once on first call; n is the next free slot, so scene field IDs continue straight
        // after the preset IDs.
        std::array<const char*, kNumMusicalParameters> list {};
        size_t n = 0;
        for (const auto* id : ParameterIDs::kPresetParamIDs)
            list[n++] = id;
        // A default snapshot only lends its field specs to forEach; its values are never read.
        SceneSnapshot scene;
        BwkSceneFields::forEach (scene, [&] (auto field, auto&) { list[n++] = field.spec().id; });
        return list;
    }();
    return ids;
}

// A linear scan with exact, case-sensitive string comparison; an unknown ID gives false.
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
    // An ID the processor cannot find leaves its slot at the zero the array starts with.
    for (size_t i = 0; i < ids.size(); ++i)
        if (const auto* parameter = processor.parameters.getParameter (ids[i]))
            state.parameters[i] = parameter->getValue();

    state.scenes = processor.scenes;
    state.selectedScene = processor.currentSceneIndex;
    // The selected scene is stored as it sounds live, so edits not yet written back to its stored
    // copy are kept.
    state.scenes[(size_t) state.selectedScene] = processor.captureLiveAsSnapshot();
    state.markers = processor.markers;
    state.presetId = processor.loadedPresetId;
    state.presetBaseline = processor.presetBaseline;
    return state;
}

bool sameMusic (const MusicalState& a, const MusicalState& b)
{
    // Only the first kNumPresetParameters values count; scene settings, the selection, presetId
    // and the baseline are ignored.
    const auto presetSettings = (size_t) BwkParams::kNumPresetParameters;
    return std::equal (a.parameters.begin(), a.parameters.begin() + presetSettings, b.parameters.begin())
           && a.scenes == b.scenes && a.markers == b.markers;
}

void restore (BrindlewickAudioProcessor& processor, const MusicalState& state)
{
    // The parameter changes below are the undo's own; the feedback line names the undo.
    processor.feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;

    processor.scenes = state.scenes;
    // The index is clamped to 0..kNumScenes-1 because it is used below to index scenes.
    processor.currentSceneIndex = juce::jlimit (0, ParameterIDs::kNumScenes - 1, state.selectedScene);
    processor.markers = state.markers;
    processor.loadedPresetId = state.presetId;
    processor.presetBaseline = state.presetBaseline;

    // Normalised values go back as they were read, so the saved state comes back
    // to the byte.
    const auto& ids = musicalParameterIds();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* parameter = processor.parameters.getParameter (ids[i]);
        // A parameter that is missing or already equal sends no gesture to the host.
        if (parameter == nullptr || parameter->getValue() == state.parameters[i])
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (state.parameters[i]);
        parameter->endChangeGesture();
    }

    // This is taken from the restored scenes at the clamped index, so the grid matches the
    // selection.
    const auto& live = processor.scenes[(size_t) processor.currentSceneIndex];
    processor.liveGrid.storeCells (live.cells);
    processor.liveGrid.storeCcLane (live.ccLane);

    // Bumping these revisions is what makes readers notice the new scenes and markers.
    ++processor.sceneRevision;
    ++processor.markersRevision;
    processor.renderDirty = true;
}
} // namespace BwkUndo
