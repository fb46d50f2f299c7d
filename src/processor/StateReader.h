#pragma once

#include "model/ArpMarkers.h"
#include "model/SceneData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// The one reader of cell rows and marker actions for both persistent formats: the
// host state (XML attributes) and the preset document (JSON). Where the formats
// differ, the difference is an option here, so the two cannot drift apart.
namespace BwkStateReader
{
using CellRow = std::array<int32_t, kGridSteps>;

// What a cell without a token in its cell list holds afterwards.
enum class MissingCells
{
    keep, // its value before the read (the host state's lanes stay empty there)
    zero // 0 (grid rows of both formats, document lanes)
};

// Fills a row from a cell list: token j sets cell j as the framework parses
// integers (leading digits, else 0); tokens after the sixteenth are ignored.
void readCells (CellRow& row, const juce::String& text, MissingCells missing);

// Limits every cell to its row's documented range: 0..8 in the Degree rows, 0..1
// in the Chord, Step and Root rows.
void limitGridCells (GridCells& cells) noexcept;

// Limits a lane: values above 127 read as 127, negative values as empty (-1).
void limitLane (CcLane& lane) noexcept;

// One integer field of a stored element by key; nothing when the element lacks it.
using IntField = std::function<std::optional<int> (const char* key)>;

struct ActionFormat
{
    // The value each absent field reads as.
    BwkMarkers::ActionEntry absent;

    // A Param action of an unknown kind is dropped (host state) instead of being
    // limited to the last kind (preset document).
    bool dropUnknownParamKinds = false;
};

// An action from its fields, each limited to its range. Nothing when the format
// drops it.
std::optional<BwkMarkers::ActionEntry> readAction (const IntField& field, const ActionFormat& format);

// The host state's action format: action 0, target 0, continue on, kind 2,
// value 4, amount 0, unit semitones when absent; unknown Param kinds dropped.
const ActionFormat& stateActionFormat();

// The preset document's: every absent field reads 0 or false; unknown kinds limited.
const ActionFormat& documentActionFormat();

// A marker's actions once read: a marker without any gets the default action; the
// first becomes a Scene action and later Scene actions become Param actions.
// Later Degree actions keep their kind in both formats, so that a marker plays
// the same after a save and a reopen.
void finishMarkerActions (std::vector<BwkMarkers::ActionEntry>& actions);

inline constexpr int kMaxActionsPerMarker = BwkMarkers::kMaxActionsPerMarker;
} // namespace BwkStateReader
