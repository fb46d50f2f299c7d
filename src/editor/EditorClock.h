#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Where the editor reads time and schedules delayed work. The editor uses the
// system clock; tests install a clock they advance by hand.
class EditorClock
{
public:
    virtual ~EditorClock() = default;

    // Wall-clock milliseconds (feedback expiry).
    virtual juce::int64 wallMs() = 0;

    // The millisecond counter the processor's quiet deadline is measured on.
    virtual juce::uint32 counterMs() = 0;

    // Runs fn on the message thread after the delay.
    virtual void callAfterDelay (int milliseconds, std::function<void()> fn) = 0;

    static EditorClock& system();
};
