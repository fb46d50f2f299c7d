#pragma once

#include "editor/TabPage.h"

class ArpTab : public TabPage
{
public:
    using TabPage::TabPage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpTab)
};
