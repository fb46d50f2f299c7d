/*
 * Implements a numeric stepper whose two buttons and label forward their mouse events to it, so
 * each handler tells the parts apart by eventComponent. Pressing a button steps once and starts
 * the timer, which keeps stepping with a shrinking interval until mouseUp stops it. Dragging the
 * label sets the value from the drag distance. Every user change goes through changeTo, which
 * clamps, updates the text and always notifies; setValue can stay silent.
 */
#include "editor/StepperControl.h"

#include "editor/BwkTheme.h"

#include <cmath>
#include <cstdio>

StepperControl::StepperControl()
{
    for (auto* b : { &minusButton, &plusButton })
    {
        // Stepping is driven by the forwarded mouseDown, so the step comes on press and the repeat
        // starts at once.
        b->setTriggeredOnMouseDown (false);
        b->addMouseListener (this, false);
        addAndMakeVisible (*b);
    }
    minusButton.setTitle ("Decrease");
    plusButton.setTitle ("Increase");

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    valueLabel.setBorderSize ({});
    valueLabel.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    valueLabel.addMouseListener (this, false);
    addAndMakeVisible (valueLabel);

    setOpaque (false);
    refreshColors();
    updateDisplay();
}

StepperControl::~StepperControl()
{
    // The timer is stopped and the listeners detached so the children hold no pointer to this
    // control once it is gone.
    stopTimer();
    minusButton.removeMouseListener (this);
    plusButton.removeMouseListener (this);
    valueLabel.removeMouseListener (this);
}

void StepperControl::setRange (double newMinimum, double newMaximum, double newInterval)
{
    minimum = newMinimum;
    maximum = newMaximum;
    interval = newInterval;
    // Narrowing the range pulls the value inside it, so 150 with a maximum of 100 becomes 100, and
    // no callback runs.
    const double clamped = clampToRange (value);
    if (clamped != value)
    {
        value = clamped;
        updateDisplay();
    }
}

void StepperControl::setValue (double newValue, juce::NotificationType notification)
{
    const double clamped = clampToRange (newValue);
    // Compared after clamping: asking for 120 while already held at a maximum of 100 does nothing.
    if (clamped == value)
        return;
    value = clamped;
    updateDisplay();
    if (notification != juce::dontSendNotification && onValueChange)
        onValueChange (value);
}

void StepperControl::setFormat (const juce::String& printfFormat)
{
    format = printfFormat;
    updateDisplay();
}

void StepperControl::setTextFromValue (std::function<juce::String (double)> formatter)
{
    textFromValue = std::move (formatter);
    updateDisplay();
}

void StepperControl::refreshColors()
{
    valueLabel.setColour (juce::Label::textColourId, BwkTheme::of (*this).text);
    repaint();
}

void StepperControl::updateDisplay()
{
    if (textFromValue)
    {
        valueLabel.setText (textFromValue (value), juce::dontSendNotification);
        return;
    }
    // The format is applied to the double value; with the default "%.0f", 72.6 shows as "73", and
    // longer output is cut to fit the buffer.
    char buffer[32] {};
    std::snprintf (buffer, sizeof (buffer), format.toRawUTF8(), value);
    valueLabel.setText (juce::String (buffer), juce::dontSendNotification);
}

void StepperControl::paint (juce::Graphics& g)
{
    const auto& t = BwkTheme::of (*this);
    // The frame spans only the part between the two buttons; each button is as wide as the height,
    // up to 25 px.
    const float b = (float) buttonSize();
    const juce::Rectangle<float> r (b + 0.5f, 0.5f, juce::jmax ((float) getWidth() - 2.0f * b - 1.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    g.setColour (t.background);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (t.outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void StepperControl::resized()
{
    auto area = getLocalBounds();
    const int b = buttonSize();
    // On a narrow control the buttons get only the width there is, and the label takes whatever is
    // left.
    minusButton.setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), b)));
    plusButton.setBounds (area.removeFromRight (juce::jmin (area.getWidth(), b)));
    valueLabel.setBounds (area);
}

void StepperControl::changeTo (double newValue)
{
    const double clamped = clampToRange (newValue);
    if (clamped == value)
        return;
    value = clamped;
    updateDisplay();
    if (onValueChange)
        onValueChange (value);
}

// The direction is -1 or +1, so 120 with an interval of 1 becomes 121; with direction 0 the value
// stays the same and nothing happens.
void StepperControl::stepOnce() { changeTo (value + repeatDirection * interval); }

void StepperControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
    {
        repeatDirection = e.eventComponent == &minusButton ? -1 : 1;
        stepOnce();
        // Every new press starts again from the slow first delay.
        repeatIntervalMs = kFirstRepeatMs;
        startTimer (repeatIntervalMs);
    }
    else if (e.eventComponent == &valueLabel)
    {
        dragStartValue = value;
    }
}

void StepperControl::timerCallback()
{
    stepOnce();
    // Delays run 400, 280, 196, 137, 95, 66, 46 and 32 ms; the next, 22, is below 31, so it
    // becomes 30 and stays 30.
    const int next = (int) (repeatIntervalMs * 0.7);
    repeatIntervalMs = next < 31 ? kFastestRepeatMs : next;
    startTimer (repeatIntervalMs);
}

void StepperControl::mouseDrag (const juce::MouseEvent& e)
{
    // A zero or negative interval would divide by zero below, so dragging does nothing then.
    if (e.eventComponent != &valueLabel || interval <= 0.0)
        return;
    const double dy = (double) e.getDistanceFromDragStartY();
    // Dragging up (negative dy) raises the value by half an interval per pixel, rounded to a
    // multiple of the interval: from 120 with an interval of 1, dragging 10 px up gives 125.
    const double v = std::round ((dragStartValue - 0.5 * dy * interval) / interval) * interval;
    changeTo (v);
}

void StepperControl::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
    {
        stopTimer();
        repeatDirection = 0;
    }
    // The release callback runs for any of the three parts, after the repeat has stopped.
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton || e.eventComponent == &valueLabel)
        if (onMouseUp)
            onMouseUp();
}
