/*
 * Filters note messages out of each MIDI block on the audio thread and keeps two lists:
 * `physical`, the keys down now in press order, and `held`, the ascending set chords are built
 * from, which latch lets outlive the keys. processMidi hands each note message to handleNoteOn or
 * handleNoteOff, keeps every other message in place, and publishes a snapshot only when `held`
 * changed. The message thread reads that snapshot through the sequence lock, while audio-thread
 * code reads `held` directly. prepare should run before audio starts so the scratch buffer does
 * not grow mid-block.
 */
#include "engine/HeldNotesTracker.h"

#include <algorithm>

// One slot per MIDI note number; both lists skip duplicates, so they never grow past this and
// never reallocate on the audio thread.
HeldNotesTracker::HeldNotesTracker()
{
    held.reserve (128);
    physical.reserve (128);
    prepare (512);
}

void HeldNotesTracker::prepare (int maximumEventsPerBlock)
{
    // A short MIDI event takes about eight bytes of storage.
    scratch.ensureSize ((size_t) std::max (64, maximumEventsPerBlock) * 8);
}

bool HeldNotesTracker::processMidi (juce::MidiBuffer& midi) noexcept
{
    // An empty block leaves the buffer, lists and snapshot untouched.
    if (midi.isEmpty())
        return false;

    bool changed = false;
    scratch.clear();

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();

        if (message.isNoteOn())
            handleNoteOn (message.getNoteNumber(), message.getVelocity(), changed);
        else if (message.isNoteOff()) // includes note-on with velocity 0
            handleNoteOff (message.getNoteNumber(), changed);
        else
            scratch.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }

    // After the swap `midi` holds only the non-note messages at their original sample positions.
    // Clearing scratch drops the old messages but keeps its storage for the next block.
    midi.swapWith (scratch);
    scratch.clear();

    if (changed)
        publishSnapshot();

    return changed;
}

void HeldNotesTracker::handleNoteOn (int note, uint8_t velocity, bool& changed)
{
    // Stored on every note-on, but a retriggered note that is already held does not set `changed`,
    // so its new velocity appears at the next publish.
    velocities[(size_t) note] = velocity;

    bool emptiedNow = false;
    // Example: with latch on, play C E G and release all three; `held` still holds C E G. Pressing
    // D then leaves only D held.
    if (latchEnabled && latchReleased)
    {
        // The first key after a full release starts a new latched chord.
        held.clear();
        latchReleased = false;
        changed = true;
        emptiedNow = true;
    }

    if (std::find (physical.begin(), physical.end(), note) == physical.end())
        physical.push_back (note);

    if (std::find (held.begin(), held.end(), note) == held.end())
    {
        held.push_back (note);
        // Sorting after each insert keeps `held` ascending, which the snapshot's lowest-first
        // order relies on.
        std::sort (held.begin(), held.end());
        changed = true;
    }
    else if (emptiedNow)
    {
        std::sort (held.begin(), held.end());
        changed = true;
    }
}

void HeldNotesTracker::handleNoteOff (int note, bool& changed)
{
    if (auto it = std::find (physical.begin(), physical.end(), note); it != physical.end())
        physical.erase (it);

    // Without latch a release removes the note at once. With latch `held` stays as it is, and
    // releasing the last key only arms the reset for the next note-on.
    if (! latchEnabled)
    {
        if (auto it = std::find (held.begin(), held.end(), note); it != held.end())
        {
            held.erase (it);
            changed = true;
        }
    }
    else if (physical.empty())
    {
        latchReleased = true;
    }
}

void HeldNotesTracker::publishSnapshot() noexcept
{
    // `held` is ascending, so past 32 notes only the 32 lowest are published.
    const auto count = (int32_t) std::min (held.size(), (size_t) kSnapshotCapacity);

    snapshotLock.beginWrite();
    for (int32_t i = 0; i < count; ++i)
    {
        const auto note = held[(size_t) i];
        snapshotNotes[(size_t) i].store (note, std::memory_order_release);
        snapshotVelocities[(size_t) i].store (velocities[(size_t) note], std::memory_order_release);
    }
    snapshotCount.store (count, std::memory_order_release);
    snapshotLock.endWrite();
    generation.fetch_add (1);
}

void HeldNotesTracker::clear() noexcept
{
    held.clear();
    physical.clear();
    latchReleased = false;

    snapshotLock.beginWrite();
    snapshotCount.store (0, std::memory_order_release);
    snapshotLock.endWrite();
    // Velocities are kept, so a note pressed again before its next note-on still reports its last
    // velocity.
    generation.fetch_add (1);
}

void HeldNotesTracker::setLatchEnabled (bool on) noexcept
{
    // Turning latch on changes nothing yet. Turning it off leaves only the keys still down:
    // latched C E G with only E pressed becomes E.
    if (on == latchEnabled)
        return;

    latchEnabled = on;

    if (! on)
    {
        // Notes no longer physically down drop out at once.
        held = physical;
        std::sort (held.begin(), held.end());
        latchReleased = false;
        publishSnapshot();
    }
}

HeldNotesTracker::HeldSnapshot HeldNotesTracker::copySnapshot() const
{
    HeldSnapshot copy;
    // Reserving here means the resizes inside the lambda do not allocate. The lambda may run
    // several times and each run rewrites the copy in full.
    copy.notes.reserve (kSnapshotCapacity);
    copy.velocities.reserve (kSnapshotCapacity);

    snapshotLock.read ([&] {
        const auto count = std::clamp (snapshotCount.load (std::memory_order_acquire), 0, kSnapshotCapacity);
        copy.notes.resize ((size_t) count);
        copy.velocities.resize ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            copy.notes[(size_t) i] = snapshotNotes[(size_t) i].load (std::memory_order_acquire);
            copy.velocities[(size_t) i] = snapshotVelocities[(size_t) i].load (std::memory_order_acquire);
        }

        copy.generation = generation.load (std::memory_order_acquire);
    });

    return copy;
}

// Reads `held` directly rather than the atomic snapshot, so only the audio thread may call it.
void HeldNotesTracker::copyHeld (std::vector<int32_t>& notes, std::vector<uint8_t>& noteVelocities) const noexcept
{
    const auto count = std::min (held.size(), (size_t) kSnapshotCapacity);
    notes.assign (held.begin(), held.begin() + (std::ptrdiff_t) count);
    noteVelocities.clear();
    for (size_t i = 0; i < count; ++i)
        noteVelocities.push_back (velocities[(size_t) held[i]]);
}

int HeldNotesTracker::averageHeldVelocity() const noexcept
{
    int sum = 0;
    int count = 0;

    for (const auto note : held)
    {
        if (const auto v = velocities[(size_t) note]; v > 0)
        {
            sum += v;
            ++count;
        }
    }

    if (count == 0)
        return 100;

    // Integer mean: velocities 100 and 51 give 151 / 2 = 75.
    return std::clamp (sum / count, 1, 127);
}
