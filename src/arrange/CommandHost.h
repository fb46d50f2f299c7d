#pragma once

#include "model/ArpMarkers.h"
#include "model/LiveSceneData.h"
#include "model/SceneData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// What the arrangement and pattern commands need from the plug-in: its parameters,
// live grid, markers and the scene operations that keep the scene store in step.
// The commands are compiled into the arrange library, which links without the
// processor, so they reach it through this interface; ProcessorCommands.h binds it
// to BrindlewickAudioProcessor.
namespace BwkCommands
{

// One line for the feedback bar: the message and the key of its help text.
using Feedback = std::function<void (const juce::String& message, const juce::String& helpKey)>;

// Called after a command has changed the markers, so the views can rebuild.
using MarkersChanged = std::function<void()>;

inline void report (const Feedback& feedback, const juce::String& message, const juce::String& helpKey)
{
    if (feedback)
        feedback (message, helpKey);
}

class Host
{
public:
    virtual ~Host() = default;

    virtual juce::AudioProcessorValueTreeState& parameters() = 0;
    virtual LiveSceneData& liveGrid() = 0;
    virtual BwkMarkers::MarkerCollection& markers() = 0;
    virtual int currentSceneIndex() const = 0;
    virtual int currentScaleDegreeCount() const = 0;

    virtual SceneSnapshot captureLiveAsSnapshot() const = 0;
    virtual void applySnapshotToLive (const SceneSnapshot& snapshot) = 0;
    virtual void seedRandomizedScenes (const std::vector<SceneSnapshot>& list) = 0;
    // Draws from the caller's generator, so a seed reproduces the whole command.
    virtual void deriveSceneVariation (int source, int target, juce::Random& random) = 0;

    virtual void setRenderDirty() = 0;
    virtual void setFeedbackQuietUntil (juce::uint32 millisecondCounter) = 0;
    virtual void setFollowScene (bool follow) = 0;

    // Read and clear the requests the audio thread raises on a rising edge of the
    // two trigger parameters.
    virtual bool takeRandomizeRequest() = 0;
    virtual bool takeMutateRequest() = 0;

    //==========================================================================
    // Parameter access. Reads take the raw value (choice indexes and ints
    // truncated, bools above 0.5); writes go through the parameter object with a
    // typed value as one gesture, which notifies the host and every listener.
    // Unknown IDs read 0 and ignore writes.

    float raw (const char* id);
    int index (const char* id) { return (int) raw (id); }
    bool isOn (const char* id) { return raw (id) > 0.5f; }

    void setChoice (const char* id, int index);
    void setInt (const char* id, int value);
    void setBool (const char* id, bool value);
    void setFloat (const char* id, float value);

    // Number of labels of a choice parameter (0 for other kinds).
    int numChoices (const char* id);

    // Range of an int parameter (empty for other kinds).
    juce::Range<int> intRange (const char* id);

    // Range of a float parameter (0..1 for other kinds).
    juce::NormalisableRange<float> floatRange (const char* id);
};

} // namespace BwkCommands
