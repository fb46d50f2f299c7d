#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrindlewickAudioProcessor;
class BrindlewickAudioProcessorEditor;

// One page of the main view's tab bar. Pages read and change the processor
// through its headless operations and report through the editor's services.
class TabPage : public juce::Component
{
public:
    // A page takes the editor's look and feel (and with it the editor's palette) at
    // once: the tab bar holds only the page in front, so the others have no parent
    // to find it through when they are themed.
    TabPage (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e);
    ~TabPage() override;

    // Refreshes colours cached in colour IDs; the editor cascades theme changes here.
    virtual void applyTheme() { repaint(); }

    void paint (juce::Graphics&) override;

protected:
    BrindlewickAudioProcessor& processor;
    BrindlewickAudioProcessorEditor& editor;
};
