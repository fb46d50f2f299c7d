#pragma once

#include "model/ArpMarkers.h"
#include "model/SceneData.h"
#include "processor/StateReader.h"

#include <juce_core/juce_core.h>

#include <array>

// The pieces of a preset document (a JSON object with "version", "params",
// "scenes" and "markers") and the cell lists it shares with the host state.
// Pure conversions between plain values and juce::var; the processor's
// capturePresetState / applyPresetState put them together.
namespace BwkPresetDocument
{
using CellRow = std::array<int32_t, kGridSteps>;
using SceneArray = std::array<SceneSnapshot, 16>;

inline constexpr int kDocumentVersion = 1;

// Marks a scene whose document did not say which chord row it plays; the loader
// later gives it the global chord-row parameter.
inline constexpr int32_t kAbsentChordRowType = -1;

inline constexpr int kMaxActionsPerMarker = BwkStateReader::kMaxActionsPerMarker;

// Sixteen integers joined by "," without spaces: "1,1,1,...,1".
juce::String snapshotToCellsCsvRow (const CellRow& row);

// The integer value of each comma-separated token (leading digits, else 0);
// missing tokens give 0, tokens after the sixteenth are ignored.
CellRow cellsCsvToRow (const juce::String& text);

// The tokens of a cell list as the framework parses integers; empty text has none.
juce::StringArray cellTokens (const juce::String& text);

// A scene object, keys in document order. Older documents kept the chord row as a
// global parameter only; withChordRowType false writes that form.
juce::var sceneToVar (const SceneSnapshot& scene, bool withChordRowType = true);

juce::var actionToVar (const BwkMarkers::ActionEntry& action);

// The active markers in slot order, each with "slot", "stepPos" and "actions".
juce::var markersToVar (const BwkMarkers::MarkerCollection& markers);

// The key of the scene a preset was saved on (0-based; absent for scene 1).
inline const juce::Identifier selectedSceneKey { "selectedScene" };

// A whole document from its parts; `params` is the "params" object as it is to be written.
juce::var makeDocument (const juce::var& params, const SceneArray& scenes,
                        const BwkMarkers::MarkerCollection& markers, bool withChordRowType = true);

// A scene as a document describes it: missing booleans read false, missing numbers
// 0, a missing "freeHz" keeps the default, a missing "chordRowType" reads as
// kAbsentChordRowType and a missing "cc_lane_0" leaves the lane empty. A value
// that is not an object gives the default scene with the chord row absent.
SceneSnapshot sceneFromVar (const juce::var& scene);

// The markers a document's "markers" array describes: slots outside 0..10 are
// skipped, fields limited to their ranges, at most six actions per marker, a
// marker without actions gets the default one, the first action is a Scene action
// and later Scene actions become Param actions. Slot 0 is always active at step 0.
BwkMarkers::MarkerCollection markersFromVar (const juce::var& markers);

// Shortest decimal text that reads back as exactly this double.
juce::String shortestDecimal (double value);
} // namespace BwkPresetDocument
