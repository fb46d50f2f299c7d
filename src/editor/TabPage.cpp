/*
 * Base page: keeps the processor and editor, uses the editor's look and feel while it lives, and
 * fills itself with the theme's background.
 */
#include "editor/TabPage.h"

#include "editor/BwkTheme.h"
#include "editor/PluginEditor.h"

TabPage::TabPage (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : processor (p)
    , editor (e)
{
    setLookAndFeel (&editor.getBwkLookAndFeel());
}

TabPage::~TabPage() { setLookAndFeel (nullptr); }

void TabPage::paint (juce::Graphics& g) { g.fillAll (BwkTheme::of (*this).background); }
