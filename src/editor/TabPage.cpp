#include "editor/TabPage.h"

#include "editor/BwkTheme.h"

void TabPage::paint (juce::Graphics& g) { g.fillAll (BwkTheme::of (*this).background); }
