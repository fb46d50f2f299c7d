/*
 * Paints the Arp tab's three cell widgets and turns mouse input on them into state changes,
 * sharing one inset rectangle, one dimming rule for steps outside the grid, one hover and press
 * tint and one outline. GateButton and SceneButton are buttons whose clicks go straight to their
 * callbacks without toggling anything. CcCellButton is a plain component that maps the mouse
 * height to a value of 0..127, or to -1 for an empty step. Setters repaint only on a real change,
 * and each callback runs after the new state is stored, so a handler that reads the cell sees the
 * new value.
 */
#include "editor/StepCells.h"

#include "editor/BwkTheme.h"
#include "editor/JuceCompat.h"

namespace BwkCells
{
// Example: bounds of 20 x 20 at the origin give 1.5, 1.5, 17, 17; a side shorter than 3 px gives a
// size of 0.
juce::Rectangle<float> cellRect (juce::Rectangle<int> localBounds) noexcept
{
    const auto b = localBounds.toFloat();
    return { b.getX() + 1.5f, b.getY() + 1.5f, juce::jmax (0.0f, b.getWidth() - 3.0f),
             juce::jmax (0.0f, b.getHeight() - 3.0f) };
}

juce::Colour inactive (juce::Colour c) noexcept
{
    // Saturation drops to a quarter and opacity to 45 percent, so the hue stays recognisable but
    // faint.
    return c.withMultipliedSaturation (0.25f).withMultipliedAlpha (0.45f);
}
} // namespace BwkCells

namespace
{
constexpr float kCorner = 3.0f;

// A held press wins over hover: the colour is 30 percent darker while down, 10 percent brighter
// under the pointer, and unchanged otherwise.
juce::Colour pressed (juce::Colour c, bool highlighted, bool down)
{
    if (down)
        return c.darker (0.3f);
    return highlighted ? c.brighter (0.1f) : c;
}

void outline (juce::Graphics& g, juce::Rectangle<float> r, bool active)
{
    // An inactive cell gets half the outline opacity (0.2 against 0.4).
    g.setColour (juce::Colours::black.withAlpha (active ? 0.4f : 0.2f));
    g.drawRoundedRectangle (r, kCorner, 1.0f);
}
} // namespace

//==============================================================================
GateButton::GateButton()
    : juce::Button ("gate")
{
    // The Button's own toggle state is not used; the cell's state is the integer set through
    // setState.
    setClickingTogglesState (false);
}

void GateButton::setState (int newState, juce::NotificationType notification)
{
    // Clamped before the comparison, so 12 becomes 8 and -1 becomes 0, and asking for the value
    // already held neither repaints nor notifies.
    newState = juce::jlimit (0, 8, newState);
    if (newState == state)
        return;
    state = newState;
    repaint();
    // With notification, the same callback a click uses runs here, so the tab handles changes made
    // in code the way it handles clicks.
    if (notification != juce::dontSendNotification && onCellClicked)
        onCellClicked (*this);
}

juce::Colour GateButton::baseColour() const
{
    const auto& t = BwkTheme::of (*this);
    // A state of 0 or below draws as off in any row; rows 3, 4 and 5 have their own colours, and
    // every other row uses the degree colour.
    if (state <= 0)
        return t.cellOff;
    switch (row)
    {
        case 3: return t.chordRow;
        case 4: return t.stepRow;
        case 5: return t.rootRow;
        default: return t.degreeRow;
    }
}

juce::String GateButton::mark() const
{
    if (state <= 0)
        return {};
    switch (row)
    {
        case 3: return "C";
        // The Step row shows colour only; Degree rows print their state, so state 3 shows "3".
        case 4: return {};
        case 5: return "R";
        default: return juce::String (state);
    }
}

void GateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto colour = pressed (baseColour(), highlighted, down);
    // Dimming is applied after the press tint, so an inactive cell still reacts to hover and
    // press, only fainter.
    if (! active)
        colour = BwkCells::inactive (colour);

    const auto r = BwkCells::cellRect (getLocalBounds());
    g.setColour (colour);
    g.fillRoundedRectangle (r, kCorner);
    outline (g, r, active);

    const auto markText = mark();
    if (markText.isEmpty())
        return;
    auto textColour = BwkTheme::of (*this).cellText;
    if (! active)
        textColour = textColour.withAlpha (0.45f);
    g.setColour (textColour);
    g.setFont (BwkCompat::font (11.0f, true));
    g.drawText (markText, getLocalBounds(), juce::Justification::centred, true);
}

// The button changes nothing itself; the callback decides the cell's new state.
void GateButton::clicked()
{
    if (onCellClicked)
        onCellClicked (*this);
}

//==============================================================================
CcCellButton::CcCellButton() { setName ("cc"); }

void CcCellButton::setValue (int v)
{
    // Any negative value becomes -1 (empty) and anything above 127 becomes 127; unlike painting
    // with the mouse, this calls no callback.
    v = v < 0 ? -1 : juce::jmin (v, 127);
    if (v == value)
        return;
    value = v;
    repaint();
}

void CcCellButton::setLook (Look l)
{
    if (l == look)
        return;
    look = l;
    repaint();
}

void CcCellButton::setActive (bool b)
{
    if (b == active)
        return;
    active = b;
    repaint();
}

int CcCellButton::usableHeight() const noexcept
{
    const int h = getHeight();
    // The clear strip is an eighth of the height but at least 3 px: a 40 px cell leaves 35 px, a
    // 16 px cell leaves 13 px.
    return juce::jmax (h, 1) - juce::jmax (h / 8, 3);
}

int CcCellButton::valueForY (int y) const noexcept
{
    const int u = usableHeight();
    // A y inside the clear strip, or a cell with no usable part, gives -1. With 35 px usable, y 0
    // gives 127, y 17 gives 18/35 of 127, which rounds to 65, and y 35 gives -1.
    if (y >= u || u <= 0)
        return -1;
    const double fraction = juce::jlimit (0.0, 1.0, (double) (u - y) / (double) u);
    return juce::roundToInt (fraction * 127.0);
}

void CcCellButton::paintToValueAtY (int y)
{
    const int v = valueForY (y);
    // An unchanged value fires no callback, so moving within one value's band commits only once.
    if (v == value)
        return;
    value = v;
    repaint();
    if (onValueCommitted)
        onValueCommitted (*this);
}

void CcCellButton::paint (juce::Graphics& g)
{
    const auto treat = [this] (juce::Colour c) { return active ? c : BwkCells::inactive (c); };
    const auto r = BwkCells::cellRect (getLocalBounds());
    const auto bar = BwkTheme::of (*this).laneBar;
    g.setColour (treat (BwkTheme::of (*this).cellOff));
    g.fillRoundedRectangle (r, kCorner);

    if (value >= 0 && look == Look::ratchet)
    {
        // The strikes side by side, as they fall in the step, as tall as the quarter
        // of the cell that picks their count.
        const int strikes = value / 32 + 1;
        // Example: value 70 gives 70/32 + 1 = 3 strikes, three quarters of the cell tall, each
        // centred in a third of the width and half a slot wide, but at least 2 px.
        const float h = r.getHeight() * (float) strikes / 4.0f;
        const float slot = r.getWidth() / (float) strikes;
        const float w = juce::jmax (2.0f, slot * 0.5f);
        g.setColour (treat (bar));
        for (int k = 0; k < strikes; ++k)
            g.fillRoundedRectangle (r.getX() + slot * ((float) k + 0.5f) - w / 2.0f, r.getBottom() - h, w, h, 1.0f);
    }
    else if (value >= 0 && look == Look::chance)
    {
        // How likely the step is to play: a lighter bar under a firm top line.
        const float b = juce::jmax (1.0f, juce::jlimit (0.0f, 1.0f, (float) value / 127.0f) * r.getHeight());
        // The bar is at least 1 px tall, so a value of 0 still shows; its top line is 2 px, or the
        // whole bar if the bar is thinner.
        const auto share = r.withTop (r.getBottom() - b);
        g.setColour (treat (bar.withAlpha (0.4f)));
        g.fillRoundedRectangle (share, kCorner);
        g.setColour (treat (bar));
        g.fillRect (share.withHeight (juce::jmin (2.0f, share.getHeight())));
    }
    else if (value >= 0)
    {
        g.setColour (treat (bar));
        // The bar height scales with the value: 64 on a 34 px cell gives about 17 px.
        const float b = juce::jmax (1.0f, juce::jlimit (0.0f, 1.0f, (float) value / 127.0f) * r.getHeight());
        // Within half a pixel of full height the whole rounded cell is filled; otherwise only the
        // bottom corners are rounded, so the bar's top edge stays flat.
        if (b >= r.getHeight() - 0.5f)
        {
            g.fillRoundedRectangle (r, kCorner);
        }
        else
        {
            const auto filled = r.withTop (r.getBottom() - b);
            juce::Path p;
            p.addRoundedRectangle (filled.getX(), filled.getY(), filled.getWidth(), filled.getHeight(), kCorner, kCorner,
                                   false, false, true, true);
            g.fillPath (p);
        }
    }
    outline (g, r, active);
}

// Each press starts out as a possible click until it moves far enough to count as a drag.
void CcCellButton::mouseDown (const juce::MouseEvent&) { dragging = false; }

void CcCellButton::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click empties the step (as a click in the strip at its bottom does).
    dragging = false;
    // An already empty step stays as it is and fires no callback.
    if (value < 0)
        return;
    value = -1;
    repaint();
    if (onValueCommitted)
        onValueCommitted (*this);
}

void CcCellButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        // Movement under 3 px is ignored, so a slightly shaky click still lands as a click on
        // mouseUp.
        if (e.getDistanceFromDragStart() < 3)
            return;
        dragging = true;
    }
    // When a handler is set, the drag goes to it in the parent's coordinates, the cell's position
    // added, so one drag can set several cells; this cell then sets no value itself.
    if (onDragAt)
    {
        const auto p = e.getPosition() + getPosition();
        onDragAt (p.x, p.y);
        return;
    }
    paintToValueAtY (e.getPosition().y);
}

void CcCellButton::mouseUp (const juce::MouseEvent& e)
{
    // Releasing after a drag sets nothing more; a plain click sets the value at the click height,
    // so a click in the clear strip empties the step.
    if (dragging)
    {
        dragging = false;
        return;
    }
    paintToValueAtY (e.getPosition().y);
}

//==============================================================================
SceneButton::SceneButton()
    : juce::Button ("scene")
{
    setClickingTogglesState (false);
}

void SceneButton::setSceneIndex (int n)
{
    // Repaints even when the index is unchanged.
    sceneIndex = n;
    repaint();
}

void SceneButton::setActive (bool b)
{
    if (b == active)
        return;
    active = b;
    repaint();
}

void SceneButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& t = BwkTheme::of (*this);
    // The lit scene uses the accent colour; the outline is always drawn at full strength because
    // scene slots have no dimmed form.
    const auto colour = pressed (active ? t.accent : t.cellOff, highlighted, down);
    const auto r = BwkCells::cellRect (getLocalBounds());
    g.setColour (colour);
    g.fillRoundedRectangle (r, kCorner);
    outline (g, r, true);
    g.setColour (active ? t.accentText : t.text);
    g.setFont (BwkCompat::font (11.0f, true));
    // The label counts from one, so index 0 shows "1".
    g.drawText (juce::String (sceneIndex + 1), getLocalBounds(), juce::Justification::centred, true);
}

void SceneButton::clicked()
{
    // The callback takes no argument, so the handler must already know which slot it belongs to.
    if (onSceneClicked)
        onSceneClicked();
}
