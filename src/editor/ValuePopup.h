#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace BwkValuePopup
{
inline constexpr int kHoverHideMs = 2000;

// Shows a knob's or slider's value in a bubble while the mouse hovers over it or
// drags it, in the words the feedback line uses. The bubble lives inside `parent`
// (the page), never in a window of its own.
inline void attach (juce::Slider& slider, juce::Component& parent, std::function<juce::String (double)> text = {})
{
    if (text)
        slider.textFromValueFunction = std::move (text);
    slider.setPopupDisplayEnabled (true, true, &parent, kHoverHideMs);
}
} // namespace BwkValuePopup
