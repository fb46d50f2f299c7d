#include "processor/PluginProcessor.h"

#include "processor/PresetDocument.h"

// The host state: the parameter tree's own XML ("PARAMS" with its "PARAM"
// children), plus the live grid as root attributes and the "Scenes" and
// "Markers" children, in the framework's XML blob wrapping.
namespace
{
using BwkMarkers::ActionEntry;
using BwkMarkers::ActionKind;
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
    e.setAttribute ("inputEnabled", s.inputEnabled ? 1 : 0);
    e.setAttribute ("bass", (int) s.bass);
    e.setAttribute ("chordType", (int) s.chordType);
    e.setAttribute ("voicing", (int) s.voicing);
    e.setAttribute ("octave", (int) s.octave);
    e.setAttribute ("arpEnabled", s.arpEnabled ? 1 : 0);
    e.setAttribute ("mode", (int) s.mode);
    e.setAttribute ("chordRowType", (int) s.chordRowType);
    e.setAttribute ("rate", (int) s.rate);
    e.setAttribute ("freeHz", shortestDecimal ((double) s.freeHz));
    e.setAttribute ("octaves", (int) s.octaves);
    e.setAttribute ("gate", shortestDecimal ((double) s.gate));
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

// Fills a row from a cell list: token j sets cell j, cells without a token keep
// their value. Grid values are not limited.
void readRowInto (std::array<int32_t, kGridSteps>& row, const juce::String& text)
{
    const auto tokens = BwkPresetDocument::cellTokens (text);
    for (int j = 0; j < std::min (tokens.size(), kGridSteps); ++j)
        row[(size_t) j] = tokens[j].getIntValue();
}

// A lane starts empty; values above 126 read as 127 and negative ones as empty.
CcLane readLane (const juce::XmlElement& e)
{
    auto lane = defaultCcLane();
    if (e.hasAttribute (laneKey))
    {
        readRowInto (lane, e.getStringAttribute (laneKey));
        for (auto& v : lane)
            v = v > 126 ? 127 : (v < 0 ? kCcLaneEmpty : v);
    }
    return lane;
}

void readScene (const juce::XmlElement& e, SceneSnapshot& s)
{
    auto readInt = [&e] (const char* key, int32_t& field) {
        if (e.hasAttribute (key))
            field = e.getIntAttribute (key);
    };
    auto readFloat = [&e] (const char* key, float& field) {
        if (e.hasAttribute (key))
            field = (float) e.getDoubleAttribute (key);
    };
    auto readBool = [&e] (const char* key, bool& field) {
        if (e.hasAttribute (key))
            field = e.getIntAttribute (key) != 0;
    };

    readBool ("inputEnabled", s.inputEnabled);
    readInt ("bass", s.bass);
    readInt ("chordType", s.chordType);
    readInt ("voicing", s.voicing);
    readInt ("octave", s.octave);
    readBool ("arpEnabled", s.arpEnabled);
    readInt ("mode", s.mode);
    readInt ("chordRowType", s.chordRowType);
    readInt ("rate", s.rate);
    readFloat ("freeHz", s.freeHz);
    readInt ("octaves", s.octaves);
    readFloat ("gate", s.gate);

    // Unlike the live grid, a scene's grid starts from the scene defaults, so a
    // scene without "cells_r4" keeps its Step row on.
    s.cells = defaultGridCells();
    for (int r = 0; r < kGridRows; ++r)
    {
        if (! e.hasAttribute (rowKey (r)))
            continue;
        auto& row = s.cells[(size_t) r];
        row.fill (0);
        readRowInto (row, e.getStringAttribute (rowKey (r)));
    }
    s.ccLane = readLane (e);
}

// One action from an "Action" element, or from a "Marker" element of the older
// one-action form. Nothing for a Param action of an unknown kind.
std::optional<ActionEntry> readAction (const juce::XmlElement& e)
{
    const int a = e.getIntAttribute ("action", 0);
    const int k = e.getIntAttribute ("paramKind", 2);
    if (a == (int) ActionKind::param && k >= BwkMarkers::kNumParamKinds)
        return std::nullopt;

    ActionEntry entry;
    entry.action = juce::jlimit (0, 3, a);
    entry.sceneTarget = juce::jlimit (0, BwkMarkers::kSelectedSceneTarget, e.getIntAttribute ("sceneTarget", 0));
    entry.sceneContinue = e.getIntAttribute ("sceneContinue", 1) != 0;
    entry.paramKind = juce::jlimit (0, BwkMarkers::kNumParamKinds - 1, k);
    entry.paramValue = e.getIntAttribute ("paramValue", 4);
    entry.transposeAmount = juce::jlimit (-24, 24, e.getIntAttribute ("transposeAmount", 0));
    entry.transposeUnit = e.getIntAttribute ("transposeUnit", 0) > 0 ? 1 : 0;
    return entry;
}

// The first action is the marker's scene change and carries its degree; later
// Scene actions become Param actions and later Degree actions fold into it.
void normaliseActions (std::vector<ActionEntry>& actions)
{
    auto& first = actions.front();
    first.action = (int32_t) ActionKind::scene;

    for (size_t i = 1; i < actions.size(); ++i)
    {
        auto& entry = actions[i];
        if (entry.action == (int32_t) ActionKind::scene)
        {
            entry.action = (int32_t) ActionKind::param;
        }
        else if (entry.action == (int32_t) ActionKind::degree)
        {
            first.transposeAmount = juce::jlimit (0, 6, first.transposeAmount + entry.transposeAmount);
            entry.action = (int32_t) ActionKind::param;
        }
    }
}

BwkMarkers::MarkerCollection readMarkers (const juce::XmlElement* markersXml)
{
    BwkMarkers::MarkerCollection result;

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
                if (const auto entry = readAction (*a))
                    if ((int) marker.actions.size() < BwkPresetDocument::kMaxActionsPerMarker)
                        marker.actions.push_back (*entry);

            if (marker.actions.empty() && m->hasAttribute ("action"))
                if (const auto entry = readAction (*m))
                    marker.actions.push_back (*entry);

            if (marker.actions.empty())
                marker.actions.push_back (ActionEntry {});

            normaliseActions (marker.actions);
        }
    }

    result[0].active = true;
    result[0].stepPos = 0;
    return result;
}
} // namespace

void BrindlewickAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The stand-alone application starts from the Default preset every time.
    if (isStandaloneWrapper())
        return;

    scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return;

    // A tree restored from an earlier state carries these along; they are written anew.
    xml->deleteAllChildElementsWithTagName ("Scenes");
    xml->deleteAllChildElementsWithTagName ("Markers");

    writeGridAttributes (*xml, liveGrid.loadCells(), liveGrid.loadCcLane());
    xml->setAttribute ("currentSceneIndex", (int) currentSceneIndex);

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
    if (isStandaloneWrapper())
        return;

    // Data that is not our state (another plug-in's, or no XML at all) changes nothing.
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    // The live grid starts empty (the Step row too) and takes the rows present.
    GridCells cells {};
    for (int r = 0; r < kGridRows; ++r)
        if (xml->hasAttribute (rowKey (r)))
            readRowInto (cells[(size_t) r], xml->getStringAttribute (rowKey (r)));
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
                readScene (*e, scenes[(size_t) index]);
        }
    }

    markers = readMarkers (xml->getChildByName ("Markers"));

    currentSceneIndex = juce::jlimit (0, kNumScenes - 1, xml->getIntAttribute ("currentSceneIndex", 0));
    feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;

    // Restores every parameter, the selected scene's settings among them, and
    // notifies the listeners.
    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    // States from before the per-scene chord row kept it only as a parameter.
    const int chordRow = juce::jlimit (0, 8, intValue (ARP_CHORD_ROW_TYPE_ID));
    for (auto& scene : scenes)
        if (scene.chordRowType == kAbsentChordRowType)
            scene.chordRowType = chordRow;

    // The selected scene is what the parameters and the live grid say.
    scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    sceneOverride = -1;
    ++sceneRevision;
    ++markersRevision;
    renderDirty = true;
}
