#include "processor/PluginProcessor.h"

ArpSequenceState BrindlewickAudioProcessor::buildLiveSequenceState() const noexcept
{
    // The live scene as the engine reads any scene, with the loop and step lengths
    // every scene shares.
    ArpSequenceState shared;
    shared.lengthBars = juce::jlimit (1, 16, intValue (Id::arpLength) + 1);
    shared.gridLength = juce::jlimit (1, kGridSteps, intValue (Id::arpGridLength) + 1);
    return BwkTimeline::sceneToSequenceState (captureLiveAsSnapshot(), shared);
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

    fillLiveRenderInputs (in, forceAutoplay, transport.getBpm(), held.notes.empty());
    return in;
}

void BrindlewickAudioProcessor::fillLiveRenderInputs (BwkTimeline::RenderInputs& in, bool forceAutoplay, double bpm,
                                                      bool noKeys) const noexcept
{
    in.useHeldVelocity = intValue (Id::velocityMode) == 0;
    in.globalTranspose = transposeSemitones();
    in.ccLane = liveGrid.loadCcLane();

    in.ccLaneNumber = std::clamp (intValue (Id::arpCcLaneNumber), BwkVocab::kLaneRatchet, 127);
    in.chanceSeed = chanceSeed.load (std::memory_order_relaxed);

    in.arrangerEnabled = boolValue (Id::arpArrangerEnabled);
    const auto forced = sceneOverride.load();
    in.sceneOverride = forced < 0 ? forced : std::min (forced, kNumScenes - 1);
    in.root = intValue (Id::root) - 1;
    in.scale = intValue (Id::scale);
    in.bpm = bpm;

    // With autoplay and no keys, the loop is rendered for the root the block
    // pipeline injects. (The lists are reserved: this allocates nothing there.)
    const bool autoplay = forceAutoplay || (isStandaloneWrapper() ? standalonePlay.load() : boolValue (Id::autoplay));
    const auto injected = autoplayNote.load();
    const bool onlyAutoplayHeld = in.heldNotes.size() == 1 && injected >= 0 && in.heldNotes[0] == injected;
    if (autoplay && in.heldNotes.empty())
    {
        const int rootIndex = intValue (Id::root);
        in.heldNotes.assign (1, rootIndex > 0 ? 59 + rootIndex : 60);
        in.heldVelocities.assign (1, 100);
    }

    // Autoplay follows the roots of the arranger's markers: each segment is
    // rendered with its own root's note, so its first step is right at once.
    in.autoplayFollowsRoot = autoplay && boolValue (Id::arpEnabled) && (onlyAutoplayHeld || noKeys);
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

        if (intValue (Id::arpRate) == kFreeRateIndex || forcedSceneIsFree)
            render = true;
        else if (boolValue (Id::arpArrangerEnabled))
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
