#pragma once

#include "editor/TabPage.h"

#include <memory>
#include <vector>

// The main view's pages, in tab order, created in one place.
struct TabPageSpec
{
    const char* name;
    std::unique_ptr<TabPage> page;
};

std::vector<TabPageSpec> createTabPages (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
