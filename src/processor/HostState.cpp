#include "processor/PluginProcessor.h"

#include "model/SceneFields.h"

#include "presets/InputLimits.h"

#include "processor/PresetDocument.h"
#include "processor/StateReader.h"
#include "processor/VarConversions.h"

#include <cmath>

// The host state: the parameter tree's own XML ("PARAMS" with its "PARAM"
// children), plus the live grid as root attributes and the "Scenes" and
// "Markers" children, in the framework's XML blob wrapping.
namespace
{
using BwkMarkers::ActionEntry;
using BwkPresetDocument::kAbsentChordRowType;
using BwkPresetDocument::shortestDecimal;
using BwkPresetDocument::snapshotToCellsCsvRow;

juce::String rowKey (int row) { return "cells_r" + juce::String (row); }
constexpr const char* laneKey = "cc_lane_0";

void writeGridAttributes (juce::XmlElement& e, const GridCells& cells, const CcLane& lane)
{
    for (int r = 0; r < kGridRows; ++r)
        e.setAttribute (rowKey (r), snapshotToCellsCsvRow (cells[(size_t) r]));
    e.setAttribute (laneKey, snapshotToCellsCsvRow (lane));
}

void writeScene (juce::XmlElement& e, int index, const SceneSnapshot& s)
{
    e.setAttribute ("idx", index);
    BwkSceneFields::forEach (s, [&e] (auto field, const auto& value) {
        using T = std::remove_cvref_t<decltype (value)>;
        if constexpr (std::is_same_v<T, float>)
            e.setAttribute (field.key, shortestDecimal ((double) value));
        else
            e.setAttribute (field.key, (int) value);
    });
    writeGridAttributes (e, s.cells, s.ccLane);
}

void writeAction (juce::XmlElement& e, const ActionEntry& a)
{
    e.setAttribute ("action", (int) a.action);
    e.setAttribute ("sceneTarget", (int) a.sceneTarget);
    e.setAttribute ("sceneContinue", a.sceneContinue ? 1 : 0);
    e.setAttribute ("paramKind", (int) a.paramKind);
    e.setAttribute ("paramValue", (int) a.paramValue);
    e.setAttribute ("transposeAmount", (int) a.transposeAmount);
    e.setAttribute ("transposeUnit", (int) a.transposeUnit);
}

// A lane starts empty; the tokens present replace their steps.
CcLane readLane (const juce::XmlElement& e)
{
    auto lane = defaultCcLane();
    if (e.hasAttribute (laneKey))
    {
        BwkStateReader::readCells (lane, e.getStringAttribute (laneKey), BwkStateReader::MissingCells::keep);
        BwkStateReader::limitLane (lane);
    }
    return lane;
}

// Every present, finite attribute replaces its field; the processor then limits
// the fields to their parameters' ranges.
void readScene (const juce::XmlElement& e, SceneSnapshot& s)
{
    BwkSceneFields::forEach (s, [&e] (auto field, auto& value) {
        using T = std::remove_cvref_t<decltype (value)>;
        if (! e.hasAttribute (field.key))
            return;
        if constexpr (std::is_same_v<T, float>)
        {
            if (const auto number = e.getDoubleAttribute (field.key); std::isfinite (number))
                value = BwkVar::toFloat (number);
        }
        else if constexpr (std::is_same_v<T, bool>)
            value = e.getIntAttribute (field.key) != 0;
        else
            value = e.getIntAttribute (field.key);
    });

    // Unlike the live grid, a scene's grid starts from the scene defaults, so a
    // scene without "cells_r4" keeps its Step row on.
    s.cells = defaultGridCells();
    for (int r = 0; r < kGridRows; ++r)
        if (e.hasAttribute (rowKey (r)))
            BwkStateReader::readCells (s.cells[(size_t) r], e.getStringAttribute (rowKey (r)), BwkStateReader::MissingCells::zero);
    BwkStateReader::limitGridCells (s.cells);
    s.ccLane = readLane (e);
}

BwkStateReader::IntField attributesOf (const juce::XmlElement& e)
{
    return [&e] (const char* key) -> std::optional<int> {
        if (! e.hasAttribute (key))
            return std::nullopt;
        return e.getIntAttribute (key);
    };
}

BwkMarkers::MarkerCollection readMarkers (const juce::XmlElement* markersXml)
{
    BwkMarkers::MarkerCollection result;
    const auto& format = BwkStateReader::stateActionFormat();

    if (markersXml != nullptr)
    {
        for (auto* m : markersXml->getChildWithTagNameIterator ("Marker"))
        {
            const int slot = m->getIntAttribute ("slot", -1);
            if (slot < 0 || slot >= BwkMarkers::kNumMarkerSlots)
                continue;

            auto& marker = result[slot];
            marker.active = true;
            marker.stepPos = juce::jlimit (0, BwkMarkers::kMaxStepPos, m->getIntAttribute ("stepPos", 0));
            marker.actions.clear();

            for (auto* a : m->getChildWithTagNameIterator ("Action"))
                if (const auto entry = BwkStateReader::readAction (attributesOf (*a), format))
                    if ((int) marker.actions.size() < BwkStateReader::kMaxActionsPerMarker)
                        marker.actions.push_back (*entry);

            // The older one-action form kept the action on the marker itself.
            if (marker.actions.empty() && m->hasAttribute ("action"))
                if (const auto entry = BwkStateReader::readAction (attributesOf (*m), format))
                    marker.actions.push_back (*entry);

            // Later Degree actions stay Degree actions: they play as they did
            // when the state was saved.
            BwkStateReader::finishMarkerActions (marker.actions);
        }
    }

    result[0].active = true;
    result[0].stepPos = 0;
    return result;
}

// The parameter tree to restore: one "PARAM" per parameter the state names and
// this version has, its value limited to the parameter's range as the parameter
// itself would hold it. Nothing else of the document goes into the tree, so
// nothing unknown (or out of range) is ever saved back. A value that is not a
// finite number is left out: that parameter keeps its value, as if not mentioned.
juce::ValueTree knownParameters (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& parameters)
{
    juce::ValueTree tree (parameters.state.getType());
    for (auto* e : xml.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = e->getStringAttribute ("id");
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr || ! e->hasAttribute ("value") || tree.getChildWithProperty ("id", id).isValid())
            continue;

        const auto value = BwkParams::storedValueMeaning (id.toStdString(), e->getDoubleAttribute ("value"));
        if (! std::isfinite (value))
            continue;

        const auto& range = parameter->getNormalisableRange();
        // Within the range and on its steps, and otherwise untouched: a round trip
        // through the normalised value would move a value like 2.0 Hz in its last bits.
        const auto limited = range.snapToLegalValue ((float) juce::jlimit (-1.0e30, 1.0e30, value));
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", limited } }), nullptr);
    }
    return tree;
}
} // namespace

void BrindlewickAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return;

    // A tree restored from an earlier state holds parameters only; these are
    // written anew (removed all the same, should anything have put them there).
    xml->deleteAllChildElementsWithTagName ("Scenes");
    xml->deleteAllChildElementsWithTagName ("Markers");

    writeGridAttributes (*xml, liveGrid.loadCells(), liveGrid.loadCcLane());
    xml->setAttribute ("currentSceneIndex", (int) currentSceneIndex);
    if (loadedPresetId.isNotEmpty())
    {
        xml->setAttribute ("presetId", loadedPresetId);
        if (presetEditedSinceTaken())
            xml->setAttribute ("presetEdited", 1);
    }

    auto* scenesXml = xml->createNewChildElement ("Scenes");
    for (int i = 0; i < kNumScenes; ++i)
        writeScene (*scenesXml->createNewChildElement ("Scene"), i, scenes[(size_t) i]);

    auto* markersXml = xml->createNewChildElement ("Markers");
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        const auto& marker = markers[slot];
        if (! marker.active)
            continue;

        auto* m = markersXml->createNewChildElement ("Marker");
        m->setAttribute ("slot", slot);
        m->setAttribute ("stepPos", (int) marker.stepPos);
        for (const auto& action : marker.actions)
            writeAction (*m->createNewChildElement ("Action"), action);
    }

    copyXmlToBinary (*xml, destData);
}

void BrindlewickAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that is not our state (another plug-in's, no XML at all, or more or
    // deeper than any state of ours) changes nothing.
    if (sizeInBytes <= 0)
        return;
    const auto xml = BwkLimits::xmlFromStateBlob (data, (size_t) sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    // Nothing of the editor's history applies to the state the host brings back.
    undoHistory.noteHostRestore();

    // The live grid starts empty (the Step row too) and takes the rows present.
    GridCells cells {};
    for (int r = 0; r < kGridRows; ++r)
        if (xml->hasAttribute (rowKey (r)))
            BwkStateReader::readCells (cells[(size_t) r], xml->getStringAttribute (rowKey (r)), BwkStateReader::MissingCells::zero);
    BwkStateReader::limitGridCells (cells);
    liveGrid.storeCells (cells);
    liveGrid.storeCcLane (readLane (*xml));

    for (auto& scene : scenes)
        scene.chordRowType = kAbsentChordRowType;

    if (const auto* scenesXml = xml->getChildByName ("Scenes"))
    {
        for (auto* e : scenesXml->getChildWithTagNameIterator ("Scene"))
        {
            const int index = e->getIntAttribute ("idx", -1);
            if (index >= 0 && index < kNumScenes)
            {
                readScene (*e, scenes[(size_t) index]);
                scenes[(size_t) index] = limitedToParameterRanges (scenes[(size_t) index]);
            }
        }
    }

    markers = readMarkers (xml->getChildByName ("Markers"));

    currentSceneIndex = juce::jlimit (0, kNumScenes - 1, xml->getIntAttribute ("currentSceneIndex", 0));
    feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;

    // Restores every parameter, the selected scene's settings among them, and
    // notifies the listeners.
    parameters.replaceState (knownParameters (*xml, parameters));

    // States from before the per-scene chord row kept it only as a parameter.
    const int chordRow = juce::jlimit (0, 8, intValue (Id::arpChordRowType));
    for (auto& scene : scenes)
        if (scene.chordRowType == kAbsentChordRowType)
            scene.chordRowType = chordRow;

    // The selected scene is what the parameters and the live grid say.
    scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    // The preset the state was saved with (older states name none), and whether
    // it had been changed since. Preset ids are short; anything longer is not one.
    const auto presetId = xml->getStringAttribute ("presetId");
    if (presetId.isEmpty() || presetId.length() > 64)
        loadedPresetId = {};
    else
        presetTaken (presetId);
    if (xml->getBoolAttribute ("presetEdited"))
        presetBaseline = nullptr;

    sceneOverride = -1;
    ++sceneRevision;
    ++markersRevision;
    renderDirty = true;

    // Hosts restore on any thread; the audio thread's renderer gets the new scenes
    // and markers from here, not from a message thread that may not run.
    publishRenderSource();
}
