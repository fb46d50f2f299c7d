/*
 * Implements the shared readers for cell rows, lanes and marker actions. Callers supply each
 * integer field through an IntField lookup, and an ActionFormat decides what absent fields read as
 * and whether unknown Param kinds are dropped.
 */
#include "processor/StateReader.h"

#include <algorithm>

namespace BwkStateReader
{
using BwkMarkers::ActionEntry;
using BwkMarkers::ActionKind;

void readCells (CellRow& row, const juce::String& text, MissingCells missing)
{
    // In zero mode the row is cleared first, so a list of two tokens such as "2,5" leaves cells 0
    // and 1 at 2 and 5 and the rest at 0.
    if (missing == MissingCells::zero)
        row.fill (0);

    const auto tokens = juce::StringArray::fromTokens (text, ",", "");
    for (int j = 0; j < std::min (tokens.size(), kGridSteps); ++j)
        row[(size_t) j] = tokens[j].getIntValue();
}

void limitGridCells (GridCells& cells) noexcept
{
    for (int r = 0; r < kGridRows; ++r)
    {
        const int highest = r < kDegreeRowCount ? kDegreeOctave : 1;
        for (auto& cell : cells[(size_t) r])
            cell = std::clamp (cell, 0, highest);
    }
}

void limitLane (CcLane& lane) noexcept
{
    // Example: 200 becomes 127, -5 becomes kCcLaneEmpty, and 64 stays 64.
    for (auto& v : lane)
        v = v > 127 ? 127 : (v < 0 ? kCcLaneEmpty : v);
}

std::optional<ActionEntry> readAction (const IntField& field, const ActionFormat& format)
{
    const auto& absent = format.absent;
    auto read = [&field] (const char* key, int fallback) { return field (key).value_or (fallback); };

    const int action = read ("action", absent.action);
    const int kind = read ("paramKind", absent.paramKind);
    // The drop test looks at the kind before clamping, and only for Param actions. In the document
    // format the same kind is instead clamped to the last kind below.
    if (format.dropUnknownParamKinds && action == (int) ActionKind::param && kind >= BwkMarkers::kNumParamKinds)
        return std::nullopt;

    ActionEntry entry;
    entry.action = std::clamp (action, 0, 3);
    entry.sceneTarget = std::clamp (read ("sceneTarget", absent.sceneTarget), 0, BwkMarkers::kSelectedSceneTarget);
    entry.sceneContinue = read ("sceneContinue", absent.sceneContinue ? 1 : 0) != 0;
    entry.paramKind = std::clamp (kind, 0, BwkMarkers::kNumParamKinds - 1);
    entry.paramValue = read ("paramValue", absent.paramValue);
    entry.transposeAmount = std::clamp (read ("transposeAmount", absent.transposeAmount), -24, 24);
    entry.transposeUnit = read ("transposeUnit", absent.transposeUnit) > 0 ? 1 : 0;
    return entry;
}

const ActionFormat& stateActionFormat()
{
    static const ActionFormat format { ActionEntry { 0, 0, true, 2, 4, 0, 0 }, true };
    return format;
}

const ActionFormat& documentActionFormat()
{
    static const ActionFormat format { ActionEntry { 0, 0, false, 0, 0, 0, 0 }, false };
    return format;
}

void finishMarkerActions (std::vector<ActionEntry>& actions)
{
    // An empty list gets one default-constructed entry, which the next step turns into the Scene
    // action. Example: Param, Scene, Degree becomes Scene, Param, Degree.
    if (actions.empty())
        actions.push_back (ActionEntry {});

    // The first action is the marker's scene change and carries its degree; a
    // later one can only override a parameter.
    auto& first = actions.front();
    first.action = (int32_t) ActionKind::scene;

    for (size_t i = 1; i < actions.size(); ++i)
    {
        auto& entry = actions[i];
        if (entry.action == (int32_t) ActionKind::scene)
            entry.action = (int32_t) ActionKind::param;
    }
}
} // namespace BwkStateReader
