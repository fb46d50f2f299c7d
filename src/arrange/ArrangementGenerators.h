#pragma once

#include "arrange/CommandHost.h"

#include <juce_core/juce_core.h>

// Generators for a whole arrangement: where the markers sit, which scene each one
// switches to, which scale degree each section is shifted to, plus a few global
// touches (controller target, swing, now and then the key). A marker's first action
// carries its section: its sceneTarget is the section's scene, its transposeAmount
// the section's degree. Message thread only; the callers pass their generator
// (the editor passes juce::Random::getSystemRandom()). Include
// "processor/ProcessorCommands.h" to call them on the processor.
namespace BwkArrangement
{

// What a randomise or mutate may touch; the values are the arranger's mode items.
enum class RandomizeMode : int
{
    everything = 0,
    scenesOnly = 1,
    degreesOnly = 2
};

// Builds a new arrangement over a loop of lengthBars (1..16) bars: places markers
// (in Everything mode, or when only marker 1 exists), generates scenes from a
// song structure, assigns degrees from a progression or a weighted pool. Reports
// its message, sets renderDirty and calls markersChanged.
void randomizeMarkers (BwkCommands::Host& host, RandomizeMode mode, int lengthBars, juce::Random& random,
                       const BwkCommands::Feedback& feedback, const BwkCommands::MarkersChanged& markersChanged);

// Makes one to three small edits to the markers inside the loop (re-scene, swap,
// new scene variation, nudge / add / reset degree). Returns false, reports
// "Mutate: nothing to change" and changes nothing when no edit is possible.
bool mutateArrangement (BwkCommands::Host& host, RandomizeMode mode, int lengthBars, juce::Random& random,
                        const BwkCommands::Feedback& feedback, const BwkCommands::MarkersChanged& markersChanged);

//==============================================================================
// Parts of randomizeMarkers, exposed for tests and tools

// Clears slots 1..10 and places new markers at bar starts: every bar on short
// loops, even bars plus odd bars with chance 0.3 on long ones (sparse from 12
// bars, a coin toss from 5 to 11). Skips bars within 7 steps of an active marker;
// marker 1 is not touched. Returns the number of markers placed.
int placeMarkers (BwkMarkers::MarkerCollection& markers, int lengthBars, juce::Random& random);

// The controller-lane destination of a generated arrangement or pattern: -1
// (velocity) 60 %, 74 30 %, 75 10 %.
int pickCcTarget (juce::Random& random);

// Swing of a randomise: 0, or r^3 * spice * 0.5 with chance spice from spice 0.5.
float pickSwing (float spice, juce::Random& random);

// The rare key change of a randomise: with the given chance, either a new root
// (never Off, never the current one) or a new scale, half and half. Returns
// whether it changed anything.
bool maybeChangeKey (BwkCommands::Host& host, float chance, juce::Random& random);

// Rounds halves to the even neighbour, as the move weights require.
int roundHalfEven (float value) noexcept;

} // namespace BwkArrangement
