/*
 * Drives the scene, arrangement and pattern generators with seeded randomness across spice from 0
 * to 1, and checks every value they write against fixed bounds. expectSceneInRange checks a
 * SceneSnapshot's scalar fields, grid cells and CC lane, and expectMarkersInRange checks each
 * marker slot and its actions. The first test calls the BwkScene functions directly on a bare
 * snapshot. The second drives a whole processor instead, so spice and scope are parameter values
 * that must be set before each command runs.
 */
#include "processor/ProcessorCommands.h"
#include "arrange/SceneRandomize.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;

// Every value a generator writes stays inside what its parameter, cell or action
// field can hold, whatever the spice and the seed.
void expectSceneInRange (const SceneSnapshot& s, const std::string& where)
{
    // SCOPED_TRACE tags any failure with `where`, so a report shows whether randomize, mutate or
    // which scene broke the bound.
    SCOPED_TRACE (where);
    EXPECT_TRUE (s.bass >= 0 && s.bass <= 5) << s.bass;
    EXPECT_TRUE (s.chordType >= 0 && s.chordType <= 9) << s.chordType;
    EXPECT_TRUE (s.voicing >= 0 && s.voicing <= 6) << s.voicing;
    EXPECT_TRUE (s.octave >= -2 && s.octave <= 2) << s.octave;
    EXPECT_TRUE (s.mode >= 0 && s.mode <= 15) << s.mode;
    EXPECT_TRUE (s.chordRowType >= 0 && s.chordRowType <= 8) << s.chordRowType;
    EXPECT_TRUE (s.rate >= 0 && s.rate <= 14) << s.rate;
    EXPECT_TRUE (s.freeHz >= 0.1f && s.freeHz <= 50.0f) << s.freeHz;
    EXPECT_TRUE (s.octaves >= 1 && s.octaves <= 6) << s.octaves;
    EXPECT_TRUE (s.gate >= 0.05f && s.gate <= 1.0f) << s.gate;

    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridSteps; ++c)
        {
            const int v = s.cells[(size_t) r][(size_t) c];
            // Rows below kDegreeRowCount hold a degree from 0 up to kDegreeOctave; every other row
            // is an on/off cell, so only 0 or 1 passes.
            if (r < kDegreeRowCount)
            {
                EXPECT_TRUE (v >= 0 && v <= kDegreeOctave) << "row " << r << " step " << c << " = " << v;
            }
            else
            {
                EXPECT_TRUE (v == 0 || v == 1) << "row " << r << " step " << c << " = " << v;
            }
        }

    for (const auto v : s.ccLane)
    {
        EXPECT_TRUE (v >= -1 && v <= 127) << v;
    }
}

void expectMarkersInRange (const BwkMarkers::MarkerCollection& markers)
{
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        const auto& m = markers[slot];
        EXPECT_TRUE (m.stepPos >= 0 && m.stepPos <= 255) << m.stepPos;
        for (const auto& a : m.actions)
        {
            EXPECT_TRUE (a.action >= 0 && a.action <= 3);
            EXPECT_TRUE (a.sceneTarget >= 0 && a.sceneTarget <= 16);
            // paramValue is checked only for action 1, against the count numValuesFor gives for
            // its paramKind. transposeAmount is checked only for actions 0 and 3, while
            // transposeUnit is checked for every action.
            if (a.action == 1)
            {
                EXPECT_TRUE (a.paramKind >= 0 && a.paramKind <= 12);
                EXPECT_TRUE (a.paramValue >= 0 && a.paramValue < BwkMarkers::numValuesFor (a.paramKind));
            }
            if (a.action == 3 || a.action == 0)
            {
                EXPECT_TRUE (a.transposeAmount >= 0 && a.transposeAmount <= 6) << a.transposeAmount;
            }
            EXPECT_TRUE (a.transposeUnit == 0 || a.transposeUnit == 1);
        }
    }
}

TEST (GeneratorRanges, SceneGeneratorsOverTheWholeSpiceRange)
{
    // 60 seeds times 11 spice steps (0.0, 0.1 … 1.0) gives 660 randomize-and-mutate rounds.
    for (int seed = 0; seed < 60; ++seed)
    {
        // Each seed starts its own Random, and that same generator carries on through all 11 spice
        // steps.
        juce::Random random ((juce::int64) seed * 2654435761LL + 977);
        for (int step = 0; step <= 10; ++step)
        {
            const float spice = (float) step / 10.0f;
            // degrees cycles 5, 6, 7 with the seed; seed 4 gives 5 + 4 % 3 = 6.
            const int degrees = 5 + seed % 3;
            SceneSnapshot s;
            // Every third seed (seed % 3 == 0) passes -1 instead of 74, so both kinds of argument
            // are covered.
            BwkScene::randomizeSnapshot (s, random, spice, seed % 3 == 0 ? -1 : 74, true, true, true, degrees);
            expectSceneInRange (s, "randomize");
            // Mutation works on the snapshot just randomized, so it starts from values already
            // checked in range.
            BwkScene::mutateSnapshot (s, random, spice, degrees);
            expectSceneInRange (s, "mutate");

            const auto [kind, value] = BwkScene::pickParamOverride (s, random);
            EXPECT_TRUE (value >= 0 && value < BwkMarkers::numValuesFor (kind));
        }
    }
}

TEST (GeneratorRanges, ArrangementAndPatternCommandsOverTheWholeSpiceRange)
{
    BrindlewickAudioProcessor processor;
    auto& spice = *processor.parameters.getParameter (P::ARP_SPICE_ID);
    auto& scope = *processor.parameters.getParameter (P::ARP_RANDOMIZE_SCOPE_ID);

    for (int seed = 0; seed < 12; ++seed)
    {
        juce::Random random ((juce::int64) seed * 2654435761LL + 31);
        for (int step = 0; step <= 10; ++step)
        {
            // The commands read spice from the parameter, so it is set as a normalized value step
            // / 10 before they run.
            spice.setValueNotifyingHost ((float) step / 10.0f);
            // bars runs 1 to 16; seed 3 at step 10 gives 1 + 13 % 16 = 14.
            const int bars = 1 + (seed + step) % 16;
            const auto mode = (BwkArrangement::RandomizeMode) (step % 3);

            BwkArrangement::randomizeMarkers (processor, mode, bars, random, {}, {});
            BwkArrangement::mutateArrangement (processor, mode, bars, random, {}, {});
            // convertTo0to1 maps the plain values 0 to 11 into the parameter's normalized range
            // before setting it.
            scope.setValueNotifyingHost (scope.convertTo0to1 ((float) ((seed + step) % 12)));
            BwkPattern::randomizePattern (processor, random);
            BwkPattern::mutatePattern (processor, random);

            // All four commands have run, so the checks see their combined result.
            expectMarkersInRange (processor.markers);
            for (int i = 0; i < P::kNumScenes; ++i)
                expectSceneInRange (i == processor.currentSceneIndex ? processor.captureLiveAsSnapshot()
                                                                     : processor.scenes[(size_t) i],
                                    "scene " + std::to_string (i));

            const int lane = processor.intValue (P::ARP_CC_LANE_NUMBER_ID);
            EXPECT_TRUE (lane >= -2 && lane <= 127);
            const float swing = processor.rawValue (P::ARP_SWING_ID);
            EXPECT_TRUE (swing >= 0.0f && swing <= 1.0f);
        }
    }
}
} // namespace
