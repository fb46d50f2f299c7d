/*
 * Checks HeldNotesTracker, which processMidi feeds with a block of MIDI. Note messages are taken
 * out of the buffer and folded into a sorted set of held notes. Other events stay at their sample
 * positions, and the call returns whether the set changed. heldNotes gives the sorted set,
 * physicalNotes the keys actually down in first-press order, and storedVelocity the last velocity
 * per note. With latch on, released keys keep sounding until a new key starts a chord. Each change
 * publishes a snapshot, read through copySnapshot, and bumps snapshotGeneration.
 */
#include "engine/HeldNotesTracker.h"

#include <gtest/gtest.h>

namespace
{
using Notes = std::vector<int32_t>;

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

// Puts the messages on consecutive sample positions of a fresh buffer, keeping their order, and
// returns processMidi's change flag.
bool feed (HeldNotesTracker& tracker, std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int sample = 0;
    for (const auto& m : messages)
        midi.addEvent (m, sample++);
    return tracker.processMidi (midi);
}

TEST (HeldNotesTracker, ControllersPassThroughAndReportNoChange)
{
    HeldNotesTracker tracker;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 74, 10), 3);
    midi.addEvent (on (60), 4);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 30), 5);
    midi.addEvent (off (60), 6);

    EXPECT_TRUE (tracker.processMidi (midi)); // held, then released within the block
    // Both note messages are removed; the controller and the aftertouch stay, still at samples 3
    // and 5.
    ASSERT_EQ (midi.getNumEvents(), 2);
    auto it = midi.begin();
    EXPECT_TRUE ((*it).getMessage().isController());
    EXPECT_EQ ((*it).samplePosition, 3);
    ++it;
    EXPECT_TRUE ((*it).getMessage().isAftertouch());
    EXPECT_EQ ((*it).samplePosition, 5);

    juce::MidiBuffer onlyControllers;
    onlyControllers.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
    // A block with no note messages, or with no events at all, reports no change and leaves its
    // events in place.
    EXPECT_FALSE (tracker.processMidi (onlyControllers));
    EXPECT_EQ (onlyControllers.getNumEvents(), 1);

    juce::MidiBuffer empty;
    EXPECT_FALSE (tracker.processMidi (empty));
}

TEST (HeldNotesTracker, NotesOnAnyChannelFormASortedSet)
{
    HeldNotesTracker tracker;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (5, 67, (juce::uint8) 90), 0);
    midi.addEvent (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 80), 1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 70), 2);
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 85), 3); // again: no duplicate

    EXPECT_TRUE (tracker.processMidi (midi));
    EXPECT_EQ (tracker.heldNotes(), (Notes { 60, 64, 67 }));
    // physicalNotes keeps press order and lists 60 once. The repeated note-on on another channel
    // replaces its stored velocity with 85.
    EXPECT_EQ (tracker.physicalNotes(), (Notes { 67, 60, 64 }));
    EXPECT_EQ (tracker.storedVelocity (60), 85);
}

TEST (HeldNotesTracker, VelocityZeroIsANoteOffAndUnheldOffsChangeNothing)
{
    HeldNotesTracker tracker;
    feed (tracker, { on (60), on (64) });

    // A note-on with velocity 0 counts as a release and reports a change; releasing 72, which was
    // never held, reports none.
    EXPECT_TRUE (feed (tracker, { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0) }));
    EXPECT_EQ (tracker.heldNotes(), (Notes { 60 }));

    EXPECT_FALSE (feed (tracker, { off (72) }));
    EXPECT_EQ (tracker.heldNotes(), (Notes { 60 }));
}

// The latch state machine, one scenario per row: the keys pressed and released,
// and the chord that stays held after each step.
TEST (HeldNotesTracker, LatchStateMachine)
{
    struct Step
    {
        std::vector<juce::MidiMessage> messages;
        Notes held;
        // Expected isLatchReleased after the step: true once every key is up while the latched
        // chord still sounds.
        bool released;
    };

    const std::vector<Step> steps {
        { { on (60), on (64), on (67) }, { 60, 64, 67 }, false },
        { { off (60), off (64) }, { 60, 64, 67 }, false },
        { { off (67) }, { 60, 64, 67 }, true }, // all up: the chord keeps sounding
        { { on (62) }, { 62 }, false }, // the next key starts a new chord
        { { on (65) }, { 62, 65 }, false }, // while D is down, F joins
        { { off (62), off (65) }, { 62, 65 }, true },
        { { on (62) }, { 62 }, false }, // the same note restarts the chord too
    };

    HeldNotesTracker tracker;
    tracker.setLatchEnabled (true);

    for (size_t i = 0; i < steps.size(); ++i)
    {
        juce::MidiBuffer midi;
        for (const auto& m : steps[i].messages)
            midi.addEvent (m, 0);
        tracker.processMidi (midi);

        EXPECT_EQ (tracker.heldNotes(), steps[i].held) << "step " << i;
        EXPECT_EQ (tracker.isLatchReleased(), steps[i].released) << "step " << i;
    }
}

TEST (HeldNotesTracker, SwitchingLatchOffKeepsOnlyPhysicalKeys)
{
    HeldNotesTracker tracker;
    tracker.setLatchEnabled (true);
    feed (tracker, { on (60), on (64), on (67) });
    // Only 64 is still physically down, while latch holds all three notes.
    feed (tracker, { off (60), off (67) });

    const auto before = tracker.snapshotGeneration();
    // Turning latch off drops every note no longer pressed, clears the released state and
    // publishes a new snapshot.
    tracker.setLatchEnabled (false);
    EXPECT_EQ (tracker.heldNotes(), (Notes { 64 }));
    EXPECT_FALSE (tracker.isLatchReleased());
    EXPECT_EQ (tracker.copySnapshot().notes, (Notes { 64 }));
    EXPECT_GT (tracker.snapshotGeneration(), before);

    // Switching on keeps the chord as it is and publishes nothing.
    const auto generation = tracker.snapshotGeneration();
    tracker.setLatchEnabled (true);
    tracker.setLatchEnabled (true);
    EXPECT_EQ (tracker.snapshotGeneration(), generation);
    EXPECT_EQ (tracker.heldNotes(), (Notes { 64 }));
}

TEST (HeldNotesTracker, SnapshotCarriesTheLowestThirtyTwoNotes)
{
    HeldNotesTracker tracker;
    juce::MidiBuffer midi;
    // Notes 100 down to 61 with velocities 10 to 49, so note n has velocity 10 + (100 - n). All 40
    // are held, but the snapshot carries only the 32 lowest, 61 to 92.
    for (int i = 0; i < 40; ++i)
        midi.addEvent (on (100 - i, 10 + i), i);
    tracker.processMidi (midi);

    EXPECT_EQ (tracker.heldNotes().size(), 40u);
    const auto snapshot = tracker.copySnapshot();
    ASSERT_EQ (snapshot.notes.size(), 32u);
    ASSERT_EQ (snapshot.velocities.size(), 32u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (snapshot.notes[(size_t) i], 61 + i);
        EXPECT_EQ (snapshot.velocities[(size_t) i], 10 + (100 - (61 + i)));
    }
}

TEST (HeldNotesTracker, ClearEmptiesTheSnapshotButKeepsVelocities)
{
    HeldNotesTracker tracker;
    tracker.setLatchEnabled (true);
    feed (tracker, { on (60, 77) });
    feed (tracker, { off (60) });
    const auto generation = tracker.snapshotGeneration();

    // clear empties the held, physical and latch state and publishes exactly once, but the
    // velocity stored for 60 survives.
    tracker.clear();
    EXPECT_TRUE (tracker.heldNotes().empty());
    EXPECT_TRUE (tracker.physicalNotes().empty());
    EXPECT_FALSE (tracker.isLatchReleased());
    EXPECT_TRUE (tracker.copySnapshot().notes.empty());
    EXPECT_EQ (tracker.snapshotGeneration(), generation + 1);
    EXPECT_EQ (tracker.storedVelocity (60), 77);
}

TEST (HeldNotesTracker, AverageVelocity)
{
    struct Case
    {
        std::vector<std::pair<int, int>> keys;
        int expected;
    };
    // An empty chord averages to 100. Otherwise the mean is truncated, e.g. (100 + 51) / 2 = 75.5
    // gives 75.
    const Case cases[] {
        { {}, 100 },
        { { { 60, 100 }, { 64, 51 } }, 75 }, // rounded down
        { { { 60, 1 } }, 1 },
        { { { 60, 127 }, { 61, 127 } }, 127 },
        { { { 60, 40 }, { 80, 80 } }, 60 },
    };

    for (const auto& c : cases)
    {
        HeldNotesTracker tracker;
        juce::MidiBuffer midi;
        for (const auto& [note, velocity] : c.keys)
            midi.addEvent (on (note, velocity), 0);
        tracker.processMidi (midi);
        EXPECT_EQ (tracker.averageHeldVelocity(), c.expected);
    }
}

TEST (HeldNotesTracker, EveryChangePublishesAndBumpsTheGeneration)
{
    HeldNotesTracker tracker;
    auto generation = tracker.snapshotGeneration();

    feed (tracker, { on (60, 90), on (67, 70) });
    auto snapshot = tracker.copySnapshot();
    EXPECT_EQ (snapshot.notes, (Notes { 60, 67 }));
    EXPECT_EQ (snapshot.velocities, (std::vector<uint8_t> { 90, 70 }));
    EXPECT_EQ (tracker.snapshotGeneration(), generation + 1);
    EXPECT_EQ (snapshot.generation, generation + 1);

    generation = tracker.snapshotGeneration();
    // A controller-only block changes no notes, so nothing is published and the generation stays
    // where it was.
    feed (tracker, { juce::MidiMessage::controllerEvent (1, 1, 1) });
    EXPECT_EQ (tracker.snapshotGeneration(), generation);
}
} // namespace
