// The two colour sets and the drawing rules of the look and feel.
#include "editor/ArpTab.h"
#include "editor/BwkLookAndFeel.h"
#include "editor/EditorHarness.h"
#include "editor/BwkTheme.h"
#include "editor/JuceCompat.h"

#include <gtest/gtest.h>

namespace
{
// Counts the pixels of an image within a small distance of a colour.
int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance = 24)
{
    // Only pixels with alpha above 200 count, and each of red, green and blue must differ from the
    // target by less than the tolerance. With the default of 24, a channel 23 away still matches
    // and one 24 away does not.
    int count = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getAlpha() > 200 && std::abs (c.getRed() - colour.getRed()) < tolerance && std::abs (c.getGreen() - colour.getGreen()) < tolerance && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
                ++count;
        }
    return count;
}

class LookAndFeel : public testing::Test
{
protected:
    // Every test starts from the dark palette; a test that needs the light one applies it itself.
    void SetUp() override { lnf.applyPalette (BwkTheme::kDark); }

    juce::Image paint (juce::Component& c)
    {
        // The look and feel is set only for this paint and removed before returning, so the
        // component keeps no pointer to the fixture's object. The image starts fully transparent,
        // so pixels left unpainted have alpha 0.
        c.setLookAndFeel (&lnf);
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        c.setLookAndFeel (nullptr);
        return image;
    }

    BwkLookAndFeel lnf;
};

TEST_F (LookAndFeel, PalettesAndTheThemeIndex)
{
    EXPECT_TRUE (BwkTheme::kDark.dark);
    EXPECT_FALSE (BwkTheme::kLight.dark);
    EXPECT_EQ (BwkTheme::kDark.background.getARGB(), 0xFF323E44u);
    EXPECT_EQ (BwkTheme::kLight.panelBorder.getARGB(), 0xFFA8B8D4u);
    EXPECT_EQ (BwkTheme::kDark.accent.getARGB(), 0xFF00D4FFu);
    EXPECT_EQ (BwkTheme::kLight.text.getARGB(), 0xFF1F3A5Cu);
    EXPECT_EQ (BwkTheme::kDark.degreeRow.getARGB(), 0xFFFF8C4Au);
    EXPECT_EQ (BwkTheme::kLight.cellText, juce::Colours::black.withAlpha (0.85f));

    EXPECT_EQ (&BwkTheme::paletteForThemeIndex (1), &BwkTheme::kDark);
    // Only index 1 selects the dark palette. Index 0, out-of-range values such as 2 and 7, and -1
    // all fall back to light.
    for (int index : { 0, 2, -1, 7 })
        EXPECT_EQ (&BwkTheme::paletteForThemeIndex (index), &BwkTheme::kLight) << index;
}

TEST_F (LookAndFeel, ThemeColourIds)
{
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), BwkTheme::kDark.text);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::outlineColourId), BwkTheme::kDark.outline);
    EXPECT_EQ (lnf.findColour (juce::TextButton::buttonColourId), BwkTheme::kDark.control);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId), BwkTheme::kDark.panel);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), BwkTheme::kDark.accent);

    // applyPalette rewrites the colour ids in place, so a second call on the same object replaces
    // the dark set with the light one.
    lnf.applyPalette (BwkTheme::kLight);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::textColourId), BwkTheme::kLight.text);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
}

TEST_F (LookAndFeel, FontsAreFifteenHigh)
{
    juce::TextButton button ("x");
    button.setSize (40, 80);
    juce::Label bold, plain;
    // The labels ask for 30 and 9 pixels, yet the look and feel returns 15 for both and keeps only
    // whether the font is bold.
    bold.setFont (BwkCompat::font (30.0f, true));
    plain.setFont (BwkCompat::font (9.0f));
    // The 80 passed as the button height does not change the result either; the font stays 15
    // high.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 80).getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_TRUE (lnf.getLabelFont (bold).isBold());
    EXPECT_FLOAT_EQ (lnf.getLabelFont (bold).getHeight(), 15.0f);
    EXPECT_FALSE (lnf.getLabelFont (plain).isBold());
    EXPECT_FLOAT_EQ (lnf.getLabelFont (plain).getHeight(), 15.0f);
}

TEST_F (LookAndFeel, TabsFormOneSegmentedControl)
{
    const juce::Rectangle<float> button (0.0f, 0.0f, 100.0f, 38.0f);
    using R = juce::Rectangle<float>;
    // For a 100 by 38 button in a row of three, the first tab is inset 8 on the left, the last 8
    // on the right and the middle not at all, so the three join up. Each shape starts 10 down and
    // is 26 high.
    EXPECT_EQ (BwkLookAndFeel::tabShapeBounds (button, 0, 3), R (8.0f, 10.0f, 92.0f, 26.0f));
    EXPECT_EQ (BwkLookAndFeel::tabShapeBounds (button, 1, 3), R (0.0f, 10.0f, 100.0f, 26.0f));
    EXPECT_EQ (BwkLookAndFeel::tabShapeBounds (button, 2, 3), R (0.0f, 10.0f, 92.0f, 26.0f));
    EXPECT_EQ (BwkLookAndFeel::tabShapeBounds (button, 0, 1), R (8.0f, 10.0f, 84.0f, 26.0f)) << "a single tab is inset on both sides";
    // A 5 by 6 button is smaller than the insets, so the shape collapses to an empty rectangle at
    // its bottom-right corner.
    EXPECT_EQ (BwkLookAndFeel::tabShapeBounds (R (0.0f, 0.0f, 5.0f, 6.0f), 0, 1), R (5.0f, 6.0f, 0.0f, 0.0f));
    // A zero overlap lets the tab buttons sit edge to edge.
    EXPECT_EQ (lnf.getTabButtonOverlap (38), 0);
}

TEST_F (LookAndFeel, ComboTextMakesRoomForTheArrow)
{
    juce::ComboBox box;
    box.setSize (120, 26);
    juce::Label label;
    lnf.positionComboBoxText (box, label);
    // The text label is inset 1 pixel on each side, giving 120 - 2 = 118 by 26 - 2 = 24. With the
    // showArrow property set it loses another 20 pixels, leaving 98.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 118, 24));
    box.getProperties().set ("showArrow", true);
    lnf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 98, 24));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
}

TEST_F (LookAndFeel, ArrowIsDrawnOnlyWhenAsked)
{
    juce::ComboBox box;
    box.setSize (120, 26);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    // Background and outline are black and only the text colour is red, so any near-red pixel must
    // come from the arrow. The arrow is drawn only once showArrow is set.
    EXPECT_EQ (pixelsNear (paint (box), juce::Colours::red, 80), 0);
    box.getProperties().set ("showArrow", true);
    EXPECT_GT (pixelsNear (paint (box), juce::Colours::red, 80), 3);
}

TEST_F (LookAndFeel, PopupMenusOpenInsideTheWindowAndFitTheBox)
{
    juce::Component window;
    window.setSize (400, 300);
    juce::ComboBox box;
    box.setBounds (10, 10, 132, 26);
    window.addAndMakeVisible (box);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    juce::Label label;
    label.setSize (100, 24);

    // The popup targets the box, is at least its 132-pixel width, has one column of 24-pixel items
    // and starts on the selected id 2. Without scrollToSelected, no item is forced into view.
    auto options = lnf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 132);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 24);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    // The menu is parented to the window that holds the box, and options with no target get no
    // parent.
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (options), &window);

    box.getProperties().set ("scrollToSelected", true);
    // With scrollToSelected set, the selected id 2 becomes the item kept visible.
    EXPECT_EQ (lnf.getOptionsForComboBoxPopupMenu (box, label).getItemThatMustBeVisible(), 2);
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
}

TEST_F (LookAndFeel, DisabledButtonsFadeTheirFillButNotTheirOutline)
{
    juce::TextButton button;
    button.setSize (60, 26);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::blue);
    button.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    button.setEnabled (false);
    const auto image = paint (button);
    // The disabled fill is blue at half alpha in the middle, at (30, 13). The top edge at (30, 0)
    // keeps the white outline at full alpha.
    EXPECT_NEAR (image.getPixelAt (30, 13).getAlpha(), 128, 2) << "fill at half alpha";
    EXPECT_EQ (image.getPixelAt (30, 0).getAlpha(), 255) << "outline at full strength";
    EXPECT_GT (image.getPixelAt (30, 0).getRed(), 200);
}

TEST_F (LookAndFeel, DangerModeDrawsTheKnobInRed)
{
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setSize (60, 60);
    // The danger colour is read from the look and feel, and the default tolerance of 24 applies to
    // every count below.
    const juce::Colour red (BwkLookAndFeel::kDangerRedArgb);
    // Without the dangerMode property no red is drawn, and the dot uses the palette's accent.
    EXPECT_EQ (pixelsNear (paint (knob), red), 0);
    EXPECT_GT (pixelsNear (paint (knob), BwkTheme::kDark.accent), 10) << "the dot in accent";

    knob.getProperties().set ("dangerMode", true);
    // With the property set, the ring and dot switch to red, giving more than 60 matching pixels,
    // and no accent remains. Clearing the property brings back the normal colours.
    EXPECT_GT (pixelsNear (paint (knob), red), 60) << "ring and dot in red";
    EXPECT_EQ (pixelsNear (paint (knob), BwkTheme::kDark.accent), 0);

    knob.getProperties().set ("dangerMode", false);
    EXPECT_EQ (pixelsNear (paint (knob), red), 0);
}
TEST_F (LookAndFeel, ComboBoxesAreSquareOnlyInsidePropertyPanels)
{
    juce::Image rounded (juce::Image::ARGB, 120, 26, true);
    juce::Image square (juce::Image::ARGB, 120, 26, true);
    {
        juce::ComboBox box;
        box.setSize (120, 26);
        juce::Graphics g (rounded);
        // The same 120 by 26 box is drawn twice, once on its own and once inside a property
        // component. It is drawn not pressed and with an empty button rectangle both times.
        lnf.drawComboBox (g, 120, 26, false, 0, 0, 0, 0, box);
    }
    {
        // A minimal ChoicePropertyComponent whose index accessors are stubs; only its place as the
        // box's parent matters here.
        struct Property : juce::ChoicePropertyComponent
        {
            Property()
                : juce::ChoicePropertyComponent ("Choice")
            {}
            void setIndex (int) override {}
            int getIndex() const override { return 0; }
        } property;
        juce::ComboBox box;
        property.addAndMakeVisible (box);
        box.setSize (120, 26);
        juce::Graphics g (square);
        lnf.drawComboBox (g, 120, 26, false, 0, 0, 0, 0, box);
    }
    // The box on its own gets rounded corners, so its corner pixel is nearly transparent. Inside
    // the property component it is square, and that pixel is fully opaque.
    EXPECT_LT (rounded.getPixelAt (0, 0).getAlpha(), 100) << "corner 6 leaves the corner pixel empty";
    EXPECT_EQ (square.getPixelAt (0, 0).getAlpha(), 255);
}

TEST_F (LookAndFeel, TextFieldOutlineUsesItsColourAndVanishesWhenDisabled)
{
    juce::TextEditor field;
    field.setSize (100, 28);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::lime);

    // Draws only the outline into a transparent image and reads the pixel at the middle of the top
    // edge.
    auto outlineAt = [this, &field] {
        juce::Image image (juce::Image::ARGB, 100, 28, true);
        juce::Graphics g (image);
        lnf.drawTextEditorOutline (g, 100, 28, field);
        return image.getPixelAt (50, 0);
    };
    // The unfocused field uses outlineColourId, red, rather than the lime focused colour. Once the
    // field is disabled no outline is drawn, so the pixel stays transparent.
    EXPECT_EQ (outlineAt(), juce::Colours::red);
    field.setEnabled (false);
    EXPECT_EQ (outlineAt().getAlpha(), 0);
}
} // namespace

namespace
{
// Every choice of the boxes with the longest names fits its box at the one type
// size (no condensed face), and a long chord fits the header by dropping its
// "Playing: ".
class SqueezedText : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (juce::AudioProcessor::wrapperType_Standalone); // the narrowest header
    }

    // The width the box gives its text, as the look and feel lays it out.
    static float room (juce::ComboBox& box)
    {
        // The label is laid out by the box's own look and feel, and its border is taken off,
        // leaving the width the text can actually use.
        juce::Label label;
        box.getLookAndFeel().positionComboBoxText (box, label);
        return (float) (label.getWidth() - label.getBorderSize().getLeftAndRight());
    }
};

TEST_F (SqueezedText, EveryChoiceFitsItsBox)
{
    // Page 0 is the Arp tab; the cast throws if it is not an ArpTab.
    auto& arp = dynamic_cast<ArpTab&> (view().getTabPage (0));
    for (auto* box : { &arp.scopeBox, (juce::ComboBox*) &arp.chordRowBox, &arp.modeBox, (juce::ComboBox*) &arp.rateBox,
                       &arp.bassBox, &arp.chordTypeBox, &arp.voicingBox, &view().getScaleBox(), &view().getRootBox(),
                       (juce::ComboBox*) &arp.ccLaneBox })
    {
        // Every item of each box is measured in that box's own font and must fit the text room its
        // look and feel leaves.
        const auto font = box->getLookAndFeel().getComboBoxFont (*box);
        for (int i = 0; i < box->getNumItems(); ++i)
        {
            const auto text = box->getItemText (i);
            EXPECT_LE (BwkCompat::textWidth (font, text), room (*box)) << text << " in a box " << box->getWidth() << " wide";
        }
    }
    // The lane's custom controller names its number.
    const auto font = arp.ccLaneBox.getLookAndFeel().getComboBoxFont (arp.ccLaneBox);
    // The custom controller name is measured with CC127 as a wide case of that text.
    EXPECT_LE (BwkCompat::textWidth (font, "Custom (CC127)..."), room (arp.ccLaneBox));
}

TEST_F (SqueezedText, ALongChordDropsItsPrefixRatherThanShrink)
{
    auto& label = view().getChordLabel();
    // A minimum horizontal scale of 1 means the label never narrows its glyphs, so a long chord
    // can only fit by dropping text.
    EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
    const auto shortChord = MainView::formatChordNotes ({ 60, 63, 67 }, 1, 1);
    // A three-note chord fits as it is and comes back unchanged.
    EXPECT_EQ (view().fittedChordText (shortChord), shortChord);
    const auto longChord = MainView::formatChordNotes ({ 48, 51, 55, 58, 62, 65 }, 1, 1);
    // A six-note chord is too wide with the prefix. The fitted text drops "Playing: " and must
    // then fit the label's width less its border.
    const auto fitted = view().fittedChordText (longChord);
    EXPECT_FALSE (fitted.startsWith ("Playing: "));
    EXPECT_LE (BwkCompat::textWidth (label.getFont(), fitted),
               (float) (label.getWidth() - label.getBorderSize().getLeftAndRight()));
}
} // namespace
