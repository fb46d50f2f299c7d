/*
 * Checks that the processor's host state survives a save and restore through getStateInformation
 * and setStateInformation, and that restoring copes with edited, partial, older or foreign
 * documents. The fixture makes processors in a temporary folder and saves them to memory blocks.
 * Tests take the XML a fresh processor writes, edit its attributes or its Scenes, Markers and
 * PARAM children, wrap it again, and restore it into a processor first put in a random state. The
 * cases pin down limits on cells, lanes, scene fields, the scene index, markers and actions, the
 * handling of non-finite numbers and older layouts, and what a restore announces.
 */
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using test::effectiveScenes;
using test::expectSameScene;

// Shared fixture: each test gets its own temporary folder, and every processor a test makes uses
// that folder.
class HostStateTest : public testing::Test
{
protected:
    // Makes a new processor on each call, so two calls in one test give independent processors
    // over the same folder.
    std::unique_ptr<BrindlewickAudioProcessor> make() { return test::makeProcessor (folder.dir); }

    static juce::MemoryBlock save (BrindlewickAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void restore (BrindlewickAudioProcessor& p, const juce::MemoryBlock& block)
    {
        // The size is cast to int because setStateInformation takes an int length.
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A state document as a fresh processor writes it, for tests to edit.
    std::unique_ptr<juce::XmlElement> savedXml()
    {
        // Starting from a real save means each test edits only the detail it checks and leaves the
        // rest in the real format.
        auto p = make();
        const auto block = save (*p);
        // Reverses copyXmlToBinary's wrapper, so the root comes back as the same element the
        // processor wrote.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    static juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        // The inverse of getXmlFromBinary, so an edited document restores exactly as a host chunk
        // would.
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // Restores a document into a processor in a random state of its own, so that
    // nothing passes by accident of a default.
    std::unique_ptr<BrindlewickAudioProcessor> restoredFrom (const juce::XmlElement& xml, int seed = 99)
    {
        auto p = make();
        // The default seed is 99; passing another seed, as the lane test does with 7, shows the
        // result doesn't depend on the state before the restore.
        juce::Random r (seed);
        test::randomiseState (*p, r);
        restore (*p, wrap (xml));
        return p;
    }

    static juce::XmlElement* sceneElement (juce::XmlElement& root, int index)
    {
        // Picks an element by its position among the Scenes children. Restoring matches scenes by
        // their idx attribute, so position and idx agree only while no element has been removed
        // before that position.
        return root.getChildByName ("Scenes")->getChildElement (index);
    }

    static juce::XmlElement& replaceMarkers (juce::XmlElement& root)
    {
        // Removing every existing Markers child first means the restored document holds only the
        // markers a test builds.
        root.deleteAllChildElementsWithTagName ("Markers");
        // The returned element is owned by root and starts with no children.
        return *root.createNewChildElement ("Markers");
    }

    test::TempFolder folder;
};

TEST_F (HostStateTest, RandomStatesComeBackWhole)
{
    // Forty seeds cover many random combinations, and SCOPED_TRACE names the seed of any failure.
    for (int seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        juce::Random r (seed);

        auto a = make();
        test::randomiseState (*a, r);
        // Taken before the save, so b must match a's scenes as they stood before saving.
        const auto expectedScenes = effectiveScenes (*a);
        const auto block = save (*a);

        auto b = make();
        // r carries on from where a's randomisation stopped, so b starts from a different state
        // and can't pass by already matching a.
        test::randomiseState (*b, r);
        restore (*b, block);

        for (auto* parameter : a->getParameters())
        {
            // Parameters are compared by paramID. The cast assumes every parameter is a
            // RangedAudioParameter.
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
            // Normalised values are compared with a 1e-5 tolerance rather than exactly.
            EXPECT_NEAR (b->parameters.getParameter (id)->getValue(), parameter->getValue(), 1.0e-5f) << id;
        }

        EXPECT_EQ (b->liveGrid.load(), a->liveGrid.load());
        EXPECT_EQ (b->currentSceneIndex, a->currentSceneIndex);
        // All 16 scenes are compared through effectiveScenes on both processors.
        for (int i = 0; i < 16; ++i)
            expectSameScene (expectedScenes[(size_t) i], effectiveScenes (*b)[(size_t) i], "scene " + std::to_string (i));
        EXPECT_EQ (b->markers, a->markers);
    }
}

TEST_F (HostStateTest, SavingRefreshesTheSelectedSceneAndRestoringMakesItLive)
{
    auto a = make();
    // Scene 5 is selected, so saving must store the live grid and parameters into scenes[5].
    a->selectScene (5);
    a->liveGrid.setCell (0, 3, 6);
    a->scenes[5].mode = 11; // stale stored copy; the live state wins
    const auto block = save (*a);
    // The cell set only in the live grid is now in the stored scene, which shows the save copied
    // live into selected.
    EXPECT_EQ (a->scenes[5].cells[0][3], 6);
    // The stale mode 11 was replaced by the live arp mode parameter.
    EXPECT_EQ (a->scenes[5].mode, a->intValue (BrindlewickAudioProcessor::ARP_MODE_ID));

    auto b = make();
    restore (*b, block);
    EXPECT_EQ (b->currentSceneIndex, 5);
    EXPECT_EQ (b->liveGrid.cell (0, 3), 6);
    // After the restore, the stored selected scene equals a snapshot of the live state, so the
    // selected scene is what plays.
    EXPECT_EQ (b->scenes[5], b->captureLiveAsSnapshot());
}

TEST_F (HostStateTest, SavingAgainWritesOneScenesAndOneMarkersElement)
{
    auto a = make();
    restore (*a, save (*a)); // the restored tree now carries both children along
    const auto block = save (*a);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    // Counting by tag catches a duplicate that getChildByName would hide by returning only the
    // first match.
    int scenes = 0, markers = 0;
    for (auto* child : xml->getChildIterator())
    {
        scenes += child->hasTagName ("Scenes") ? 1 : 0;
        markers += child->hasTagName ("Markers") ? 1 : 0;
    }
    EXPECT_EQ (scenes, 1);
    EXPECT_EQ (markers, 1);
    // One element per scene, 16 in all.
    EXPECT_EQ (xml->getChildByName ("Scenes")->getNumChildElements(), 16);
}

TEST_F (HostStateTest, WritesTheDocumentFormat)
{
    auto p = make();
    p->scenes[2].gate = 0.4f;
    const auto block = save (*p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    // A fresh live grid writes row 4 as sixteen 1s, and an untouched lane as sixteen -1s (empty
    // steps).
    EXPECT_EQ (xml->getStringAttribute ("cells_r4"), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ (xml->getStringAttribute ("cc_lane_0"), "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ (xml->getStringAttribute ("currentSceneIndex"), "0");

    // Scene 2 is the one whose gate was set to 0.4f before saving.
    const auto* scene = sceneElement (*xml, 2);
    EXPECT_EQ (scene->getStringAttribute ("idx"), "2");
    EXPECT_EQ (scene->getStringAttribute ("inputEnabled"), "1");
    // The float widened to double, in the shortest text that reads back exactly.
    EXPECT_EQ (scene->getStringAttribute ("gate"), "0.4000000059604645");
    EXPECT_EQ (scene->getStringAttribute ("freeHz"), "2");
    // Reading the double back and narrowing it returns exactly 0.4f, so the widened text loses
    // nothing.
    EXPECT_EQ ((float) scene->getDoubleAttribute ("gate"), 0.4f);

    const auto* marker = xml->getChildByName ("Markers")->getChildElement (0);
    EXPECT_EQ (marker->getStringAttribute ("slot"), "0");
    EXPECT_EQ (marker->getChildElement (0)->getStringAttribute ("sceneContinue"), "0");
}

TEST_F (HostStateTest, LiveGridRowsStartEmptyWhileSceneRowsStartFromTheDefaults)
{
    auto xml = savedXml();
    // With the live cells_r4 removed, live row 4 restores as all zeros, while a scene missing the
    // same row takes row 4 of defaultGridCells.
    xml->removeAttribute ("cells_r4");
    // Only the first 16 of the twenty tokens are used.
    xml->setAttribute ("cells_r0", "1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,9,9,9"); // twenty tokens
    // A short row fills only its first steps; the remaining 13 cells are 0.
    xml->setAttribute ("cells_r3", "1,0,1"); // three tokens
    xml->setAttribute ("cells_r5", "3x,abc,-2, 4"); // the framework's integer parse
    sceneElement (*xml, 6)->removeAttribute ("cells_r4");
    // A short scene row zero-fills the rest rather than taking defaults: "0,1" gives {0, 1, 0,
    // ...}.
    sceneElement (*xml, 7)->setAttribute ("cells_r4", "0,1");

    const auto p = restoredFrom (*xml);
    const auto live = p->liveGrid.loadCells();
    EXPECT_EQ (live[4], (std::array<int32_t, 16> {}));
    EXPECT_EQ (live[0], (std::array<int32_t, 16> { 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (live[3], (std::array<int32_t, 16> { 1, 0, 1 }));
    EXPECT_EQ (live[5], (std::array<int32_t, 16> { 1, 0, 0, 1 })); // 3, 0, -2, 4 limited to 0..1

    EXPECT_EQ (p->scenes[6].cells[4], defaultGridCells()[4]);
    EXPECT_EQ (p->scenes[7].cells[4], (std::array<int32_t, 16> { 0, 1 }));
}

TEST_F (HostStateTest, LaneValuesAreLimitedAndMissingOnesStayEmpty)
{
    auto xml = savedXml();
    // Traced: 300 is limited to 127, -5 falls below the range and becomes -1 (empty), 127, 126 and
    // 0 stay, and steps 5 to 15 keep the defaultCcLane values.
    xml->setAttribute ("cc_lane_0", "300,-5,127,126,0");
    // Only step 0 of scene 3 is given; the other steps stay as defaultCcLane has them.
    sceneElement (*xml, 3)->setAttribute ("cc_lane_0", "64");

    const auto p = restoredFrom (*xml);
    CcLane expected = defaultCcLane();
    expected[0] = 127;
    expected[1] = -1;
    expected[2] = 127;
    expected[3] = 126;
    expected[4] = 0;
    EXPECT_EQ (p->liveGrid.loadCcLane(), expected);

    CcLane scene = defaultCcLane();
    scene[0] = 64;
    EXPECT_EQ (p->scenes[3].ccLane, scene);
}

TEST_F (HostStateTest, MissingSceneElementsKeepTheirContentsButTakeTheChordRow)
{
    auto xml = savedXml();
    auto* scenes = xml->getChildByName ("Scenes");
    // Scene 9 now has no element. The later elements move up one position but keep their idx, so
    // scene 10 is still read as scene 10.
    scenes->removeChildElement (sceneElement (*xml, 9), true);
    // An idx of 40 names no scene, so this element is skipped and scene 4 keeps its old contents.
    sceneElement (*xml, 4)->setAttribute ("idx", 40); // ignored
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "arpchordrowtype")
            param->setAttribute ("value", 6);

    // Not randomised: the scenes are set by hand so the test can see which fields survive.
    auto p = make();
    SceneSnapshot old;
    old.mode = 13;
    old.chordRowType = 2;
    p->scenes[9] = old;
    p->scenes[4] = old;
    restore (*p, wrap (*xml));

    EXPECT_EQ (p->scenes[9].mode, 13);
    // With no element of its own, scene 9 keeps its mode 13 but takes its chord row type, 6, from
    // the arpchordrowtype parameter.
    EXPECT_EQ (p->scenes[9].chordRowType, 6);
    EXPECT_EQ (p->scenes[4].mode, 13);
    // Scene 3's element carries chordRowType 0, and that wins over the parameter's 6.
    EXPECT_EQ (p->scenes[3].chordRowType, 0); // its element says so
}

TEST_F (HostStateTest, StatesWithoutPerSceneChordRowsGiveEverySceneTheParameter)
{
    auto xml = savedXml();
    // Removing the attribute from every scene gives the same layout as a state written before
    // scenes stored their own chord row type.
    for (int i = 0; i < 16; ++i)
        sceneElement (*xml, i)->removeAttribute ("chordRowType");
    // A selected scene other than 0 shows that every scene takes the parameter, not only the
    // selected one.
    xml->setAttribute ("currentSceneIndex", 2);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "arpchordrowtype")
            param->setAttribute ("value", 3);

    const auto p = restoredFrom (*xml);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (p->scenes[(size_t) i].chordRowType, 3) << i;
    }
}

TEST_F (HostStateTest, MissingAttributesOfASceneKeepTheField)
{
    auto xml = savedXml();
    auto* scene = sceneElement (*xml, 8);
    // A removed attribute leaves the field as it was before the restore, and the values set below
    // are chosen to differ from a fresh processor's.
    for (const auto* key : { "inputEnabled", "bass", "mode", "freeHz", "gate" })
        scene->removeAttribute (key);
    // arpEnabled stays present, so the scene is still read and present attributes still apply, as
    // the last check shows.
    scene->setAttribute ("arpEnabled", 0);

    auto p = make();
    p->scenes[8].inputEnabled = false;
    p->scenes[8].bass = 4;
    p->scenes[8].mode = 9;
    p->scenes[8].freeHz = 7.25f;
    p->scenes[8].gate = 0.8f;
    restore (*p, wrap (*xml));

    EXPECT_FALSE (p->scenes[8].inputEnabled);
    EXPECT_EQ (p->scenes[8].bass, 4);
    EXPECT_EQ (p->scenes[8].mode, 9);
    EXPECT_EQ (p->scenes[8].freeHz, 7.25f);
    EXPECT_EQ (p->scenes[8].gate, 0.8f);
    EXPECT_FALSE (p->scenes[8].arpEnabled);
}

// A number that is not finite is absent: a parameter takes its default, a scene
// field keeps its value, and the next save writes no such number back.
TEST_F (HostStateTest, NonFiniteNumbersAreTreatedAsAbsent)
{
    auto xml = savedXml();
    // "1e400" overflows a double to infinity, so it is handled like "inf".
    const std::pair<const char*, const char*> params[] { { "arpgate", "nan" }, { "arpfreehz", "inf" }, { "synthcutoff", "-inf" }, { "arpswing", "1e400" } };
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        for (const auto& [id, text] : params)
            if (param->getStringAttribute ("id") == id)
                param->setAttribute ("value", text);
    sceneElement (*xml, 8)->setAttribute ("gate", "nan");
    sceneElement (*xml, 8)->setAttribute ("freeHz", "-inf");

    auto p = make();
    p->scenes[8].freeHz = 7.25f;
    p->scenes[8].gate = 0.8f;
    restore (*p, wrap (*xml));

    // 0.5, 2.0, 920 and 0.0 are what each parameter takes when its value is absent.
    EXPECT_EQ (p->rawValue ("arpgate"), 0.5f);
    EXPECT_EQ (p->rawValue ("arpfreehz"), 2.0f);
    EXPECT_EQ (p->rawValue ("synthcutoff"), 920.0f);
    EXPECT_EQ (p->rawValue ("arpswing"), 0.0f);
    // The scene's freeHz and gate keep their values from before the restore rather than taking the
    // non-finite ones.
    EXPECT_EQ (p->scenes[8].freeHz, 7.25f);
    EXPECT_EQ (p->scenes[8].gate, 0.8f);
    test::expectFiniteAndWithinRanges (*p);

    const auto again = save (*p);
    const auto text = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize())->toString();
    // The second save is checked as text, case-insensitively, so no form of nan or inf is written.
    EXPECT_FALSE (text.containsIgnoreCase ("nan"));
    EXPECT_FALSE (text.containsIgnoreCase ("inf"));
}

// A stored scene plays through a marker as it plays when selected: every field is
// limited to its parameter's range, every cell to its row's.
TEST_F (HostStateTest, StoredSceneFieldsAreLimitedToTheirParameterRanges)
{
    // One case sets one attribute of scene 5 to the given text, then reads one field back as a
    // double through field and compares it with expected.
    struct Case
    {
        const char* key;
        const char* text;
        std::function<double (const SceneSnapshot&)> field;
        double expected;
    };
    // Each value lies just outside its range, for example octaves 0 becomes 1 and 9 becomes 6. The
    // row cases pack several cells into one number: "5,-1" in row 4 gives cells 1 and 0, read as 1
    // * 10 + 0 = 10, and row 0 turns "-8,-7,-6,9" into 0, 0, 0, 8.
    const Case cases[] {
        { "octaves", "0", [] (const SceneSnapshot& s) { return s.octaves; }, 1 },
        { "octaves", "9", [] (const SceneSnapshot& s) { return s.octaves; }, 6 },
        { "bass", "9", [] (const SceneSnapshot& s) { return s.bass; }, 5 },
        { "chordType", "-3", [] (const SceneSnapshot& s) { return s.chordType; }, 0 },
        { "voicing", "12", [] (const SceneSnapshot& s) { return s.voicing; }, 6 },
        { "octave", "-7", [] (const SceneSnapshot& s) { return s.octave; }, -2 },
        { "mode", "16", [] (const SceneSnapshot& s) { return s.mode; }, 15 },
        { "chordRowType", "11", [] (const SceneSnapshot& s) { return s.chordRowType; }, 8 },
        { "rate", "20", [] (const SceneSnapshot& s) { return s.rate; }, 14 },
        { "freeHz", "0", [] (const SceneSnapshot& s) { return s.freeHz; }, 0.1f },
        { "freeHz", "400", [] (const SceneSnapshot& s) { return s.freeHz; }, 50.0f },
        { "gate", "0", [] (const SceneSnapshot& s) { return s.gate; }, 0.05f },
        { "gate", "3", [] (const SceneSnapshot& s) { return s.gate; }, 1.0f },
        { "cells_r0", "-8,-7,-6,9", [] (const SceneSnapshot& s) { return s.cells[0][0] + s.cells[0][1] + s.cells[0][2]; }, 0 },
        { "cells_r0", "-8,-7,-6,9", [] (const SceneSnapshot& s) { return s.cells[0][3]; }, 8 },
        { "cells_r4", "5,-1", [] (const SceneSnapshot& s) { return s.cells[4][0] * 10 + s.cells[4][1]; }, 10 },
    };

    for (const auto& c : cases)
    {
        auto xml = savedXml();
        // Scene 0 is selected, so scene 5 is only stored and is limited without passing through
        // the parameters.
        xml->setAttribute ("currentSceneIndex", 0);
        sceneElement (*xml, 5)->setAttribute (c.key, c.text);
        const auto p = restoredFrom (*xml);
        // Compared as floats because expectations such as 0.1f and the float fields are widened to
        // double on the way.
        EXPECT_FLOAT_EQ ((float) c.field (p->scenes[5]), (float) c.expected) << c.key << "=" << c.text;
    }

    // The live grid's cells too.
    auto xml = savedXml();
    // Live row 1 becomes 0, 0, 0, 0, 8 and row 3 becomes 0, 1, the same per-row limits the stored
    // scenes get.
    xml->setAttribute ("cells_r1", "-8,-7,-6,-9,12");
    xml->setAttribute ("cells_r3", "-1,2");
    const auto p = restoredFrom (*xml);
    const auto live = p->liveGrid.loadCells();
    EXPECT_EQ (live[1], (std::array<int32_t, 16> { 0, 0, 0, 0, 8 }));
    EXPECT_EQ (live[3], (std::array<int32_t, 16> { 0, 1 }));
}

TEST_F (HostStateTest, SelectedSceneIndexIsLimited)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // A nullptr text means the attribute is removed entirely, which gives 0.
    for (const auto& c : { Case { "99", 15 }, Case { "-3", 0 }, Case { "7", 7 }, Case { nullptr, 0 } })
    {
        auto xml = savedXml();
        if (c.text != nullptr)
            xml->setAttribute ("currentSceneIndex", c.text);
        else
            xml->removeAttribute ("currentSceneIndex");
        EXPECT_EQ (restoredFrom (*xml)->currentSceneIndex, c.expected) << (c.text ? c.text : "missing");
    }
}

TEST_F (HostStateTest, MarkerSlotsAndPositionsAreLimited)
{
    auto xml = savedXml();
    auto& markers = replaceMarkers (*xml);
    // Adds a Marker element with only slot and stepPos, so every action attribute is missing.
    auto addMarker = [&markers] (int slot, int stepPos) {
        auto* m = markers.createNewChildElement ("Marker");
        m->setAttribute ("slot", slot);
        m->setAttribute ("stepPos", stepPos);
        return m;
    };
    // Slots 11 and -1 are outside the slot range and are dropped, which leaves markers 3, 4 and 0
    // as the three active ones.
    addMarker (11, 16);
    addMarker (-1, 16);
    addMarker (3, 400);
    addMarker (4, -8);
    addMarker (0, 40); // marker 1 always sits at the loop start

    const auto p = restoredFrom (*xml);
    EXPECT_EQ (p->markers.numActive(), 3);
    // stepPos 400 is limited to 255 and -8 to 0.
    EXPECT_EQ (p->markers[3].stepPos, 255);
    EXPECT_EQ (p->markers[4].stepPos, 0);
    EXPECT_TRUE (p->markers[0].active);
    EXPECT_EQ (p->markers[0].stepPos, 0);
    // A marker with no Action children and no action attributes gets exactly one default action.
    EXPECT_EQ (p->markers[3].actions, std::vector<BwkMarkers::ActionEntry> { BwkMarkers::ActionEntry {} });
}

TEST_F (HostStateTest, ActionsTakeTheirDefaultsAndLimits)
{
    auto xml = savedXml();
    auto* m = replaceMarkers (*xml).createNewChildElement ("Marker");
    m->setAttribute ("slot", 2);
    // An Action element with no attributes gives a default entry that continues the scene and uses
    // unit 0.
    m->createNewChildElement ("Action"); // every attribute missing
    auto* a = m->createNewChildElement ("Action");
    a->setAttribute ("action", 7);
    a->setAttribute ("sceneTarget", 30);
    a->setAttribute ("sceneContinue", 0);
    a->setAttribute ("paramKind", 13);
    a->setAttribute ("paramValue", 11);
    a->setAttribute ("transposeAmount", -40);
    a->setAttribute ("transposeUnit", 5);
    // A Param action (action 1) whose kind 13 is out of range is dropped, whereas the Degree
    // action above has its kind 13 limited to 12.
    auto* dropped = m->createNewChildElement ("Action");
    dropped->setAttribute ("action", 1);
    dropped->setAttribute ("paramKind", 13);

    const auto p = restoredFrom (*xml);
    const auto& actions = p->markers[2].actions;
    // Two, because the third action is dropped rather than limited.
    ASSERT_EQ (actions.size(), 2u);

    BwkMarkers::ActionEntry first; // Scene to 1, continuing, Chord Type Triad, unit semitones
    first.sceneContinue = true;
    first.transposeUnit = 0;
    EXPECT_EQ (actions[0], first);

    // Action 7 reads as Degree, and a later Degree action stays one.
    EXPECT_EQ (actions[1].action, 3);
    // Traced: sceneTarget 30 becomes 16, paramKind 13 becomes 12, transposeAmount -40 becomes -24
    // and transposeUnit 5 becomes 1.
    EXPECT_EQ (actions[1].sceneTarget, 16);
    EXPECT_FALSE (actions[1].sceneContinue);
    EXPECT_EQ (actions[1].paramKind, 12);
    EXPECT_EQ (actions[1].paramValue, 11);
    EXPECT_EQ (actions[1].transposeAmount, -24);
    EXPECT_EQ (actions[1].transposeUnit, 1);
}

TEST_F (HostStateTest, ActionsAreNormalised)
{
    struct Action
    {
        // The fields map to action, sceneTarget, paramKind, paramValue and transposeAmount.
        int action, target, kind, value, amount;
    };
    struct Case
    {
        const char* name;
        std::vector<Action> saved;
        std::vector<Action> restored;
    };
    // The rules these cases trace: the first action always becomes a scene change (0), a later
    // scene change becomes a Param action (1), and Transpose (2) and Degree (3) actions keep their
    // type and amount.
    const Case cases[] {
        // A later Degree action plays as it did when saved: it stays a Degree action.
        { "a later degree shift stays one", { { 0, 3, 2, 4, 1 }, { 3, 0, 6, 2, 2 } }, { { 0, 3, 2, 4, 1 }, { 3, 0, 6, 2, 2 } } },
        { "a second scene change becomes a Param", { { 0, 3, 2, 4, 0 }, { 0, 5, 8, 1, 0 } }, { { 0, 3, 2, 4, 0 }, { 1, 5, 8, 1, 0 } } },
        { "the first action becomes a scene change", { { 2, 4, 2, 4, 5 } }, { { 0, 4, 2, 4, 5 } } },
        { "several degree shifts each keep their amount", { { 0, 1, 2, 4, 5 }, { 3, 0, 2, 4, 4 }, { 3, 0, 2, 4, -20 } }, { { 0, 1, 2, 4, 5 }, { 3, 0, 2, 4, 4 }, { 3, 0, 2, 4, -20 } } },
        { "transposes stay", { { 0, 0, 2, 4, 0 }, { 2, 0, 2, 4, -7 } }, { { 0, 0, 2, 4, 0 }, { 2, 0, 2, 4, -7 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = savedXml();
        auto* m = replaceMarkers (*xml).createNewChildElement ("Marker");
        m->setAttribute ("slot", 1);
        // transposeUnit and sceneContinue are left out, so they take their defaults.
        for (const auto& s : c.saved)
        {
            auto* a = m->createNewChildElement ("Action");
            a->setAttribute ("action", s.action);
            a->setAttribute ("sceneTarget", s.target);
            a->setAttribute ("paramKind", s.kind);
            a->setAttribute ("paramValue", s.value);
            a->setAttribute ("transposeAmount", s.amount);
        }

        const auto p = restoredFrom (*xml);
        const auto& actions = p->markers[1].actions;
        ASSERT_EQ (actions.size(), c.restored.size());
        for (size_t i = 0; i < actions.size(); ++i)
        {
            EXPECT_EQ (actions[i].action, c.restored[i].action) << i;
            EXPECT_EQ (actions[i].sceneTarget, c.restored[i].target) << i;
            EXPECT_EQ (actions[i].paramKind, c.restored[i].kind) << i;
            EXPECT_EQ (actions[i].paramValue, c.restored[i].value) << i;
            EXPECT_EQ (actions[i].transposeAmount, c.restored[i].amount) << i;
        }
    }
}

TEST_F (HostStateTest, AMarkerKeepsTheFirstSixAcceptedActions)
{
    auto xml = savedXml();
    auto* m = replaceMarkers (*xml).createNewChildElement ("Marker");
    m->setAttribute ("slot", 5);
    for (int i = 0; i < 8; ++i)
    {
        auto* a = m->createNewChildElement ("Action");
        // Every action but the second is a transpose whose amount records its position.
        a->setAttribute ("action", i == 1 ? 1 : 2);
        a->setAttribute ("paramKind", i == 1 ? 20 : 2); // the second is dropped
        a->setAttribute ("transposeAmount", i);
    }

    const auto p = restoredFrom (*xml);
    const auto& actions = p->markers[5].actions;
    ASSERT_EQ (actions.size(), 6u);
    // Position 1 is dropped for its paramKind of 20, and of the seven left only the first six are
    // kept, so amounts 1 and 7 are missing.
    const int amounts[] { 0, 2, 3, 4, 5, 6 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (actions[i].transposeAmount, amounts[i]) << i;
    }
}

TEST_F (HostStateTest, OlderMarkersCarryTheirOneActionThemselves)
{
    auto xml = savedXml();
    auto& markers = replaceMarkers (*xml);

    auto* older = markers.createNewChildElement ("Marker");
    older->setAttribute ("slot", 1);
    older->setAttribute ("stepPos", 32);
    // A marker without Action children reads one action from its own attributes.
    older->setAttribute ("action", 0);
    older->setAttribute ("sceneTarget", 6);
    older->setAttribute ("transposeAmount", 2);

    // Action children win over the marker's own attributes.
    auto* both = markers.createNewChildElement ("Marker");
    both->setAttribute ("slot", 2);
    both->setAttribute ("action", 0);
    both->setAttribute ("sceneTarget", 9);
    // The Action child's target 4 is used, and the marker's own target 9 is ignored.
    both->createNewChildElement ("Action")->setAttribute ("sceneTarget", 4);

    // An older Param action of an unknown kind leaves the default action.
    auto* unknown = markers.createNewChildElement ("Marker");
    unknown->setAttribute ("slot", 3);
    unknown->setAttribute ("action", 1);
    // A Param action of kind 14 is not kept, and the marker falls back to one default action.
    unknown->setAttribute ("paramKind", 14);

    const auto p = restoredFrom (*xml);
    ASSERT_EQ (p->markers[1].actions.size(), 1u);
    EXPECT_EQ (p->markers[1].stepPos, 32);
    EXPECT_EQ (p->markers[1].actions[0].sceneTarget, 6);
    EXPECT_EQ (p->markers[1].actions[0].transposeAmount, 2);
    // sceneContinue was not written, and it defaults to true.
    EXPECT_TRUE (p->markers[1].actions[0].sceneContinue);

    ASSERT_EQ (p->markers[2].actions.size(), 1u);
    EXPECT_EQ (p->markers[2].actions[0].sceneTarget, 4);

    EXPECT_EQ (p->markers[3].actions, std::vector<BwkMarkers::ActionEntry> { BwkMarkers::ActionEntry {} });
}

TEST_F (HostStateTest, MissingParametersTakeTheirDefaults)
{
    auto xml = savedXml();
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "arpmode" || param->getStringAttribute ("id") == "synthcutoff")
            param->setAttribute ("id", "gone");

    const auto p = restoredFrom (*xml);
    // With the PARAM entries gone, the arp mode takes 0 and the cutoff about 920.
    EXPECT_EQ (p->intValue (BrindlewickAudioProcessor::ARP_MODE_ID), 0);
    EXPECT_NEAR (p->rawValue (BrindlewickAudioProcessor::SYNTH_CUTOFF_ID), 920.0f, 0.5f);
    // Scene 0 is the selected scene, so its mode matches the parameter's default.
    EXPECT_EQ (p->scenes[0].mode, 0); // the selected scene follows the parameters
}

TEST_F (HostStateTest, RestoringClearsTheOverrideAndAnnouncesTheChange)
{
    auto a = make();
    const auto block = save (*a);

    auto p = make();
    // These values are set first so the restore can be seen to reset the override, set renderDirty
    // and bump both revisions.
    p->sceneOverride = 4;
    p->renderDirty = false;
    const auto scenesBefore = p->sceneRevision.load();
    const auto markersBefore = p->markersRevision.load();
    restore (*p, block);

    EXPECT_EQ (p->sceneOverride.load(), -1);
    EXPECT_EQ (p->sceneRevision.load(), scenesBefore + 1);
    EXPECT_EQ (p->markersRevision.load(), markersBefore + 1);
    EXPECT_TRUE (p->renderDirty.load());
    // The restore sets feedbackQuietUntilMs to a time after the current millisecond counter.
    EXPECT_GT (p->feedbackQuietUntilMs.load(), juce::Time::getMillisecondCounter());
}

TEST_F (HostStateTest, DataThatIsNotOurStateChangesNothing)
{
    auto valid = save (*make());
    // Half of a valid state, cut off partway through its wrapper.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);

    // A well-formed document whose root tag is not PARAMS, even though it has familiar children.
    juce::XmlElement foreign ("OTHER");
    foreign.setAttribute ("cells_r4", "0,0,0");
    foreign.createNewChildElement ("Markers");

    juce::MemoryBlock noise;
    // Each append adds one byte taken from the int i, giving 300 bytes of unrelated data.
    for (int i = 0; i < 300; ++i)
        noise.append (&i, 1);

    // Inputs: empty data, the truncated state, the foreign root, the noise, and a bare PARAMS tag
    // written as plain text with nothing in it.
    const juce::MemoryBlock inputs[] { {}, truncated, wrap (foreign), noise, juce::MemoryBlock ("<PARAMS/>", 9) };
    for (const auto& input : inputs)
    {
        auto p = make();
        juce::Random state (17);
        test::randomiseState (*p, state);
        const auto before = save (*p);
        const auto revision = p->sceneRevision.load();

        restore (*p, input);
        // The processor saves byte for byte as before, so no field changed, and the scene revision
        // shows that no change was announced.
        EXPECT_EQ (save (*p), before) << input.getSize() << " bytes";
        EXPECT_EQ (p->sceneRevision.load(), revision);
    }
}

TEST_F (HostStateTest, TheStandaloneApplicationKeepsItsStateLikeAHost)
{
    auto plugin = make();
    juce::Random r (5);
    test::randomiseState (*plugin, r);
    const auto block = save (*plugin);
    ASSERT_GT (block.getSize(), 0u);

    // Set before construction so the processor sees itself as the standalone wrapper; it is reset
    // straight after so processors made later aren't affected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    BrindlewickAudioProcessor::Options options;
    // The settings file and user presets go into the temporary folder so the test doesn't touch
    // real user files.
    options.settingsFile = folder.dir.getChildFile ("Brindlewick.settings");
    options.userPresetsFolder = folder.dir;
    BrindlewickAudioProcessor standalone (options);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    juce::MemoryBlock fresh;
    standalone.getStateInformation (fresh);
    EXPECT_GT (fresh.getSize(), 0u);

    standalone.setStateInformation (block.getData(), (int) block.getSize());
    // The JSON of the two processors' preset state must match after the host chunk is restored.
    EXPECT_EQ (juce::JSON::toString (standalone.capturePresetState()), juce::JSON::toString (plugin->capturePresetState()));
    // Saving the standalone processor again gives the same bytes the plugin wrote.
    EXPECT_EQ (save (standalone), block);
}

// The preset the header names travels with the state: loaded and unchanged,
// loaded and changed since, or none (states from before it was kept).
TEST_F (HostStateTest, TheLoadedPresetAndItsChangesComeBackWithTheState)
{
    auto a = make();
    // Applying the preset at index 3 records its id as loaded and clears the edited state.
    ASSERT_TRUE (a->presets.applyByIndex (3));
    const auto id = a->presets.allPresets[3].id;
    EXPECT_EQ (a->loadedPresetId, id);
    EXPECT_FALSE (a->presetEditedSinceTaken());

    auto b = make();
    restore (*b, save (*a));
    EXPECT_EQ (b->loadedPresetId, id);
    EXPECT_FALSE (b->presetEditedSinceTaken());

    // Any parameter change after loading marks the preset as edited, and that flag is saved with
    // the state.
    a->parameter (BrindlewickAudioProcessor::Id::arpOctaves).setValueNotifyingHost (0.9f);
    ASSERT_TRUE (a->presetEditedSinceTaken());
    auto c = make();
    restore (*c, save (*a));
    EXPECT_EQ (c->loadedPresetId, id);
    EXPECT_TRUE (c->presetEditedSinceTaken());

    auto older = savedXml();
    // A state without presetId restores with no loaded preset and nothing marked edited.
    older->removeAttribute ("presetId");
    auto d = restoredFrom (*older);
    EXPECT_TRUE (d->loadedPresetId.isEmpty());
    EXPECT_FALSE (d->presetEditedSinceTaken());

    // An id of 65 characters is not taken, so the loaded preset id stays empty.
    older->setAttribute ("presetId", juce::String::repeatedString ("x", 65));
    EXPECT_TRUE (restoredFrom (*older)->loadedPresetId.isEmpty());
}
} // namespace

namespace
{
// What a state says the lane sends keeps its meaning: every older value (-2 off,
// -1 velocity, controller numbers) as before, -3 chance and -4 ratchet, and a value
// below them still off, as anything below the lane's range always read.
TEST_F (HostStateTest, LaneDestinationsKeepTheirMeaning)
{
    // Each pair is the stored lane number and what it must restore as: -9 and -5 read as -2 (off),
    // -4 to 74 keep their value, and 300 is limited to 127.
    const std::pair<double, float> cases[] { { -9.0, -2.0f }, { -5.0, -2.0f }, { -4.0, -4.0f }, { -3.0, -3.0f }, { -2.0, -2.0f }, { -1.0, -1.0f }, { 0.0, 0.0f }, { 74.0, 74.0f }, { 300.0, 127.0f } };
    for (const auto& [stored, meant] : cases)
    {
        auto xml = savedXml();
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "arpcclanenumber")
                param->setAttribute ("value", stored);

        const auto p = restoredFrom (*xml);
        EXPECT_EQ (p->rawValue (BrindlewickAudioProcessor::ARP_CC_LANE_NUMBER_ID), meant) << "stored " << stored;
        // A processor randomised with seed 7 instead of 99 must give the same value, so the result
        // doesn't depend on what the lane held before.
        EXPECT_EQ (restoredFrom (*xml, 7)->rawValue (BrindlewickAudioProcessor::ARP_CC_LANE_NUMBER_ID), meant);
    }
}
} // namespace
