// Every text and every control state of both colour sets reads against what it
// sits on: 4.5:1 for text, 3:1 for a control's state. The ratios are printed,
// so a change of colour shows what it does.
#include "editor/BwkTheme.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
TEST (Contrast, TheRatioIsTheStandardOne)
{
    EXPECT_NEAR (BwkTheme::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1e-9);
    EXPECT_NEAR (BwkTheme::contrastRatio (juce::Colours::white, juce::Colours::white), 1.0, 1e-9);
    // #777777 on white is the well-known borderline case, about 4.48:1.
    EXPECT_NEAR (BwkTheme::contrastRatio (juce::Colour (0xFF777777), juce::Colours::white), 4.48, 0.01);
    // Translucent black at half strength over white is a mid grey.
    EXPECT_NEAR (BwkTheme::contrastRatio (juce::Colours::black.withAlpha (0.5f), juce::Colours::white),
                 BwkTheme::contrastRatio (juce::Colour (0xFF808080), juce::Colours::white), 0.15);
}

TEST (Contrast, EveryTextAndControlStateReadsInBothThemes)
{
    for (const auto* palette : { &BwkTheme::kDark, &BwkTheme::kLight })
    {
        const auto name = palette->dark ? "dark" : "light";
        for (const auto& check : BwkTheme::contrastChecks (*palette))
        {
            const double ratio = BwkTheme::contrastRatio (check.foreground, check.background);
            std::cout << name << ": " << check.what << " " << juce::String (ratio, 2) << ":1" << std::endl;
            EXPECT_GE (ratio, check.minimum) << name << ": " << check.what;
        }
    }
}

// The two colour sets keep their characters: a dark set on a dark window, a
// light set on a light one, with the same accent family.
TEST (Contrast, ThePalettesKeepTheirCharacter)
{
    EXPECT_LT (BwkTheme::kDark.background.getPerceivedBrightness(), 0.35f);
    EXPECT_GT (BwkTheme::kLight.background.getPerceivedBrightness(), 0.9f);
    EXPECT_NEAR (BwkTheme::kDark.accent.getHue(), BwkTheme::kLight.accent.getHue(), 0.08f);
}
} // namespace
