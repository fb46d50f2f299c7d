/*
 * Tests the stepper control's press-and-hold repeat, label dragging, range clamping, formatting
 * and layout. A small harness builds a stepper with whole steps, records each value-change
 * callback and counts mouse-ups. Presses and releases go to the stepper's own mouse handlers, with
 * events placed on one of its parts. The repeat timer is driven by calling timerCallback directly
 * instead of waiting for it.
 */
#include "editor/EditorHarness.h"
#include "editor/StepperControl.h"

namespace
{
struct SteppingStepper
{
    SteppingStepper (double lo, double hi, double value)
    {
        stepper.setSize (120, 25);
        stepper.setRange (lo, hi, 1.0);
        stepper.setValue (value, juce::dontSendNotification);
        stepper.onValueChange = [this] (double v) { changes.push_back (v); };
        stepper.onMouseUp = [this] { ++mouseUps; };
    }

    void press (juce::Component& part) { stepper.mouseDown (test::mouseAt (part, { 5.0f, 5.0f })); }
    void release (juce::Component& part) { stepper.mouseUp (test::mouseAt (part, { 5.0f, 5.0f })); }

    StepperControl stepper;
    std::vector<double> changes;
    int mouseUps = 0;
};

TEST (StepperControl, HoldingMinusRepeatsFasterAndFaster)
{
    SteppingStepper s (1, 16, 16);
    s.press (s.stepper.getMinusButton());
    EXPECT_EQ (s.stepper.getValue(), 15.0) << "the press steps at once";

    // The timer restarts with each interval: steps at 0, 400, 680, 876 ... ms.
    const int expected[] { 400, 280, 196, 137, 95, 66, 46, 32, 30, 30 };
    std::vector<int> intervals;
    // Each interval is 70% of the one before with the fraction dropped: 400, 280, 196, 137.2 to
    // 137, 95.9 to 95. It stops at a floor of 30, because 32 * 0.7 = 22.4 would fall below it.
    for (int i = 0; i < 10; ++i)
    {
        intervals.push_back (s.stepper.getRepeatIntervalMs());
        s.stepper.timerCallback();
    }
    EXPECT_EQ (intervals, std::vector<int> (std::begin (expected), std::end (expected)));
    // Ten repeats after the first step take the value from 15 down to 5.
    EXPECT_EQ (s.stepper.getValue(), 5.0);

    s.release (s.stepper.getMinusButton());
    EXPECT_EQ (s.stepper.getRepeatDirection(), 0);
    EXPECT_EQ (s.mouseUps, 1);
    // One change for the press plus one per timer tick: 1 + 10 = 11.
    EXPECT_EQ (s.changes.size(), 11u);
}

TEST (StepperControl, AtTheRangeEndNothingChangesButTheRepeatGoesOn)
{
    SteppingStepper s (1, 16, 16);
    s.press (s.stepper.getPlusButton());
    s.stepper.timerCallback();
    EXPECT_TRUE (s.changes.empty());
    EXPECT_EQ (s.stepper.getValue(), 16.0);
    EXPECT_EQ (s.stepper.getRepeatDirection(), 1);
    // The interval still shrinks from 400 to 280 even though the value could not move.
    EXPECT_EQ (s.stepper.getRepeatIntervalMs(), 280);
    s.release (s.stepper.getPlusButton());
}

TEST (StepperControl, DraggingTheLabelMovesOneStepPerTwoPixels)
{
    struct DragCase
    {
        float dy;
        double expected;
    };
    // Up increases; values snap to whole steps, halves rounding away from zero.
    const DragCase cases[] { { -7.0f, 8.0 }, { 1.0f, 4.0 }, { 4.0f, 2.0 }, { 3.0f, 3.0 }, { -200.0f, 16.0 }, { 200.0f, 1.0 } };
    // Each case starts at 4 and moves half a step per pixel. dy -7 gives 4 + 3.5 = 7.5, which
    // rounds away from zero to 8, and dy 3 gives 2.5, which rounds to 3. A dy of ±200 runs past
    // the ends and clamps to 16 or 1.
    for (const auto& c : cases)
    {
        SteppingStepper s (1, 16, 4);
        auto& label = s.stepper.getValueLabel();
        s.press (label);
        s.stepper.mouseDrag (test::mouseAt (label, { 5.0f, 5.0f + c.dy }, { 5.0f, 5.0f }));
        EXPECT_EQ (s.stepper.getValue(), c.expected) << "dy " << c.dy;
        s.release (label);
        EXPECT_EQ (s.mouseUps, 1);
    }
}

TEST (StepperControl, SetRangeClampsSilentlyAndSetValueNotifiesOnRequest)
{
    SteppingStepper s (1, 16, 12);
    // Shrinking the range to 1..8 pulls 12 down to 8 without a callback, and the displayed text
    // follows.
    s.stepper.setRange (1, 8, 1);
    EXPECT_EQ (s.stepper.getValue(), 8.0);
    EXPECT_EQ (s.stepper.getDisplayedText(), "8");
    EXPECT_TRUE (s.changes.empty());

    s.stepper.setValue (3, juce::dontSendNotification);
    EXPECT_TRUE (s.changes.empty());
    s.stepper.setValue (5, juce::sendNotificationSync);
    s.stepper.setValue (5, juce::sendNotificationSync); // unchanged: nothing
    EXPECT_EQ (s.changes, std::vector<double> { 5.0 });
}

TEST (StepperControl, FormatsTheValue)
{
    StepperControl stepper;
    stepper.setRange (20, 300, 1);
    stepper.setValue (120, juce::dontSendNotification);
    EXPECT_EQ (stepper.getDisplayedText(), "120");
    stepper.setFormat ("%.0f BPM");
    EXPECT_EQ (stepper.getDisplayedText(), "120 BPM");
    // 120 / 16 = 7 in integer division, plus 1, gives Bar 8; the custom function replaces the
    // printf-style format.
    stepper.setTextFromValue ([] (double v) { return "Bar " + juce::String ((int) v / 16 + 1); });
    EXPECT_EQ (stepper.getDisplayedText(), "Bar 8");
}

TEST (StepperControl, ButtonsTakeTheEndsAndTheLabelTheRest)
{
    StepperControl stepper;
    stepper.setSize (100, 30);
    // At 100 x 30 each button is 25 wide and the label fills the middle 50.
    EXPECT_EQ (stepper.getMinusButton().getBounds(), juce::Rectangle<int> (0, 0, 25, 30));
    EXPECT_EQ (stepper.getPlusButton().getBounds(), juce::Rectangle<int> (75, 0, 25, 30));
    EXPECT_EQ (stepper.getValueLabel().getBounds(), juce::Rectangle<int> (25, 0, 50, 30));

    // When the width runs short, the minus button keeps 20 px, the plus button gets the 10 left
    // and the label shrinks to nothing.
    stepper.setSize (30, 20);
    EXPECT_EQ (stepper.getMinusButton().getWidth(), 20);
    EXPECT_EQ (stepper.getPlusButton().getWidth(), 10);
    EXPECT_EQ (stepper.getValueLabel().getWidth(), 0);
}
} // namespace
