/*
 * Drives the processor one block at a time through the harness and checks what processBlock does
 * along the way. It passes non-note MIDI through, consumes notes into the held-note set and raises
 * renderDirty. It also acts on the panic, trigger and scene requests, sends controller resets when
 * the output channel changes to muted, and derives the transport from the host play head or an
 * internal counter. Flags such as panicRequested and randomizeRequested are atomics that another
 * thread sets and the next block reads and clears.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;
using test::Message;

// Matches type, channel, number and value together; JUCE channels count from 1.
bool isController (const Message& m, int channel, int number, int value)
{
    return m.message.isController() && m.message.getChannel() == channel && m.message.getControllerNumber() == number && m.message.getControllerValue() == value;
}

class BlockPipelineTest : public testing::Test
{
protected:
    test::ProcessorHarness host;
};

TEST_F (BlockPipelineTest, NonNoteMessagesPassThroughNotesAreConsumed)
{
    juce::MidiBuffer input;
    input.addEvent (juce::MidiMessage::controllerEvent (3, 1, 64), 5);
    input.addEvent (test::noteOn (60), 10);
    input.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 20);
    input.addEvent (juce::MidiMessage::programChange (1, 7), 30);

    const auto out = host.process (input);

    // The note-on is not echoed to the output; it lands in the held notes, and this first block
    // emits no generated notes either, so only the three other events come out with their sample
    // positions kept.
    ASSERT_EQ (out.size(), 3u);
    EXPECT_TRUE (isController (out[0], 3, 1, 64));
    EXPECT_EQ (out[0].sample, 5);
    EXPECT_TRUE (out[1].message.isPitchWheel());
    EXPECT_EQ (out[1].sample, 20);
    EXPECT_TRUE (out[2].message.isProgramChange());
    EXPECT_EQ (host.processor().heldNotes.heldNotes(), std::vector<int32_t> { 60 });
}

TEST_F (BlockPipelineTest, HeldNoteChangeMarksTheLoopForRendering)
{
    // Keeps the harness from refreshing after the block, so renderDirty is read as processBlock
    // left it.
    host.refreshAfterBlock = false;
    host.processor().renderDirty = false;
    // A controller alone leaves the flag down; only a change to the held notes raises it.
    host.process ({ juce::MidiMessage::controllerEvent (1, 7, 100) });
    EXPECT_FALSE (host.processor().renderDirty.load());

    host.process ({ test::noteOn (64) });
    EXPECT_TRUE (host.processor().renderDirty.load());
}

TEST_F (BlockPipelineTest, PanicDropsInputSilencesAndForgetsHeldNotes)
{
    // Latch keeps both notes after their note-offs, so panic has held notes to forget.
    host.setParameter (P::GLOBAL_LATCH_ID, 1.0f);
    host.process ({ test::noteOn (60), test::noteOn (64) });
    host.process ({ test::noteOff (60), test::noteOff (64) });
    ASSERT_EQ (host.processor().heldNotes.heldNotes().size(), 2u);

    // One block on channel 3 makes it the channel in use, so the resets go out on 3.
    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 3.0f);
    host.process();
    host.processor().panicRequested = true;

    const auto out = host.process ({ juce::MidiMessage::controllerEvent (1, 1, 5), test::noteOn (70) });

    // The incoming controller and note are both dropped; what remains is MIDI controller 123 (all
    // notes off) and then 120 (all sound off) on channel 3, and the request flag is cleared.
    ASSERT_EQ (out.size(), 2u);
    EXPECT_TRUE (isController (out[0], 3, 123, 0));
    EXPECT_TRUE (isController (out[1], 3, 120, 0));
    EXPECT_TRUE (host.processor().heldNotes.heldNotes().empty());
    EXPECT_FALSE (host.processor().panicRequested.load());
}

TEST_F (BlockPipelineTest, MutedChannelSendsOnlyTheResetsOnceOnTheLastChannel)
{
    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 4.0f);
    host.process();

    // Channel 0 mutes the output. Only the first muted block sends the resets, on the channel last
    // in use (4), and it drops the input controller as well.
    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 0.0f);
    const auto first = host.process ({ juce::MidiMessage::controllerEvent (1, 1, 5) });
    ASSERT_EQ (first.size(), 2u);
    EXPECT_TRUE (isController (first[0], 4, 123, 0));
    EXPECT_TRUE (isController (first[1], 4, 120, 0));

    const auto second = host.process ({ juce::MidiMessage::controllerEvent (1, 1, 5) });
    EXPECT_TRUE (second.empty());

    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 4.0f);
    // After unmuting, pass-through resumes and the controller keeps its own channel 1 instead of
    // taking the output channel.
    const auto unmuted = host.process ({ juce::MidiMessage::controllerEvent (1, 1, 5) });
    ASSERT_EQ (unmuted.size(), 1u);
    EXPECT_TRUE (isController (unmuted[0], 1, 1, 5));
}

TEST_F (BlockPipelineTest, MutedFromTheStartResetsChannelOne)
{
    // With no channel used before, the resets go to channel 1.
    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 0.0f);
    const auto out = host.process();
    ASSERT_EQ (out.size(), 2u);
    EXPECT_TRUE (isController (out[0], 1, 123, 0));
    EXPECT_EQ (host.processor().outputChannelInUse(), 1);
}

TEST_F (BlockPipelineTest, TriggerParametersRequestOncePerRisingEdge)
{
    struct Step
    {
        float value;
        bool expectRequest;
    };
    // Only a rise from 0 to 1 requests; holding at 1 or falling to 0 does not.
    const Step steps[] { { 1.0f, true }, { 1.0f, false }, { 0.0f, false }, { 1.0f, true } };

    for (const auto* id : { P::ARP_RANDOMIZE_TRIGGER_ID, P::ARP_MUTATE_TRIGGER_ID })
    {
        // strcmp compares the IDs' text, picking the flag that belongs to this trigger.
        auto& request = std::strcmp (id, P::ARP_RANDOMIZE_TRIGGER_ID) == 0 ? host.processor().randomizeRequested
                                                                           : host.processor().mutateRequested;
        for (const auto& step : steps)
        {
            // Cleared before each block so each expectation sees only that block's request.
            request = false;
            host.setParameter (id, step.value);
            host.process();
            EXPECT_EQ (request.load(), step.expectRequest) << id << " -> " << step.value;
        }
        // Leaving the trigger low means the next ID's first step is a rising edge.
        host.setParameter (id, 0.0f);
        host.process();
    }
}

TEST_F (BlockPipelineTest, TransportStartGivesSceneControlBackToTheArranger)
{
    auto& p = host.processor();
    host.setParameter ("arparrangerenabled", 0.0f);
    host.setParameter ("arpsceneindex", 7.0f);
    // The scene parameter counts from 1 and the override from 0: 7 gives 6, and 3 later gives 2.
    ASSERT_EQ (p.sceneOverride.load(), 6);

    host.playHead().playing = false;
    host.process();
    // Staying stopped keeps the forced scene; only a change from stopped to playing clears it to
    // -1.
    EXPECT_EQ (p.sceneOverride.load(), 6);

    host.playHead().playing = true;
    host.process();
    EXPECT_EQ (p.sceneOverride.load(), -1);

    // Forced again while playing: it holds until the next start.
    host.setParameter ("arpsceneindex", 3.0f);
    host.process();
    EXPECT_EQ (p.sceneOverride.load(), 2);
}

TEST_F (BlockPipelineTest, TransportFollowsTheHostAndFallsBackToTheInternalClock)
{
    auto& p = host.processor();

    host.playHead().bpm = 90.0;
    host.playHead().timeInSamples = 48000;
    host.playHead().playing = true;
    // With the position frozen at 48000, the numbers follow directly from 90 bpm: 48000 × 60 / 90
    // = 32000 samples per beat, four beats = 128000 per bar.
    host.advancePosition = false;
    host.process();
    auto t = p.transport.load();
    EXPECT_DOUBLE_EQ (t.bpm, 90.0);
    EXPECT_DOUBLE_EQ (t.samplePosition, 48000.0);
    EXPECT_TRUE (t.isPlaying);
    EXPECT_DOUBLE_EQ (t.samplesPerBeat, 32000.0);
    EXPECT_DOUBLE_EQ (t.samplesPerBar, 128000.0);

    // A host that reports no tempo keeps the internal one; no position at all
    // counts as playing from the internal counter.
    host.playHead().bpm.reset();
    host.process();
    // No tempo from the host leaves the internal tempo, 120 here by default.
    EXPECT_DOUBLE_EQ (p.transport.load().bpm, 120.0);

    // A block without a position after one with it carries the last report on, as
    // LV2 hosts expect (they send a position only when it changes): the position
    // moves on by the samples since, the internal tempo stands in for the missing one.
    host.playHead().hasPosition = false;
    p.setInternalBpm (100.0);
    host.process();
    t = p.transport.load();
    EXPECT_TRUE (t.isPlaying);
    EXPECT_DOUBLE_EQ (t.bpm, 100.0);
    // The last report was 48000, and one 512-sample block has run since then.
    EXPECT_DOUBLE_EQ (t.samplePosition, 48000.0 + 512.0);

    // Without a play head the internal counter, which runs on every block, stands in.
    p.setPlayHead (nullptr);
    host.process();
    t = p.transport.load();
    EXPECT_TRUE (t.isPlaying);
    // The internal counter has counted the three earlier blocks of this test: 3 × 512 = 1536.
    EXPECT_DOUBLE_EQ (t.samplePosition, 3.0 * 512.0);
}

TEST_F (BlockPipelineTest, StandaloneTransportRestartsFromZeroOnPlay)
{
    const auto folder = juce::File::createTempFile ("bwk-standalone");
    // The wrapper type applies to the next processor constructed, so it is reset right after, and
    // other harnesses stay plugins.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    test::ProcessorHarness standalone (48000.0, 512, { folder.getChildFile ("s.settings") });
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    auto& p = standalone.processor();
    standalone.playHead().playing = true; // a stand-alone shell's play head is not followed

    standalone.process();
    standalone.process();
    EXPECT_FALSE (p.transport.load().isPlaying);
    // Stopped, but the internal counter still runs: after two blocks it has passed 512.
    EXPECT_DOUBLE_EQ (p.transport.load().samplePosition, 512.0);

    p.setStandalonePlay (true);
    standalone.process();
    EXPECT_TRUE (p.transport.load().isPlaying);
    // Starting play rewinds to 0 in that block, and the following block reaches 512.
    EXPECT_DOUBLE_EQ (p.transport.load().samplePosition, 0.0);
    standalone.process();
    EXPECT_DOUBLE_EQ (p.transport.load().samplePosition, 512.0);

    p.setStandalonePlay (false);
    // Stopping raises renderDirty at once, before any block runs.
    EXPECT_TRUE (p.renderDirty.load());
    standalone.process();
    EXPECT_FALSE (p.transport.load().isPlaying);

    folder.deleteRecursively();
}

TEST_F (BlockPipelineTest, LatchFollowsTheParameterEveryBlock)
{
    host.setParameter (P::GLOBAL_LATCH_ID, 1.0f);
    host.process ({ test::noteOn (60) });
    host.process ({ test::noteOff (60) });
    EXPECT_EQ (host.processor().heldNotes.heldNotes(), std::vector<int32_t> { 60 });

    host.setParameter (P::GLOBAL_LATCH_ID, 0.0f);
    host.process();
    // The latch parameter is read in a block with no input and the latched note is dropped.
    EXPECT_TRUE (host.processor().heldNotes.heldNotes().empty());
}

TEST_F (BlockPipelineTest, ProgramAndPluginInformation)
{
    auto& p = host.processor();
    EXPECT_EQ (p.getName(), "Brindlewick");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default"); // VST3 validators reject an unnamed program
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.0);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.isBusesLayoutSupported (layout));
    // An input bus is accepted only as mono here, while the output may be stereo or mono.
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.isBusesLayoutSupported (layout));
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.isBusesLayoutSupported (layout));
}
} // namespace
