#pragma once

#include "model/ArpMarkers.h"

class BrindlewickAudioProcessor;

// The edits the views make to the selected scene's grid and lane and to the
// arranger's markers, as commands on the processor: each keeps the rules of the
// edit in one place, asks for a render, and can be exercised without a window.
// The views add the feedback line and the undo step. Message thread only.
namespace BwkEdits
{
// A click on a grid cell. A Degree cell steps off, 1 .. the scale's degree count,
// the octave, off; a Chord, Step or Root cell toggles. With Complex off, the other
// rows of that step are cleared. Returns the cell's new value.
int cycleGridCell (BrindlewickAudioProcessor& processor, int row, int step);

// What Complex off allows: no cell on the first two Degree rows, and one cell at
// most per step among the other rows (the highest set row wins). True when a cell
// was cleared.
bool clearCellsOutsideCompactRows (BrindlewickAudioProcessor& processor);

// Sets a lane step's value (kCcLaneEmpty for none).
void setLaneValue (BrindlewickAudioProcessor& processor, int step, int value);

// Adds a marker at a step of a loop of `loopSteps` steps (limited to it); returns its
// slot, or -1 when all ten free slots are in use.
int addMarker (BrindlewickAudioProcessor& processor, int step, int loopSteps);

// Adds a marker in the bar after the latest marker (at most in the last bar), on
// the first step there that no marker holds; returns its slot, or -1 when full.
int addMarkerAfterTheLatest (BrindlewickAudioProcessor& processor, int loopSteps);

// Moves an active marker; false when the slot is not an active marker or the step
// is where it already is.
bool moveMarker (BrindlewickAudioProcessor& processor, int slot, int step);

// Removes an active marker other than marker 1 (slot 0, which stays); false when
// nothing was removed.
bool deleteMarker (BrindlewickAudioProcessor& processor, int slot);
} // namespace BwkEdits
