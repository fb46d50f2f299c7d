#pragma once

#include "editor/TabPage.h"

class SettingsTab : public TabPage
{
public:
    using TabPage::TabPage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};
