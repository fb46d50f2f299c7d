/*
 * Draws Brindlewick's buttons, combo boxes, text fields, knobs, menus and segmented tabs on top of
 * JUCE's V4 look. applyPalette records the palette and installs colour IDs. The draw methods then
 * read either that palette or the component's own colour IDs, so a theme change needs applyPalette
 * before repainting. Boolean component properties, read through flag, switch per-component extras
 * such as the combo chevron, reserved text room and the red knob. BwkTheme::of also lives here and
 * finds a component's palette through its look and feel.
 */
#include "editor/BwkLookAndFeel.h"

#include "editor/BwkTheme.h"
#include "editor/JuceCompat.h"

namespace
{
// A property that is not set reads as false.
bool flag (const juce::Component& c, const char* name)
{
    return (bool) c.getProperties().getWithDefault (name, false);
}

// Walks every ancestor, so a box nested anywhere inside a ChoicePropertyComponent counts.
bool insideChoicePropertyComponent (const juce::Component& c)
{
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (dynamic_cast<juce::ChoicePropertyComponent*> (p) != nullptr)
            return true;
    return false;
}

// A half-pixel shift puts a 1 px stroke on pixel centres so it stays sharp; sizes under 1 px clamp
// to zero.
juce::Rectangle<float> insetHalfPixel (juce::Rectangle<float> r)
{
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}
} // namespace

const BwkTheme::Palette& BwkTheme::of (const juce::Component& component) noexcept
{
    // Components drawn by any other look and feel get the dark palette, whatever theme is active.
    if (auto* ours = dynamic_cast<const BwkLookAndFeel*> (&component.getLookAndFeel()))
        return ours->palette();
    return kDark;
}

void BwkLookAndFeel::applyPalette (const BwkTheme::Palette& palette)
{
    // Only the pointer is kept, so the palette passed in must outlive this object or the next
    // applyPalette call.
    current = &palette;
    const auto& t = palette;
    // The stock scheme goes first because it sets many colour IDs; the overrides below would be
    // lost if it came after them.
    setColourScheme (t.dark ? getDarkColourScheme() : getLightColourScheme());

    for (auto id : { (int) juce::Label::textColourId, (int) juce::TextButton::textColourOffId,
                     (int) juce::TextButton::textColourOnId, (int) juce::ComboBox::textColourId,
                     (int) juce::ToggleButton::textColourId })
        setColour (id, t.text);
    setColour (juce::ComboBox::outlineColourId, t.outline);
    setColour (juce::TextButton::buttonColourId, t.control);
    setColour (juce::ComboBox::backgroundColourId, t.control);
    setColour (juce::PopupMenu::backgroundColourId, t.panel);
    setColour (juce::PopupMenu::textColourId, t.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, t.accent);
    setColour (juce::PopupMenu::highlightedTextColourId, t.accentText);
    // The value bubbles of knobs and sliders.
    setColour (juce::BubbleComponent::backgroundColourId, t.panel);
    setColour (juce::BubbleComponent::outlineColourId, t.outline);
    setColour (juce::TooltipWindow::textColourId, t.text);
}

void BwkLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool highlighted, bool down)
{
    // Disabled buttons draw at half alpha; hovering shifts the colour slightly towards contrast
    // (0.05) and pressing shifts it more (0.2).
    auto base = backgroundColour.withMultipliedSaturation (0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (highlighted || down)
        base = base.contrasting (down ? 0.2f : 0.05f);

    const auto r = insetHalfPixel (button.getLocalBounds().toFloat());
    g.setColour (base);
    g.fillRoundedRectangle (r, 6.0f);
    // Buttons borrow the combo box outline colour so both share one border.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

juce::Font BwkLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return BwkCompat::font (kFontHeight); }

void BwkLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // The focus outline shows only for editors that accept typing; disabled editors get no outline
    // at all.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font BwkLookAndFeel::getPopupMenuFont() { return BwkCompat::font (kFontHeight); }

juce::Component* BwkLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus with a target attach to that target's top-level component; menus without one use the
    // V4 choice.
    if (auto* target = options.getTargetComponent())
        return target->getTopLevelComponent();
    return LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

void BwkLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Square corners inside property panels, rounded corners everywhere else.
    const float corner = insideChoicePropertyComponent (box) ? 0.0f : 6.0f;
    const juce::Rectangle<float> all (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (all, corner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (insetHalfPixel (all), corner, 1.0f);

    if (flag (box, "showArrow"))
    {
        // The chevron is 8 px wide and 4 px tall, centred vertically 10 px in from the right edge.
        const float cx = (float) width - 10.0f;
        const float cy = (float) height * 0.5f;
        juce::Path chevron;
        chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
        chevron.lineTo (cx, cy + 2.0f);
        chevron.lineTo (cx + 4.0f, cy - 2.0f);
        g.setColour (box.findColour (juce::ComboBox::textColourId));
        g.strokePath (chevron, juce::PathStrokeType (1.5f));
    }
}

juce::Font BwkLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // A box alone in its row may ask for a smaller size ("fontHeight").
    const auto& height = box.getProperties()["fontHeight"];
    // An unset property gives kFontHeight; any set value is used as the height.
    return BwkCompat::font (height.isVoid() ? kFontHeight : (float) height);
}

void BwkLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Room for the arrow, and for a mark the owner draws at the right.
    const int trim = (flag (box, "showArrow") ? 22 : 2) + (flag (box, "reserveMark") ? 14 : 0);
    label.setBounds (1, 1, box.getWidth() - trim, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    // One type size: text that does not fit ends in an ellipsis, never in a condensed face.
    label.setMinimumHorizontalScale (1.0f);
}

juce::PopupMenu::Options BwkLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The popup is at least as wide as the box, has one column, and its rows are as tall as the
    // box's label.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (&box)
                       .withInitiallySelectedItem (box.getSelectedId())
                       .withMinimumWidth (box.getWidth())
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (label.getHeight());
    if (flag (box, "scrollToSelected"))
        options = options.withItemThatMustBeVisible (box.getSelectedId());
    return options;
}

juce::Font BwkLookAndFeel::getLabelFont (juce::Label& label)
{
    // The size is fixed, but the label's own bold setting is kept.
    return BwkCompat::font (kFontHeight, label.getFont().isBold());
}

void BwkLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    const juce::Colour kDangerRed (kDangerRedArgb);
    const auto& t = palette();
    const bool danger = flag (slider, "dangerMode");

    // Leaves a 4 px margin on each side; the knob is a circle of half the smaller remaining side,
    // centred in it.
    const float w = (float) juce::jmax (width - 8, 0);
    const float h = (float) juce::jmax (height - 8, 0);
    const float r = juce::jmin (w, h) * 0.5f;
    const float cx = (float) x + 4.0f + w * 0.5f;
    const float cy = (float) y + 4.0f + h * 0.5f;
    const float angle = startAngle + position * (endAngle - startAngle);

    g.setColour (t.control);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (danger ? kDangerRed : t.outline);
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, danger ? 2.5f : 1.5f);

    // Angle 0 points straight up.
    const float d = 0.22f * r;
    // Subtracting a quarter turn makes angle 0 point up: with start -2.4 and end 2.4 rad, position
    // 0.5 gives angle 0 and the dot sits at (cx, cy - 0.7 r).
    const float a = angle - juce::MathConstants<float>::halfPi;
    const float dx = cx + 0.7f * r * std::cos (a);
    const float dy = cy + 0.7f * r * std::sin (a);
    g.setColour (danger ? kDangerRed : t.accent);
    g.fillEllipse (dx - d, dy - d, 2.0f * d, 2.0f * d);
}

// Zero overlap lets the tab shapes meet edge to edge as one segmented bar.
int BwkLookAndFeel::getTabButtonOverlap (int) { return 0; }

// Trims 8 px off the left of the first tab and the right of the last, then 10 px off the top, and
// caps the height at 26 px. A 100 by 40 first tab becomes 92 by 26, starting 8 px right and 10 px
// down. A lone tab gets both side trims.
juce::Rectangle<float> BwkLookAndFeel::tabShapeBounds (juce::Rectangle<float> r, int index, int numTabs) noexcept
{
    if (index == 0)
        r = r.withTrimmedLeft (juce::jmin (8.0f, r.getWidth()));
    if (index == numTabs - 1)
        r = r.withWidth (juce::jmax (0.0f, r.getWidth() - 8.0f));
    r = r.withTrimmedTop (juce::jmin (r.getHeight(), 10.0f));
    return r.withHeight (juce::jmin (r.getHeight(), 26.0f));
}

void BwkLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool mouseOver, bool)
{
    const auto& t = palette();
    const int index = button.getIndex();
    const int last = button.getTabbedButtonBar().getNumTabs() - 1;
    const auto r = tabShapeBounds (button.getLocalBounds().toFloat(), index, last + 1);

    const bool left = index == 0;
    const bool right = index == last;
    juce::Path shape;
    // Corners round only at the outer ends of the bar: the left side on the first tab, the right
    // side on the last, square corners in between.
    shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 6.0f, 6.0f, left, right, left, right);

    auto fill = t.panel;
    if (! button.isFrontTab())
    {
        fill = t.control.withMultipliedSaturation (0.9f);
        if (mouseOver)
            fill = fill.contrasting (0.05f);
    }
    g.setColour (fill);
    g.fillPath (shape);
    g.setColour (t.dark ? t.outline : t.panelBorder);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // The front tab is marked by an accent bar along its foot.
    if (button.isFrontTab())
    {
        g.setColour (t.accent);
        // The 3 px bar is pulled in 6 px at rounded ends so it stays inside the curves.
        g.fillRect (r.withTop (r.getBottom() - 3.0f).withTrimmedLeft (left ? 6.0f : 0.0f).withTrimmedRight (right ? 6.0f : 0.0f));
    }
    g.setColour (t.text);
    g.setFont (getTabButtonFont (button, r.getHeight()));
    g.drawText (button.getButtonText(), r.toNearestInt(), juce::Justification::centred, false);
}

juce::Font BwkLookAndFeel::getTabButtonFont (juce::TabBarButton&, float) { return BwkCompat::font (kFontHeight); }

// Left empty so nothing is drawn behind the tab bar beyond the tab shapes.
void BwkLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}
