#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The two colour sets every view draws with. Each editor owns the one it shows (its
// look and feel holds it); nothing paints from a process-wide setting, so two
// instances in different themes each paint in their own.
namespace BwkTheme
{
struct Palette
{
    bool dark;
    juce::Colour background; // window fill, tab pages, header and footer strips
    juce::Colour panel; // rounded panels, popup menus, the front tab, dialogs
    juce::Colour panelBorder; // panel outlines; tab outline in the light set
    juce::Colour outline; // buttons, combo boxes, knob ring; tab outline in the dark set
    juce::Colour control; // button and combo fill, knob body, unselected tabs
    juce::Colour cellOff; // empty cells, idle scene buttons, text fields
    juce::Colour cellText; // text on lit cells
    juce::Colour accent; // highlights, knob dot, chord display, playhead
    juce::Colour text; // all text
    juce::Colour stepRow;
    juce::Colour chordRow;
    juce::Colour rootRow;
    juce::Colour marker;
    juce::Colour degreeRow;
    juce::Colour accentText; // text on the accent: the active scene, a lit button
    juce::Colour bassRoot, bassOther; // the bass notes in the arranger's roll
    juce::Colour laneBar; // the modulation lane's values
};

// Secondary text (row labels, bar numbers), and the arranger roll's markers
// while the arranger is off (they do nothing then): how strongly they are drawn.
inline constexpr float kSecondaryTextAlpha = 0.75f;
inline constexpr float kDimmedMarkerOpacity = 0.35f;

// The arranger roll's notes by octave (0 lowest).
inline constexpr int kRollOctaves = 7;
juce::Colour rollNote (const Palette&, int octave);

// The contrast of every text and every control state against what it sits on,
// with the minimum each must reach (4.5:1 text, 3:1 controls), so both palettes
// can be checked. Each colour is composed as the views draw it.
struct ContrastCheck
{
    const char* what;
    juce::Colour foreground, background;
    double minimum;
};
std::vector<ContrastCheck> contrastChecks (const Palette&);

// The contrast ratio of two colours; a translucent foreground is first composed
// over the background.
double contrastRatio (juce::Colour foreground, juce::Colour background);

extern const Palette kDark;
extern const Palette kLight;

// The set the `theme` parameter's index names: 1 is dark, anything else light.
const Palette& paletteForThemeIndex (int themeIndex) noexcept;

// The set a component paints with: its look and feel's, or kDark for a component
// outside any editor.
const Palette& of (const juce::Component& component) noexcept;
} // namespace BwkTheme
