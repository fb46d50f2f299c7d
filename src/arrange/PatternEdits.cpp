/*
 * Carries out the clear, copy, paste, shift and reverse commands on the live scene, reaching the
 * plug-in only through BwkCommands::Host. Each reads or rewrites the live grid's cells and
 * controller lane, and copy and paste also move the scene's parameters. Copy and paste walk the
 * scene's fields with BwkSceneFields::forEach, skipping the free rate's Hz, and carry Complex, the
 * step length and Follow beside the snapshot. Clear, paste, shift and reverse mark the render
 * dirty; copy only fills the clipboard, whose full flag gates paste.
 */
#include "arrange/PatternOperations.h"

#include "model/ParameterIDs.h"
#include "model/SceneFields.h"

#include <algorithm>
#include <type_traits>

namespace BwkPattern
{
namespace
{
using P = ParameterIDs;

// Length of the feedback-quiet window that paste opens, in milliseconds on juce's millisecond
// counter.
constexpr juce::uint32 kPasteQuietMs = 200;

// The clipboard carries the settings of the Input and Arp rows; the free rate's Hz
// stays with the scene it was set in.
bool onClipboard (BwkSceneFields::Field field) noexcept
{
    // Only the free rate's Hz is left out; every other scene field travels with copy and paste.
    return field.param != BwkParams::Id::arpFreeHz;
}

// A modulo that stays non-negative: with 16 steps, -1 % 16 is -1 in C++, adding 16 gives 15, and
// the last % keeps 15.
int wrapStep (int step) noexcept
{
    return ((step % kGridSteps) + kGridSteps) % kGridSteps;
}
} // namespace

void clearGrid (BwkCommands::Host& host, const BwkCommands::Feedback& feedback)
{
    // A value-initialised GridCells empties every cell, while the lane goes back to
    // defaultCcLane() rather than to zeros.
    host.liveGrid().storeCells (GridCells {});
    host.liveGrid().storeCcLane (defaultCcLane());
    host.setRenderDirty();
    BwkCommands::report (feedback, "Cleared", "action.clear");
}

void copyPattern (BwkCommands::Host& host, PatternClipboard& clipboard, bool follow,
                  const BwkCommands::Feedback& feedback)
{
    // Reads each live parameter by the field's C++ type: bools through the 0.5 threshold, floats
    // raw, anything else as a truncated index.
    BwkSceneFields::forEach (clipboard.scene, [&host] (auto field, auto& value) {
        using T = std::remove_cvref_t<decltype (value)>;
        if (! onClipboard (field))
            return;
        if constexpr (std::is_same_v<T, bool>)
            value = host.isOn (field.spec().id);
        else if constexpr (std::is_same_v<T, float>)
            value = host.raw (field.spec().id);
        else
            value = host.index (field.spec().id);
    });
    // The grid and lane come from the live grid, not from the scene store.
    clipboard.scene.cells = host.liveGrid().loadCells();
    clipboard.scene.ccLane = host.liveGrid().loadCcLane();
    // Complex and the step length are kept beside the snapshot.
    clipboard.complex = host.isOn (P::ARP_COMPLEX_ID);
    clipboard.gridLength = host.index (P::ARP_GRID_LENGTH_ID);
    clipboard.follow = follow;
    // Nothing here clears this flag, so once set every later paste proceeds.
    clipboard.full = true;

    BwkCommands::report (feedback, "Copied", "action.copy");
}

bool pastePattern (BwkCommands::Host& host, const PatternClipboard& clipboard, const SetFollow& setFollow,
                   const BwkCommands::Feedback& feedback)
{
    // A clipboard that was never filled pastes nothing and leaves the host untouched.
    if (! clipboard.full)
    {
        BwkCommands::report (feedback, "Paste: empty", "action.paste_empty");
        return false;
    }

    // The confirmation goes out first; the quiet window then silences only the
    // messages of the parameter changes below.
    BwkCommands::report (feedback, "Pasted", "action.paste");
    host.setFeedbackQuietUntil (juce::Time::getMillisecondCounter() + kPasteQuietMs);

    // Writes go by the parameter's kind from its spec, not by the field's C++ type, so each value
    // is converted to what that kind expects.
    BwkSceneFields::forEach (clipboard.scene, [&host] (auto field, const auto& value) {
        if (! onClipboard (field))
            return;
        const auto& spec = field.spec();
        switch (spec.kind)
        {
            case BwkParams::Kind::boolean: host.setBool (spec.id, value != 0); break;
            case BwkParams::Kind::choice: host.setChoice (spec.id, (int) value); break;
            case BwkParams::Kind::integer: host.setInt (spec.id, (int) value); break;
            case BwkParams::Kind::real: host.setFloat (spec.id, (float) value); break;
        }
    });
    host.setBool (P::ARP_COMPLEX_ID, clipboard.complex);
    host.setChoice (P::ARP_GRID_LENGTH_ID, clipboard.gridLength);

    host.liveGrid().storeCells (clipboard.scene.cells);
    host.liveGrid().storeCcLane (clipboard.scene.ccLane);

    // The callback lets the caller's own Follow toggle take the state; without one the host's
    // followScene is set directly.
    if (setFollow)
        setFollow (clipboard.follow);
    else
        host.setFollowScene (clipboard.follow);

    host.setRenderDirty();
    return true;
}

// Any integer delta works, since wrapStep reduces the source index; a delta of 17 acts like 1.
void shiftPattern (BwkCommands::Host& host, int delta, const BwkCommands::Feedback& feedback)
{
    auto& live = host.liveGrid();
    const auto cells = live.loadCells();
    const auto lane = live.loadCcLane();

    GridCells shiftedCells {};
    CcLane shiftedLane {};

    for (int step = 0; step < kGridSteps; ++step)
    {
        // Each step takes its content from step - delta: with delta +1, step 0 reads step 15, so
        // the pattern moves one step right.
        const auto from = (size_t) wrapStep (step - delta);
        for (size_t row = 0; row < (size_t) kGridRows; ++row)
            shiftedCells[row][(size_t) step] = cells[row][from];
        // The lane rotates with the cells so each controller value stays on its column.
        shiftedLane[(size_t) step] = lane[from];
    }

    live.storeCells (shiftedCells);
    live.storeCcLane (shiftedLane);
    host.setRenderDirty();

    // A delta of 0 is reported as a right shift.
    if (delta < 0)
        BwkCommands::report (feedback, juce::CharPointer_UTF8 ("Shifted \xe2\x86\x90"), "action.shift_left");
    else
        BwkCommands::report (feedback, juce::CharPointer_UTF8 ("Shifted \xe2\x86\x92"), "action.shift_right");
}

void reversePattern (BwkCommands::Host& host, const BwkCommands::Feedback& feedback)
{
    auto& live = host.liveGrid();
    auto cells = live.loadCells();
    auto lane = live.loadCcLane();

    // The grid length parameter is an index 0..15 that stands for 1..16 steps; index 7 gives 8
    // steps.
    const int steps = std::clamp (host.index (P::ARP_GRID_LENGTH_ID), 0, kGridSteps - 1) + 1;

    // Swaps pairs from both ends inward: 8 steps swap 0/7, 1/6, 2/5 and 3/4; with an odd count the
    // middle step stays, and 1 step changes nothing.
    for (int i = 0; i < steps / 2; ++i)
    {
        const auto a = (size_t) i;
        const auto b = (size_t) (steps - 1 - i);
        for (auto& row : cells)
            std::swap (row[a], row[b]);
        std::swap (lane[a], lane[b]);
    }

    live.storeCells (cells);
    live.storeCcLane (lane);
    host.setRenderDirty();
    BwkCommands::report (feedback, "Reversed", "action.reverse");
}

} // namespace BwkPattern
