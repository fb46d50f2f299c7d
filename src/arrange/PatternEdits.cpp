#include "arrange/PatternOperations.h"

#include "processor/ParameterIDs.h"

#include <algorithm>

namespace BwkPattern
{
namespace
{
using P = ParameterIDs;

constexpr juce::uint32 kPasteQuietMs = 200;

int wrapStep (int step) noexcept
{
    return ((step % kGridSteps) + kGridSteps) % kGridSteps;
}
} // namespace

void clearGrid (BwkCommands::Host& host, const BwkCommands::Feedback& feedback)
{
    host.liveGrid().storeCells (GridCells {});
    host.liveGrid().storeCcLane (defaultCcLane());
    host.setRenderDirty();
    BwkCommands::report (feedback, "Cleared", "action.clear");
}

void copyPattern (BwkCommands::Host& host, PatternClipboard& clipboard, bool follow,
                  const BwkCommands::Feedback& feedback)
{
    clipboard.cells = host.liveGrid().loadCells();
    clipboard.ccLane = host.liveGrid().loadCcLane();
    clipboard.inputEnabled = host.isOn (P::ARP_INPUT_ENABLED_ID);
    clipboard.bass = host.index (P::ARP_TAB_ADD_BASS_ID);
    clipboard.chordType = host.index (P::ARP_TAB_CHORD_TYPE_ID);
    clipboard.voicing = host.index (P::ARP_TAB_VOICING_ID);
    clipboard.octave = host.index (P::ARP_TAB_OCTAVE_ID);
    clipboard.arpEnabled = host.isOn (P::ARP_TAB_ENABLED_ID);
    clipboard.mode = host.index (P::ARP_MODE_ID);
    clipboard.rate = host.index (P::ARP_RATE_ID);
    clipboard.octaves = host.index (P::ARP_OCTAVES_ID);
    clipboard.gate = host.raw (P::ARP_GATE_ID);
    clipboard.chordRowType = host.index (P::ARP_CHORD_ROW_TYPE_ID);
    clipboard.complex = host.isOn (P::ARP_COMPLEX_ID);
    clipboard.gridLength = host.index (P::ARP_GRID_LENGTH_ID);
    clipboard.follow = follow;
    clipboard.full = true;

    BwkCommands::report (feedback, "Copied", "action.copy");
}

bool pastePattern (BwkCommands::Host& host, const PatternClipboard& clipboard, const SetFollow& setFollow,
                   const BwkCommands::Feedback& feedback)
{
    if (! clipboard.full)
    {
        BwkCommands::report (feedback, "Paste: empty", "action.paste_empty");
        return false;
    }

    // The confirmation goes out first; the quiet window then silences only the
    // messages of the parameter changes below.
    BwkCommands::report (feedback, "Pasted", "action.paste");
    host.setFeedbackQuietUntil (juce::Time::getMillisecondCounter() + kPasteQuietMs);

    host.setBool (P::ARP_INPUT_ENABLED_ID, clipboard.inputEnabled);
    host.setChoice (P::ARP_TAB_ADD_BASS_ID, clipboard.bass);
    host.setChoice (P::ARP_TAB_CHORD_TYPE_ID, clipboard.chordType);
    host.setChoice (P::ARP_TAB_VOICING_ID, clipboard.voicing);
    host.setInt (P::ARP_TAB_OCTAVE_ID, clipboard.octave);
    host.setBool (P::ARP_TAB_ENABLED_ID, clipboard.arpEnabled);
    host.setChoice (P::ARP_MODE_ID, clipboard.mode);
    host.setChoice (P::ARP_RATE_ID, clipboard.rate);
    host.setInt (P::ARP_OCTAVES_ID, clipboard.octaves);
    host.setFloat (P::ARP_GATE_ID, clipboard.gate);
    host.setChoice (P::ARP_CHORD_ROW_TYPE_ID, clipboard.chordRowType);
    host.setBool (P::ARP_COMPLEX_ID, clipboard.complex);
    host.setChoice (P::ARP_GRID_LENGTH_ID, clipboard.gridLength);

    host.liveGrid().storeCells (clipboard.cells);
    host.liveGrid().storeCcLane (clipboard.ccLane);

    if (setFollow)
        setFollow (clipboard.follow);
    else
        host.setFollowScene (clipboard.follow);

    host.setRenderDirty();
    return true;
}

void shiftPattern (BwkCommands::Host& host, int delta, const BwkCommands::Feedback& feedback)
{
    auto& live = host.liveGrid();
    const auto cells = live.loadCells();
    const auto lane = live.loadCcLane();

    GridCells shiftedCells {};
    CcLane shiftedLane {};

    for (int step = 0; step < kGridSteps; ++step)
    {
        const auto from = (size_t) wrapStep (step - delta);
        for (size_t row = 0; row < (size_t) kGridRows; ++row)
            shiftedCells[row][(size_t) step] = cells[row][from];
        shiftedLane[(size_t) step] = lane[from];
    }

    live.storeCells (shiftedCells);
    live.storeCcLane (shiftedLane);
    host.setRenderDirty();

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

    const int steps = std::clamp (host.index (P::ARP_GRID_LENGTH_ID), 0, kGridSteps - 1) + 1;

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
