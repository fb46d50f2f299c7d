#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using P = BrindlewickAudioProcessor;
using test::Message;

std::vector<int> notesOn (const std::vector<Message>& out, int channel = 1)
{
    std::vector<int> notes;
    for (const auto& m : out)
        if (m.message.isNoteOn() && m.message.getChannel() == channel)
            notes.push_back (m.message.getNoteNumber());
    return notes;
}

std::vector<int> notesOff (const std::vector<Message>& out, int channel = 1)
{
    std::vector<int> notes;
    for (const auto& m : out)
        if (m.message.isNoteOff() && m.message.getChannel() == channel)
            notes.push_back (m.message.getNoteNumber());
    return notes;
}

class NotePathsTest : public testing::Test
{
protected:
    NotePathsTest()
    {
        // A plain C minor triad walk: no arranger markers beyond marker 1, one bar.
        host.setParameter (P::ARP_LENGTH_ID, 0.0f);
    }

    std::vector<Message> play (int blocks)
    {
        std::vector<Message> all;
        for (int i = 0; i < blocks; ++i)
        {
            const auto out = host.process();
            all.insert (all.end(), out.begin(), out.end());
        }
        return all;
    }

    test::ProcessorHarness host { 48000.0, 512 };
    P& p = host.processor();
};

TEST_F (NotePathsTest, HeldChordPlaysAsAnArpeggioWhileTheTransportRuns)
{
    host.process ({ test::noteOn (60), test::noteOn (63), test::noteOn (67) });
    EXPECT_TRUE (notesOn (play (4)).empty()); // stopped: nothing

    host.playHead().playing = true;
    const auto out = play (60); // a bar at 120 BPM is 96000 samples
    const auto ons = notesOn (out);
    ASSERT_GE (ons.size(), 6u);
    EXPECT_EQ (std::vector<int> (ons.begin(), ons.begin() + 6), (std::vector<int> { 60, 63, 67, 60, 63, 67 }));
    EXPECT_GE (p.playingCell.load(), 0);

    // Stopping the transport stops every sounding note.
    host.playHead().playing = false;
    const auto stop = host.process();
    EXPECT_EQ (notesOn (out).size(), notesOff (out).size() + notesOff (stop).size());
    EXPECT_EQ (p.playingCell.load(), -1);
}

TEST_F (NotePathsTest, AutoplayInjectsTheRootOnlyWhileThePluginPlays)
{
    host.setParameter (P::GLOBAL_AUTOPLAY_ID, 1.0f);
    host.setParameter (P::GLOBAL_ROOT_ID, 3.0f); // D
    play (3);
    EXPECT_EQ (p.autoplayNote, -1);
    EXPECT_TRUE (p.heldNotes.heldNotes().empty());

    host.playHead().playing = true;
    host.process();
    EXPECT_EQ (p.autoplayNote, 62);
    EXPECT_EQ (p.heldNotes.heldNotes(), std::vector<int32_t> { 62 });

    // A panic forgets it; the next block holds it again.
    p.panicRequested = true;
    host.process();
    EXPECT_TRUE (p.heldNotes.heldNotes().empty());
    host.process();
    EXPECT_EQ (p.heldNotes.heldNotes(), std::vector<int32_t> { 62 });

    host.playHead().playing = false;
    host.process();
    EXPECT_EQ (p.autoplayNote, -1);
    EXPECT_TRUE (p.heldNotes.heldNotes().empty());
}

// Marker 2 at the second bar changes the root to D.
void setRootMarkerAtBar2 (BrindlewickAudioProcessor& p)
{
    auto& marker = p.markers[1];
    marker.active = true;
    marker.stepPos = 16;
    marker.actions = { BwkMarkers::ActionEntry {} };
    marker.actions[0].action = 1; // Param
    marker.actions[0].paramKind = 11; // Root
    marker.actions[0].paramValue = 3; // D
    p.renderDirty = true;
}

TEST_F (NotePathsTest, AutoplayFollowsMarkerRoots)
{
    host.setParameter (P::GLOBAL_AUTOPLAY_ID, 1.0f);
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
    host.setParameter (P::ARP_LENGTH_ID, 1.0f); // two bars
    setRootMarkerAtBar2 (p);

    host.playHead().playing = true;
    std::vector<int> autoplayNotes;
    for (int i = 0; i < 400; ++i) // a little over two bars
    {
        host.process();
        if (autoplayNotes.empty() || autoplayNotes.back() != p.autoplayNote)
            autoplayNotes.push_back (p.autoplayNote);
    }
    EXPECT_EQ (autoplayNotes, (std::vector<int> { 60, 62, 60 }));
}

// Only autoplay's note held: every segment is rendered with its own root's note,
// so the first note of a segment whose marker changes the root is that root's,
// whatever the block size.
TEST (AutoplayRoots, EachSegmentStartsWithItsOwnRootAtAnyBlockSize)
{
    for (const int blockSize : { 512, 97, 2048, 4096 })
    {
        test::ProcessorHarness host (48000.0, blockSize);
        auto& p = host.processor();
        host.setParameter (P::GLOBAL_AUTOPLAY_ID, 1.0f);
        host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
        host.setParameter (P::ARP_LENGTH_ID, 1.0f); // two bars
        setRootMarkerAtBar2 (p);
        p.renderTimelineIfNeeded();

        // 120 BPM at 48 kHz: a grid step is 6000 samples; bar 2 starts at step 16,
        // bar 3 (the loop again, root C) at step 32.
        host.playHead().playing = true;
        std::map<juce::int64, int> firstNoteAt; // segment start -> its first note
        const juce::int64 segmentStarts[] { 16 * 6000, 32 * 6000, 48 * 6000 };
        for (juce::int64 start = 0; start < 50 * 6000; start += blockSize)
        {
            for (const auto& m : host.process())
            {
                if (! m.message.isNoteOn())
                    continue;
                const auto at = start + m.sample;
                for (const auto s : segmentStarts)
                    if (at >= s && ! firstNoteAt.contains (s))
                        firstNoteAt[s] = m.message.getNoteNumber();
            }
        }

        EXPECT_EQ (firstNoteAt[16 * 6000], 62) << "block " << blockSize;
        EXPECT_EQ (firstNoteAt[32 * 6000], 60) << "block " << blockSize;
        EXPECT_EQ (firstNoteAt[48 * 6000], 62) << "block " << blockSize;
    }
}

TEST_F (NotePathsTest, ChordStruckAfterSilenceAnchorsWhereItWasStruck)
{
    test::ProcessorHarness h (44100.0, 441);
    h.playHead().playing = true;
    h.playHead().timeInSamples = (juce::int64) (10.3 * 5512.5); // 120 BPM: a step is an eighth of a second
    h.advancePosition = false;

    // The loop with the new chord is rendered in the same block, whose emission uses
    // the anchor at once and clears it.
    h.process ({ test::noteOn (60) });
    EXPECT_NEAR (h.processor().chordAnchorStep(), 10.3, 1.0e-3);
    EXPECT_FALSE (h.processor().chordAnchorPending());
}

TEST_F (NotePathsTest, GlobalTransposeDropsNotesButNotTheDisplay)
{
    host.setParameter (P::ARP_TAB_ENABLED_ID, 0.0f);
    host.setParameter (P::ARP_INPUT_ENABLED_ID, 0.0f);
    host.setParameter (P::GLOBAL_TRANSPOSE_ID, 0.0f); // +2 oct
    const auto out = host.process ({ test::noteOn (60), test::noteOn (110) });

    EXPECT_EQ (notesOn (out), std::vector<int> { 84 });
    EXPECT_EQ (p.engine.snapshotChordNotes(), (std::vector<int> { 60, 110 }));
}

TEST_F (NotePathsTest, ChordModeWithoutArrangerKeepsCommonNotes)
{
    host.setParameter (P::ARP_TAB_ENABLED_ID, 0.0f);
    host.setParameter (P::ARP_INPUT_ENABLED_ID, 0.0f);
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 0.0f);

    auto out = host.process ({ test::noteOn (60), test::noteOn (64), test::noteOn (67) });
    EXPECT_EQ (notesOn (out), (std::vector<int> { 60, 64, 67 }));

    out = host.process ({ test::noteOff (64), test::noteOff (67), test::noteOn (65), test::noteOn (69) });
    EXPECT_EQ (notesOff (out), (std::vector<int> { 64, 67 }));
    EXPECT_EQ (notesOn (out), (std::vector<int> { 65, 69 }));
    EXPECT_EQ (p.heldChordModeNotes(), (std::vector<int32_t> { 60, 65, 69 }));
}

TEST_F (NotePathsTest, ChordModeWithTheArrangerRestrikesOnSegmentChanges)
{
    host.setParameter (P::ARP_TAB_ENABLED_ID, 0.0f);
    host.setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
    host.setParameter (P::ARP_LENGTH_ID, 1.0f);
    auto& marker = p.markers[1];
    marker.active = true;
    marker.stepPos = 16;
    marker.actions = { BwkMarkers::ActionEntry {} };
    marker.actions[0].action = 3; // Degree
    marker.actions[0].transposeAmount = 2;
    p.renderDirty = true;

    host.process ({ test::noteOn (60) });
    host.playHead().playing = true;

    std::vector<Message> all;
    for (int i = 0; i < 200; ++i) // past bar 2
    {
        const auto out = host.process();
        all.insert (all.end(), out.begin(), out.end());
    }

    // The held C minor chord already sounds; two degrees up (Eb) at the second bar
    // every note is struck anew, the common ones too.
    const auto offs = notesOff (all);
    EXPECT_EQ (offs, (std::vector<int> { 60, 63, 67 }));
    const auto ons = notesOn (all);
    EXPECT_EQ (ons, (std::vector<int> { 63, 67, 70 }));
}

TEST_F (NotePathsTest, ChordModeVelocityIsTheHeldAverage)
{
    host.setParameter (P::ARP_TAB_ENABLED_ID, 0.0f);
    host.setParameter (P::ARP_INPUT_ENABLED_ID, 0.0f);
    const auto out = host.process ({ test::noteOn (40, 40), test::noteOn (80, 80) });
    for (const auto& m : out)
    {
        if (m.message.isNoteOn())
        {
            EXPECT_EQ (m.message.getVelocity(), 60);
        }
    }

    host.setParameter (P::GLOBAL_VELOCITY_MODE_ID, 1.0f);
    host.process ({ test::noteOff (80) });
    const auto fixed = host.process ({ test::noteOn (79, 20) });
    ASSERT_FALSE (notesOn (fixed).empty());
    for (const auto& m : fixed)
    {
        if (m.message.isNoteOn())
        {
            EXPECT_EQ (m.message.getVelocity(), 100);
        }
    }
}

TEST_F (NotePathsTest, FreeRateMovesTheDisplayedCellFourStepsPerFreeStep)
{
    host.setParameter (P::ARP_RATE_ID, 14.0f);
    host.setParameter (P::ARP_FREE_HZ_ID, 2.0f);
    host.process ({ test::noteOn (60) });
    host.playHead().playing = true;

    // 2 Hz at 120 BPM: q = 4 grid steps per free step, the phase in free steps.
    for (int block = 1; block <= 400; ++block)
    {
        host.process();
        const double phase = block * 512 * 2.0 / 48000.0;
        const int expected = (int) std::floor (4.0 * std::fmod (phase, 16.0));
        ASSERT_NEAR (p.playingCell.load(), expected, 1) << "block " << block;
    }
}

TEST_F (NotePathsTest, ChannelChangeSilencesTheOldChannelFirst)
{
    host.setParameter (P::ARP_GATE_ID, 1.0f);
    host.process ({ test::noteOn (60) });
    host.playHead().playing = true;
    host.process();
    ASSERT_TRUE (p.engine.hasSoundingNotes());

    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 5.0f);
    const auto out = host.process();
    ASSERT_FALSE (out.empty());
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_EQ (out[0].message.getChannel(), 1);
    for (const auto& m : out)
    {
        if (m.message.isNoteOn())
        {
            EXPECT_EQ (m.message.getChannel(), 5);
        }
    }
}

} // namespace
