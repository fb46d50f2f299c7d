#include "processor/PluginProcessor.h"

// The loop that plays, rendered on the audio thread. The message side publishes what
// only it may read (scenes, selection, markers) with every change, and gives the
// renderer storage big enough for any chord the loop can meet; the audio thread
// renders at the start of a block whenever anything the loop depends on changed, so
// a change is heard from the first step after it arrives, whether or not the message
// thread runs.

namespace
{
using Capacity = BwkTimeline::Capacity;

// The most notes the renderer is ever handed (the held-notes snapshot's size),
// spread over the middle of the keyboard: every chord the loop can meet fits in
// what its render needs.
constexpr int kProbeNotes = 32;
constexpr int kProbeLowest = 36;

Capacity atLeast (const Capacity& a, const Capacity& b) noexcept
{
    return { std::max (a.events, b.events), std::max (a.ccEvents, b.ccEvents), std::max (a.segments, b.segments) };
}

// Room for the loop the probe rendered, with some to spare.
Capacity withHeadroom (const Capacity& used) noexcept
{
    return { used.events + used.events / 4 + 64, used.ccEvents + used.ccEvents / 4 + 32, used.segments + 4 };
}
} // namespace

// (A member rather than a thread_local: a plug-in's thread_local may be allocated on
// its first use in a thread, which here would be the audio thread.)
BrindlewickAudioProcessor::ScopedBlock::ScopedBlock (BrindlewickAudioProcessor& p) noexcept : processor (p)
{
    processor.blockThread.store (std::this_thread::get_id());
}

BrindlewickAudioProcessor::ScopedBlock::~ScopedBlock() { processor.blockThread.store (std::thread::id()); }

void BrindlewickAudioProcessor::renderRequested()
{
    // A change made on the audio thread (a held note, host automation) needs no
    // publish: the renderer there reads the parameters, grid and notes itself.
    if (blockThread.load() == std::this_thread::get_id())
        return;
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        return;
    publishRenderSource();
}

void BrindlewickAudioProcessor::publishRenderSource()
{
    const std::scoped_lock lock (sourceMutex);
    renderSource.publish ([this] (RenderSource& source) {
        source.scenes = scenes;
        source.selectedScene = currentSceneIndex;
        source.markers = markers;
        source.revision = ++sourceRevision;
    });
    providePlayCapacity (playRenderOverflowed.exchange (false));
}

void BrindlewickAudioProcessor::providePlayCapacity (bool grow)
{
    if (auto* old = retiredPlayTimeline.exchange (nullptr))
        delete old;

    // What the loop needs with the biggest chord it can meet.
    auto inputs = captureRenderInputs (false);
    inputs.heldNotes.clear();
    inputs.heldVelocities.clear();
    for (int i = 0; i < kProbeNotes; ++i)
    {
        inputs.heldNotes.push_back (kProbeLowest + i);
        inputs.heldVelocities.push_back (100);
    }
    inputs.autoplayFollowsRoot = false;

    BwkTimeline::Timeline probe;
    probe.render (engine, inputs);
    auto wanted = withHeadroom (probe.getPublished() != nullptr ? probe.getPublished()->size() : Capacity {});

    // A render on the audio thread that did not fit (automation made the loop
    // longer or denser than the probe saw): double what there is.
    if (grow)
        wanted = atLeast (wanted, { providedCapacity.events * 2, providedCapacity.ccEvents * 2, providedCapacity.segments * 2 });

    if (providedCapacity.covers (wanted))
        return;

    wanted = atLeast (wanted, providedCapacity);
    delete nextPlayTimeline.exchange (nullptr); // not taken yet: the new one replaces it
    nextPlayTimeline.store (new BwkTimeline::Timeline (wanted));
    providedCapacity = wanted;
}

bool BrindlewickAudioProcessor::tempoMovedAFreeRateLoop (const RenderSource* source) const noexcept
{
    if (std::abs (block.bpm - playBpm) <= 0.01)
        return false;

    // Free-rate loops are laid out in time and follow the tempo; tempo-synced ones
    // are laid out in steps and do not.
    if (liveState.rate == kFreeRateIndex)
        return true;
    if (source == nullptr)
        return false;
    const auto forced = sceneOverride.load();
    if (forced >= 0 && forced < kNumScenes && forced != source->selectedScene && source->scenes[(size_t) forced].rate == kFreeRateIndex)
        return true;
    if (boolValue (Id::arpArrangerEnabled))
        for (const auto& scene : source->scenes)
            if (scene.rate == kFreeRateIndex)
                return true;
    return false;
}

void BrindlewickAudioProcessor::renderForPlayback() noexcept
{
    // Bigger storage from the message side is taken here, and the old handed back.
    bool fresh = false;
    if (retiredPlayTimeline.load() == nullptr)
    {
        if (auto* bigger = nextPlayTimeline.exchange (nullptr))
        {
            retiredPlayTimeline.store (playTimeline);
            playTimeline = bigger;
            fresh = true;
        }
    }

    const auto* source = renderSource.take();
    const bool autoplay = isStandaloneWrapper() ? standalonePlay.load() : boolValue (Id::autoplay);
    const PlayRenderKey key { source != nullptr ? source->revision : 0u,
                              listenedRevision.load (std::memory_order_acquire),
                              liveGrid.revision(),
                              heldNotes.snapshotGeneration(),
                              sceneOverride.load(),
                              autoplayNote.load(),
                              autoplay };

    if (playRendered && ! fresh && key == playKey && ! tempoMovedAFreeRateLoop (source))
        return;

    auto& in = playInputs;
    in.live = liveState;
    if (source != nullptr)
    {
        in.scenes = source->scenes;
        in.selectedScene = source->selectedScene;
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        {
            const auto& from = source->markers[slot];
            auto& to = in.markers[slot];
            to.active = from.active;
            to.stepPos = from.stepPos;
            const auto count = std::min (from.actions.size(), to.actions.capacity());
            to.actions.assign (from.actions.begin(), from.actions.begin() + (std::ptrdiff_t) count);
        }
    }
    heldNotes.copyHeld (in.heldNotes, in.heldVelocities);
    fillLiveRenderInputs (in, false, block.bpm, in.heldNotes.empty());

    if (playTimeline->render (engine, in))
    {
        playKey = key;
        playBpm = block.bpm;
        playRendered = true;
    }
    else
    {
        // Too big for the storage at hand: the last loop plays on, and the message
        // side provides more at its next chance.
        playRenderOverflowed = true;
    }

    blockBuffer = playTimeline->acquireForAudio();
}
