#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A compact numeric field: "-" and "+" buttons that step once and repeat while
// held (400 ms, then 0.7 times shorter each time, never below 30 ms), and a value
// label that changes by one interval per two pixels of vertical drag.
class StepperControl : public juce::Component, private juce::Timer
{
public:
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kFastestRepeatMs = 30;

    StepperControl();
    ~StepperControl() override;

    std::function<void (double)> onValueChange;
    std::function<void()> onMouseUp;

    void setRange (double newMinimum, double newMaximum, double newInterval);
    void setValue (double newValue, juce::NotificationType notification);
    double getValue() const noexcept { return value; }
    void setFormat (const juce::String& printfFormat);
    void setTextFromValue (std::function<juce::String (double)> formatter);
    void refreshColors();
    void updateDisplay();

    juce::String getDisplayedText() const { return valueLabel.getText(); }
    int getRepeatIntervalMs() const noexcept { return repeatIntervalMs; }
    int getRepeatDirection() const noexcept { return repeatDirection; }

    juce::TextButton& getMinusButton() noexcept { return minusButton; }
    juce::TextButton& getPlusButton() noexcept { return plusButton; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }

    // The auto-repeat tick; public so tests can advance time without a message loop.
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void stepOnce();
    void changeTo (double newValue);
    double clampToRange (double v) const noexcept { return juce::jlimit (minimum, maximum, v); }
    int buttonSize() const noexcept { return juce::jmin (getHeight(), 25); }

    juce::TextButton minusButton { "-" };
    juce::Label valueLabel;
    juce::TextButton plusButton { "+" };

    double value = 0.0;
    double minimum = 0.0, maximum = 100.0, interval = 1.0;
    juce::String format { "%.0f" };
    std::function<juce::String (double)> textFromValue;
    int repeatDirection = 0;
    int repeatIntervalMs = kFirstRepeatMs;
    double dragStartValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepperControl)
};
