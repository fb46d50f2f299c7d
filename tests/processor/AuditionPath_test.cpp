/*
 * Renders the processor with the audition synth on and off and compares the results. The checks
 * are that the synth adds sound without changing the MIDI the processor emits, that it still
 * sounds when the output channel is muted, and that switching it off brings the audio close to
 * silence within 50 ms. renderWith builds a new harness with the same settings and the same synth
 * seed on every call. Two runs therefore differ only in the synth switch and the channel.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;

// Output events are kept as plain tuples so two runs compare with a single ==; peak covers every
// recorded block, lastBlockPeak only the final one.
struct Rendered
{
    std::vector<std::tuple<int, int, int, int>> midi; // block, sample, status, data1
    float peak = 0.0f;
    float lastBlockPeak = 0.0f;
};

Rendered renderWith (bool synthOn, int blocks, int channel = 1)
{
    test::ProcessorHarness host (48000.0, 512);
    host.setParameter (P::SYNTH_ENABLED_ID, synthOn ? 1.0f : 0.0f);
    host.setParameter (P::GLOBAL_MIDI_CHANNEL_ID, (float) channel);
    host.setParameter (P::ARP_CC_LANE_NUMBER_ID, 74.0f);
    host.processor().liveGrid.setCcValue (2, 127);
    // A fixed seed makes the synth's own randomness repeat from run to run.
    host.processor().synth.setRandomSeed (5);
    host.playHead().playing = true;
    // The chord goes in through a first block that is not recorded, so block 0 below is the first
    // block after the keys went down.
    host.process ({ test::noteOn (60), test::noteOn (63), test::noteOn (67) });

    Rendered r;
    for (int b = 0; b < blocks; ++b)
    {
        for (const auto& m : host.process())
            r.midi.emplace_back (b, m.sample, m.message.getRawData()[0], m.message.getRawData()[1]);
        r.lastBlockPeak = host.audio.getMagnitude (0, host.audio.getNumSamples());
        r.peak = std::max (r.peak, r.lastBlockPeak);
    }
    return r;
}

TEST (AuditionPath, TheSynthDoesNotChangeTheMidi)
{
    const auto off = renderWith (false, 200);
    const auto on = renderWith (true, 200);

    EXPECT_FALSE (off.midi.empty());
    EXPECT_EQ (off.midi, on.midi);
    // With the synth off the audio buffer stays exactly zero, not merely quiet.
    EXPECT_EQ (off.peak, 0.0f);
    EXPECT_GT (on.peak, 0.01f);
}

TEST (AuditionPath, TheSynthSoundsOnTheMutedChannelToo)
{
    const auto muted = renderWith (true, 100, 0);
    EXPECT_TRUE (muted.midi.size() <= 2u); // only the controller resets of the first muted block
    EXPECT_GT (muted.peak, 0.01f);
}

TEST (AuditionPath, SwitchingOffFadesOutWithinFiftyMilliseconds)
{
    // At 48 kHz a 480-sample block is 10 ms, so each block below counts as 10 ms of the fade.
    test::ProcessorHarness host (48000.0, 480);
    host.setParameter (P::SYNTH_ENABLED_ID, 1.0f);
    host.setParameter (P::SYNTH_SPACE_ID, 0.0f);
    host.setParameter (P::ARP_TAB_ENABLED_ID, 0.0f); // a sustained chord
    host.playHead().playing = true;
    host.process ({ test::noteOn (60), test::noteOn (64) });
    for (int b = 0; b < 20; ++b)
        host.process();
    ASSERT_GT (host.audio.getMagnitude (0, host.audio.getNumSamples()), 0.01f);

    host.setParameter (P::SYNTH_ENABLED_ID, 0.0f);
    for (int b = 0; b < 5; ++b) // 50 ms in 10 ms blocks
        host.process();
    // The block measured is the sixth after the switch, so it starts once the full 50 ms has
    // passed.
    host.process();
    EXPECT_LT (host.audio.getMagnitude (0, host.audio.getNumSamples()), 1.0e-4f);
    EXPECT_FALSE (host.processor().synth.isRunning (false));
}
} // namespace
