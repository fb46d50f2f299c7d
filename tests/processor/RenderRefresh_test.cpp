#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;

class RenderRefreshTest : public testing::Test
{
protected:
    RenderRefreshTest()
    {
        host.refreshAfterBlock = false;
        host.playHead().playing = true;
        host.process ({ test::noteOn (60) });
        p.renderTimelineIfNeeded();
    }

    // Runs one block at the given host tempo, then the refresh; true when it rendered.
    bool blockAtTempo (double bpm)
    {
        host.playHead().bpm = bpm;
        host.process();
        const auto before = p.timeline.getPublishCount();
        p.renderTimelineIfNeeded();
        return p.timeline.getPublishCount() != before;
    }

    test::ProcessorHarness host;
    P& p = host.processor();
};

TEST_F (RenderRefreshTest, NothingChangedRendersNothing)
{
    const auto before = p.timeline.getPublishCount();
    p.renderTimelineIfNeeded();
    p.renderTimelineIfNeeded();
    EXPECT_EQ (p.timeline.getPublishCount(), before);
}

TEST_F (RenderRefreshTest, TempoChangesRenderOnlyLoopsWithFreeRates)
{
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 0.0f);
    p.renderTimelineIfNeeded();
    EXPECT_FALSE (blockAtTempo (121.0)); // tempo-synced, arranger off

    host.setParameter (P::ARP_RATE_ID, 14.0f);
    p.renderTimelineIfNeeded();
    EXPECT_TRUE (blockAtTempo (122.0)); // the live rate is free
    EXPECT_FALSE (blockAtTempo (122.005)); // within 0.01 BPM

    host.setParameter (P::ARP_RATE_ID, 3.0f);
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
    p.renderTimelineIfNeeded();
    EXPECT_FALSE (blockAtTempo (123.0));
    p.scenes[11].rate = 14; // a stored scene at the free rate
    EXPECT_TRUE (blockAtTempo (124.0));
}

// A scene the host forces plays without the arranger; when it has the free rate,
// its layout follows the tempo like a free live scene's.
TEST_F (RenderRefreshTest, ATempoChangeRendersAForcedFreeRateScene)
{
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 0.0f);
    p.scenes[6].rate = 14;
    p.scenes[6].freeHz = 2.0f;
    host.setParameter ("arpsceneindex", 7.0f); // forces scene 6
    ASSERT_EQ (p.sceneOverride.load(), 6);
    p.renderTimelineIfNeeded();

    EXPECT_TRUE (blockAtTempo (90.0));
    // At 2 Hz a free step spans bpm / 30 grid steps: the loop follows the new tempo.
    ASSERT_NE (p.timeline.getPublished(), nullptr);
    const auto& events = p.timeline.getPublished()->events;
    ASSERT_GE (events.size(), 2u);
    EXPECT_NEAR (events[1].startStep - events[0].startStep, 90.0 / 30.0, 1.0e-9);

    // A forced tempo-synced scene still renders nothing on a tempo change.
    p.scenes[6].rate = 3;
    p.renderDirty = true;
    p.renderTimelineIfNeeded();
    EXPECT_FALSE (blockAtTempo (95.0));
}

// Held keys are rendered into the loop that plays in the very block that brings
// them, without posting anything to the message thread (which would take its
// queue's lock); the display loop catches up at the refresh.
TEST_F (RenderRefreshTest, HeldKeysRenderInTheirOwnBlockAndTheDisplayAtTheRefresh)
{
    const auto playing = p.playingLoop() != nullptr ? p.playingLoop()->generation : 0;
    const auto shown = p.timeline.getPublishCount();
    host.process ({ test::noteOn (64) });
    ASSERT_NE (p.playingLoop(), nullptr);
    EXPECT_GT (p.playingLoop()->generation, playing);
    EXPECT_FALSE (p.isUpdatePending());
    EXPECT_EQ (p.timeline.getPublishCount(), shown);

    p.renderTimelineIfNeeded();
    EXPECT_GT (p.timeline.getPublishCount(), shown);
    EXPECT_EQ (p.timeline.getPublished()->events, p.playingLoop()->events);
}

TEST_F (RenderRefreshTest, AutoplayRendersTheRootWhenNoKeysAreHeld)
{
    host.process ({ test::noteOff (60) });
    host.setParameter (P::GLOBAL_ROOT_ID, 3.0f); // D
    host.setParameter (P::GLOBAL_AUTOPLAY_ID, 1.0f);

    auto inputs = p.captureRenderInputs (false);
    EXPECT_EQ (inputs.heldNotes, std::vector<int32_t> { 62 });
    EXPECT_EQ (inputs.heldVelocities, std::vector<uint8_t> { 100 });

    host.setParameter (P::GLOBAL_ROOT_ID, 0.0f); // Off plays C
    EXPECT_EQ (p.captureRenderInputs (false).heldNotes, std::vector<int32_t> { 60 });

    host.setParameter (P::GLOBAL_AUTOPLAY_ID, 0.0f);
    EXPECT_TRUE (p.captureRenderInputs (false).heldNotes.empty());
    EXPECT_EQ (p.captureRenderInputs (true).heldNotes, std::vector<int32_t> { 60 });

    // Keys held win over autoplay (stopped, so the block injects no autoplay note).
    host.setParameter (P::GLOBAL_AUTOPLAY_ID, 1.0f);
    host.playHead().playing = false;
    host.process ({ test::noteOn (67, 90) });
    inputs = p.captureRenderInputs (false);
    EXPECT_EQ (inputs.heldNotes, std::vector<int32_t> { 67 });
    EXPECT_EQ (inputs.heldVelocities, std::vector<uint8_t> { 90 });
}

TEST_F (RenderRefreshTest, CaptureFillsTheInputsFromTheParameters)
{
    host.setParameter (P::GLOBAL_TRANSPOSE_ID, 0.0f);
    host.setParameter (P::ARP_CC_LANE_NUMBER_ID, -2.0f);
    host.setParameter (P::GLOBAL_VELOCITY_MODE_ID, 1.0f);
    host.setParameter (P::ARP_LENGTH_ID, 15.0f);
    host.setParameter (P::ARP_GRID_LENGTH_ID, 0.0f);
    host.setParameter (P::ARP_CHORD_ROW_TYPE_ID, 8.0f);
    host.setParameter (P::GLOBAL_ROOT_ID, 12.0f);
    host.setParameter ("arpsceneindex", 16.0f);
    p.liveGrid.setCcValue (3, 77);

    const auto in = p.captureRenderInputs (false);
    EXPECT_EQ (in.globalTranspose, 24);
    EXPECT_EQ (in.ccLaneNumber, -2);
    EXPECT_FALSE (in.useHeldVelocity);
    EXPECT_EQ (in.live.lengthBars, 16);
    EXPECT_EQ (in.live.gridLength, 1);
    EXPECT_EQ (in.live.chordRowType, 8);
    EXPECT_EQ (in.root, 11);
    EXPECT_EQ (in.sceneOverride, 15);
    EXPECT_EQ (in.ccLane[3], 77);
    EXPECT_DOUBLE_EQ (in.bpm, 120.0);
}

TEST_F (RenderRefreshTest, RootPreviewRendersTheRootAlone)
{
    struct Case
    {
        int rootIndex;
        int expectedNote;
    };
    for (const auto& c : { Case { 12, 71 }, Case { 0, 60 }, Case { 1, 60 }, Case { 8, 67 } })
    {
        host.setParameter (P::GLOBAL_ROOT_ID, (float) c.rootIndex);
        host.setParameter (P::ARP_TAB_CHORD_TYPE_ID, 1.0f); // "Root": one note per input note
        p.renderTimelineIfNeeded();

        const auto* preview = p.previewTimeline.getPublished();
        ASSERT_NE (preview, nullptr);
        ASSERT_FALSE (preview->events.empty());
        EXPECT_EQ (preview->events[0].note, c.expectedNote) << c.rootIndex;
    }

    p.rootPreviewEnabled = false;
    const auto before = p.previewTimeline.getPublishCount();
    p.renderDirty = true;
    p.renderTimelineIfNeeded();
    EXPECT_EQ (p.previewTimeline.getPublishCount(), before);
}

TEST_F (RenderRefreshTest, PrepareAndStandalonePlayRenderAtOnce)
{
    const auto before = p.timeline.getPublishCount();
    p.prepareToPlay (44100.0, 256);
    EXPECT_EQ (p.timeline.getPublishCount(), before + 1);
    EXPECT_TRUE (p.renderDirty.load());

    p.setStandalonePlay (true);
    EXPECT_EQ (p.timeline.getPublishCount(), before + 2);
    p.setStandalonePlay (true);
    EXPECT_EQ (p.timeline.getPublishCount(), before + 2);
}
} // namespace
