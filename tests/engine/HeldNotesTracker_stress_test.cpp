#include "engine/HeldNotesTracker.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The audio thread publishes chords whose shape encodes a key k: notes k, k+1,
// ..., k+n-1 with n = 1 + k % 32 and velocity 1 + k for every note. A reader
// copying the snapshot concurrently must only ever see one such chord whole.
TEST (HeldNotesTrackerStress, ReaderNeverSeesAHalfWrittenSnapshot)
{
    HeldNotesTracker tracker;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> copies { 0 };

    std::thread reader ([&] {
        int lastGeneration = 0;
        while (! done.load())
        {
            const auto s = tracker.copySnapshot();
            copies.fetch_add (1);

            if (s.generation < lastGeneration)
                torn.fetch_add (1);
            lastGeneration = s.generation;

            if (s.notes.size() != s.velocities.size())
            {
                torn.fetch_add (1);
                continue;
            }
            if (s.notes.empty())
                continue;

            const int k = s.notes[0];
            const size_t expectedCount = (size_t) std::min (1 + k % 32, 128 - k);
            bool whole = s.notes.size() == expectedCount;
            for (size_t i = 0; whole && i < s.notes.size(); ++i)
                whole = s.notes[i] == k + (int) i && s.velocities[i] == (uint8_t) (1 + k);
            if (! whole)
                torn.fetch_add (1);
        }
    });

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int round = 0; round < 20000; ++round)
    {
        const int k = round % 96;
        const int n = std::min (1 + k % 32, 128 - k);

        midi.clear();
        for (int note = 0; note < 128; ++note)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        tracker.processMidi (midi);

        midi.clear();
        for (int i = 0; i < n; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, k + i, (juce::uint8) (1 + k)), 0);
        tracker.processMidi (midi);
    }

    done = true;
    reader.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (copies.load(), 0);
}
} // namespace
