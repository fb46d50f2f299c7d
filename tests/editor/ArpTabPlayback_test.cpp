// The Arp tab following playback: Follow, the playing column, the halo, marker
// overrides and the host's trigger parameters.
#include "ArpTabFixture.h"

namespace
{
using test::ArpTabFixture;

// Every test here starts with the arranger enabled, so marker actions are live; MarkerParamActions
// turns it off again to show what that removes.
class ArpTabPlayback : public ArpTabFixture
{
protected:
    void SetUp() override
    {
        ArpTabFixture::SetUp();
        // This runs after the base SetUp because the processor whose parameter it sets is created
        // there.
        setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
    }

    // A marker at `step` switching to `scene`, optionally continuing the phase.
    void placeSceneMarker (int slot, int step, int scene, bool continues = false)
    {
        // Replaces the whole slot with a single scene action, so calling it twice on one slot (as
        // StepForLoopCell does) swaps the marker rather than adding a second action.
        auto& m = processor->markers[slot];
        m.active = true;
        m.stepPos = step;
        m.actions = { BwkMarkers::ActionEntry {} };
        m.actions[0].action = (int) BwkMarkers::ActionKind::scene;
        m.actions[0].sceneTarget = scene;
        m.actions[0].sceneContinue = continues;
    }

    // One audio block, so the processor sees the trigger parameters' edges.
    void runBlock()
    {
        // A fresh stereo 256-sample buffer and an empty MIDI buffer. setParameter alone does not
        // fire a trigger; the rise is only acted on once a block runs.
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
    }
};

TEST_F (ArpTabPlayback, FollowSwitchesToThePlayingSceneWhileTheTransportPlays)
{
    auto& t = tab();
    // A lit cell that only scene 3 has, so the tab's grid can be seen to switch scenes.
    processor->scenes[3].cells[4][7] = 1;
    // Slot 1 at step 32 switches to scene 3; the playhead positions below (40 and 8) fall after
    // and before it.
    placeSceneMarker (1, 32, 3);
    test::click (t.followToggle);

    // Follow is already on, and the position is past the marker, but a stopped transport must
    // leave the selected scene alone.
    setPlaying (false, 40);
    t.timerCallback();
    EXPECT_EQ (processor->currentSceneIndex, 0) << "stopped: no switch";

    setPlaying (true, 40);
    t.timerCallback();
    EXPECT_EQ (processor->currentSceneIndex, 3);
    EXPECT_EQ (t.gateButtons[4][7]->state, 1) << "the grid shows the playing scene";
    EXPECT_TRUE (t.sceneButtons[3]->active);
    EXPECT_FALSE (t.sceneButtons[0]->active);
    EXPECT_EQ (t.getHaloScene(), 3);

    setPlaying (true, 8); // back before the marker: the first marker's scene 1
    t.timerCallback();
    // Compared with the processor's own answer rather than a literal, because before step 32 the
    // scene comes from the first marker.
    EXPECT_EQ (processor->currentSceneIndex, processor->playingSceneIndex());
}

TEST_F (ArpTabPlayback, PlayheadFollowsThePlayingCellAndGreysForAnotherScene)
{
    auto& t = tab();
    // Rate index 3 is the 1/16 rate. Length index 15 gives a 16-step loop, since the length is the
    // index plus one (index 3 is length 4 in the table below).
    setParameter (P::ARP_RATE_ID, 3.0f); // 1/16: one step per cell
    setParameter (P::ARP_GRID_LENGTH_ID, 15.0f);
    // Position 21 in a 16-step loop wraps to step 21 - 16 = 5, which the next checks expect.
    setPlaying (true, 21);
    t.timerCallback();
    EXPECT_TRUE (t.isPlayheadShown());
    EXPECT_EQ (t.getPlayheadStep(), 5);
    EXPECT_TRUE (t.doesPlayheadMatchScene());

    // With the playhead at 21, past this marker at 16, scene index 2 ("scene 3") is playing while
    // the tab still shows index 0.
    placeSceneMarker (1, 16, 2);
    t.timerCallback();
    EXPECT_FALSE (t.doesPlayheadMatchScene()) << "scene 3 plays while scene 1 is shown";

    // Turning the tab off hides the playhead and resets both the step and the halo to -1.
    setParameter (P::ARP_TAB_ENABLED_ID, 0.0f);
    t.timerCallback();
    EXPECT_FALSE (t.isPlayheadShown());
    EXPECT_EQ (t.getPlayheadStep(), -1);
    EXPECT_EQ (t.getHaloScene(), -1);
}

TEST_F (ArpTabPlayback, StepForLoopCellFollowsRateLengthAndMarkers)
{
    auto& t = tab();
    // A fixed 48 kHz, 120 BPM, playing transport, so the free-Hz cases have a tempo to turn
    // seconds into cells.
    processor->transport.store (TransportState::forBlock (48000.0, 120.0, 0.0, true));
    // Worked rows: at 120 BPM a cell lasts 0.125 s. A 6 Hz step lasts 1/6 s, or 4/3 cells, so cell
    // 9 becomes 6.75 and truncates to 6, and cell 3 becomes 2. At 1/8, cell 17 becomes 8.5 and
    // truncates to 8. A 4-step loop wraps cell 6 to 2, and cell -1 (nothing playing) stays -1.
    struct Case
    {
        int rate;
        float hz;
        int lengthIndex;
        int cell;
        int expected;
    } cases[] {
        { 3, 1.0f, 15, 0, 0 },
        { 3, 1.0f, 15, 17, 1 },
        { 3, 1.0f, 3, 6, 2 }, // 1/16, lengths 16 and 4
        { 6, 1.0f, 15, 17, 8 },
        { 9, 1.0f, 15, 40, 10 },
        { 0, 1.0f, 15, 5, 10 }, // 1/8, 1/4, 1/32
        { 1, 1.0f, 15, 10, 14 }, // 1/32 triplet: 0.668 cells per step
        { 14, 6.0f, 15, 3, 2 },
        { 14, 6.0f, 15, 9, 6 }, // free 6 Hz at 120 BPM: 4/3 cells per step
        { 14, 4.0f, 15, 9, 4 }, // free 4 Hz: two cells per step
        { 3, 1.0f, 15, -1, -1 },
    };
    for (const auto& c : cases)
    {
        setParameter (P::ARP_RATE_ID, (float) c.rate);
        setParameter (P::ARP_FREE_HZ_ID, c.hz);
        setParameter (P::ARP_GRID_LENGTH_ID, (float) c.lengthIndex);
        // The rate and cell are streamed so a failing row can be identified.
        EXPECT_EQ (t.stepForLoopCell (c.cell), c.expected) << "rate " << c.rate << " cell " << c.cell;
    }

    // A restarting marker sets the origin; a continuing one keeps its bar phase.
    setParameter (P::ARP_RATE_ID, 3.0f);
    setParameter (P::ARP_GRID_LENGTH_ID, 15.0f);
    // With a restarting marker the origin moves to step 20, so cell 22 gives 22 - 20 = 2.
    placeSceneMarker (1, 20, 1, false);
    EXPECT_EQ (t.stepForLoopCell (22), 2);
    // The continuing marker keeps the bar phase, so cell 22 gives 22 mod 16 = 6.
    placeSceneMarker (1, 20, 1, true);
    EXPECT_EQ (t.stepForLoopCell (22), 6);
    // Cell 19 is before step 20, so the first marker's origin at 0 applies: 19 mod 16 = 3.
    EXPECT_EQ (t.stepForLoopCell (19), 3) << "before the marker the first one rules";
}

TEST_F (ArpTabPlayback, MarkerParamActionsShowOnTheControlsWithoutWritingThem)
{
    auto& t = tab();
    auto& m = processor->markers[0];
    // Marker 0 is always active at the loop start, so these two actions apply from step 0.
    // Assigning them replaces any actions the slot had.
    m.actions = { BwkMarkers::ActionEntry {}, BwkMarkers::ActionEntry {} };
    m.actions[0].action = (int) BwkMarkers::ActionKind::param;
    m.actions[0].paramKind = (int) BwkMarkers::ParamKind::mode;
    m.actions[0].paramValue = 5;
    m.actions[1].action = (int) BwkMarkers::ActionKind::param;
    m.actions[1].paramKind = (int) BwkMarkers::ParamKind::octave;
    m.actions[1].paramValue = 4;
    // The stored mode is read before playback, so the check below can prove the override never
    // reached the parameter.
    const int mode = processor->intValue (P::ARP_MODE_ID);
    setPlaying (true, 4);
    t.timerCallback();
    EXPECT_TRUE (t.areOverridesShown());
    // Combo ids are the mode value plus one, so value 5 shows as id 6 (the same offset as mode + 1
    // below).
    EXPECT_EQ (t.modeBox.getSelectedId(), 6);
    EXPECT_EQ (t.octaveKnob.getValue(), 2.0);
    EXPECT_EQ (processor->intValue (P::ARP_MODE_ID), mode) << "overrides are shown, not written";

    // With the arranger off the overrides go away, and the box returns to the stored mode.
    setParameter (P::ARP_ARRANGER_ENABLED_ID, 0.0f);
    t.timerCallback();
    EXPECT_FALSE (t.areOverridesShown());
    EXPECT_EQ (t.modeBox.getSelectedId(), mode + 1);
}

TEST_F (ArpTabPlayback, AHostToggleOfRandomizeRunsExactlyOnce)
{
    auto& t = tab();
    // The editor serves the host's trigger parameters while it is open; closing it at the end must
    // hand them back.
    EXPECT_TRUE (processor->editorServesTriggers.load());
    processor->prepareToPlay (48000.0, 256);
    // A seeded generator makes the randomised grid repeatable.
    processor->useSeededRandom (3);
    setParameter (P::ARP_RANDOMIZE_SCOPE_ID, 6.0f);
    // After clearing, a non-empty grid can only have come from the trigger.
    clearGrid();

    setParameter (P::ARP_RANDOMIZE_TRIGGER_ID, 1.0f);
    runBlock();
    t.timerCallback();
    EXPECT_FALSE (processor->boolValue (P::ARP_RANDOMIZE_TRIGGER_ID)) << "the trigger returns to off";
    EXPECT_EQ (bar(), line ("Randomized", "action.randomize"));
    const auto once = processor->liveGrid.loadCells();
    EXPECT_NE (once, GridCells {});
    EXPECT_EQ (t.gateButtons[4][0]->state, once[4][0]);

    // The trigger has already dropped back to off, so these blocks see no new rise and the grid
    // must not change.
    for (int i = 0; i < 3; ++i)
    {
        runBlock();
        t.timerCallback();
    }
    EXPECT_EQ (processor->liveGrid.loadCells(), once) << "one rise, one randomisation";

    setParameter (P::ARP_MUTATE_TRIGGER_ID, 1.0f);
    runBlock();
    t.timerCallback();
    EXPECT_FALSE (processor->boolValue (P::ARP_MUTATE_TRIGGER_ID));
    EXPECT_EQ (bar(), line ("Mutated", "action.mutate"));

    closeEditor();
    EXPECT_FALSE (processor->editorServesTriggers.load());
}
} // namespace
