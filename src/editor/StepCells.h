#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The Arp tab's small cell widgets: one step-grid cell, one controller-lane cell
// and one scene slot. They hold display state only; the tab writes it from the
// processor and reacts to their callbacks.

// One cell of the step grid. Rows 0..2 are Degree rows (state 0..8), 3 Chord,
// 4 Step, 5 Root (state 0/1).
class GateButton : public juce::Button
{
public:
    GateButton();

    int32_t row = 0;
    int32_t step = 0;
    std::function<void (GateButton&)> onCellClicked;
    int32_t state = 0;
    bool active = true; // the step lies within the grid length

    // Clamps to 0..8; when it changes, repaints and (unless told not to) calls onCellClicked.
    void setState (int newState, juce::NotificationType notification);

    // The colour and mark the cell shows for its row and state ("" for no mark).
    juce::Colour baseColour() const;
    juce::String mark() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateButton)
};

// One cell of the controller lane: a bar set by clicking or dragging vertically;
// the strip at the bottom (the clear zone) empties the step.
class CcCellButton : public juce::Component
{
public:
    CcCellButton();

    int32_t step = 0;
    std::function<void (CcCellButton&)> onValueCommitted;
    std::function<void (int x, int y)> onDragAt; // drags in the parent's coordinates
    int32_t value = -1; // -1 empty, else 0..127
    bool active = true;
    bool dragging = false;

    // What the lane's values mean, which decides how a value is drawn: a bar for a
    // controller or velocity, a lighter bar with a top line for the chance that the
    // step plays, and one to four marks for the strikes of a ratchet.
    enum class Look
    {
        bar,
        chance,
        ratchet
    };
    Look look = Look::bar;

    void setValue (int v);
    void setActive (bool b);
    void setLook (Look l);

    // Height above the clear zone.
    int usableHeight() const noexcept;
    int valueForY (int y) const noexcept;
    void paintToValueAtY (int y);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CcCellButton)
};

// One of the sixteen scene slots; lit when it is the highlighted scene.
class SceneButton : public juce::Button
{
public:
    SceneButton();

    std::function<void()> onSceneClicked;
    int32_t sceneIndex = 0;
    bool active = false;

    void setSceneIndex (int n);
    void setActive (bool b);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneButton)
};

namespace BwkCells
{
// The rectangle a cell draws in: the bounds moved 1.5 px in, 3 px smaller.
juce::Rectangle<float> cellRect (juce::Rectangle<int> localBounds) noexcept;

// The dimmed form of a colour for steps outside the grid length.
juce::Colour inactive (juce::Colour c) noexcept;

} // namespace BwkCells
