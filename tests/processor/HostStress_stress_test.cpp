#include "processor/ProcessorCommands.h"
#include "support/HostRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A host at its roughest: the audio thread plays blocks of random size, prepares
// again at other sample rates, starts, stops and locates the transport, while the
// message thread changes parameters, renders, saves and restores the state,
// randomises, undoes and redoes, and runs the processor's own timer and
// asynchronous update. Run under the address and thread sanitizers, it proves the
// two threads never write the same memory.

namespace
{
using P = BrindlewickAudioProcessor;

TEST (HostStress, AudioAndMessageThreadsNeverCollide)
{
    test::HostRig rig (48000.0, 2048);
    rig.renderAfterEachBlock = false;
    std::atomic<bool> stop { false };
    std::atomic<int> blocksPlayed { 0 };

    std::thread audio ([&] {
        juce::Random random (7);
        std::vector<int> held;
        juce::MidiBuffer input;
        const double rates[] { 44100.0, 48000.0, 96000.0 };

        while (! stop.load())
        {
            switch (random.nextInt (24))
            {
                case 0:
                case 1:
                    if (held.size() < 10)
                    {
                        held.push_back (36 + random.nextInt (48));
                        input.addEvent (juce::MidiMessage::noteOn (1, held.back(), (juce::uint8) 100), 0);
                    }
                    break;
                case 2:
                    if (! held.empty())
                    {
                        input.addEvent (juce::MidiMessage::noteOff (1, held.back()), 0);
                        held.pop_back();
                    }
                    break;
                case 3: rig.transport.playing = ! rig.transport.playing; break;
                case 4: rig.transport.locate ((juce::int64) random.nextInt (2000000) - 100000); break;
                case 5:
                case 6: rig.prepare (rates[random.nextInt (3)], 2048); break;
                default: break;
            }

            rig.block (1 + random.nextInt (2048), input);
            input.clear();
            blocksPlayed.fetch_add (1);
        }
    });

    juce::Random random (11);
    const char* ids[] { P::ARP_RATE_ID, P::ARP_MODE_ID, P::ARP_GATE_ID, P::ARP_LENGTH_ID, P::ARP_OCTAVES_ID,
                        P::ARP_TAB_ENABLED_ID, P::ARP_ARRANGER_ENABLED_ID, P::GLOBAL_ROOT_ID, P::GLOBAL_SCALE_ID,
                        P::ARP_TAB_CHORD_TYPE_ID, P::ARP_SWING_ID, P::ARP_FREE_HZ_ID };
    juce::MemoryBlock state;
    const auto until = juce::Time::getMillisecondCounter() + 2500;

    while (juce::Time::getMillisecondCounter() < until)
    {
        auto* parameter = rig.processor.parameters.getParameter (ids[random.nextInt (juce::numElementsInArray (ids))]);
        parameter->setValueNotifyingHost (random.nextFloat());

        switch (random.nextInt (10))
        {
            case 0: rig.processor.getStateInformation (state); break;
            case 1:
                if (state.getSize() > 0)
                    rig.processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            case 2: rig.processor.selectScene (random.nextInt (16)); break;
            case 3:
                rig.processor.undoHistory.perform ("Randomize", [&] {
                    BwkPattern::randomizePattern (rig.processor, random);
                    if (random.nextBool())
                        BwkArrangement::randomizeMarkers (rig.processor, BwkArrangement::RandomizeMode::everything, 1 + random.nextInt (4), random);
                });
                break;
            case 4: rig.processor.undoHistory.undo(); break;
            case 5: rig.processor.undoHistory.redo(); break;
            default: break;
        }
        rig.processor.renderTimelineIfNeeded();

        // What the message loop would run: the pending asynchronous update and the timer.
        rig.processor.handleUpdateNowIfNeeded();
        rig.processor.timerCallback();
    }

    stop = true;
    audio.join();

    EXPECT_GT (blocksPlayed.load(), 100);
    EXPECT_EQ (rig.listener.eventsOutsideTheBlock, 0);
}
} // namespace
