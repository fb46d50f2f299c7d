/*
 * Checks the offline renderer's timing against numbers worked out by hand at 48 kHz. TempoMap
 * turns bars and tempo changes into sample and quarter-note positions, and planSpans cuts a render
 * into host ranges at cycle ends and tempo changes. OfflineHost drives a RecordingProcessor, whose
 * recorded blocks show the play head, the timing of the keys and the transport state. playedBlocks
 * and playedSamples are the shared path for the host tests: one runs a fresh host over
 * RenderOptions, the other reads back the recorder's list. The VoiceSplit tests classify notes
 * against a small hand-built loop, first through voiceOfNote alone, then through a VoiceTracker
 * that remembers note-ons.
 */
#include "render/HostTimeline.h"
#include "render/OfflineHost.h"
#include "render/VoiceSplit.h"

#include <gtest/gtest.h>

// The offline host's timeline and play head: what a processor sees of the
// transport, block by block, with tempo changes and host cycles.
namespace
{
using render::RenderOptions;

// At 48 kHz a quarter note is 24000 samples at 120 BPM, 28800 at 100 and 19200 at 150, so bars are
// 96000, 115200 and 76800 samples long. The change listed at bar 2 already rules the bar that
// sampleOfBar(1) starts, so change bars count from one while sampleOfBar counts from zero.
TEST (TempoMap, BarsAndQuarterNotesAcrossTempoChanges)
{
    // 120 BPM, then 100 from bar 2, then 150 from bar 4, at 48 kHz.
    const render::TempoMap map (48000.0, 120.0, { { 2, 100.0 }, { 4, 150.0 } });

    EXPECT_EQ (map.sampleOfBar (0), 0);
    EXPECT_EQ (map.sampleOfBar (1), 96000);
    EXPECT_EQ (map.sampleOfBar (2), 96000 + 115200);
    EXPECT_EQ (map.sampleOfBar (3), 96000 + 2 * 115200);
    // The bar starting at sampleOfBar(3) is the first at 150 BPM: four quarters of 19200 samples.
    EXPECT_EQ (map.sampleOfBar (4), 96000 + 2 * 115200 + 76800);

    EXPECT_DOUBLE_EQ (map.bpmOfBar (0), 120.0);
    EXPECT_DOUBLE_EQ (map.bpmOfBar (2), 100.0);
    EXPECT_DOUBLE_EQ (map.bpmOfBar (7), 150.0);

    // The quarter-note position runs on continuously; only its speed changes.
    EXPECT_DOUBLE_EQ (map.ppqAt (48000.0), 2.0);
    EXPECT_DOUBLE_EQ (map.ppqAt (96000.0), 4.0);
    // One quarter at 100 BPM past sample 96000 is 28800 samples, so ppq 4 becomes 5.
    EXPECT_DOUBLE_EQ (map.ppqAt (96000.0 + 28800.0), 5.0);
    // Bars 0 to 2 give 12 quarters, and 19200 samples at 150 BPM add one more.
    EXPECT_DOUBLE_EQ (map.ppqAt (96000.0 + 2 * 115200.0 + 19200.0), 13.0);
    EXPECT_DOUBLE_EQ (map.bpmAt (96000.0 - 1.0), 120.0);
    // The tempo switches exactly on the bar line, not one sample later.
    EXPECT_DOUBLE_EQ (map.bpmAt (96000.0), 100.0);

    // A bar line between two samples: the block before it ends on the sample at or
    // before it. 130 BPM at 48 kHz: a bar is 88615.38 samples.
    const render::TempoMap odd (48000.0, 130.0, {});
    EXPECT_EQ (odd.sampleOfBar (1), 88615);
    // Bar 4 is 354461, not 4 × 88615 = 354460: each bar line is rounded down from its exact
    // position (354461.5), not summed from rounded bars.
    EXPECT_EQ (odd.sampleOfBar (4), 354461);
}

TEST (TempoMap, SpansSplitAtCycleEndsAndTempoChanges)
{
    // At 90 BPM a bar is 128000 samples, and the change starts at sample 96000, ppq 4.
    const render::TempoMap map (48000.0, 120.0, { { 2, 90.0 } });

    // loopBars is the host cycle length, 0 for none. For each span the case gives the host range,
    // the quarter note the host is at when the span starts, and the output position, which keeps
    // rising across cycles.
    struct Case
    {
        int loopBars, firstBar, numBars;
        std::vector<std::pair<juce::int64, juce::int64>> hostRanges;
        std::vector<double> hostPpqs, outputPpqs;
    };
    const juce::int64 bar2 = 96000 + 128000;
    const juce::int64 bar3 = bar2 + 128000;
    // With no loop, the render splits only at the tempo change. A two-bar loop over five bars
    // plays bars 0 and 1 twice, then bar 0 once. A one-bar loop repeats 0 to 96000. Starting at
    // bar 2 of a three-bar loop plays that last bar, then wraps to bar 0 at output ppq 12.
    const Case cases[] {
        { 0, 0, 3, { { 0, 96000 }, { 96000, bar3 } }, { 0, 4 }, { 0, 4 } },
        { 2, 0, 5, { { 0, 96000 }, { 96000, bar2 }, { 0, 96000 }, { 96000, bar2 }, { 0, 96000 } }, { 0, 4, 0, 4, 0 }, { 0, 4, 8, 12, 16 } },
        { 1, 0, 3, { { 0, 96000 }, { 0, 96000 }, { 0, 96000 } }, { 0, 0, 0 }, { 0, 4, 8 } },
        { 3, 2, 2, { { bar2, bar3 }, { 0, 96000 } }, { 8, 0 }, { 8, 12 } },
    };

    for (const auto& c : cases)
    {
        const auto spans = render::planSpans (map, c.loopBars, c.firstBar, c.numBars);
        ASSERT_EQ (spans.size(), c.hostRanges.size()) << "loop " << c.loopBars;
        for (size_t i = 0; i < spans.size(); ++i)
        {
            const auto where = "loop " + std::to_string (c.loopBars) + " span " + std::to_string (i);
            EXPECT_EQ (spans[i].hostStart, c.hostRanges[i].first) << where;
            EXPECT_EQ (spans[i].hostEnd, c.hostRanges[i].second) << where;
            EXPECT_DOUBLE_EQ (spans[i].hostPpq, c.hostPpqs[i]) << where;
            EXPECT_DOUBLE_EQ (spans[i].outputPpq, c.outputPpqs[i]) << where;
            // Every span starting at ppq 4 or later lies past the change to 90 BPM.
            EXPECT_DOUBLE_EQ (spans[i].bpm, spans[i].hostPpq >= 4.0 ? 90.0 : 120.0) << where;
        }
    }
}

// A processor that only writes down what the host tells it.
class RecordingProcessor : public juce::AudioProcessor
{
public:
    // One entry per processBlock call: the play head's position, left default-constructed when
    // there is no play head or no position, plus the block's length and the MIDI passed in.
    struct Block
    {
        juce::AudioPlayHead::PositionInfo position;
        int numSamples = 0;
        std::vector<juce::MidiMessage> input;
    };

    RecordingProcessor()
        : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {}

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        Block block;
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                block.position = *position;
        block.numSamples = audio.getNumSamples();
        for (const auto m : midi)
            block.input.push_back (m.getMessage());
        blocks.push_back (block);
        // Clearing the buffer means the recorder outputs no MIDI of its own.
        midi.clear();
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    const juce::String getName() const override { return "recorder"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::vector<Block> blocks;
};

// Runs a fresh host over the options and expects run() to succeed. The recorder lives only inside
// this call, so its blocks are returned by value.
std::vector<RecordingProcessor::Block> playedBlocks (const RenderOptions& options)
{
    RecordingProcessor recorder;
    render::OfflineHost host (recorder, options);
    EXPECT_TRUE (host.run());
    return recorder.blocks;
}

// Sums the played blocks' lengths.
juce::int64 playedSamples (const std::vector<RecordingProcessor::Block>& blocks)
{
    juce::int64 total = 0;
    // Only blocks with the transport playing count, so the stopped pre-roll and the one-sample key
    // block are left out.
    for (const auto& b : blocks)
        if (b.position.getIsPlaying())
            total += b.numSamples;
    return total;
}

TEST (OfflineHostPlayHead, ReportsEveryFieldAHostGives)
{
    RenderOptions options;
    options.bars = 2;
    options.bpm = 120.0;
    options.blockSize = 500;
    // The checks assume 48 kHz: at 120 BPM a quarter note is then 24000 samples and a bar 96000.
    const auto blocks = playedBlocks (options);

    juce::int64 expectedSample = 0;
    for (const auto& b : blocks)
    {
        const auto& p = b.position;
        // Every block, stopped ones included, must carry tempo, time, position, bar start and a
        // 4/4 signature, and none may report looping.
        ASSERT_TRUE (p.getBpm().hasValue());
        ASSERT_TRUE (p.getTimeInSamples().hasValue());
        ASSERT_TRUE (p.getPpqPosition().hasValue());
        ASSERT_TRUE (p.getPpqPositionOfLastBarStart().hasValue());
        ASSERT_TRUE (p.getTimeSignature().hasValue());
        EXPECT_EQ (p.getTimeSignature()->numerator, 4);
        EXPECT_EQ (p.getTimeSignature()->denominator, 4);
        EXPECT_FALSE (p.getIsLooping());

        // Only playing blocks are held to the running sample count, and stopped blocks don't
        // advance it.
        if (! p.getIsPlaying())
            continue;

        EXPECT_EQ (*p.getTimeInSamples(), expectedSample);
        EXPECT_NEAR (*p.getTimeInSeconds(), (double) expectedSample / 48000.0, 1.0e-12);
        EXPECT_NEAR (*p.getPpqPosition(), (double) expectedSample / 24000.0, 1.0e-9);
        // For example, sample 100000 lies in bar 1, so the last bar start is ppq 4.
        EXPECT_DOUBLE_EQ (*p.getPpqPositionOfLastBarStart(), std::floor ((double) expectedSample / 96000.0) * 4.0);
        expectedSample += b.numSamples;
    }

    // Exactly two bars: the last block is cut at the bar line.
    EXPECT_EQ (playedSamples (blocks), 192000);
}

TEST (OfflineHostPlayHead, KeysGoDownStoppedAndUpAtTheEnd)
{
    RenderOptions options;
    options.notes = { 60, 64 };
    options.velocity = 90;
    options.bars = 1;
    options.blockSize = 256;

    // Runs once with no tail and once with two tail bars after the single bar.
    for (const int tail : { 0, 2 })
    {
        options.tailBars = tail;
        const auto blocks = playedBlocks (options);

        // The stopped pre-roll covers the synth's fade-in, then a one-sample block
        // takes the keys just before the transport starts at 0.
        size_t first = 0;
        int preRollSamples = 0;
        // Every block before the first one with MIDI input counts as pre-roll.
        while (first < blocks.size() && blocks[first].input.empty())
            preRollSamples += blocks[first++].numSamples;
        ASSERT_LT (first, blocks.size());
        EXPECT_GE (preRollSamples, 48000 * render::OfflineHost::fadeInSeconds);
        const auto& keys = blocks[first];
        EXPECT_EQ (keys.numSamples, 1);
        EXPECT_FALSE (keys.position.getIsPlaying());
        ASSERT_EQ (keys.input.size(), 2u);
        EXPECT_TRUE (keys.input[0].isNoteOn());
        EXPECT_EQ (keys.input[0].getVelocity(), 90);
        ASSERT_TRUE (blocks[first + 1].position.getIsPlaying());
        // The first playing block starts at sample 0, right after the keys went down.
        EXPECT_EQ (*blocks[first + 1].position.getTimeInSamples(), 0);

        // The keys go up at the last bar line: with tail bars in a playing block, the
        // transport going on; without, in the block where it stops.
        std::vector<const RecordingProcessor::Block*> releases;
        for (const auto& b : blocks)
            if (! b.input.empty() && b.input[0].isNoteOff())
                releases.push_back (&b);
        ASSERT_EQ (releases.size(), 1u) << "tail " << tail;
        EXPECT_EQ (releases[0]->input.size(), 2u);
        // One bar at 120 BPM ends at sample 96000.
        EXPECT_EQ (*releases[0]->position.getTimeInSamples(), 96000);
        EXPECT_EQ (releases[0]->position.getIsPlaying(), tail > 0);
        // With two tail bars the transport plays 288000 samples, and the keys go up after the
        // first 96000 of them.
        EXPECT_EQ (playedSamples (blocks), 96000 * (1 + tail));
        EXPECT_FALSE (blocks.back().position.getIsPlaying());
    }
}

TEST (OfflineHostPlayHead, HostCycleJumpsBackAtTheLoopEnd)
{
    RenderOptions options;
    options.bars = 5;
    options.loopBars = 2;
    options.bpm = 130.0; // a bar is not a whole number of samples
    options.blockSize = 1000;
    const auto blocks = playedBlocks (options);

    const render::TempoMap map (48000.0, 130.0, {});
    // At 130 BPM two bars are 177230.77 samples, so the loop end is sample 177230.
    const auto loopEnd = map.sampleOfBar (2);
    int jumps = 0;
    juce::int64 expected = 0;
    for (const auto& b : blocks)
    {
        const auto& p = b.position;
        if (! p.getIsPlaying())
            continue;
        EXPECT_TRUE (p.getIsLooping());
        ASSERT_TRUE (p.getLoopPoints().hasValue());
        EXPECT_DOUBLE_EQ (p.getLoopPoints()->ppqEnd, 8.0);

        // expected follows the host time. Once the previous playing block has reached the loop
        // end, the next one must start again at 0.
        if (expected == loopEnd)
        {
            // The block before ended exactly at the loop end.
            expected = 0;
            ++jumps;
        }
        EXPECT_EQ (*p.getTimeInSamples(), expected);
        EXPECT_NEAR (*p.getPpqPosition(), (double) expected * 130.0 / (60.0 * 48000.0), 1.0e-9);
        // Blocks are cut so that none runs past the loop end.
        EXPECT_LE (expected + b.numSamples, loopEnd);
        expected += b.numSamples;
    }
    // Five bars in a two-bar cycle make two full passes and one bar of a third, so there are two
    // jumps.
    EXPECT_EQ (jumps, 2);
    EXPECT_EQ (expected, map.sampleOfBar (1)); // stopped one bar into the third pass
}

TEST (OfflineHostPlayHead, TempoChangeKeepsTheQuarterNotesContinuous)
{
    RenderOptions options;
    options.bars = 3;
    options.bpm = 120.0;
    // The change at bar 2 takes effect at sample 96000, the end of the first bar.
    options.tempoChanges = { { 2, 100.0 } };
    options.blockSize = 4096;
    const auto blocks = playedBlocks (options);

    double ppq = 0.0;
    double bpm = 120.0;
    bool splitAtTheChange = false;
    for (const auto& b : blocks)
    {
        const auto& p = b.position;
        if (! p.getIsPlaying())
            continue;
        EXPECT_NEAR (*p.getPpqPosition(), ppq, 1.0e-9);
        // 96000 is not a multiple of 4096, so the host must split a block for one to start exactly
        // at the change.
        if (*p.getTimeInSamples() == 96000)
        {
            splitAtTheChange = true;
            bpm = 100.0;
        }
        EXPECT_DOUBLE_EQ (*p.getBpm(), bpm) << *p.getTimeInSamples();
        // Adds up ppq from each block's length at the tempo it played. 96000 samples at 120 BPM
        // give 4, and 230400 at 100 give 8, 12 in all.
        ppq += b.numSamples * bpm / (60.0 * 48000.0);
    }
    EXPECT_TRUE (splitAtTheChange);
    EXPECT_NEAR (ppq, 12.0, 1.0e-9);
    EXPECT_EQ (playedSamples (blocks), 96000 + 2 * 115200);
}
} // namespace

namespace
{
// Pitch 36 is only ever a bass voice, 48 is a bass voice at step 0 and a chord note
// at step 8, 60 only a chord note.
BwkTimeline::Buffer loopWithVoices()
{
    BwkTimeline::Buffer loop;
    loop.lengthSteps = 16;
    auto event = [] (double step, int note, int bassIndex) {
        BwkTimeline::ArpEvent e;
        e.startStep = step;
        e.length = 1.0;
        e.note = note;
        e.bassIndex = bassIndex;
        return e;
    };
    // A bassIndex of -1 marks a chord event. Note 48 appears twice, as bass at step 0 and as chord
    // at step 8.
    loop.events = { event (0, 36, 0), event (0, 48, 1), event (8, 48, -1), event (4, 60, -1) };
    return loop;
}

TEST (VoiceSplit, NotesTakeTheVoiceOfTheLoopEventThatStruckThem)
{
    const auto loop = loopWithVoices();
    using render::Voice;

    struct Case
    {
        int note;
        double step;
        Voice expected;
    };
    // 36 is bass at any step, and 72, absent from the loop, is chord. For 48 the step decides, and
    // steps past the 16-step length, such as 16.2 and 33.0, are expected to give what step 0
    // gives.
    const Case cases[] {
        { 36, 3.0, Voice::bass },
        { 36, -1.0, Voice::bass },
        { 60, 0.0, Voice::chord },
        { 48, 0.0, Voice::bass },
        { 48, 16.2, Voice::bass },
        { 48, 8.0, Voice::chord },
        { 48, 7.8, Voice::chord }, // struck a little early, as a chord catch-up does
        { 48, 12.0, Voice::chord },
        { 48, 33.0, Voice::bass },
        { 72, 0.0, Voice::chord },
    };
    for (const auto& c : cases)
        EXPECT_EQ (render::voiceOfNote (&loop, c.note, c.step), c.expected) << c.note << " at " << c.step;

    // With no loop to look in, every note is a chord note, even 36.
    EXPECT_EQ (render::voiceOfNote (nullptr, 36, 0.0), Voice::chord);

    // A note-off belongs where its note-on went, whatever the step.
    render::VoiceTracker tracker;
    // The tracker keeps what each note-on was given. The channel-1 note-off at step 9 stays bass,
    // though step 9 alone would say chord. The channel-2 pair stays chord, though step 0 would say
    // bass.
    EXPECT_EQ (tracker.classify (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), &loop, 0.0), Voice::bass);
    EXPECT_EQ (tracker.classify (juce::MidiMessage::noteOff (1, 48), &loop, 9.0), Voice::bass);
    EXPECT_EQ (tracker.classify (juce::MidiMessage::noteOn (2, 48, (juce::uint8) 100), &loop, 9.0), Voice::chord);
    EXPECT_EQ (tracker.classify (juce::MidiMessage::noteOff (2, 48), &loop, 0.0), Voice::chord);
    EXPECT_EQ (tracker.classify (juce::MidiMessage::controllerEvent (1, 74, 64), &loop, 0.0), Voice::controller);
    EXPECT_EQ (tracker.classify (juce::MidiMessage::pitchWheel (1, 8192), &loop, 0.0), Voice::other);
}
} // namespace
