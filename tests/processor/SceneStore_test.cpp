/*
 * Tests how the processor moves scenes between its stored array and the live state. Applying a
 * snapshot writes it into the parameters and live grid and marks the render dirty, and capturing
 * reads it back. Selecting another scene stores the live edits into the scene being left before
 * loading the new one. Other tests cover which scene plays (host override, then arranger marker,
 * then selection), the scale degree count, seeding the first scenes from a list, and deriving a
 * variation from one scene into another. gtest builds a fresh processor for each test, with scene
 * 0 selected.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;

class SceneStoreTest : public testing::Test
{
protected:
    // Takes the value in the parameter's own units; convertTo0to1 maps it to the normalised range,
    // and setValueNotifyingHost sends it down the same path a host change takes.
    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    BrindlewickAudioProcessor processor;
};

// Sets many fields, a few grid cells and one CC lane entry to chosen values, so a round trip that
// drops or swaps any of them fails a whole-struct equality check.
SceneSnapshot distinctiveSnapshot()
{
    SceneSnapshot s;
    s.inputEnabled = false;
    s.bass = 3;
    s.chordType = 7;
    s.voicing = 5;
    s.octave = -2;
    s.arpEnabled = false;
    s.mode = 11;
    s.chordRowType = 6;
    s.rate = 14;
    s.freeHz = 7.25f;
    s.octaves = 4;
    s.gate = 0.8f;
    s.cells[0][3] = 5;
    s.cells[kStepRow][2] = 0;
    s.cells[kRootRow][15] = 1;
    s.ccLane[4] = 99;
    return s;
}

TEST_F (SceneStoreTest, ApplyThenCaptureGivesTheSnapshotBack)
{
    const auto s = distinctiveSnapshot();
    // Clearing the flag first lets the check below show that applying the snapshot is what set it.
    processor.renderDirty = false;
    processor.applySnapshotToLive (s);

    EXPECT_TRUE (processor.renderDirty.load());

    // Floats come back through the parameters' normalised values.
    auto live = processor.captureLiveAsSnapshot();
    EXPECT_NEAR (live.freeHz, s.freeHz, 1.0e-4f);
    EXPECT_NEAR (live.gate, s.gate, 1.0e-6f);
    // Once the tolerance checks pass, the floats are copied over so the whole-struct comparison
    // checks every other field exactly.
    live.freeHz = s.freeHz;
    live.gate = s.gate;
    EXPECT_EQ (live, s);
}

TEST_F (SceneStoreTest, ApplyLimitsOutOfRangeValues)
{
    auto s = distinctiveSnapshot();
    s.chordRowType = 42;
    s.octave = 9;
    s.octaves = 0;
    s.freeHz = 500.0f;
    s.mode = -3;

    // Each field is limited to its range on apply: row type 42 comes back as 8, octave 9 as 2,
    // octaves 0 as 1, 500 Hz as 50 and mode -3 as 0.
    processor.applySnapshotToLive (s);
    const auto live = processor.captureLiveAsSnapshot();
    EXPECT_EQ (live.chordRowType, 8);
    EXPECT_EQ (live.octave, 2);
    EXPECT_EQ (live.octaves, 1);
    EXPECT_FLOAT_EQ (live.freeHz, 50.0f);
    EXPECT_EQ (live.mode, 0);
}

TEST_F (SceneStoreTest, SelectingTheSelectedSceneChangesNothing)
{
    processor.liveGrid.setCell (0, 0, 3);
    processor.renderDirty = false;
    // Selecting the scene that is already selected is a no-op: the live edit is not stored into
    // scene 0, and no render is requested.
    processor.selectScene (0);

    EXPECT_FALSE (processor.renderDirty.load());
    EXPECT_EQ (processor.scenes[0], SceneSnapshot {}); // nothing captured
    EXPECT_EQ (processor.currentSceneIndex, 0);
}

TEST_F (SceneStoreTest, EditsComeBackWhenReturningToAScene)
{
    processor.selectScene (3);
    processor.liveGrid.setCell (kChordRow, 5, 1);
    set (P::ARP_MODE_ID, 6.0f);

    // Leaving scene 3 stores its live cell and mode. Scene 5 then loads its stored copy, so both
    // read as zero, and a positive value is written to feedbackQuietUntilMs.
    processor.selectScene (5);
    EXPECT_EQ (processor.currentSceneIndex, 5);
    EXPECT_EQ (processor.liveGrid.cell (kChordRow, 5), 0);
    EXPECT_EQ (processor.intValue (P::ARP_MODE_ID), 0);
    EXPECT_GT (processor.feedbackQuietUntilMs.load(), 0u);

    processor.selectScene (3);
    EXPECT_EQ (processor.liveGrid.cell (kChordRow, 5), 1);
    EXPECT_EQ (processor.intValue (P::ARP_MODE_ID), 6);
}

TEST_F (SceneStoreTest, SelectLimitsTheIndex)
{
    // The index is clamped to 0..15, so 99 selects 15 and -4 selects 0.
    processor.selectScene (99);
    EXPECT_EQ (processor.currentSceneIndex, 15);
    processor.selectScene (-4);
    EXPECT_EQ (processor.currentSceneIndex, 0);
}

TEST_F (SceneStoreTest, PlayingSceneFollowsOverrideThenArrangerThenSelection)
{
    set (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
    auto& m = processor.markers;
    m[0].actions[0].sceneTarget = 1;
    m[1].active = true;
    m[1].stepPos = 16;
    m[1].actions[0].sceneTarget = 7;

    processor.selectScene (2);
    processor.playingCell = 20;
    // Cell 20 lies past marker 1 at step 16, so marker 1's target 7 plays rather than the selected
    // scene 2. At cell 3 only marker 0 applies, giving 1.
    EXPECT_EQ (processor.playingSceneIndex(), 7);

    processor.playingCell = 3;
    EXPECT_EQ (processor.playingSceneIndex(), 1);

    // A marker on "Selected" plays the selected scene.
    m[0].actions[0].sceneTarget = BwkMarkers::kSelectedSceneTarget;
    EXPECT_EQ (processor.playingSceneIndex(), 2);

    processor.playingCell = -1;
    EXPECT_EQ (processor.playingSceneIndex(), 2);

    processor.playingCell = 20;
    // The scene index parameter is one above the scene it forces (4 forces 3), and the override
    // wins over marker 1's target 7.
    set ("arpsceneindex", 4.0f);
    EXPECT_EQ (processor.playingSceneIndex(), 3);

    // With the override cleared and the arranger off, the selection (2) plays even at cell 20.
    processor.sceneOverride = -1;
    set (P::ARP_ARRANGER_ENABLED_ID, 0.0f);
    EXPECT_EQ (processor.playingSceneIndex(), 2);
}

TEST_F (SceneStoreTest, ScaleDegreeCount)
{
    struct Case
    {
        int root;
        int scale;
        int expected;
    };
    // Each case is root, scale, expected count. With root 0 the count is seven whatever the scale;
    // with a root set it depends on the scale index.
    const Case cases[] {
        { 0, 11, 7 },
        { 0, 10, 7 }, // root Off: always seven
        { 1, 0, 7 },
        { 3, 11, 5 },
        { 3, 12, 5 },
        { 12, 10, 6 },
        { 5, 13, 6 },
        { 2, 7, 7 },
    };

    for (const auto& c : cases)
    {
        set (P::GLOBAL_ROOT_ID, (float) c.root);
        set (P::GLOBAL_SCALE_ID, (float) c.scale);
        EXPECT_EQ (processor.currentScaleDegreeCount(), c.expected) << c.root << "/" << c.scale;
    }
}
} // namespace

namespace
{
TEST_F (SceneStoreTest, SeedingReplacesTheFirstScenesAndSelectsSceneZero)
{
    processor.selectScene (9);
    // Scene 9's live edit lets the test check that seeding stores it into scene 9 before switching
    // to scene 0.
    processor.liveGrid.setCell (kRootRow, 0, 1);
    const auto revision = processor.sceneRevision.load();

    std::vector<SceneSnapshot> list (3, distinctiveSnapshot());
    list[1].mode = 2;
    list[2].mode = 3;
    processor.renderDirty = false;
    // The list overwrites scenes 0..2 and list[0] is loaded live. The call bumps sceneRevision
    // once and marks the render dirty.
    processor.seedRandomizedScenes (list);

    EXPECT_EQ (processor.currentSceneIndex, 0);
    EXPECT_EQ (processor.scenes[1].mode, 2);
    EXPECT_EQ (processor.scenes[2].mode, 3);
    EXPECT_EQ (processor.scenes[9].cells[kRootRow][0], 1); // the scene left keeps its edits
    EXPECT_EQ (processor.intValue (P::ARP_MODE_ID), list[0].mode);
    EXPECT_EQ (processor.liveGrid.cell (0, 3), 5);
    EXPECT_EQ (processor.sceneRevision.load(), revision + 1);
    EXPECT_TRUE (processor.renderDirty.load());

    processor.renderDirty = false;
    // An empty list changes nothing: both the revision and the flag stay as they were.
    processor.seedRandomizedScenes ({});
    EXPECT_EQ (processor.sceneRevision.load(), revision + 1);
    EXPECT_FALSE (processor.renderDirty.load());
}

TEST_F (SceneStoreTest, VariationReadsTheLiveSceneAndWritesTheTarget)
{
    set (P::ARP_SPICE_ID, 1.0f);
    const auto revision = processor.sceneRevision.load();

    // Deriving a scene into itself (2 into 2) does nothing, so the revision is unchanged.
    processor.deriveSceneVariation (2, 2);
    EXPECT_EQ (processor.sceneRevision.load(), revision);

    // Source 0 is selected: its live grid (not the stale stored copy) is varied.
    GridCells live {};
    for (int s = 0; s < kGridSteps; ++s)
        live[kChordRow][(size_t) s] = 1;
    // A full chord row in the live grid differs from scene 0's stored default cells, which shows
    // which copy the variation read.
    processor.liveGrid.storeCells (live);

    // A fixed seed makes the mutations repeat on every run.
    processor.useSeededRandom (1234);
    processor.deriveSceneVariation (0, 5);
    EXPECT_EQ (processor.sceneRevision.load(), revision + 1);

    int chordCellsKept = 0;
    for (int s = 0; s < kGridSteps; ++s)
        chordCellsKept += processor.scenes[5].cells[kChordRow][(size_t) s];
    EXPECT_GE (chordCellsKept, 16 - 4 * 2); // two mutations change at most four columns each
    EXPECT_NE (processor.scenes[5].cells, live);
    // The live grid is only read: the source scene's stored copy is not updated.
    EXPECT_EQ (processor.scenes[0], SceneSnapshot {});
}

TEST_F (SceneStoreTest, VariationIntoTheSelectedSceneGoesLive)
{
    set (P::ARP_SPICE_ID, 1.0f);
    processor.scenes[4] = distinctiveSnapshot();
    const auto storedZero = processor.scenes[0];

    processor.useSeededRandom (99);
    // Target 0 is the selected scene, so the variation goes straight into the live parameters and
    // grid and leaves the stored scenes[0] untouched; with seed 99 the mode comes through
    // unchanged.
    processor.deriveSceneVariation (4, 0);

    EXPECT_EQ (processor.scenes[0], storedZero);
    EXPECT_EQ (processor.intValue (P::ARP_MODE_ID), distinctiveSnapshot().mode);
    EXPECT_NE (processor.liveGrid.loadCells(), SceneSnapshot {}.cells);
}
} // namespace
