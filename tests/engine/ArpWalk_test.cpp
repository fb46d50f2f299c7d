/*
 * Pins down the note order of ArpeggiatorProcessor::nextArpNote, the static step function that
 * takes a cursor, the chord, a mode, an octave count and a random source, advances the cursor and
 * returns the next note. Most cases drive it through walk, which starts from a given cursor and a
 * fixed-seed generator so every expected sequence is reproducible. Parameterized tables fix each
 * mode over Cmaj7 in one and two octaves. The remaining tests cover empty input, clamping, the
 * index output, cycle lengths back to a reset cursor, and cursors carried over from a larger
 * chord.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
const Notes cmaj7 { 60, 64, 67, 71 }; // C E G B

// Steps the arpeggiator count times from the given cursor. The cursor is taken by value, so the
// caller's cursor is unchanged. The fresh seed-42 generator in each call lets two random walks be
// compared note for note.
Notes walk (int mode, const Notes& chord, int octaves, int count, ArpStepCursor cursor = {})
{
    juce::Random random (42);
    Notes notes;

    for (int i = 0; i < count; ++i)
        notes.push_back (AP::nextArpNote (cursor, chord, mode, octaves, random));

    return notes;
}

// One row of an ordering table: a readable name, the mode and octave count, and the exact notes
// expected. The size of expected sets how many steps are walked.
struct OrderCase
{
    const char* name;
    int mode, octaves;
    Notes expected;
};

// Lets gtest print only the case name in test output instead of the raw bytes of the struct.
void PrintTo (const OrderCase& c, std::ostream* os) { *os << c.name; }

class ArpWalkOrder : public testing::TestWithParam<OrderCase>
{};

TEST_P (ArpWalkOrder, OverCmaj7)
{
    const auto& c = GetParam();
    EXPECT_EQ (walk (c.mode, cmaj7, c.octaves, (int) c.expected.size()), c.expected);
}

// One-octave orders. Up-down does not repeat the top or bottom at the turn: 71 is followed by 67,
// and 60 by 64. A reset cursor makes down-up start upward exactly like up-down. Pedal alternates
// the lowest note with each other note and strikes the lowest twice at the wrap (60, 71, 60, 60).
// Add one plays passes of one, two, three, then four notes. Modes 16 and -1 fall back to walking
// up.
INSTANTIATE_TEST_SUITE_P (OneOctave, ArpWalkOrder, testing::Values (OrderCase { "up", AP::modeUp, 1, { 60, 64, 67, 71, 60, 64, 67, 71 } }, OrderCase { "as played", AP::modeAsPlayed, 1, { 60, 64, 67, 71, 60, 64, 67, 71 } }, OrderCase { "down", AP::modeDown, 1, { 71, 67, 64, 60, 71, 67, 64, 60 } }, OrderCase { "up-down", AP::modeUpDown, 1, { 60, 64, 67, 71, 67, 64, 60, 64, 67, 71, 67 } }, OrderCase { "down-up from reset", AP::modeDownUp, 1, { 60, 64, 67, 71, 67, 64, 60, 64, 67, 71, 67 } }, OrderCase { "converge", AP::modeConverge, 1, { 60, 71, 64, 67, 60, 71, 64, 67 } }, OrderCase { "diverge", AP::modeDiverge, 1, { 67, 71, 64, 60, 67, 71, 64, 60 } }, OrderCase { "spiral", AP::modeSpiral, 1, { 67, 71, 64, 60, 67, 71, 64, 60 } }, OrderCase { "thirds", AP::modeThirds, 1, { 60, 67, 64, 71, 60, 67, 64, 71 } }, OrderCase { "skip", AP::modeSkip, 1, { 60, 71, 67, 64, 60, 71, 67, 64 } }, OrderCase { "pedal repeats the lowest at the wrap", AP::modePedal, 1, { 60, 64, 60, 67, 60, 71, 60, 60, 64, 60 } }, OrderCase { "thumb", AP::modeThumb, 1, { 60, 64, 60, 67, 60, 71, 60, 64, 60 } }, OrderCase { "add one", AP::modeAddOne, 1, { 60, 60, 64, 60, 64, 67, 60, 64, 67, 71, 60, 60, 64 } }, OrderCase { "double", AP::modeDouble, 1, { 60, 60, 64, 64, 67, 67, 71, 71, 60 } }, OrderCase { "stutter", AP::modeStutter, 1, { 60, 60, 60, 64, 64, 64, 67, 67, 67, 71, 71, 71, 60 } }, OrderCase { "unknown mode walks up", 16, 1, { 60, 64, 67, 71, 60 } }, OrderCase { "negative mode walks up", -1, 1, { 60, 64, 67, 71, 60 } }));

// The second octave is the chord shifted up 12 (72, 76, 79, 83), giving eight positions. Converge
// alternates inward from both ends (60, 83, 64, 79, ...). Thirds plays even positions, then odd
// ones. Skip steps by three modulo eight: positions 0, 3, 6, 1, 4, 7, 2, 5.
INSTANTIATE_TEST_SUITE_P (TwoOctaves, ArpWalkOrder, testing::Values (OrderCase { "up", AP::modeUp, 2, { 60, 64, 67, 71, 72, 76, 79, 83, 60 } }, OrderCase { "down", AP::modeDown, 2, { 83, 79, 76, 72, 71, 67, 64, 60, 83 } },
                                                                     // Turns at the top of the highest octave and the bottom of the lowest, once each.
                                                                     OrderCase { "up-down", AP::modeUpDown, 2, { 60, 64, 67, 71, 72, 76, 79, 83, 79, 76, 72, 71, 67, 64, 60, 64, 67 } }, OrderCase { "down-up", AP::modeDownUp, 2, { 60, 64, 67, 71, 72, 76, 79, 83, 79, 76, 72, 71, 67, 64, 60, 64, 67 } }, OrderCase { "converge", AP::modeConverge, 2, { 60, 83, 64, 79, 67, 76, 71, 72, 60 } }, OrderCase { "diverge", AP::modeDiverge, 2, { 72, 76, 71, 79, 67, 83, 64, 60, 72 } }, OrderCase { "thirds", AP::modeThirds, 2, { 60, 67, 72, 79, 64, 71, 76, 83, 60 } }, OrderCase { "skip", AP::modeSkip, 2, { 60, 71, 79, 64, 72, 83, 67, 76, 60 } }, OrderCase { "pedal", AP::modePedal, 2, { 60, 64, 60, 67, 60, 71, 60, 72, 60, 76, 60, 79, 60, 83, 60, 60, 64 } }, OrderCase { "thumb", AP::modeThumb, 2, { 60, 64, 60, 67, 60, 71, 60, 72, 60, 76, 60, 79, 60, 83, 60, 64 } }, OrderCase { "double", AP::modeDouble, 2, { 60, 60, 64, 64, 67, 67, 71, 71, 72, 72, 76, 76, 79, 79, 83, 83, 60 } }, OrderCase { "stutter", AP::modeStutter, 2, { 60, 60, 60, 64, 64, 64, 67, 67, 67, 71, 71, 71, 72, 72, 72, 76 } }));

// Skip over a walk whose length is a multiple of three, where stepping by three would
// only visit a third of it.
TEST (ArpWalk, SkipOverSixPositions)
{
    // Three notes over two octaves give six positions. The expected order 60, 72, 64, 76, 67, 79
    // visits all six (positions 0, 3, 1, 4, 2, 5). Over one octave's three positions, skip simply
    // plays them in order.
    EXPECT_EQ (walk (AP::modeSkip, Notes { 60, 64, 67 }, 2, 7), (Notes { 60, 72, 64, 76, 67, 79, 60 }));
    EXPECT_EQ (walk (AP::modeSkip, Notes { 60, 64, 67 }, 1, 4), (Notes { 60, 64, 67, 60 }));
}

TEST (ArpWalk, AddOneOverTwoOctavesGrowsToTheTop)
{
    // Add one over eight positions plays passes of length 1 to 8. The first seven passes take 1 +
    // 2 + ... + 7 = 28 notes, so the full pass fills indexes 28 to 35, and index 36 starts over at
    // the lowest note.
    const auto notes = walk (AP::modeAddOne, cmaj7, 2, 37);
    const Notes lastPass { 60, 64, 67, 71, 72, 76, 79, 83 };

    EXPECT_TRUE (std::equal (lastPass.begin(), lastPass.end(), notes.begin() + 28));
    EXPECT_EQ (notes[36], 60);
}

TEST (ArpWalk, DownUpInheritingADescendingCursorStartsDown)
{
    ArpStepCursor cursor;
    // A cursor already moving down, as another mode may leave it, makes down-up begin at the top
    // (71) and bounce at 60, unlike a reset cursor, which starts upward.
    cursor.ascending = false;
    EXPECT_EQ (walk (AP::modeDownUp, cmaj7, 1, 9, cursor), (Notes { 71, 67, 64, 60, 64, 67, 71, 67, 64 }));
}

TEST (ArpWalk, EmptyChordOrNoOctavesLeavesEverythingAlone)
{
    juce::Random random (1);
    // A cursor away from its reset values, so that any field written by a call with nothing to
    // play would show up in the comparison with before.
    ArpStepCursor cursor { 1, 0, 2, 1, false };
    const auto before = cursor;

    for (int mode = 0; mode < AP::kNumArpModes; ++mode)
    {
        int index = 99;
        // For an empty chord, or for zero or negative octaves, every mode must return -1, leave
        // the index output untouched (99 stays 99) and leave the cursor equal to before.
        EXPECT_EQ (AP::nextArpNote (cursor, Notes {}, mode, 2, random, &index), -1);
        EXPECT_EQ (AP::nextArpNote (cursor, cmaj7, mode, 0, random, &index), -1);
        EXPECT_EQ (AP::nextArpNote (cursor, cmaj7, mode, -3, random, &index), -1);
        EXPECT_EQ (index, 99);
        EXPECT_EQ (cursor, before);
    }
}

TEST (ArpWalk, SingleNoteOneOctaveIsThatNoteInEveryMode)
{
    for (int mode = 0; mode < AP::kNumArpModes; ++mode)
    {
        // A single note over one octave has only one position, so every mode, including random and
        // the repeating ones, can only yield that note.
        EXPECT_EQ (walk (mode, Notes { 62 }, 1, 10), Notes (10, 62)) << "mode " << mode;
    }
}

TEST (ArpWalk, NotesAboveTheTopClampTo127)
{
    // The second octave would be 132 and 136, above the MIDI range, so both come out as 127
    // instead of being dropped or wrapped.
    EXPECT_EQ (walk (AP::modeUp, Notes { 120, 124 }, 2, 4), (Notes { 120, 124, 127, 127 }));
}

TEST (ArpWalk, IndexOutputIsThePositionInTheChord)
{
    juce::Random random (42);
    // Records the index output for eight steps over two octaves. The index is the note's place in
    // the chord, not in the walk, so position 4 (72, the octave-up 60) reports 0.
    const auto indexes = [&] (int mode) {
        ArpStepCursor cursor;
        Notes result;
        for (int i = 0; i < 8; ++i)
        {
            int index = -1;
            AP::nextArpNote (cursor, cmaj7, mode, 2, random, &index);
            result.push_back (index);
        }
        return result;
    };

    EXPECT_EQ (indexes (AP::modeUp), (Notes { 0, 1, 2, 3, 0, 1, 2, 3 }));
    EXPECT_EQ (indexes (AP::modeDown), (Notes { 3, 2, 1, 0, 3, 2, 1, 0 }));
    // Converge plays 60, 83, 64, 79, 67, 76, 71, 72, whose places in the chord are 0, 3, 1, 2, 2,
    // 1, 3, 0.
    EXPECT_EQ (indexes (AP::modeConverge), (Notes { 0, 3, 1, 2, 2, 1, 3, 0 }));
}

TEST (ArpWalk, RandomIsReproducibleFromTheSeedAndCoversTheWalk)
{
    // Same seed, same 200 notes. The loops below also require each of the eight two-octave
    // positions to appear at least once and nothing outside them to appear.
    const auto first = walk (AP::modeRandom, cmaj7, 2, 200);
    EXPECT_EQ (walk (AP::modeRandom, cmaj7, 2, 200), first);

    const Notes positions { 60, 64, 67, 71, 72, 76, 79, 83 };
    for (const auto note : positions)
    {
        EXPECT_NE (std::find (first.begin(), first.end(), note), first.end()) << note;
    }
    for (const auto note : first)
    {
        EXPECT_NE (std::find (positions.begin(), positions.end(), note), positions.end()) << note;
    }

    ArpStepCursor cursor;
    juce::Random random (7);
    // One random step must leave a reset cursor still reset, which the cycle table below records
    // as a period of 1.
    AP::nextArpNote (cursor, cmaj7, AP::modeRandom, 2, random);
    EXPECT_TRUE (cursor.isReset());
}

TEST (ArpWalk, AsPlayedAndSpiralMatchUpAndDivergeForEveryShape)
{
    // Chords of 1 to 12 notes, three semitones apart, over 1 to 6 octaves, walked for three whole
    // walks plus two steps. The paired modes must give identical sequences: as played with up,
    // spiral with diverge, and down-up from a reset cursor with up-down.
    for (int size = 1; size <= 12; ++size)
    {
        Notes chord;
        for (int i = 0; i < size; ++i)
            chord.push_back (40 + 3 * i);

        for (int octaves = 1; octaves <= 6; ++octaves)
        {
            const auto steps = 3 * size * octaves + 2;
            EXPECT_EQ (walk (AP::modeAsPlayed, chord, octaves, steps), walk (AP::modeUp, chord, octaves, steps));
            EXPECT_EQ (walk (AP::modeSpiral, chord, octaves, steps), walk (AP::modeDiverge, chord, octaves, steps));
            EXPECT_EQ (walk (AP::modeDownUp, chord, octaves, steps), walk (AP::modeUpDown, chord, octaves, steps));
        }
    }
}

// How many steps until a reset cursor is back at its reset values; the loop-length
// probe of the renderer depends on these. 0 = never within the steps tried.
int cyclePeriod (int mode, int size, int octaves)
{
    // All notes are 60, so only the cursor's movement matters, not pitch. The result is the first
    // step, up to 500, after which the cursor reads as reset.
    const Notes chord (size_t (size), 60);
    juce::Random random (1);
    ArpStepCursor cursor;

    for (int step = 1; step <= 500; ++step)
    {
        AP::nextArpNote (cursor, chord, mode, octaves, random);
        if (cursor.isReset())
            return step;
    }

    return 0;
}

TEST (ArpWalk, ResetCursorReturnsAfterOneCycleOfItsMode)
{
    for (int size = 1; size <= 5; ++size)
        for (int octaves = 1; octaves <= 4; ++octaves)
        {
            // b is the number of walk positions. For example, 3 notes over 2 octaves give b = 6:
            // up returns after 6 steps, pedal after 11, thumb after 10, add one after 21, double
            // after 12 and stutter after 18.
            const auto b = size * octaves;
            SCOPED_TRACE (testing::Message() << size << " notes, " << octaves << " octaves");

            for (const auto mode : { AP::modeUp, AP::modeDown, AP::modeAsPlayed, AP::modeConverge, AP::modeDiverge,
                                     AP::modeSpiral, AP::modeThirds, AP::modeSkip })
                EXPECT_EQ (cyclePeriod (mode, size, octaves), b) << mode;

            EXPECT_EQ (cyclePeriod (AP::modePedal, size, octaves), 2 * b - 1);
            // With a single position, 2b - 2 would be 0, so thumb's expected period is held at 1
            // or more.
            EXPECT_EQ (cyclePeriod (AP::modeThumb, size, octaves), std::max (2 * b - 2, 1));
            EXPECT_EQ (cyclePeriod (AP::modeAddOne, size, octaves), b * (b + 1) / 2);
            EXPECT_EQ (cyclePeriod (AP::modeDouble, size, octaves), 2 * b);
            EXPECT_EQ (cyclePeriod (AP::modeStutter, size, octaves), 3 * b);
            EXPECT_EQ (cyclePeriod (AP::modeRandom, size, octaves), 1);
            // Bouncing modes come back up only after leaving the bottom note.
            EXPECT_EQ (cyclePeriod (AP::modeUpDown, size, octaves), b == 1 ? 2 : 0);
            EXPECT_EQ (cyclePeriod (AP::modeDownUp, size, octaves), b == 1 ? 2 : 0);
        }
}

//==============================================================================
// The renderer keeps the cursor when the chord changes size.
TEST (ArpWalk, ACursorFromALargerChordPlaysHigherThenWrapsIn)
{
    ArpStepCursor cursor;
    // A noteIndex of 3 lies past a three-note chord. The first step yields 72, twelve above the
    // lowest note, and the walk then wraps to 60 and 64.
    cursor.noteIndex = 3;
    EXPECT_EQ (walk (AP::modeUp, Notes { 60, 64, 67 }, 1, 3, cursor), (Notes { 72, 60, 64 }));
}

TEST (ArpWalk, PatternCountersKeptFromALargerChordWrapModuloTheNewWalk)
{
    ArpStepCursor cursor;
    cursor.counter = 6;
    // Positions 6 mod 3 = 0, then 7 mod 3 = 1: lowest, highest ...
    EXPECT_EQ (walk (AP::modeConverge, Notes { 60, 64, 67 }, 1, 3, cursor), (Notes { 60, 67, 64 }));
}

TEST (ArpWalk, RepeatCountersKeptFromALargerChordStartOverInsteadOfRunningAway)
{
    // In each repeat mode a counter of 50, far beyond anything a two-note chord reaches, must drop
    // to 0 on the first step, and the next step must play the lowest note.
    for (const auto mode : { AP::modeDouble, AP::modeStutter, AP::modePedal, AP::modeThumb })
    {
        ArpStepCursor cursor;
        cursor.counter = 50;
        juce::Random random (1);

        AP::nextArpNote (cursor, Notes { 60, 64 }, mode, 1, random);
        EXPECT_EQ (cursor.counter, 0) << mode;
        EXPECT_EQ (AP::nextArpNote (cursor, Notes { 60, 64 }, mode, 1, random), 60) << mode;
    }

    ArpStepCursor cursor;
    // An add-one pass of length 9, with its counter at the end, carried over to a two-note chord.
    // The first step yields 112, then the passes restart with 60, then 60, 64.
    cursor.passLength = 9;
    cursor.counter = 9;
    EXPECT_EQ (walk (AP::modeAddOne, Notes { 60, 64 }, 1, 4, cursor), (Notes { 112, 60, 60, 64 }));
}
} // namespace
