#include "processor/PluginProcessor.h"

ArpSequenceState BrindlewickAudioProcessor::buildLiveSequenceState() const noexcept
{
    ArpSequenceState s;
    s.chordType = intValue (ARP_TAB_CHORD_TYPE_ID);
    s.voicing = intValue (ARP_TAB_VOICING_ID);
    s.bass = intValue (ARP_TAB_ADD_BASS_ID);
    s.octave = intValue (ARP_TAB_OCTAVE_ID);
    s.mode = intValue (ARP_MODE_ID);
    s.rate = intValue (ARP_RATE_ID);
    s.freeHz = rawValue (ARP_FREE_HZ_ID);
    s.octaves = intValue (ARP_OCTAVES_ID);
    s.gate = rawValue (ARP_GATE_ID);
    s.lengthBars = juce::jlimit (1, 16, intValue (ARP_LENGTH_ID) + 1);
    s.inputEnabled = boolValue (ARP_INPUT_ENABLED_ID);
    s.chordRowType = juce::jlimit (0, 8, intValue (ARP_CHORD_ROW_TYPE_ID));
    s.gridLength = juce::jlimit (1, 16, intValue (ARP_GRID_LENGTH_ID) + 1);
    s.steps = ArpSequenceState::buildSteps (liveGrid.loadCells());
    return s;
}

BwkTimeline::RenderInputs BrindlewickAudioProcessor::captureRenderInputs (bool forceAutoplay) const
{
    BwkTimeline::RenderInputs in;
    in.live = buildLiveSequenceState();
    in.scenes = scenes;
    in.selectedScene = currentSceneIndex;
    in.markers = markers;

    const auto held = heldNotes.copySnapshot();
    in.heldNotes = held.notes;
    in.heldVelocities = held.velocities;

    in.useHeldVelocity = intValue (GLOBAL_VELOCITY_MODE_ID) == 0;
    in.globalTranspose = transposeSemitones();
    in.ccLane = liveGrid.loadCcLane();

    const int laneNumber = std::min (intValue (ARP_CC_LANE_NUMBER_ID), 127);
    in.ccLaneNumber = laneNumber < -1 ? -2 : laneNumber;

    in.arrangerEnabled = boolValue (ARP_ARRANGER_ENABLED_ID);
    const auto forced = sceneOverride.load();
    in.sceneOverride = forced < 0 ? forced : std::min (forced, 15);
    in.root = intValue (GLOBAL_ROOT_ID) - 1;
    in.scale = intValue (GLOBAL_SCALE_ID);
    in.bpm = transport.getBpm();

    // With autoplay and no keys, the loop is rendered for the root the block
    // pipeline injects.
    const bool autoplay = forceAutoplay || (isStandaloneWrapper() ? standalonePlay.load() : boolValue (GLOBAL_AUTOPLAY_ID));
    const auto injected = autoplayNote.load();
    const bool onlyAutoplayHeld = in.heldNotes.size() == 1 && injected >= 0 && in.heldNotes[0] == injected;
    if (autoplay && in.heldNotes.empty())
    {
        const int rootIndex = intValue (GLOBAL_ROOT_ID);
        in.heldNotes = { rootIndex > 0 ? 59 + rootIndex : 60 };
        in.heldVelocities = { 100 };
    }

    // Autoplay follows the roots of the arranger's markers: each segment is
    // rendered with its own root's note, so its first step is right at once.
    in.autoplayFollowsRoot = autoplay && boolValue (ARP_TAB_ENABLED_ID) && (onlyAutoplayHeld || held.notes.empty());

    return in;
}

void BrindlewickAudioProcessor::renderTimelineIfNeeded()
{
    const std::scoped_lock lock (renderMutex);

    const auto generation = heldNotes.snapshotGeneration();
    const bool due = renderDirty.load() || generation != renderedHeldGeneration.load();
    const auto bpm = transport.getBpm();

    bool render = due;

    // Tempo-synced loops are laid out in steps and do not depend on the tempo;
    // only loops with a free-rate scene in them do.
    if (std::abs (bpm - renderedBpm) > 0.01)
    {
        const auto forced = sceneOverride.load();
        const bool forcedSceneIsFree = forced >= 0 && forced < kNumScenes && forced != currentSceneIndex && scenes[(size_t) forced].rate == kFreeRateIndex;

        if (intValue (ARP_RATE_ID) == kFreeRateIndex || forcedSceneIsFree)
            render = true;
        else if (boolValue (ARP_ARRANGER_ENABLED_ID))
            render = due || std::any_of (scenes.begin(), scenes.end(),
                                         [] (const SceneSnapshot& s) { return s.rate == kFreeRateIndex; });
    }

    if (! render)
        return;

    renderDirty = false;
    renderedHeldGeneration = generation;
    renderedBpm = bpm;

    auto inputs = captureRenderInputs (false);
    timeline.render (engine, inputs);

    if (rootPreviewEnabled.load())
    {
        inputs.heldNotes = { 60 + std::max (inputs.root, 0) };
        inputs.autoplayFollowsRoot = false;
        inputs.live.inputEnabled = true;
        previewTimeline.render (engine, inputs);
    }
}
