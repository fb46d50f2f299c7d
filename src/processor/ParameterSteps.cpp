/*
 * Brackets each gesture on a musical parameter with a begin and end on the undo history. The
 * constructor listens to every musical parameter the tree has, and activeParameter holds the index
 * whose gesture opened the current step, or -1 when none is open.
 */
#include "processor/ParameterSteps.h"

#include "processor/PluginProcessor.h"

namespace BwkUndo
{
ParameterSteps::ParameterSteps (BrindlewickAudioProcessor& processor, History& h)
    : history (h)
{
    for (const auto* id : musicalParameterIds())
        if (auto* parameter = processor.parameters.getParameter (id))
        {
            parameter->addListener (this);
            watched.push_back (parameter);
        }
}

ParameterSteps::~ParameterSteps()
{
    // A gesture still open at destruction has its step ended here.
    if (activeParameter >= 0)
        history.end();
    for (auto* parameter : watched)
        parameter->removeListener (this);
}

void ParameterSteps::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (gestureIsStarting)
    {
        // One step at a time: a second gesture, or one while the history is busy, opens nothing.
        if (activeParameter >= 0 || history.isBusy())
            return;

        for (auto* parameter : watched)
            if (parameter->getParameterIndex() == parameterIndex)
            {
                activeParameter = parameterIndex;
                // Wheel turns and arrow keys on one control join until the next click.
                history.begin ("Change " + parameter->getName (64), History::Joining::withinGesture);
                return;
            }
        return;
    }

    // An end for any other parameter, or with none active, is ignored.
    if (parameterIndex == activeParameter)
    {
        activeParameter = -1;
        history.end();
    }
}
} // namespace BwkUndo
