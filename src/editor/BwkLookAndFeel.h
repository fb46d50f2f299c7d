#pragma once

#include "editor/BwkTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Brindlewick's drawing and font rules on top of JUCE's V4 look. Colours come
// from the palette it holds (the editor's theme) and from the colour IDs the editor's
// applyTheme() sets. Three component properties steer it:
//   "showArrow" (combo box): draw a chevron and give the text 20 px less;
//   "scrollToSelected" (combo box): open the popup with the selected item visible;
//   "dangerMode" (rotary slider): draw ring and dot in red.
class BwkLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float kFontHeight = 15.0f;
    static constexpr juce::uint32 kDangerRedArgb = 0xFFE04848;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool mouseOver, bool mouseDown) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    // The rectangle a tab button of the segmented tab bar fills (local coordinates).
    static juce::Rectangle<float> tabShapeBounds (juce::Rectangle<float> local, int index, int numTabs) noexcept;

    // The palette this look and feel draws with; kDark until set.
    const BwkTheme::Palette& palette() const noexcept { return *current; }

    // Takes the palette and installs the stock scheme and the colour IDs for it.
    void applyPalette (const BwkTheme::Palette& palette);

private:
    const BwkTheme::Palette* current = &BwkTheme::kDark;
};
