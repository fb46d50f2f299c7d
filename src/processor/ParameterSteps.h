#pragma once

#include "processor/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class BrindlewickAudioProcessor;

namespace BwkUndo
{
// Turns each gesture on a musical parameter into an undo step named after it
// ("Change Root"): a knob drag, a menu choice, a toggle. Only gestures begun on
// the message thread while the history is idle count, so the commands' own
// parameter writes stay inside their step, and host automation (which has no
// gesture of ours) never makes one. The editor keeps one while it is open.
class ParameterSteps final : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterSteps (BrindlewickAudioProcessor& processor, History& history);
    ~ParameterSteps() override;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    History& history;
    std::vector<juce::AudioProcessorParameter*> watched;
    int activeParameter = -1;

    JUCE_DECLARE_NON_COPYABLE (ParameterSteps)
};
} // namespace BwkUndo
