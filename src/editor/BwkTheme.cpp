/*
 * Defines the dark and light palettes and the tools built on them. These are the contrast ratio
 * between two colours, the list of colour pairings a palette uses with the minimum ratio each
 * should meet, the roll's note colour per octave, and the lookup from a theme index to a palette.
 * contrastChecks calls rollNote once per octave, and contrastRatio takes the two colours of any
 * such check.
 */
#include "editor/BwkTheme.h"

#include <cmath>

namespace BwkTheme
{
namespace
{
juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }
// Shared by both palettes as the text colour on lit cells.
const juce::Colour kCellText = juce::Colours::black.withAlpha (0.85f);
} // namespace

const Palette kDark {
    true,
    argb (0xFF323E44),
    argb (0xFF202036),
    argb (0xFF404060),
    argb (0xFF555577),
    argb (0xFF3A3A5C),
    argb (0xFF2A2A44),
    kCellText,
    argb (0xFF00D4FF),
    argb (0xFFC8C8D8),
    argb (0xFF7ED957),
    argb (0xFFB87BFF),
    argb (0xFFFFD84A),
    argb (0xFF4F9BFF),
    argb (0xFFFF8C4A),
    juce::Colours::black,
    argb (0xFFE8E8E8),
    argb (0xFFA8A8A8),
    argb (0xFF4F9BFF),
};

// The lit colours of the light set are darker than the dark set's, so that a lit
// cell stands out from an empty one and black text still reads on it.
const Palette kLight {
    false,
    argb (0xFFFFFFFF),
    argb (0xFFFFFFFF),
    argb (0xFFA8B8D4),
    argb (0xFF7090B8),
    argb (0xFFFFFFFF),
    argb (0xFFE6ECF5),
    kCellText,
    argb (0xFF2070D0),
    argb (0xFF1F3A5C),
    argb (0xFF518E36),
    argb (0xFF9B67D7),
    argb (0xFF967E28),
    argb (0xFF4081D5),
    argb (0xFFC16836),
    juce::Colours::white,
    juce::Colours::black,
    argb (0xFF555555),
    argb (0xFF4081D5),
};


// Relative luminance and contrast ratio as WCAG defines them. Each sRGB channel is linearised and
// weighted, and the lighter luminance plus 0.05 is divided by the darker plus 0.05. That gives 1
// for equal colours and 21 for white on black.
double contrastRatio (juce::Colour foreground, juce::Colour background)
{
    const auto linear = [] (juce::uint8 channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&] (juce::Colour c) {
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    // The background is made opaque and the foreground composited over it, so a translucent
    // foreground is judged as it appears.
    const auto opaque = background.withAlpha (1.0f);
    const double a = luminance (opaque.overlaidWith (foreground)), b = luminance (opaque);
    // Using max and min gives the same ratio whichever colour is lighter.
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}

std::vector<ContrastCheck> contrastChecks (const Palette& t)
{
    // 4.5 for text and 3.0 for controls and marks, the WCAG AA minimums.
    constexpr double text = 4.5, control = 3.0;
    // Secondary text is checked at the alpha it is drawn with.
    const auto secondary = t.text.withAlpha (kSecondaryTextAlpha);
    std::vector<ContrastCheck> checks {
        { "text on the window", t.text, t.background, text },
        { "text on a panel", t.text, t.panel, text },
        { "text on a button or box", t.text, t.control, text },
        { "text in a text field or empty cell", t.text, t.cellOff, text },
        { "secondary text on a panel", secondary, t.panel, text },
        { "chord display", t.accent, t.panel, text },
        { "text on the accent", t.accentText, t.accent, text },
        { "text on a lit cell (step)", t.cellText, t.stepRow, text },
        { "text on a lit cell (chord)", t.cellText, t.chordRow, text },
        { "text on a lit cell (root)", t.cellText, t.rootRow, text },
        { "text on a lit cell (degree)", t.cellText, t.degreeRow, text },
        { "marker number on its tag", t.cellText, t.marker.withAlpha (0.85f), text },
        { "front tab mark", t.accent, t.panel, control },
        { "knob dot on the knob", t.accent, t.control, control },
        { "toggle on against the panel", t.accent, t.panel, control },
        { "lit step cell against an empty one", t.stepRow, t.cellOff, control },
        { "lit chord cell against an empty one", t.chordRow, t.cellOff, control },
        { "lit root cell against an empty one", t.rootRow, t.cellOff, control },
        { "lit degree cell against an empty one", t.degreeRow, t.cellOff, control },
        { "lane value against an empty cell", t.laneBar, t.cellOff, control },
        { "active scene against the panel", t.accent, t.panel, control },
        { "bass root note in the roll", t.bassRoot, t.panel, control },
        { "bass note in the roll", t.bassOther, t.panel, control },
        { "marker tag on the panel", t.marker, t.panel, control },
    };
    // Adds one roll note check per octave, each against the panel.
    for (int octave = 0; octave < kRollOctaves; ++octave)
        checks.push_back ({ "roll note", rollNote (t, octave), t.panel, control });
    return checks;
}

juce::Colour rollNote (const Palette& t, int octave)
{
    // Low to high: darker to lighter in the dark set, the other way round in the light.
    static constexpr juce::uint32 dark[kRollOctaves] { 0xFF5A80CC, 0xFF6A8ED4, 0xFF7C9EDC, 0xFF96B8EA, 0xFFB0CEF4, 0xFFCCE2FA, 0xFFE6F2FF };
    static constexpr juce::uint32 light[kRollOctaves] { 0xFF1E3F80, 0xFF24498F, 0xFF2A549E, 0xFF305EAD, 0xFF3669BC, 0xFF3C74CA, 0xFF4280D6 };
    // Octaves outside the table clamp to the nearest end.
    return juce::Colour ((t.dark ? dark : light)[juce::jlimit (0, kRollOctaves - 1, octave)]);
}

const Palette& paletteForThemeIndex (int themeIndex) noexcept
{
    // Only index 1 gives the dark set; 0, negative and any other index give the light set.
    return themeIndex == 1 ? kDark : kLight;
}
} // namespace BwkTheme
