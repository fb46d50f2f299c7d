#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// Tells a change the user made from one the host made. Every control of the
// window changes its parameter inside a gesture (a drag, or a click or menu pick
// as a whole gesture); the host's automation arrives without one. So a change is
// the user's while a gesture on its parameter is under way, or later in the same
// message (a menu pick or a click is announced after its gesture has ended).
class UserChanges final : private juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    explicit UserChanges (juce::AudioProcessor&);
    ~UserChanges() override;

    // Whether the latest change of this parameter came from the user. Message thread.
    bool byUser (const juce::String& parameterId) const;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override; // the message that ended a gesture is over

    struct Gestures
    {
        std::atomic<int> underWay { 0 };
        std::atomic<bool> justEnded { false };
    };

    juce::AudioProcessor& processor;
    std::unique_ptr<Gestures[]> gestures;
    int count = 0;
};
