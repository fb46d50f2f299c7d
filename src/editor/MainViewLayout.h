#pragma once

#include <array>
#include <string_view>

// The main view's bounds in unscaled layout units (width 804, height H). Rows
// whose y or height depend on H give the part that does: y = y + yFromBottom
// relative to H when fromBottom is set, h = H + h when stretch is set.
namespace MainViewLayout
{
struct Item
{
    std::string_view name;
    int x, y, w, h;
    bool fromBottom = false; // y counts from the bottom edge (y is negative)
    bool stretch = false; // h is relative to H (h is negative)
};

inline constexpr int kWidth = 804;
inline constexpr int kStripHeight = 48;
inline constexpr int kTabBarDepth = 38;

inline constexpr std::array<Item, 15> kItems { {
    { "saveButton", 734, 15, 48, 26 },
    { "nextButton", 708, 15, 22, 26 },
    { "presetBox", 573, 15, 132, 26 },
    { "prevButton", 548, 15, 22, 26 },
    { "presetsLabel", 492, 12, 52, 32 },
    { "scaleBox", 396, 15, 92, 26 },
    { "scaleLabel", 352, 12, 40, 32 },
    { "rootBox", 300, 15, 48, 26 },
    { "rootLabel", 260, 12, 36, 32 },
    { "chordLabel", 22, 12, 238, 32 },
    { "chordLabelStandalone", 82, 12, 178, 32 },
    { "playButton", 22, 15, 48, 26 },
    { "tabs", 0, 48, 804, -96, false, true },
    { "feedbackLabel", 16, -40, 772, 32, true },
    { "footerPanel", 8, -40, 788, 32, true },
} };

inline constexpr Item kHeaderPanel { "headerPanel", 8, 8, 788, 40 };

constexpr const Item& item (std::string_view name)
{
    for (const auto& i : kItems)
        if (i.name == name)
            return i;
    return kHeaderPanel;
}

struct Box
{
    int x, y, w, h;
};

// The bounds of an item for a view of height H.
constexpr Box boundsFor (const Item& i, int height)
{
    return { i.x, i.fromBottom ? height + i.y : i.y, i.w, i.stretch ? height + i.h : i.h };
}
} // namespace MainViewLayout
