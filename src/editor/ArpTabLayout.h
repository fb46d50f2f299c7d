/*
 * Maps named layout items to boxes for either grid mode. item looks an entry up by name, and
 * boundsFor swaps in the expanded y or height when one is set, or marks compact-hidden items
 * invisible. cellBounds and sceneButtonBounds derive every repeated cell from one template item,
 * adding a fixed pitch per step or scene edges. The expanded mode shows the first two degree rows
 * and moves later grid rows, labels and the scene strip down by 80. Every function is constexpr,
 * so bounds can be computed at compile time.
 */
#pragma once

#include <array>
#include <string_view>

// The Arp tab's bounds in unscaled layout units: 804 wide, 616 high in the compact
// grid mode and 696 in the expanded one. Items that move or grow in the expanded
// mode give their expanded y and height; items hidden in the compact mode say so.
namespace ArpTabLayout
{
// Marks an expanded y or height as unchanged; the value lies far outside any real coordinate.
inline constexpr int kSame = -10000;

struct Item
{
    std::string_view name;
    int x, y, w, h;
    int expandedY = kSame;
    int expandedH = kSame;
    // Only the first two grid rows and their labels set this; their compact y is 0 because they
    // are not shown.
    bool hiddenCompact = false;
};

struct Box
{
    int x, y, w, h;
    // False only for compact-hidden items in compact mode.
    bool visible = true;
};

inline constexpr int kWidth = 804;
inline constexpr int kCompactHeight = 616;
inline constexpr int kExpandedHeight = 696;

// Grid and lane cells: step j sits at cellX + j * cellPitch, cellSize square.
inline constexpr int kCellX = 133;
// A pitch of 40 with 38-unit cells leaves a 2-unit gap. Step 15 starts at 733 and ends at 771,
// inside gridArea's 132..772.
inline constexpr int kCellPitch = 40;
inline constexpr int kCellSize = 38;
inline constexpr int kNumSceneButtons = 16;
// 16 scene buttons times 48.875 gives 782, the scene strip's width.
inline constexpr double kScenePitch = 48.875;
inline constexpr int kSceneX = 12;

// clang-format off
inline constexpr std::array<Item, 60> kItems { {
    { "panel1", 8, 8, 788, 40 },
    { "spiceKnob", 22, 12, 32, 32 },
    { "randomizeButton", 60, 15, 90, 26 },
    { "mutateButton", 156, 15, 90, 26 },
    { "scopeBox", 252, 15, 170, 26 },
    { "swingLabel", 464, 12, 44, 32 },
    { "swingSlider", 512, 15, 110, 26 },
    { "copyButton", 638, 15, 70, 26 },
    { "pasteButton", 712, 15, 70, 26 },

    { "panel2", 8, 58, 788, 116 },
    { "inputLabel", 22, 72, 100, 14 },
    { "bassLabel", 132, 72, 100, 14 },
    { "chordTypeLabel", 242, 72, 100, 14 },
    { "voicingLabel", 352, 72, 100, 14 },
    { "octaveLabel", 462, 72, 100, 14 },
    { "inputToggle", 58, 113, 28, 24 },
    { "bassBox", 132, 112, 100, 26 },
    { "chordTypeBox", 242, 112, 100, 26 },
    { "voicingBox", 352, 112, 100, 26 },
    { "octaveKnob", 477, 90, 70, 70 },

    { "panel3", 8, 184, 788, 116 },
    { "arpLabel", 22, 198, 100, 14 },
    { "modeLabel", 132, 198, 100, 14 },
    { "rateLabel", 242, 198, 100, 14 },
    { "octavesLabel", 352, 198, 100, 14 },
    { "gateLabel", 462, 198, 100, 14 },
    { "chordLabel", 572, 198, 100, 14 },
    { "arpToggle", 58, 239, 28, 24 },
    { "modeBox", 132, 238, 100, 26 },
    { "rateBox", 242, 238, 100, 26 },
    { "chordRowBox", 572, 238, 132, 26 },
    { "octavesKnob", 367, 216, 70, 70 },
    { "gateKnob", 477, 216, 70, 70 },

    { "panel4", 8, 310, 788, 260, kSame, 340 },
    { "lengthLabel", 132, 324, 50, 26 },
    { "lengthStepper", 186, 324, 96, 26 },
    { "followLabel", 298, 324, 50, 26 },
    { "followToggle", 352, 324, 28, 26 },
    { "shiftLeftButton", 559, 324, 32, 26 },
    { "shiftRightButton", 597, 324, 32, 26 },
    { "reverseButton", 639, 324, 68, 26 },
    { "clearButton", 713, 324, 68, 26 },
    { "gridArea", 132, 356, 640, 200, kSame, 280 },
    { "ccLaneBox", 22, 363, 108, 26 },
    { "ccLane", kCellX, 357, kCellSize, kCellSize },
    { "gridRow0", kCellX, 0, kCellSize, kCellSize, 397, kSame, true },
    { "gridRow1", kCellX, 0, kCellSize, kCellSize, 437, kSame, true },
    { "gridRow2", kCellX, 397, kCellSize, kCellSize, 477 },
    { "gridRow3", kCellX, 437, kCellSize, kCellSize, 517 },
    { "gridRow4", kCellX, 477, kCellSize, kCellSize, 557 },
    { "gridRow5", kCellX, 517, kCellSize, kCellSize, 597 },
    { "rowLabel0", 22, 0, 100, 40, 396, kSame, true },
    { "rowLabel1", 22, 0, 100, 40, 436, kSame, true },
    { "rowLabel2", 22, 396, 100, 40, 476 },
    { "rowLabel3", 22, 436, 100, 40, 516 },
    { "rowLabel4", 22, 476, 100, 40, 556 },
    { "rowLabel5", 22, 516, 100, 40, 596 },
    { "sceneStrip", 11, 580, 782, 34, 660 },
    { "sceneButtons", kSceneX, 581, 0, 32, 661 },
    { "page", 0, 0, kWidth, kCompactHeight, kSame, kExpandedHeight },
} };
// clang-format on

constexpr const Item& item (std::string_view name)
{
    // Linear search. A misspelt name yields the whole page's bounds rather than an error.
    for (const auto& i : kItems)
        if (i.name == name)
            return i;
    return kItems.back();
}

constexpr Box boundsFor (const Item& i, bool expanded)
{
    // Hidden items keep their compact coordinates but come back flagged invisible.
    if (! expanded && i.hiddenCompact)
        return { i.x, i.y, i.w, i.h, false };
    // gridRow2 moves from y 397 to 477 when expanded, while panel4 keeps y 310 and grows from 260
    // to 340 high.
    const int y = expanded && i.expandedY != kSame ? i.expandedY : i.y;
    const int h = expanded && i.expandedH != kSame ? i.expandedH : i.h;
    return { i.x, y, i.w, h, true };
}

constexpr Box boundsFor (std::string_view name, bool expanded) { return boundsFor (item (name), expanded); }

// Left edge of scene button k (k = 16 gives the strip's end): k * 48.875 rounded,
// halves away from zero.
constexpr int sceneEdge (int k)
{
    // k = 1 gives 49.375, which becomes 49. k = 3 gives 146.625, which becomes 147, and k = 16
    // gives 782. The truncating cast rounds correctly only because k is never negative here.
    const double v = k * kScenePitch;
    return (int) (v + 0.5);
}

constexpr Box sceneButtonBounds (int j, bool expanded)
{
    const auto row = boundsFor ("sceneButtons", expanded);
    // Width is the gap between edges less 2. Button 0 spans edges 0..49, giving x 12 and width 47;
    // button 1 spans 49..98, giving x 61 and width 47.
    return { kSceneX + sceneEdge (j), row.y, sceneEdge (j + 1) - sceneEdge (j) - 2, row.h, true };
}

// A grid cell, or a lane cell for row -1.
constexpr Box cellBounds (int row, int step, bool expanded)
{
    constexpr std::string_view rows[] { "gridRow0", "gridRow1", "gridRow2", "gridRow3", "gridRow4", "gridRow5" };
    const auto r = boundsFor (row < 0 ? std::string_view ("ccLane") : rows[row], expanded);
    // Row 2, step 3 in compact mode gives x 253 and y 397. Row -1 uses ccLane at y 357, and hidden
    // rows pass on visible as false.
    return { r.x + step * kCellPitch, r.y, r.w, r.h, r.visible };
}
} // namespace ArpTabLayout
