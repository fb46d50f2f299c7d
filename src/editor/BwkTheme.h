#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
};

extern const Palette kDark;
extern const Palette kLight;

// The set the `theme` parameter's index names: 1 is dark, anything else light.
const Palette& paletteForThemeIndex (int themeIndex) noexcept;

// The set a component paints with: its look and feel's, or kDark for a component
// outside any editor.
const Palette& of (const juce::Component& component) noexcept;
} // namespace BwkTheme
