/*
 * Converts scenes, marker actions and markers between their in-memory structs and the juce::var
 * objects of a preset document. Writing walks each scene's fields through BwkSceneFields::forEach,
 * stores every grid row and the CC lane as comma-separated text, and lists only active markers.
 * Reading starts from a default scene or marker set, takes what the document holds, and then
 * passes cells, lanes and actions through the same BwkStateReader limits and action reader that
 * the host state uses. This keeps the two formats to one set of rules.
 */
#include "processor/PresetDocument.h"

#include "model/SceneFields.h"
#include "processor/StateReader.h"
#include "processor/VarConversions.h"

#include <charconv>

namespace BwkPresetDocument
{
namespace
{
using BwkMarkers::ActionEntry;

// Row 0 gives "cells_r0" and row 4 gives "cells_r4"; the writer and the reader both build keys
// here, so they always agree.
juce::String rowKey (int row) { return "cells_r" + juce::String (row); }
const juce::Identifier laneKey { "cc_lane_0" };

bool hasKey (const juce::var& object, const juce::Identifier& key)
{
    const auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty (key);
}

// The fields of a document object as the one reader of actions reads them.
BwkStateReader::IntField fieldsOf (const juce::var& object)
{
    // The lambda captures the object by reference, so the returned field reader must not outlive
    // the var it was built from.
    return [&object] (const char* key) -> std::optional<int> {
        // Returning nullopt for an absent key lets readAction tell a missing field apart from a
        // stored 0.
        if (! hasKey (object, key))
            return std::nullopt;
        const auto& value = object[key];
        // Booleans read as the framework reads them ("true" included).
        if (juce::String (key) == "sceneContinue")
            return (bool) value ? 1 : 0;
        return BwkVar::toInt (value);
    };
}
} // namespace

juce::String shortestDecimal (double value)
{
    char text[64] {};
    // One byte is held back, and the buffer starts zeroed, so the text stays terminated; the
    // length is still taken from result.ptr because to_chars writes no terminator.
    const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::StringArray cellTokens (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, ",", "");
}

juce::String snapshotToCellsCsvRow (const CellRow& row)
{
    juce::String text;
    text.preallocateBytes (64);
    for (size_t i = 0; i < row.size(); ++i)
    {
        // The separator goes before every value but the first, so the row has no trailing comma.
        if (i > 0)
            text << ',';
        text << (int) row[i];
    }
    return text;
}

CellRow cellsCsvToRow (const juce::String& text)
{
    CellRow row {};
    // The row starts all zero, and missing tokens also read as zero, so short text leaves the rest
    // of the row empty.
    BwkStateReader::readCells (row, text, BwkStateReader::MissingCells::zero);
    return row;
}

juce::var sceneToVar (const SceneSnapshot& s, bool withChordRowType)
{
    auto* o = new juce::DynamicObject();
    BwkSceneFields::forEach (s, [o, withChordRowType] (auto field, const auto& value) {
        using T = std::remove_cvref_t<decltype (value)>;
        // Skipping this field writes the older form; sceneFromVar then reads the chord row as
        // absent.
        if (field.param == BwkParams::Id::arpChordRowType && ! withChordRowType)
            return;
        if constexpr (std::is_same_v<T, bool>)
            o->setProperty (field.key, value);
        else if constexpr (std::is_same_v<T, float>)
            o->setProperty (field.key, (double) value);
        else
            o->setProperty (field.key, (int) value);
    });
    // Rows are written as text under their own keys, not as nested arrays.
    for (int r = 0; r < kGridRows; ++r)
        o->setProperty (rowKey (r), snapshotToCellsCsvRow (s.cells[(size_t) r]));
    o->setProperty (laneKey, snapshotToCellsCsvRow (s.ccLane));
    return juce::var (o);
}

juce::var actionToVar (const ActionEntry& a)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("action", (int) a.action);
    o->setProperty ("sceneTarget", (int) a.sceneTarget);
    // Written as a boolean; fieldsOf reads this key back through a bool cast rather than as an
    // integer.
    o->setProperty ("sceneContinue", a.sceneContinue);
    o->setProperty ("paramKind", (int) a.paramKind);
    o->setProperty ("paramValue", (int) a.paramValue);
    o->setProperty ("transposeAmount", (int) a.transposeAmount);
    o->setProperty ("transposeUnit", (int) a.transposeUnit);
    return juce::var (o);
}

juce::var markersToVar (const BwkMarkers::MarkerCollection& markers)
{
    juce::Array<juce::var> list;
    // Each entry carries its slot number, so inactive slots leave gaps, and the reader places
    // markers by "slot", not by position in the list.
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        const auto& marker = markers[slot];
        if (! marker.active)
            continue;

        juce::Array<juce::var> actions;
        for (const auto& action : marker.actions)
            actions.add (actionToVar (action));

        auto* o = new juce::DynamicObject();
        o->setProperty ("slot", slot);
        o->setProperty ("stepPos", (int) marker.stepPos);
        o->setProperty ("actions", actions);
        list.add (juce::var (o));
    }
    return list;
}

juce::var makeDocument (const juce::var& params, const SceneArray& scenes,
                        const BwkMarkers::MarkerCollection& markers, bool withChordRowType)
{
    juce::Array<juce::var> sceneList;
    for (const auto& scene : scenes)
        sceneList.add (sceneToVar (scene, withChordRowType));

    auto* o = new juce::DynamicObject();
    o->setProperty ("version", kDocumentVersion);
    o->setProperty ("params", params);
    o->setProperty ("scenes", sceneList);
    o->setProperty ("markers", markersToVar (markers));
    return juce::var (o);
}

SceneSnapshot sceneFromVar (const juce::var& v)
{
    SceneSnapshot s;
    // This is set before the object check, so a non-object also gives a scene whose chord row the
    // loader fills from the global parameter.
    s.chordRowType = kAbsentChordRowType;
    if (! BwkVar::isObject (v))
        return s;

    // A setting that is absent reads as 0 (off), except the chord row, which stays
    // absent, and the free rate, which keeps its default. A number that is not
    // finite counts as absent.
    BwkSceneFields::forEach (s, [&v] (auto field, auto& value) {
        using T = std::remove_cvref_t<decltype (value)>;
        const auto& stored = v[field.key];
        if constexpr (std::is_same_v<T, bool>)
            value = (bool) stored;
        else if constexpr (std::is_same_v<T, float>)
        {
            // Every float field except arpFreeHz is read unconditionally; the free rate changes
            // only when its key is present and holds a finite number.
            if (field.param != BwkParams::Id::arpFreeHz || (hasKey (v, field.key) && BwkVar::isFiniteNumber (stored)))
                value = BwkVar::toFloat (stored);
        }
        else if (field.param != BwkParams::Id::arpChordRowType || hasKey (v, field.key))
            value = BwkVar::toInt (stored);
    });

    // A missing row reads as all zero, so a document without "cells_r4" leaves the
    // Step row empty.
    for (int r = 0; r < kGridRows; ++r)
        s.cells[(size_t) r] = cellsCsvToRow (v[juce::Identifier (rowKey (r))].toString());
    // Limits are applied after all rows are read, so out-of-range cell values never reach the
    // scene.
    BwkStateReader::limitGridCells (s.cells);

    // Without the key, the lane keeps the default scene's value.
    if (hasKey (v, laneKey))
    {
        s.ccLane = cellsCsvToRow (v[laneKey].toString());
        BwkStateReader::limitLane (s.ccLane);
    }
    return s;
}

BwkMarkers::MarkerCollection markersFromVar (const juce::var& list)
{
    BwkMarkers::MarkerCollection result;

    if (const auto* elements = list.getArray())
    {
        for (const auto& element : *elements)
        {
            if (! BwkVar::isObject (element))
                continue;

            const int slot = BwkVar::toInt (element["slot"]);
            if (slot < 0 || slot >= BwkMarkers::kNumMarkerSlots)
                continue;

            // A later element with the same slot replaces the earlier one's step position and
            // actions, because both are set again here.
            auto& marker = result[slot];
            marker.active = true;
            marker.stepPos = juce::jlimit (0, BwkMarkers::kMaxStepPos, BwkVar::toInt (element["stepPos"]));
            marker.actions.clear();

            if (const auto* actions = element["actions"].getArray())
                for (const auto& action : *actions)
                    if (BwkVar::isObject (action) && (int) marker.actions.size() < kMaxActionsPerMarker)
                        if (const auto entry = BwkStateReader::readAction (fieldsOf (action), BwkStateReader::documentActionFormat()))
                            marker.actions.push_back (*entry);

            // This runs for every accepted marker, including one whose action list stayed empty.
            BwkStateReader::finishMarkerActions (marker.actions);
        }
    }

    // This is done after the loop, so it also holds when "markers" is missing or is not an array.
    result[0].active = true;
    result[0].stepPos = 0;
    return result;
}
} // namespace BwkPresetDocument
