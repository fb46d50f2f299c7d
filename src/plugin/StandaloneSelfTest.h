#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
class StandaloneFilterWindow;
}
class MidiOnlyClock;

// Drives the running application as a user would and reports on stdout:
// Play on, two seconds of arpeggio, the tempo stepped once on the Settings page,
// a screenshot, Play off, then `finish` with 0 (the arpeggio went out) or 1.
class StandaloneSelfTest : private juce::Timer
{
public:
    StandaloneSelfTest (juce::StandaloneFilterWindow&, MidiOnlyClock&, const juce::String& folder,
                        std::function<void (int)> finish);
    ~StandaloneSelfTest() override { stopTimer(); }

private:
    void timerCallback() override;

    juce::StandaloneFilterWindow& window;
    MidiOnlyClock& clock;
    juce::File folder;
    std::function<void (int)> finish;
    int step = 0;
    int notesAtPlay = 0;
};
