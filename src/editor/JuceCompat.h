#pragma once

// The few places where the editor's code differs between JUCE 7 and JUCE 8 live
// here, so the rest of the editor reads the same on both.

#include <juce_gui_basics/juce_gui_basics.h>

namespace BwkCompat
{
// A font of the default typeface at the given height, plain or bold.
inline juce::Font font (float height, bool bold = false)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
#else
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
#endif
}

// Width in pixels of a single line of text in the given font.
inline float textWidth (const juce::Font& f, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (f, text);
#else
    return f.getStringWidthFloat (text);
#endif
}
} // namespace BwkCompat
