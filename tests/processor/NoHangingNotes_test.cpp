/*
 * Soaks the processor with random host and player behaviour and checks that no note is left
 * sounding. Soak holds one seeded juce::Random and one HostRig; each pass of the loop draws one of
 * 44 cases (33 change keys, transport, parameters, markers, scenes or sample rate, the other 11
 * change nothing), queues any MIDI into the input buffer, and Soak::block then renders a block of
 * random length. After the random run every key is released, latch and autoplay are switched off,
 * and the transport plays on for the longest gate plus one block; the listener must then report
 * nothing sounding, and stopping afterwards must add no hanging note.
 */
#include "support/HostRig.h"

#include <gtest/gtest.h>

namespace
{
using P = BrindlewickAudioProcessor;

// Reads BWK_SOAK_BLOCKS when set; any value under 1000, including text that atoi reads as 0, is
// raised to 1000, and without the variable the run is 4000 blocks.
int soakBlocks()
{
    // `make soak` asks for a long run.
    if (const auto* blocks = std::getenv ("BWK_SOAK_BLOCKS"))
        return std::max (1000, std::atoi (blocks));
    return 4000;
}

// The longest a note may last once no key is held: a whole note at the slowest
// tempo the soak sets (40 BPM) is six seconds, a free step at 0.1 Hz ten.
constexpr double kLongestGateSeconds = 10.0;

// One soak run: every random choice comes from the one generator, so a seed replays the same run.
struct Soak
{
    // random is declared before rig, so it is already seeded when prepareAtRandomRate draws from
    // it in the body.
    explicit Soak (int seed)
        : random (seed * 7919 + 104729)
        , rig (48000.0, 2048)
    {
        // The rig does not render the timeline after each block; block() does so on about one
        // block in four, so the audio path often runs on a timeline older than the latest change.
        rig.renderAfterEachBlock = false;
        prepareAtRandomRate();
    }

    void prepareAtRandomRate()
    {
        const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
        // nextInt (6) gives 0..5, one of the six rates; the maximum block stays 2048 so the block
        // sizes drawn in block() always fit.
        rig.prepare (rates[random.nextInt (6)], 2048);
    }

    void block (juce::MidiBuffer& input)
    {
        // nextInt (2048) gives 0..2047, so blocks run 1..2048 samples; the input is cleared so
        // events queued for this block are not sent again with the next.
        rig.block (1 + random.nextInt (2048), input);
        input.clear();

        // The message thread renders at its own moments, not after every block.
        if (random.nextInt (4) == 0)
            rig.processor.renderTimelineIfNeeded();

        // Records the peak length of the engine's pending note-off list over the whole run,
        // checked against 256 at the end.
        maxPendingOffs = std::max (maxPendingOffs, rig.processor.engine.getPendingOffs().size());
    }

    // Uses the rig's current sample rate, which prepareAtRandomRate may have changed, so it is
    // evaluated where it is used.
    juce::int64 seconds (double s) const { return (juce::int64) (s * rig.sampleRate); }

    juce::Random random;
    test::HostRig rig;
    size_t maxPendingOffs = 0;
};

// Whatever the host and the player do, every note that starts also ends: once the
// keys are up every note ends within its gate while the transport plays on.
TEST (NoHangingNotes, RandomPlayingNeverLeavesANoteSounding)
{
    const int blocks = soakBlocks();

    for (int seed : { 11, 23, 57, 101 })
    {
        Soak soak (seed);
        auto& random = soak.random;
        auto& rig = soak.rig;
        auto& transport = rig.transport;
        // The keys the test holds down, so note-offs only release held keys and the final release
        // lets go of every one; a note struck twice appears twice and is released twice.
        std::vector<int> keysDown;
        juce::MidiBuffer input;

        for (int b = 0; b < blocks; ++b)
        {
            // Cases 0–3 strike a key (4 in 44), 4–6 release one, 7–32 each change one thing, and
            // 33–43 fall to default so some blocks just play on.
            switch (random.nextInt (44))
            {
                case 0:
                case 1:
                case 2:
                case 3:
                {
                    // Notes 36..83 on channels 1..16 with velocity 1..127; the release below
                    // always goes to channel 1.
                    const int note = 36 + random.nextInt (48);
                    input.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), note, (juce::uint8) (1 + random.nextInt (127))),
                                    random.nextInt (2048));
                    keysDown.push_back (note);
                    break;
                }
                case 4:
                case 5:
                case 6:
                    if (! keysDown.empty())
                    {
                        const auto i = (size_t) random.nextInt ((int) keysDown.size());
                        input.addEvent (juce::MidiMessage::noteOff (1, keysDown[i]), random.nextInt (2048));
                        keysDown.erase (keysDown.begin() + (std::ptrdiff_t) i);
                    }
                    break;
                case 7: transport.playing = ! transport.playing; break;
                // Jumps to any position from 0 to 9,999,999 samples.
                case 8: transport.locate ((juce::int64) random.nextInt (10000000)); break; // a jump
                case 9: transport.bpm = 40.0 + random.nextInt (200); break;
                case 10: soak.rig.set (P::GLOBAL_MIDI_CHANNEL_ID, (float) random.nextInt (17)); break;
                case 11: soak.rig.set (P::ARP_TAB_ENABLED_ID, random.nextBool() ? 1.0f : 0.0f); break;
                // Rate indexes 0..14, so the last one switches to the free rate and others back to
                // the grid.
                case 12: soak.rig.set (P::ARP_RATE_ID, (float) random.nextInt (15)); break; // also between the paths
                case 13: soak.rig.set (P::ARP_FREE_HZ_ID, 0.1f + 49.9f * random.nextFloat()); break;
                case 14: soak.rig.set (P::ARP_MODE_ID, (float) random.nextInt (16)); break;
                case 15: soak.rig.set (P::ARP_GATE_ID, 0.05f + 0.95f * random.nextFloat()); break;
                case 16: soak.rig.set (P::ARP_LENGTH_ID, (float) random.nextInt (16)); break;
                case 17: soak.rig.set (P::GLOBAL_LATCH_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 18: soak.rig.set (P::GLOBAL_TRANSPOSE_ID, (float) random.nextInt (5)); break;
                case 19: rig.processor.panicRequested = true; break;
                case 20: soak.rig.set (P::GLOBAL_AUTOPLAY_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 21: soak.rig.set (P::ARP_ARRANGER_ENABLED_ID, random.nextBool() ? 1.0f : 0.0f); break;
                case 22: rig.processor.selectScene (random.nextInt (16)); break;
                case 23: soak.rig.set (P::ARP_OCTAVES_ID, (float) (1 + random.nextInt (6))); break;
                case 24: soak.rig.set (P::ARP_SWING_ID, random.nextFloat()); break;
                case 25:
                {
                    // Rewrites one of markers 1..10 and sets renderDirty so the next timeline
                    // render picks the change up.
                    auto& marker = rig.processor.markers[1 + random.nextInt (10)];
                    marker.active = random.nextBool();
                    marker.stepPos = random.nextInt (256);
                    marker.actions[0].sceneTarget = random.nextInt (17);
                    marker.actions[0].sceneContinue = random.nextBool();
                    rig.processor.renderDirty = true;
                    break;
                }
                case 26: rig.processor.scenes[(size_t) random.nextInt (16)].rate = random.nextInt (15); break;
                case 27: soak.rig.set ("arpsceneindex", (float) (1 + random.nextInt (16))); break;
                case 28: rig.processor.liveGrid.setCell (random.nextInt (6), random.nextInt (16), random.nextInt (9)); break;
                case 29: // a host cycle of random length somewhere on the timeline
                    // One time in three the cycle is removed; otherwise it starts at 0..999,999
                    // samples and lasts 1..400,000.
                    if (random.nextInt (3) == 0)
                        transport.cycle.reset();
                    else
                        transport.setCycle ((juce::int64) random.nextInt (1000000), 1 + random.nextInt (400000));
                    break;
                case 30: transport.reportsPpq = ! transport.reportsPpq; break;
                case 31: // a pre-roll: the transport starts before the origin
                    // Places the transport up to 200,000 samples before the origin and starts it.
                    transport.locate (-(juce::int64) random.nextInt (200000));
                    transport.playing = true;
                    break;
                case 32:
                    // Case 32 fires on 1 block in 44 and re-prepares on 1 in 8 of those, so about
                    // one block in 352 changes the sample rate.
                    if (random.nextInt (8) == 0)
                        soak.prepareAtRandomRate();
                    break;
                default: break;
            }

            soak.block (input);
        }

        // Release every key, switch latch and autoplay off, and play on: every note
        // ends within its gate while the transport still runs (and cycles).
        for (int note : keysDown)
            input.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        // Latch off so the released keys are not kept held, autoplay off so no note is injected,
        // and ARP_TAB_ENABLED on.
        soak.rig.set (P::GLOBAL_LATCH_ID, 0.0f);
        soak.rig.set (P::GLOBAL_AUTOPLAY_ID, 0.0f);
        soak.rig.set (P::ARP_TAB_ENABLED_ID, 1.0f);
        transport.playing = true;
        // Keeps the tempo at or above the 40 BPM that kLongestGateSeconds assumes.
        transport.bpm = std::max (transport.bpm, 40.0);
        soak.block (input);
        // Renders any change made just above before the wait starts.
        rig.processor.renderTimelineIfNeeded();

        const auto released = rig.clock;
        // Waits the longest gate plus one largest block: at 48 kHz that is 480,000 + 2048 samples.
        while (rig.clock - released < soak.seconds (kLongestGateSeconds) + 2048)
            soak.block (input);

        const auto context = "seed " + std::to_string (seed) + " at " + std::to_string (rig.sampleRate) + " Hz";
        EXPECT_EQ (rig.listener.hanging(), 0) << context << ": notes still sounding while playing:" << rig.listener.describeSounding()
                                              << " (released at " << released << ")";
        EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0) << context;
        EXPECT_LT (soak.maxPendingOffs, 256u) << context << ": pending note-offs piled up";
        // A run that produced fewer notes than a tenth of its blocks (400 for 4000) fails as
        // proving too little.
        EXPECT_GT ((int) rig.listener.notes.size(), blocks / 10) << context << ": too little was played to prove anything";

        // And a stop afterwards sends nothing new that would hang.
        transport.playing = false;
        // Four blocks after the stop give any note-offs it triggers time to arrive.
        for (int i = 0; i < 4; ++i)
            soak.block (input);
        EXPECT_EQ (rig.listener.hanging(), 0) << context;
    }
}
} // namespace
