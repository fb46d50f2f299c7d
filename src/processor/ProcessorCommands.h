/*
 * Lets the processor serve as a BwkCommands::Host and gives each arrangement and pattern command
 * an overload that takes the processor directly. Each overload builds a ProcessorHost on the stack
 * around the processor and forwards its arguments to the Host-taking function of the same name.
 * The host exists only for that one call. ProcessorHost keeps no state of its own: every getter
 * and setter reaches straight into the processor's members, so a command's changes land in the
 * live state at once.
 */
#pragma once

#include "arrange/ArrangementGenerators.h"
#include "arrange/CommandHost.h"
#include "arrange/PatternOperations.h"
#include "processor/PluginProcessor.h"

// The arrangement and pattern commands on the processor itself. Header-only on
// purpose: the arrange library links without the processor, so the binding is
// compiled where it is used (editor, tools, processor tests).
namespace BwkCommands
{

// Holds only a reference, so the processor must outlive it; the forwarding functions below
// guarantee this by keeping it local to one call.
class ProcessorHost final : public Host
{
public:
    explicit ProcessorHost (BrindlewickAudioProcessor& p) noexcept
        : processor (p)
    {}

    // These three return references to the processor's own members, so commands edit the live
    // parameters, grid and markers in place rather than working on copies.
    juce::AudioProcessorValueTreeState& parameters() override { return processor.parameters; }
    LiveSceneData& liveGrid() override { return processor.liveGrid; }
    BwkMarkers::MarkerCollection& markers() override { return processor.markers; }
    int currentSceneIndex() const override { return processor.currentSceneIndex; }
    int currentScaleDegreeCount() const override { return processor.currentScaleDegreeCount(); }

    SceneSnapshot captureLiveAsSnapshot() const override { return processor.captureLiveAsSnapshot(); }
    void applySnapshotToLive (const SceneSnapshot& s) override { processor.applySnapshotToLive (s); }
    void seedRandomizedScenes (const std::vector<SceneSnapshot>& list) override { processor.seedRandomizedScenes (list); }
    void deriveSceneVariation (int source, int target, juce::Random& random) override { processor.deriveSceneVariation (source, target, random); }

    // renderTimelineIfNeeded checks this flag and renders again on its next call.
    void setRenderDirty() override { processor.renderDirty = true; }
    // The value is an absolute reading of the millisecond counter, as in applyPresetState, which
    // sets it to the current count plus 200.
    void setFeedbackQuietUntil (juce::uint32 ms) override { processor.feedbackQuietUntilMs = ms; }
    void setFollowScene (bool follow) override { processor.followScene = follow; }

    // exchange reads and clears the flag in one atomic step, so a request raised from another
    // thread is taken exactly once, even if two callers race.
    bool takeRandomizeRequest() override { return processor.randomizeRequested.exchange (false); }
    bool takeMutateRequest() override { return processor.mutateRequested.exchange (false); }

private:
    BrindlewickAudioProcessor& processor;
};

} // namespace BwkCommands

namespace BwkArrangement
{

// The inner call resolves to the Host overload because its first argument is a ProcessorHost, not
// a processor, so it does not recurse into this function.
inline void randomizeMarkers (BrindlewickAudioProcessor& processor, RandomizeMode mode, int lengthBars,
                              juce::Random& random, const BwkCommands::Feedback& feedback = {},
                              const BwkCommands::MarkersChanged& markersChanged = {})
{
    BwkCommands::ProcessorHost host (processor);
    randomizeMarkers (host, mode, lengthBars, random, feedback, markersChanged);
}

// Returns the Host version's result unchanged.
inline bool mutateArrangement (BrindlewickAudioProcessor& processor, RandomizeMode mode, int lengthBars,
                               juce::Random& random, const BwkCommands::Feedback& feedback = {},
                               const BwkCommands::MarkersChanged& markersChanged = {})
{
    BwkCommands::ProcessorHost host (processor);
    return mutateArrangement (host, mode, lengthBars, random, feedback, markersChanged);
}

} // namespace BwkArrangement

namespace BwkPattern
{

inline void randomizePattern (BrindlewickAudioProcessor& processor, juce::Random& random,
                              const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    randomizePattern (host, random, feedback);
}

inline void mutatePattern (BrindlewickAudioProcessor& processor, juce::Random& random,
                           const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    mutatePattern (host, random, feedback);
}

inline void clearGrid (BrindlewickAudioProcessor& processor, const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    clearGrid (host, feedback);
}

// The follow flag is forwarded as it is; this overload makes no choice of its own.
inline void copyPattern (BrindlewickAudioProcessor& processor, PatternClipboard& clipboard, bool follow,
                         const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    copyPattern (host, clipboard, follow, feedback);
}

inline bool pastePattern (BrindlewickAudioProcessor& processor, const PatternClipboard& clipboard,
                          const SetFollow& setFollow = {}, const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    return pastePattern (host, clipboard, setFollow, feedback);
}

inline void shiftPattern (BrindlewickAudioProcessor& processor, int delta, const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    shiftPattern (host, delta, feedback);
}

inline void reversePattern (BrindlewickAudioProcessor& processor, const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    reversePattern (host, feedback);
}

// Returns whatever the Host version reports; the host, with its request flags, lives only for this
// call.
inline bool serviceTriggerRequests (BrindlewickAudioProcessor& processor, juce::Random& random,
                                    const BwkCommands::Feedback& feedback = {})
{
    BwkCommands::ProcessorHost host (processor);
    return serviceTriggerRequests (host, random, feedback);
}

} // namespace BwkPattern
