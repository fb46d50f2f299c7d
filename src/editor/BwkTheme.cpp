#include "editor/BwkTheme.h"

namespace BwkTheme
{
namespace
{
juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }
const juce::Colour kCellText = juce::Colours::black.withAlpha (0.85f);
} // namespace

const Palette kDark {
    true,
    argb (0xFF323E44),
    argb (0xFF202036),
    argb (0xFF404060),
    argb (0xFF555577),
    argb (0xFF3A3A5C),
    argb (0xFF2A2A44),
    kCellText,
    argb (0xFF00D4FF),
    argb (0xFFC8C8D8),
    argb (0xFF7ED957),
    argb (0xFFB87BFF),
    argb (0xFFFFD84A),
    argb (0xFF4F9BFF),
    argb (0xFFFF8C4A),
};

const Palette kLight {
    false,
    argb (0xFFFFFFFF),
    argb (0xFFFFFFFF),
    argb (0xFFA8B8D4),
    argb (0xFF7090B8),
    argb (0xFFFFFFFF),
    argb (0xFFE6ECF5),
    kCellText,
    argb (0xFF2070D0),
    argb (0xFF1F3A5C),
    argb (0xFF7ED957),
    argb (0xFFB87BFF),
    argb (0xFFFFD84A),
    argb (0xFF4F9BFF),
    argb (0xFFFF8C4A),
};


const Palette& paletteForThemeIndex (int themeIndex) noexcept
{
    return themeIndex == 1 ? kDark : kLight;
}
} // namespace BwkTheme
