/*
 * Tests how a processor writes its state to a preset document and reads it back.
 * capturePresetState builds a JSON object of params, scenes, markers and the selected scene;
 * applyPresetState reads one, limits each value to its range and passes over what it cannot read.
 * Each test gets a fresh processor in a temporary folder. appliedFrom applies JSON text to a
 * processor in a random state, so a field the document leaves out shows up as either kept from
 * that state or reset. Cell rows and lanes travel as comma-separated text through the
 * BwkPresetDocument helpers.
 */
#include "processor/PresetDocument.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Processor = BrindlewickAudioProcessor;
using test::effectiveScenes;
using test::expectSameScene;

// Every processor made here uses the fixture's temporary folder, which lives as long as the test.
class PresetDocumentTest : public testing::Test
{
protected:
    std::unique_ptr<Processor> make() { return test::makeProcessor (folder.dir); }

    // Applies a document given as JSON text to a processor in a random state.
    std::unique_ptr<Processor> appliedFrom (const juce::String& json, int seed = 21)
    {
        auto p = make();
        juce::Random r (seed);
        test::randomiseState (*p, r);
        p->applyPresetState (juce::JSON::parse (json));
        return p;
    }

    // Builds a scene with input on, chord type 4, rate 3, one octave, gate 0.5 and every step of
    // row 4 set. extra is placed inside the braces, so when it is not empty it must begin with a
    // comma.
    static juce::String sceneJson (const juce::String& extra)
    {
        return R"({"inputEnabled": true, "chordType": 4, "rate": 3, "octaves": 1, "gate": 0.5,
                   "cells_r4": "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1")" +
               extra + "}";
    }

    test::TempFolder folder;
};

// Writing joins the 16 values with commas. Reading keeps at most 16 values and leaves positions
// past the text at 0. A field that is not a number reads 0 ("abc", or an empty field between
// commas), "3x" reads 3, and a leading space is accepted.
TEST (PresetCellLists, WriteAndRead)
{
    EXPECT_EQ (BwkPresetDocument::snapshotToCellsCsvRow (defaultGridCells()[kStepRow]), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ (BwkPresetDocument::snapshotToCellsCsvRow (defaultCcLane()), "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");

    using Row = BwkPresetDocument::CellRow;
    struct Case
    {
        const char* text;
        Row expected;
    };
    const Case cases[] {
        { "", Row {} },
        { "8,0,3", Row { 8, 0, 3 } },
        { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", Row { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { "3x,abc,-2, 4,,7", Row { 3, 0, -2, 4, 0, 7 } },
        { "-1,-1,127", Row { -1, -1, 127 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (BwkPresetDocument::cellsCsvToRow (c.text), c.expected) << "'" << c.text << "'";
    }

    // Random values from -150 to 149 survive a write and a read, so these helpers do not limit
    // values to any cell range.
    juce::Random r (8);
    for (int i = 0; i < 50; ++i)
    {
        Row row {};
        for (auto& v : row)
            v = r.nextInt (300) - 150;
        EXPECT_EQ (BwkPresetDocument::cellsCsvToRow (BwkPresetDocument::snapshotToCellsCsvRow (row)), row);
    }
}

// For 40 seeds, state a is captured as text and applied to b, which starts in a different random
// state. Parameters, selected scene, the 16 effective scenes and the markers must match. Theme,
// spice, latch, autoplay and MIDI channel are not among the captured params, so b keeps its own.
TEST_F (PresetDocumentTest, RandomStatesComeBackThroughJsonText)
{
    for (int seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        juce::Random r (seed);

        auto a = make();
        test::randomiseState (*a, r);
        const auto expectedScenes = effectiveScenes (*a);
        const auto storedBefore = a->scenes;
        const auto text = juce::JSON::toString (a->capturePresetState(), false, 15);
        EXPECT_EQ (a->scenes, storedBefore); // capturing is read-only

        auto b = make();
        test::randomiseState (*b, r);
        const auto theme = test::normalisedValue (*b, Processor::GLOBAL_THEME_ID);
        const auto spice = test::normalisedValue (*b, Processor::ARP_SPICE_ID);
        const auto latch = test::normalisedValue (*b, Processor::GLOBAL_LATCH_ID);
        const auto autoplay = test::normalisedValue (*b, Processor::GLOBAL_AUTOPLAY_ID);
        const auto channel = test::normalisedValue (*b, Processor::GLOBAL_MIDI_CHANNEL_ID);
        b->applyPresetState (juce::JSON::parse (text));

        for (const auto* id : Processor::kPresetParamIDs)
        {
            EXPECT_NEAR (test::normalisedValue (*b, id), test::normalisedValue (*a, id), 1.0e-5f) << id;
        }

        EXPECT_EQ (b->currentSceneIndex, a->currentSceneIndex); // the scene it was saved on
        const auto restored = effectiveScenes (*b);
        for (int i = 0; i < 16; ++i)
            expectSameScene (expectedScenes[(size_t) i], restored[(size_t) i], "scene " + std::to_string (i));
        EXPECT_EQ (b->markers, a->markers);

        // What a preset does not store stays as it was.
        EXPECT_EQ (test::normalisedValue (*b, Processor::GLOBAL_THEME_ID), theme);
        EXPECT_EQ (test::normalisedValue (*b, Processor::ARP_SPICE_ID), spice);
        EXPECT_EQ (test::normalisedValue (*b, Processor::GLOBAL_LATCH_ID), latch);
        EXPECT_EQ (test::normalisedValue (*b, Processor::GLOBAL_AUTOPLAY_ID), autoplay);
        EXPECT_EQ (test::normalisedValue (*b, Processor::GLOBAL_MIDI_CHANNEL_ID), channel);
    }
}

// Selects scene 3 and sets cell 0 of the root row; that value appears in scene 3's cells_r5, while
// scene 0 shows all zeros.
TEST_F (PresetDocumentTest, CaptureWritesKeysInDocumentOrderWithTheirTypes)
{
    auto p = make();
    p->selectScene (3);
    p->liveGrid.setCell (kRootRow, 0, 1);
    const auto doc = p->capturePresetState();

    auto names = [] (const juce::var& object) {
        juce::StringArray list;
        for (const auto& property : object.getDynamicObject()->getProperties())
            list.add (property.name.toString());
        return list.joinIntoString (" ");
    };

    // selectedScene comes last and appears only because the current scene is not 0.
    EXPECT_EQ (names (doc), "version params scenes markers selectedScene");
    EXPECT_EQ ((int) doc["selectedScene"], 3);
    EXPECT_EQ ((int) doc["version"], 1);
    EXPECT_EQ (names (doc["params"]), "root scale velocitymode globaltranspose synthcutoff synthcharacter synthenvamt "
                                      "synthampdecay synthspace arplength arpgridlength arpcomplex arpswing "
                                      "arpcclanenumber arparrangerenabled");
    // Each value is written with its own JSON type: arpcomplex as a bool, the lane number and root
    // as ints, synthspace as a double.
    EXPECT_TRUE (doc["params"]["arpcomplex"].isBool());
    EXPECT_TRUE (doc["params"]["arpcclanenumber"].isInt());
    EXPECT_TRUE (doc["params"]["root"].isInt());
    EXPECT_TRUE (doc["params"]["synthspace"].isDouble());

    // Sixteen scenes of 19 keys each: 12 settings, cell rows cells_r0 to cells_r5, and one lane.
    ASSERT_EQ (doc["scenes"].size(), 16);
    EXPECT_EQ (names (doc["scenes"][0]), "inputEnabled bass chordType voicing octave arpEnabled mode chordRowType rate "
                                         "freeHz octaves gate cells_r0 cells_r1 cells_r2 cells_r3 cells_r4 cells_r5 cc_lane_0");
    EXPECT_EQ (doc["scenes"][3]["cells_r5"].toString(), "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"); // live, not stored
    EXPECT_EQ (doc["scenes"][0]["cells_r5"].toString(), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");

    ASSERT_EQ (doc["markers"].size(), 1);
    EXPECT_EQ (names (doc["markers"][0]), "slot stepPos actions");
    EXPECT_EQ (names (doc["markers"][0]["actions"][0]),
               "action sceneTarget sceneContinue paramKind paramValue transposeAmount transposeUnit");
    EXPECT_TRUE (doc["markers"][0]["actions"][0]["sceneContinue"].isBool());
}

// The document comes from a processor on scene 0, so it has no selectedScene key. Applying it
// selects scene 0, clears sceneOverride to -1, raises sceneRevision and markersRevision by exactly
// one each, and sets renderDirty.
TEST_F (PresetDocumentTest, ApplyingSelectsSceneZeroAndAnnouncesTheChange)
{
    auto a = make();
    SceneSnapshot scene;
    scene.mode = 7;
    a->applySnapshotToLive (scene);
    const auto doc = a->capturePresetState();

    auto p = make();
    p->selectScene (6);
    p->sceneOverride = 2;
    p->renderDirty = false;
    const auto revision = p->sceneRevision.load();
    const auto markersRevision = p->markersRevision.load();
    p->applyPresetState (doc);

    EXPECT_EQ (p->currentSceneIndex, 0);
    EXPECT_EQ (p->intValue (Processor::ARP_MODE_ID), 7);
    EXPECT_EQ (p->sceneOverride.load(), -1);
    EXPECT_EQ (p->sceneRevision.load(), revision + 1);
    EXPECT_EQ (p->markersRevision.load(), markersRevision + 1);
    EXPECT_TRUE (p->renderDirty.load());
}

// A preset saved on scene 3 reloads on scene 3, with that scene's settings live; one
// saved on scene 1 writes no key and loads on scene 1, as every older document does.
TEST_F (PresetDocumentTest, APresetReloadsTheSceneItWasSavedOn)
{
    auto a = make();
    SceneSnapshot third;
    third.mode = 9;
    third.chordType = 6;
    a->scenes[2] = third;
    a->selectScene (2);
    const auto doc = a->capturePresetState();
    // The key holds the 0-based index, here 2 for the third scene.
    EXPECT_EQ (doc["selectedScene"], juce::var (2));

    auto p = make();
    p->selectScene (5);
    p->applyPresetState (doc);
    // The selected scene's stored settings become live: mode 9 and chord type 6, both from
    // scenes[2].
    EXPECT_EQ (p->currentSceneIndex, 2);
    EXPECT_EQ (p->intValue (Processor::ARP_MODE_ID), 9);
    EXPECT_EQ (p->intValue (Processor::ARP_TAB_CHORD_TYPE_ID), 6);

    a->selectScene (0);
    EXPECT_FALSE (a->capturePresetState().getDynamicObject()->hasProperty ("selectedScene"));

    // Out of range or not a number: limited, or scene 1.
    for (const auto& [json, scene] : { std::pair { R"({"selectedScene": 99, "scenes": []})", 15 },
                                       std::pair { R"({"selectedScene": "x", "scenes": []})", 0 },
                                       std::pair { R"({"selectedScene": -4, "scenes": []})", 0 } })
        EXPECT_EQ (appliedFrom (json)->currentSceneIndex, scene) << json;
}

// A void, a number, a string or an array leaves the state, the selected scene and
// feedbackQuietUntilMs exactly as they were; the state is compared through its captured JSON text.
TEST_F (PresetDocumentTest, AnythingButAnObjectChangesNothing)
{
    for (const auto& doc : { juce::var(), juce::var (3), juce::var ("text"), juce::JSON::parse ("[1, 2]") })
    {
        auto p = make();
        juce::Random r (4);
        test::randomiseState (*p, r);
        const auto before = juce::JSON::toString (p->capturePresetState());
        const auto selected = p->currentSceneIndex;
        const auto quiet = p->feedbackQuietUntilMs.load();

        p->applyPresetState (doc);
        EXPECT_EQ (juce::JSON::toString (p->capturePresetState()), before);
        EXPECT_EQ (p->currentSceneIndex, selected);
        EXPECT_EQ (p->feedbackQuietUntilMs.load(), quiet);
    }
}

// Scene 0 has no chord row of its own and scenes 2 to 15 lie past the list, so all take the global
// arpchordrowtype 3. Scene 1 keeps its own 6.
TEST_F (PresetDocumentTest, OlderDocumentsGiveEverySceneTheGlobalChordRow)
{
    const auto p = appliedFrom (R"({"params": {"arpchordrowtype": 3},
                                    "scenes": [)" +
                                sceneJson ("") + "," + sceneJson (R"(, "chordRowType": 6)") + "]}");
    EXPECT_EQ (p->scenes[0].chordRowType, 3);
    EXPECT_EQ (p->scenes[1].chordRowType, 6);
    for (int i = 2; i < 16; ++i)
    {
        EXPECT_EQ (p->scenes[(size_t) i].chordRowType, 3) << i;
    }
}

// Scene 0 has only cells_r0 "2", scene 1 is empty, and entry 2 is the number 5. An absent cell row
// is all zeros, even the Step row, whose default is all ones; an absent lane stays at the default
// lane.
TEST_F (PresetDocumentTest, MissingSceneFieldsReadAsFalseOrZero)
{
    const auto p = appliedFrom (R"({"scenes": [{"cells_r0": "2"}, {}, 5]})");

    const auto& s = p->scenes[0];
    EXPECT_FALSE (s.inputEnabled);
    EXPECT_FALSE (s.arpEnabled);
    EXPECT_EQ (s.chordType, 0);
    EXPECT_EQ (s.rate, 0);
    EXPECT_EQ (s.octaves, 1); // 0, limited to the parameter's range
    EXPECT_EQ (s.gate, 0.05f); // 0, likewise
    EXPECT_EQ (s.freeHz, 2.0f); // kept when absent
    EXPECT_EQ (s.cells[kStepRow], (std::array<int32_t, 16> {})); // no Step row at all
    EXPECT_EQ (s.cells[0][0], 2);
    EXPECT_EQ (s.ccLane, defaultCcLane());

    // Gate 0 reaches the live parameter at its minimum.
    EXPECT_NEAR (p->rawValue (Processor::ARP_GATE_ID), 0.05f, 1.0e-6f);
    EXPECT_FALSE (p->boolValue (Processor::ARP_INPUT_ENABLED_ID));

    // A scene that is not an object stays at the default; so do those past the list.
    for (int i : { 2, 3, 15 })
    {
        auto expected = SceneSnapshot {};
        // Default scenes take their chord row from the live parameter.
        expected.chordRowType = p->intValue (Processor::ARP_CHORD_ROW_TYPE_ID);
        EXPECT_EQ (p->scenes[(size_t) i], expected) << i;
    }
}

// A number that is not finite is absent: a parameter keeps its value, "freeHz"
// keeps the default, "gate" reads as a missing one does.
TEST_F (PresetDocumentTest, NonFiniteNumbersAreTreatedAsAbsent)
{
    auto doc = juce::JSON::parse (R"({"params": {}, "scenes": [)" + sceneJson ("") + "," + sceneJson ("") + "]}");
    auto* params = doc["params"].getDynamicObject();
    // A NaN, the string "inf" and minus infinity are all treated as absent. So swing keeps 0.25,
    // cutoff keeps its value and length keeps 7.
    params->setProperty ("arpswing", std::numeric_limits<double>::quiet_NaN());
    params->setProperty ("synthcutoff", "inf");
    params->setProperty ("arplength", -std::numeric_limits<double>::infinity());
    auto* scene = doc["scenes"][1].getDynamicObject();
    scene->setProperty ("gate", "nan");
    scene->setProperty ("freeHz", std::numeric_limits<double>::infinity());

    auto p = make();
    p->parameters.getParameter ("arpswing")->setValueNotifyingHost (0.25f);
    p->parameters.getParameter ("arplength")->setValueNotifyingHost (p->parameters.getParameter ("arplength")->convertTo0to1 (7.0f));
    const auto cutoff = p->rawValue ("synthcutoff");
    p->applyPresetState (doc);

    EXPECT_FLOAT_EQ (p->rawValue ("arpswing"), 0.25f);
    EXPECT_EQ (p->rawValue ("synthcutoff"), cutoff);
    EXPECT_EQ (p->intValue ("arplength"), 7);
    // freeHz keeps the default 2.0. Gate reads as a missing gate does and is then raised to its
    // minimum, 0.05.
    EXPECT_EQ (p->scenes[1].freeHz, 2.0f);
    EXPECT_EQ (p->scenes[1].gate, 0.05f);
    test::expectFiniteAndWithinRanges (*p);
}

// A scene without "octaves" plays one octave whether a marker plays it or it is
// selected; so does every other field outside its parameter's range.
TEST_F (PresetDocumentTest, StoredSceneFieldsAreLimitedToTheirParameterRanges)
{
    // Scene 1 has no octaves key, and its other fields lie outside their ranges. Each ends at its
    // nearest limit: rate 30 becomes 14, gate 7 becomes 1, freeHz 0.01 becomes 0.1, bass -2
    // becomes 0, voicing 99 becomes 6, octave 5 becomes 2, mode -1 becomes 0 and chord row 12
    // becomes 8.
    const auto p = appliedFrom (R"({"scenes": [)" + sceneJson ("") + R"(, {"inputEnabled": true, "chordType": 4, "rate": 30,
        "gate": 7, "freeHz": 0.01, "bass": -2, "voicing": 99, "octave": 5, "mode": -1, "chordRowType": 12,
        "cells_r0": "-8,-7,-6,9", "cells_r4": "1,2,-3,1"}]})");

    const auto& s = p->scenes[1];
    EXPECT_EQ (s.octaves, 1);
    EXPECT_EQ (s.rate, 14);
    EXPECT_EQ (s.gate, 1.0f);
    EXPECT_FLOAT_EQ (s.freeHz, 0.1f);
    EXPECT_EQ (s.bass, 0);
    EXPECT_EQ (s.voicing, 6);
    EXPECT_EQ (s.octave, 2);
    EXPECT_EQ (s.mode, 0);
    EXPECT_EQ (s.chordRowType, 8);
    // Cells are limited row by row. In row 0, -8, -7 and -6 become 0 and 9 becomes 8. In the Step
    // row, 2 becomes 1 and -3 becomes 0.
    EXPECT_EQ (s.cells[0], (std::array<int32_t, 16> { 0, 0, 0, 8 }));
    EXPECT_EQ (s.cells[kStepRow], (std::array<int32_t, 16> { 1, 1, 0, 1 }));

    // Played by a marker, scene 1 sounds as it does once selected.
    p->markers[0].actions.front().sceneTarget = 1;
    p->parameters.getParameter (Processor::ARP_ARRANGER_ENABLED_ID)->setValueNotifyingHost (1.0f);
    auto inputs = p->captureRenderInputs (false);
    inputs.heldNotes = { 60 };
    inputs.heldVelocities = { 100 };
    inputs.scenes[1].rate = inputs.live.rate = 3; // tempo-synced, to compare the two loops note for note
    BwkTimeline::Timeline viaMarker;
    viaMarker.render (p->engine, inputs);

    p->selectScene (1);
    // The live rate is set to 3 through its parameter, matching the rate written into the marker's
    // render inputs.
    p->parameters.getParameter (Processor::ARP_RATE_ID)->setValueNotifyingHost (p->parameters.getParameter (Processor::ARP_RATE_ID)->convertTo0to1 (3.0f));
    auto selectedInputs = p->captureRenderInputs (false);
    selectedInputs.heldNotes = { 60 };
    selectedInputs.heldVelocities = { 100 };
    BwkTimeline::Timeline whenSelected;
    whenSelected.render (p->engine, selectedInputs);

    ASSERT_FALSE (viaMarker.getPublished()->events.empty());
    // Both timelines must publish the same non-empty event list.
    EXPECT_EQ (viaMarker.getPublished()->events, whenSelected.getPublished()->events);
}

// With five scenes in the list, scenes 5 to 15 keep the default mode and cells and take the global
// chord row 1, not the listed scenes' 2.
TEST_F (PresetDocumentTest, FiveScenesLeaveTheRestAtTheDefault)
{
    juce::StringArray five;
    for (int i = 0; i < 5; ++i)
        five.add (sceneJson (R"(, "mode": 9, "chordRowType": 2)"));
    const auto p = appliedFrom (R"({"params": {"arpchordrowtype": 1}, "scenes": [)" + five.joinIntoString (",") + "]}");

    EXPECT_EQ (p->scenes[4].mode, 9);
    for (int i = 5; i < 16; ++i)
    {
        EXPECT_EQ (p->scenes[(size_t) i].mode, 0) << i;
        EXPECT_EQ (p->scenes[(size_t) i].cells, defaultGridCells()) << i;
        EXPECT_EQ (p->scenes[(size_t) i].chordRowType, 1) << i;
    }
}

// "200,-7" gives 127 and -1 at steps 0 and 1, and the missing steps read 0. The live grid shows
// the same lane because scene 0 is applied.
TEST_F (PresetDocumentTest, LaneValuesAreLimited)
{
    const auto p = appliedFrom (R"({"scenes": [)" + sceneJson (R"(, "cc_lane_0": "200,-7")") + "]}");
    CcLane expected {};
    expected[0] = 127;
    expected[1] = -1;
    EXPECT_EQ (p->scenes[0].ccLane, expected);
    EXPECT_EQ (p->liveGrid.loadCcLane(), expected);
}

// The document sets theme, autoplay, latch, spice and arpsceneindex, yet all keep their values;
// the unknown key "nosuch" is passed over.
TEST_F (PresetDocumentTest, PlayerAndHostSettingsAreNeverChanged)
{
    auto p = make();
    juce::Random r (12);
    test::randomiseState (*p, r);

    const char* untouched[] { Processor::GLOBAL_THEME_ID, Processor::GLOBAL_AUTOPLAY_ID, Processor::GLOBAL_LATCH_ID,
                              Processor::ARP_SPICE_ID, "arpsceneindex" };
    std::vector<float> before;
    for (const auto* id : untouched)
        before.push_back (test::normalisedValue (*p, id));

    p->applyPresetState (juce::JSON::parse (R"({"params": {"theme": 0, "autoplay": true, "latch": true, "arpspice": 0.9,
                                                "arpsceneindex": 12, "arpgate": 0.2, "midichannel": 5, "nosuch": 1,
                                                "arplength": "7", "arpcomplex": 1}})"));

    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (test::normalisedValue (*p, untouched[i]), before[i]) << untouched[i];
    }

    // Any other parameter may be set, strings reading as their integer value.
    EXPECT_EQ (p->intValue (Processor::GLOBAL_MIDI_CHANNEL_ID), 5);
    // The string "7" sets length 7, and the number 1 sets arpcomplex to true.
    EXPECT_EQ (p->intValue (Processor::ARP_LENGTH_ID), 7);
    EXPECT_TRUE (p->boolValue (Processor::ARP_COMPLEX_ID));
    // "arpgate" is set, then scene 0 (a default scene here) is applied over it.
    EXPECT_NEAR (p->rawValue (Processor::ARP_GATE_ID), 0.5f, 1.0e-6f);
}

// Each value ends at its nearest limit: root 40 becomes 12, scale -3 becomes 0, lane number 500
// becomes 127, cutoff 1e9 becomes 18000 and swing -1.5 becomes 0.
TEST_F (PresetDocumentTest, ParameterValuesEndAtTheirLimits)
{
    const auto p = appliedFrom (R"({"params": {"root": 40, "scale": -3, "arpcclanenumber": 500, "synthcutoff": 1e9,
                                               "arpswing": -1.5}})");
    EXPECT_EQ (p->intValue (Processor::GLOBAL_ROOT_ID), 12);
    EXPECT_EQ (p->intValue (Processor::GLOBAL_SCALE_ID), 0);
    EXPECT_EQ (p->intValue (Processor::ARP_CC_LANE_NUMBER_ID), 127);
    EXPECT_NEAR (p->rawValue (Processor::SYNTH_CUTOFF_ID), 18000.0f, 0.5f);
    EXPECT_EQ (p->rawValue (Processor::ARP_SWING_ID), 0.0f);
}

// The list holds slot 12 with no actions, slot 3 with seven actions, slot 4 with step 1e20 and
// actions given as a string, slot 0 at step 48, and a string that is not a marker.
TEST_F (PresetDocumentTest, MarkersAreReadWithinTheirLimits)
{
    const auto p = appliedFrom (R"({"markers": [
        {"slot": 12, "stepPos": 16},
        {"slot": 3, "stepPos": -4, "actions": [{"action": 3, "transposeAmount": 2}, {"action": 0, "sceneTarget": 5},
                                                {"action": 3, "transposeAmount": 40}, {"action": 1, "paramKind": 15},
                                                {"action": 2, "transposeUnit": 3}, {"action": 9, "sceneTarget": 99},
                                                {"action": 2, "transposeAmount": 1}]},
        {"slot": 4, "stepPos": 1e20, "actions": "none"},
        {"slot": 0, "stepPos": 48},
        "not a marker"]})");

    EXPECT_EQ (p->markers.numActive(), 3);
    EXPECT_FALSE (p->markers[10].active);
    // Slot 0 stays at step 0 whatever the document says. Step 1e20 becomes 255, -4 becomes 0, and
    // actions that are not an array give a single action.
    EXPECT_EQ (p->markers[0].stepPos, 0);
    EXPECT_EQ (p->markers[4].stepPos, 255);
    EXPECT_EQ (p->markers[4].actions.size(), 1u);
    EXPECT_EQ (p->markers[3].stepPos, 0);

    const auto& a = p->markers[3].actions;
    ASSERT_EQ (a.size(), 6u); // the seventh is dropped
    EXPECT_EQ (a[0].action, 0); // the first becomes the scene change, keeping its amount
    EXPECT_EQ (a[0].transposeAmount, 2);
    EXPECT_EQ (a[1].action, 1); // a later scene change becomes a Param action
    EXPECT_EQ (a[1].sceneTarget, 5);
    EXPECT_EQ (a[2].action, 3); // a later Degree action stays one here
    EXPECT_EQ (a[2].transposeAmount, 24);
    EXPECT_EQ (a[3].paramKind, 12); // limited, not dropped
    EXPECT_EQ (a[3].paramValue, 0);
    // transposeUnit 3 is limited to 1, and an absent sceneContinue reads false.
    EXPECT_EQ (a[4].transposeUnit, 1);
    EXPECT_FALSE (a[4].sceneContinue);
    // Action 9 becomes 3 and sceneTarget 99 becomes 16.
    EXPECT_EQ (a[5].action, 3);
    EXPECT_EQ (a[5].sceneTarget, 16);
}

// A version of 99, a top-level id and an unknown action key change nothing: mode and markers load
// as they were captured.
TEST_F (PresetDocumentTest, UnknownKeysAndTheVersionAreIgnored)
{
    auto a = make();
    SceneSnapshot scene;
    scene.mode = 5;
    a->applySnapshotToLive (scene);
    auto doc = a->capturePresetState();
    doc.getDynamicObject()->setProperty ("version", 99);
    doc.getDynamicObject()->setProperty ("id", "abc");
    doc["markers"][0]["actions"][0].getDynamicObject()->setProperty ("actionKind", 3);

    auto p = make();
    p->applyPresetState (doc);
    EXPECT_EQ (p->intValue (Processor::ARP_MODE_ID), 5);
    EXPECT_EQ (p->markers, a->markers);
}
} // namespace

namespace
{
// A document's lane destination keeps its meaning: older values as before, the new
// -3 chance and -4 ratchet, and anything below them off, as it always read.
TEST_F (PresetDocumentTest, LaneDestinationsKeepTheirMeaning)
{
    // Stored value and the value it must read as: -9 and -5 read -2, -4 to 74 read as stored, and
    // 300 is limited to 127.
    const std::pair<int, float> cases[] { { -9, -2.0f }, { -5, -2.0f }, { -4, -4.0f }, { -3, -3.0f }, { -2, -2.0f }, { -1, -1.0f }, { 0, 0.0f }, { 74, 74.0f }, { 300, 127.0f } };
    for (const auto& [stored, meant] : cases)
    {
        const auto p = appliedFrom (R"({"params": {"arpcclanenumber": )" + juce::String (stored) + R"(}, "scenes": [)" + sceneJson ("") + "]}");
        EXPECT_EQ (p->rawValue (Processor::ARP_CC_LANE_NUMBER_ID), meant) << "stored " << stored;
    }
}
} // namespace
