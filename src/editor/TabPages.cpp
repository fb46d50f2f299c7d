/*
 * Builds the three pages in tab order, Arp, Arranger and Settings, each made for the same
 * processor and editor and owned by its spec.
 */
#include "editor/TabPages.h"

#include "editor/ArpTab.h"
#include "editor/ArrangerTab.h"
#include "editor/SettingsTab.h"

std::vector<TabPageSpec> createTabPages (BrindlewickAudioProcessor& processor, BrindlewickAudioProcessorEditor& editor)
{
    std::vector<TabPageSpec> pages;
    pages.push_back ({ "Arp", std::make_unique<ArpTab> (processor, editor) });
    pages.push_back ({ "Arranger", std::make_unique<ArrangerTab> (processor, editor) });
    pages.push_back ({ "Settings", std::make_unique<SettingsTab> (processor, editor) });
    return pages;
}
