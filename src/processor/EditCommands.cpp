/*
 * Edits to the processor's live grid, its CC lane and its arranger markers. Each function checks
 * its arguments, changes processor.liveGrid or processor.markers directly and sets renderDirty
 * whenever it makes a change, so the next block renders the loop again.
 */
#include "processor/EditCommands.h"

#include "processor/PluginProcessor.h"

namespace BwkEdits
{
using Id = BwkParams::Id;

int cycleGridCell (BrindlewickAudioProcessor& processor, int row, int step)
{
    // Coordinates outside the grid change nothing and return 0.
    if (row < 0 || row >= kGridRows || step < 0 || step >= kGridSteps)
        return 0;

    auto& grid = processor.liveGrid;
    const int current = grid.cell (row, step);
    int value = 0;
    // Rows from kDegreeRowCount on are on/off: any nonzero value becomes 0.
    if (row >= kDegreeRowCount)
    {
        value = current != 0 ? 0 : 1;
    }
    else
    {
        // With 7 degrees the cycle is 0, 1 … 7, kDegreeOctave, 0. A cell above a smaller scale's
        // count (6 with 5 degrees) jumps to the octave.
        const int degrees = ArpeggiatorProcessor::numUniqueScaleDegrees (processor.intValue (Id::scale));
        if (current >= kDegreeOctave)
            value = 0;
        else if (current >= degrees)
            value = kDegreeOctave;
        else
            value = current + 1;
    }

    // Other rows are cleared before the clicked cell is set, so the clicked cell is the only one
    // left on its step.
    if (! processor.boolValue (Id::arpComplex))
        for (int r = 0; r < kGridRows; ++r)
            if (r != row)
                grid.setCell (r, step, 0);

    grid.setCell (row, step, value);
    processor.renderDirty = true;
    return value;
}

bool clearCellsOutsideCompactRows (BrindlewickAudioProcessor& processor)
{
    auto& grid = processor.liveGrid;
    bool changed = false;
    const auto clear = [&] (int r, int s) {
        if (grid.cell (r, s) != 0)
        {
            grid.setCell (r, s, 0);
            changed = true;
        }
    };
    for (int s = 0; s < kGridSteps; ++s)
    {
        // Rows 0 and 1 are always cleared.
        clear (0, s);
        clear (1, s);
        bool kept = false;
        // From row 2 on, the first set row is kept and every later one is cleared; with rows 3 and
        // 5 set, row 5 is cleared.
        for (int r = 2; r < kGridRows; ++r)
        {
            if (kept)
                clear (r, s);
            else
                kept = grid.cell (r, s) != 0;
        }
    }
    if (changed)
        processor.renderDirty = true;
    return changed;
}

void setLaneValue (BrindlewickAudioProcessor& processor, int step, int value)
{
    if (step < 0 || step >= kGridSteps)
        return;
    // A negative value empties the step, and values above 127 are cut to 127 (200 becomes 127).
    processor.liveGrid.setCcValue (step, value < 0 ? kCcLaneEmpty : std::min (value, 127));
    processor.renderDirty = true;
}

namespace
{
int place (BrindlewickAudioProcessor& processor, int slot, int step)
{
    auto& marker = processor.markers[slot];
    // The slot starts from a default marker, so no actions from an earlier marker remain.
    marker = BwkMarkers::ArpMarker {};
    marker.active = true;
    marker.stepPos = step;
    processor.renderDirty = true;
    return slot;
}
} // namespace

int addMarker (BrindlewickAudioProcessor& processor, int step, int loopSteps)
{
    const int slot = processor.markers.findFreeSlot();
    if (slot < 0)
        return -1;
    // The step is limited to 0 … loopSteps − 1, and a loopSteps below 1 gives step 0.
    return place (processor, slot, juce::jlimit (0, std::max (loopSteps, 1) - 1, step));
}

int addMarkerAfterTheLatest (BrindlewickAudioProcessor& processor, int loopSteps)
{
    const auto& markers = processor.markers;
    const int slot = markers.findFreeSlot();
    if (slot < 0)
        return -1;

    const int length = loopSteps;
    int latest = 0;
    for (int s = 0; s < BwkMarkers::kNumMarkerSlots; ++s)
        if (markers[s].active)
            latest = juce::jmax (latest, (int) markers[s].stepPos);

    const auto occupied = [&markers] (int step) {
        for (int s = 0; s < BwkMarkers::kNumMarkerSlots; ++s)
            if (markers[s].active && markers[s].stepPos == step)
                return true;
        return false;
    };

    // The bar after the latest marker, but not beyond the last bar; then the next free step.
    const int start = juce::jmin (16 * (latest / 16) + 16, length - 16);
    int pos = start;
    while (pos < length - 1 && occupied (pos))
        ++pos;
    // When the scan ends on the last step and that step is taken, the position becomes the larger
    // of length − 1 and start + 1.
    if (pos >= length - 1 && occupied (pos))
        pos = juce::jmax (length - 1, start + 1);

    return place (processor, slot, pos);
}

bool moveMarker (BrindlewickAudioProcessor& processor, int slot, int step)
{
    if (slot < 0 || slot >= BwkMarkers::kNumMarkerSlots || ! processor.markers[slot].active)
        return false;
    auto& marker = processor.markers[slot];
    // The step is limited before the comparison, so a step that limits to the current position
    // returns false.
    step = juce::jlimit (0, BwkMarkers::kMaxStepPos, step);
    if (marker.stepPos == step)
        return false;
    marker.stepPos = step;
    processor.renderDirty = true;
    return true;
}

bool deleteMarker (BrindlewickAudioProcessor& processor, int slot)
{
    // Slot 0 is refused because of `slot <= 0`.
    if (slot <= 0 || slot >= BwkMarkers::kNumMarkerSlots || ! processor.markers[slot].active)
        return false;
    processor.markers[slot] = BwkMarkers::ArpMarker {};
    processor.renderDirty = true;
    return true;
}
} // namespace BwkEdits
