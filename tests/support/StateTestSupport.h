#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Shared by the host-state, preset-document and preset-library tests: processors
// whose user presets live in a throw-away folder, random musical states, and
// comparisons of everything a state or a preset carries.
namespace test
{
// A fresh folder for UserPresets.json, removed afterwards; never the user's own.
struct TempFolder
{
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }

    juce::File dir = juce::File::createTempFile ("bwk-presets");
};

inline std::unique_ptr<BrindlewickAudioProcessor> makeProcessor (const juce::File& userFolder)
{
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = userFolder;
    return std::make_unique<BrindlewickAudioProcessor> (options);
}

inline GridCells randomCells (juce::Random& r)
{
    GridCells cells {};
    for (int row = 0; row < kGridRows; ++row)
        for (auto& v : cells[(size_t) row])
            v = row < kDegreeRowCount ? r.nextInt (kDegreeOctave + 1) : r.nextInt (2);
    return cells;
}

inline CcLane randomLane (juce::Random& r)
{
    CcLane lane {};
    for (auto& v : lane)
        v = r.nextInt (3) == 0 ? kCcLaneEmpty : r.nextInt (128);
    return lane;
}

// A scene with every field inside its parameter's range and on its step (the
// float parameters move in hundredths), so applying it to the live parameters
// changes nothing.
inline SceneSnapshot randomScene (juce::Random& r)
{
    SceneSnapshot s;
    s.inputEnabled = r.nextBool();
    s.bass = r.nextInt (6);
    s.chordType = r.nextInt (10);
    s.voicing = r.nextInt (7);
    s.octave = r.nextInt (5) - 2;
    s.arpEnabled = r.nextBool();
    s.mode = r.nextInt (16);
    s.chordRowType = r.nextInt (9);
    s.rate = r.nextInt (15);
    s.freeHz = (float) (10 + r.nextInt (4991)) / 100.0f;
    s.octaves = 1 + r.nextInt (6);
    s.gate = (float) (5 + r.nextInt (96)) / 100.0f;
    s.cells = randomCells (r);
    s.ccLane = randomLane (r);
    return s;
}

// Markers as the editor keeps them: the first action of each a Scene action with
// its degree, later ones Param or Transpose actions.
inline BwkMarkers::MarkerCollection randomMarkers (juce::Random& r)
{
    BwkMarkers::MarkerCollection markers;
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        if (slot > 0 && r.nextBool())
            continue;

        auto& m = markers[slot];
        m.active = true;
        m.stepPos = slot == 0 ? 0 : r.nextInt (256);
        m.actions.clear();

        const int count = 1 + r.nextInt (6);
        for (int i = 0; i < count; ++i)
        {
            BwkMarkers::ActionEntry a;
            a.action = i == 0 ? 0 : 1 + r.nextInt (2);
            a.sceneTarget = r.nextInt (17);
            a.sceneContinue = r.nextBool();
            a.paramKind = r.nextInt (BwkMarkers::kNumParamKinds);
            a.paramValue = r.nextInt (BwkMarkers::numValuesFor (a.paramKind));
            a.transposeAmount = i == 0 ? r.nextInt (7) : r.nextInt (49) - 24;
            a.transposeUnit = r.nextInt (2);
            m.actions.push_back (a);
        }
    }
    return markers;
}

// Every parameter (the two triggers aside), the live grid, all sixteen scenes,
// the selected scene and the markers at random.
inline void randomiseState (BrindlewickAudioProcessor& p, juce::Random& r)
{
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ranged->paramID == BrindlewickAudioProcessor::ARP_RANDOMIZE_TRIGGER_ID || ranged->paramID == BrindlewickAudioProcessor::ARP_MUTATE_TRIGGER_ID)
            continue;
        // A legal value (a whole step of its range), as a host or the editor sets it.
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (r.nextFloat())));
    }

    p.liveGrid.storeCells (randomCells (r));
    p.liveGrid.storeCcLane (randomLane (r));
    for (auto& scene : p.scenes)
        scene = randomScene (r);
    p.currentSceneIndex = r.nextInt (BrindlewickAudioProcessor::kNumScenes);
    p.markers = randomMarkers (r);
}

// The scenes as the processor means them: the live state for the selected one.
inline std::array<SceneSnapshot, 16> effectiveScenes (const BrindlewickAudioProcessor& p)
{
    auto list = p.scenes;
    list[(size_t) p.currentSceneIndex] = p.captureLiveAsSnapshot();
    return list;
}

// Floats of the live scene went through a parameter's normalised value.
inline void expectSameScene (const SceneSnapshot& expected, const SceneSnapshot& actual, const std::string& where)
{
    SCOPED_TRACE (where);
    EXPECT_EQ (actual.inputEnabled, expected.inputEnabled);
    EXPECT_EQ (actual.bass, expected.bass);
    EXPECT_EQ (actual.chordType, expected.chordType);
    EXPECT_EQ (actual.voicing, expected.voicing);
    EXPECT_EQ (actual.octave, expected.octave);
    EXPECT_EQ (actual.arpEnabled, expected.arpEnabled);
    EXPECT_EQ (actual.mode, expected.mode);
    EXPECT_EQ (actual.chordRowType, expected.chordRowType);
    EXPECT_EQ (actual.rate, expected.rate);
    EXPECT_NEAR (actual.freeHz, expected.freeHz, 1.0e-3f * expected.freeHz);
    EXPECT_EQ (actual.octaves, expected.octaves);
    EXPECT_NEAR (actual.gate, expected.gate, 1.0e-4f);
    EXPECT_EQ (actual.cells, expected.cells);
    EXPECT_EQ (actual.ccLane, expected.ccLane);
}

// Every raw parameter value and every field of every stored scene is a finite
// number inside its parameter's range; every grid cell inside its row's range.
inline void expectFiniteAndWithinRanges (const BrindlewickAudioProcessor& p)
{
    auto expectWithin = [&p] (const char* id, double value, const std::string& where) {
        const auto& range = p.parameters.getParameter (id)->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end)
            << where << " " << id << " = " << value;
    };

    for (auto* parameter : p.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        expectWithin (ranged->paramID.toRawUTF8(), p.rawValue (ranged->paramID.toRawUTF8()), "parameter");
    }

    auto expectCells = [] (const GridCells& cells, const std::string& where) {
        for (int r = 0; r < kGridRows; ++r)
            for (const auto v : cells[(size_t) r])
                EXPECT_TRUE (v >= 0 && v <= (r < kDegreeRowCount ? kDegreeOctave : 1)) << where << " row " << r << " = " << v;
    };
    expectCells (p.liveGrid.loadCells(), "live grid");

    using P = BrindlewickAudioProcessor;
    for (size_t i = 0; i < p.scenes.size(); ++i)
    {
        const auto& s = p.scenes[i];
        const auto where = "scene " + std::to_string (i);
        expectWithin (P::ARP_TAB_ADD_BASS_ID, s.bass, where);
        expectWithin (P::ARP_TAB_CHORD_TYPE_ID, s.chordType, where);
        expectWithin (P::ARP_TAB_VOICING_ID, s.voicing, where);
        expectWithin (P::ARP_TAB_OCTAVE_ID, s.octave, where);
        expectWithin (P::ARP_MODE_ID, s.mode, where);
        expectWithin (P::ARP_CHORD_ROW_TYPE_ID, s.chordRowType, where);
        expectWithin (P::ARP_RATE_ID, s.rate, where);
        expectWithin (P::ARP_FREE_HZ_ID, s.freeHz, where);
        expectWithin (P::ARP_OCTAVES_ID, s.octaves, where);
        expectWithin (P::ARP_GATE_ID, s.gate, where);
        expectCells (s.cells, where);
        for (const auto v : s.ccLane)
            EXPECT_TRUE (v >= -1 && v <= 127) << where << " lane " << v;
    }
}

inline float normalisedValue (const BrindlewickAudioProcessor& p, const char* id)
{
    return p.parameters.getParameter (id)->getValue();
}
} // namespace test
