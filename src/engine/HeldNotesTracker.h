#pragma once

#include "engine/SequenceLock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Turns the note messages of the plug-in's MIDI input into the set of held notes
// the engine builds chords from, with latch. Runs on the audio thread; the
// message thread reads only the fixed-size snapshot through copySnapshot().
class HeldNotesTracker
{
public:
    static constexpr int kSnapshotCapacity = 32;

    struct HeldSnapshot
    {
        std::vector<int32_t> notes; // ascending, at most 32
        std::vector<uint8_t> velocities; // same length and order as notes
        int32_t generation = 0; // publish counter this copy belongs to
    };

    HeldNotesTracker();

    // Audio thread. Removes note messages from the buffer (all other messages stay
    // at their positions) and returns true when the held set changed.
    bool processMidi (juce::MidiBuffer& midi) noexcept;

    void publishSnapshot() noexcept;
    void clear() noexcept;
    void setLatchEnabled (bool on) noexcept;

    // Message thread. Never returns a half-written snapshot and never blocks the writer.
    HeldSnapshot copySnapshot() const;

    // Audio thread: what the snapshot holds (at most kSnapshotCapacity notes, lowest
    // first, with their velocities), copied into lists the caller reserved for that
    // many, so nothing is allocated.
    void copyHeld (std::vector<int32_t>& notes, std::vector<uint8_t>& noteVelocities) const noexcept;

    int32_t snapshotGeneration() const noexcept { return generation.load(); }

    // Mean of the stored velocities of the held notes (non-zero ones only), 1..127;
    // 100 when nothing is held.
    int averageHeldVelocity() const noexcept;

    const std::vector<int32_t>& heldNotes() const noexcept { return held; }
    const std::vector<int32_t>& physicalNotes() const noexcept { return physical; }
    bool isLatchReleased() const noexcept { return latchReleased; }
    uint8_t storedVelocity (int note) const noexcept { return velocities[(size_t) (note & 127)]; }

    // Reserves the scratch buffer for blocks of the given size, outside the audio thread.
    void prepare (int maximumEventsPerBlock);

private:
    void handleNoteOn (int note, uint8_t velocity, bool& changed);
    void handleNoteOff (int note, bool& changed);

    std::vector<int32_t> held;
    std::vector<int32_t> physical;
    bool latchEnabled = false;
    bool latchReleased = false;
    std::array<uint8_t, 128> velocities {};

    // The published snapshot, in atomics guarded by a sequence lock so that the
    // reader can retry without ever making the audio thread wait.
    SequenceLock snapshotLock;
    std::atomic<int32_t> snapshotCount { 0 };
    std::atomic<int32_t> generation { 0 };
    std::array<std::atomic<int32_t>, kSnapshotCapacity> snapshotNotes {};
    std::array<std::atomic<uint8_t>, kSnapshotCapacity> snapshotVelocities {};

    juce::MidiBuffer scratch;
};
