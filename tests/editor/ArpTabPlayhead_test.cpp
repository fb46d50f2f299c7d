// The playing column lands on the grid step that is sounding: the processor plays
// a grid with one lit step, and right after each note it emits, the tab's step for
// the published playing cell must be that step. The playing cell is a whole
// sixteenth, so this holds exactly for rates whose steps start on cell boundaries.
#include "ArpTabFixture.h"

namespace
{
using test::ArpTabFixture;

class ArpTabPlayhead : public ArpTabFixture
{
protected:
    static constexpr int kBlock = 64;

    void SetUp() override
    {
        EditorFixture::SetUp();
        open (juce::AudioProcessor::wrapperType_Standalone);
        clock.advance (1000);
        processor->setPlayConfigDetails (0, 2, 48000.0, kBlock);
        processor->prepareToPlay (48000.0, kBlock);
        setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
        setParameter (P::ARP_TAB_ENABLED_ID, 1.0f);
        setParameter (P::ARP_SWING_ID, 0.0f);
        setParameter (P::ARP_GRID_LENGTH_ID, 15.0f);
    }

    void lightOnlyStep (int step)
    {
        for (int r = 0; r < 6; ++r)
            for (int s = 0; s < 16; ++s)
                processor->liveGrid.setCell (r, s, r == 4 && s == step ? 1 : 0);
        processor->renderDirty = true;
    }

    // Plays `seconds` and returns, for every note-on, the tab's step for the
    // playing cell published by the block after it.
    std::vector<int> stepsShownAfterNotes (double seconds)
    {
        processor->setStandalonePlay (true);
        juce::AudioBuffer<float> audio (2, kBlock);
        std::vector<int> shown;
        bool noteInLastBlock = false;
        const int blocks = (int) (seconds * 48000.0 / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            processor->renderTimelineIfNeeded();
            juce::MidiBuffer midi;
            processor->processBlock (audio, midi);
            if (noteInLastBlock)
                shown.push_back (tab().stepForLoopCell (processor->playingCell.load()));
            noteInLastBlock = false;
            for (const auto m : midi)
                noteInLastBlock = noteInLastBlock || m.getMessage().isNoteOn();
        }
        processor->setStandalonePlay (false);
        return shown;
    }
};

TEST_F (ArpTabPlayhead, TheColumnShowsTheSoundingStepAtSyncedRates)
{
    struct Case
    {
        int rate;
        int step;
    } cases[] { { 3, 2 }, { 6, 5 }, { 9, 1 }, { 12, 3 } }; // 1/16, 1/8, 1/4, 3/4: whole cells per step
    for (const auto& c : cases)
    {
        setParameter (P::ARP_RATE_ID, (float) c.rate);
        lightOnlyStep (c.step);
        const auto shown = stepsShownAfterNotes (8.0);
        ASSERT_FALSE (shown.empty()) << "rate " << c.rate << " played nothing";
        for (const int s : shown)
            EXPECT_EQ (s, c.step) << "rate " << c.rate;
    }
}

TEST_F (ArpTabPlayhead, TheColumnFollowsRestartingAndContinuingMarkers)
{
    setParameter (P::ARP_RATE_ID, 3.0f);
    lightOnlyStep (2);
    for (const bool continues : { false, true })
    {
        auto& m = processor->markers[1];
        m.active = true;
        m.stepPos = 20;
        m.actions = { BwkMarkers::ActionEntry {} };
        m.actions[0].action = (int) BwkMarkers::ActionKind::scene;
        m.actions[0].sceneTarget = BwkMarkers::kSelectedSceneTarget;
        m.actions[0].sceneContinue = continues;
        processor->renderDirty = true;
        const auto shown = stepsShownAfterNotes (8.0);
        ASSERT_GE (shown.size(), 4u);
        for (const int s : shown)
            EXPECT_EQ (s, 2) << (continues ? "continuing" : "restarting");
    }
}
} // namespace
