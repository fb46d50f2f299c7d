/*
 * Keeps, for each parameter index, a count of open user gestures and a flag for one that has just
 * ended, so byUser can tell changes made by the user from other changes. Ending a gesture sets the
 * flag and schedules an async update that clears every flag, so a value change that arrives just
 * after the gesture ends still counts as the user's.
 */
#include "editor/UserChanges.h"

UserChanges::UserChanges (juce::AudioProcessor& p)
    : processor (p)
    , gestures (std::make_unique<Gestures[]> ((size_t) p.getParameters().size()))
    , count (p.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

UserChanges::~UserChanges()
{
    cancelPendingUpdate();
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void UserChanges::parameterGestureChanged (int index, bool starting)
{
    if (index < 0 || index >= count)
        return;
    auto& g = gestures[(size_t) index];
    if (starting)
    {
        ++g.underWay;
        return;
    }
    // An end without a matching start does not drive the count below zero.
    if (--g.underWay < 0)
        g.underWay = 0;
    g.justEnded = true;
    triggerAsyncUpdate();
}

void UserChanges::handleAsyncUpdate()
{
    for (int i = 0; i < count; ++i)
        gestures[(size_t) i].justEnded = false;
}

bool UserChanges::byUser (const juce::String& parameterId) const
{
    const auto& list = processor.getParameters();
    for (int i = 0; i < list.size() && i < count; ++i)
    {
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (list[i]);
        if (hosted == nullptr || hosted->getParameterID() != parameterId)
            continue;
        const auto& g = gestures[(size_t) i];
        // True while a gesture is open, and after it ends until the next async update.
        return g.underWay.load() > 0 || g.justEnded.load();
    }
    // Not a parameter of ours: nothing the host can change.
    return true;
}
