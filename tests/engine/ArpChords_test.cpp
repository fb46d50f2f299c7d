/*
 * Table-driven tests check how ArpeggiatorProcessor::buildScaleAwareChord stacks scale degrees
 * over a note, voices them, adds bass notes and clamps the result to 0..127. They also check
 * applyVoicingAndBass on note lists given directly. Each ChordCase row makes one call with a fresh
 * ArpChordNotes memory. Only the auto-voicing tests carry state: they seed the memory with a
 * previous chord, then compare both the returned notes and what the memory holds afterwards.
 * Expected vectors are ascending, with notes that meet merged.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
// C and D are pitch classes passed as the key root. Off (-1) means no key, and the placement rows
// show that a missing key builds like major: 61 gives 61, 65, 68 either way.
constexpr int C = 0, D = 2, Off = -1;
// Scale indices as buildScaleAwareChord takes them. The clamping rows show that 40 builds like
// Blues (60, 65, 67, 72) and -3 like Major, so out-of-range indices land on the nearest end.
constexpr int Major = 0, Minor = 1, HarmMinor = 7, WholeTone = 10, PentaMajor = 11, Blues = 13;

// One row of the chord table: the struck note, chord type, voicing, bass mode, key root and scale
// index go straight into buildScaleAwareChord, and expected is its exact return.
struct ChordCase
{
    const char* name;
    int note, chordType, voicing, bass, root, scale;
    Notes expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row prints its name instead
// of a byte dump of the struct.
void PrintTo (const ChordCase& c, std::ostream* os) { *os << c.name; }

Notes buildChord (const ChordCase& c)
{
    // A fresh memory per call means no row can influence another, even though the same fixture
    // runs every instantiated suite.
    ArpChordNotes memory;
    return AP::buildScaleAwareChord (c.note, c.chordType, c.voicing, c.bass, c.root, c.scale, memory);
}

// TEST_P needs a fixture type, and this empty one only carries the ChordCase parameter.
class ArpChordTable : public testing::TestWithParam<ChordCase>
{};

TEST_P (ArpChordTable, BuildsTheChord)
{
    // EXPECT_EQ on vectors compares order and length too, so a duplicate that failed to merge, or
    // an unsorted result, fails the row.
    EXPECT_EQ (buildChord (GetParam()), GetParam().expected);
}

// Chord types: diatonic thirds, fifths and sevenths; fixed suspended intervals.
INSTANTIATE_TEST_SUITE_P (ChordTypes, ArpChordTable, testing::Values (ChordCase { "C triad", 60, AP::chordTriad, AP::voicingClose, AP::bassNone, C, Major, { 60, 64, 67 } }, ChordCase { "D minor 7th", 62, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, Major, { 62, 65, 69, 72 } }, ChordCase { "B 11th", 71, AP::chordEleventh, AP::voicingClose, AP::bassNone, C, Major, { 71, 74, 77, 81, 84, 88 } }, ChordCase { "B power is a diminished fifth", 71, AP::chordPower, AP::voicingClose, AP::bassNone, C, Major, { 71, 77 } }, ChordCase { "C 9th", 60, AP::chordNinth, AP::voicingClose, AP::bassNone, C, Major, { 60, 64, 67, 71, 74 } }, ChordCase { "E 9th has a diatonic flat ninth", 64, AP::chordNinth, AP::voicingClose, AP::bassNone, C, Major, { 64, 67, 71, 74, 77 } }, ChordCase { "root only", 60, AP::chordRoot, AP::voicingClose, AP::bassNone, C, Major, { 60 } }, ChordCase { "octave", 60, AP::chordOctave, AP::voicingClose, AP::bassNone, C, Major, { 60, 72 } }, ChordCase { "D sus4", 62, AP::chordSus4, AP::voicingClose, AP::bassNone, C, Major, { 62, 67, 69 } }, ChordCase { "D sus2", 62, AP::chordSus2, AP::voicingClose, AP::bassNone, C, Major, { 62, 64, 69 } }, ChordCase { "B sus4 keeps the key's fifth", 71, AP::chordSus4, AP::voicingClose, AP::bassNone, C, Major, { 71, 76, 77 } }, ChordCase { "off", 60, AP::chordOff, AP::voicingClose, AP::bassNone, C, Major, {} }, ChordCase { "unknown chord type", 60, 10, AP::voicingClose, AP::bassNone, C, Major, {} }, ChordCase { "negative chord type", 60, -1, AP::voicingClose, AP::bassNone, C, Major, {} }));

// Placing the note: in the key, outside it, without a key, and in short scales.
INSTANTIATE_TEST_SUITE_P (Placement, ArpChordTable, testing::Values (ChordCase { "outside the key roots its own chord", 61, AP::chordTriad, AP::voicingClose, AP::bassNone, C, Major, { 61, 65, 68 } }, ChordCase { "outside D minor", 71, AP::chordTriad, AP::voicingClose, AP::bassNone, D, Minor, { 71, 74, 78 } }, ChordCase { "no key is major", 61, AP::chordTriad, AP::voicingClose, AP::bassNone, Off, Minor, { 61, 65, 68 } }, ChordCase { "harmonic minor third degree", 63, AP::chordTriad, AP::voicingClose, AP::bassNone, C, HarmMinor, { 63, 67, 71 } }, ChordCase { "penta triad repeats the octave", 67, AP::chordTriad, AP::voicingClose, AP::bassNone, C, PentaMajor, { 67, 72 } }, ChordCase { "penta 7th", 62, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, PentaMajor, { 62, 67, 72 } }, ChordCase { "whole tone wraps after seven columns", 70, AP::chordTriad, AP::voicingClose, AP::bassNone, C, WholeTone, { 70, 72, 76 } }, ChordCase { "blues 7th", 60, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, Blues, { 60, 65, 67, 72 } }, ChordCase { "scale index clamped high", 60, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, 40, { 60, 65, 67, 72 } }, ChordCase { "scale index clamped low", 60, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, -3, { 60, 64, 67, 71 } }));

// From the close C triad 60, 64, 67: open raises the second tone an octave (76), drop 2 lowers the
// second-highest (64 to 52), drop 3 lowers the third-highest (60 to 48), and wide adds 12, 24, 36
// semitones by position (60, 76, 91). Chords of two tones are left as they are.
INSTANTIATE_TEST_SUITE_P (Voicings, ArpChordTable, testing::Values (ChordCase { "triad open", 60, AP::chordTriad, AP::voicingOpen, AP::bassNone, C, Major, { 60, 67, 76 } }, ChordCase { "triad drop 1", 60, AP::chordTriad, AP::voicingDrop1, AP::bassNone, C, Major, { 55, 60, 64 } }, ChordCase { "triad drop 2", 60, AP::chordTriad, AP::voicingDrop2, AP::bassNone, C, Major, { 52, 60, 67 } }, ChordCase { "triad drop 3", 60, AP::chordTriad, AP::voicingDrop3, AP::bassNone, C, Major, { 48, 64, 67 } }, ChordCase { "triad wide", 60, AP::chordTriad, AP::voicingWide, AP::bassNone, C, Major, { 60, 76, 91 } }, ChordCase { "7th open raises only the second tone", 60, AP::chordSeventh, AP::voicingOpen, AP::bassNone, C, Major, { 60, 67, 71, 76 } }, ChordCase { "7th drop 2", 60, AP::chordSeventh, AP::voicingDrop2, AP::bassNone, C, Major, { 55, 60, 64, 71 } }, ChordCase { "7th drop 3", 60, AP::chordSeventh, AP::voicingDrop3, AP::bassNone, C, Major, { 52, 60, 67, 71 } }, ChordCase { "7th wide", 60, AP::chordSeventh, AP::voicingWide, AP::bassNone, C, Major, { 60, 76, 91, 107 } }, ChordCase { "9th open raises the second and fourth", 60, AP::chordNinth, AP::voicingOpen, AP::bassNone, C, Major, { 60, 67, 74, 76, 83 } }, ChordCase { "11th open never raises the last", 60, AP::chordEleventh, AP::voicingOpen, AP::bassNone, C, Major, { 60, 67, 74, 76, 77, 83 } }, ChordCase { "two tones are not voiced", 60, AP::chordPower, AP::voicingDrop1, AP::bassNone, C, Major, { 60, 67 } }, ChordCase { "octave is not widened", 60, AP::chordOctave, AP::voicingWide, AP::bassNone, C, Major, { 60, 72 } }, ChordCase { "unknown voicing is close", 60, AP::chordTriad, 9, AP::bassNone, C, Major, { 60, 64, 67 } },
                                                                    // The repeated octave of a pentatonic triad counts as a tone of its own.
                                                                    ChordCase { "penta open splits the repeat", 67, AP::chordTriad, AP::voicingOpen, AP::bassNone, C, PentaMajor, { 67, 72, 84 } }, ChordCase { "penta drop 1", 67, AP::chordTriad, AP::voicingDrop1, AP::bassNone, C, PentaMajor, { 60, 67, 72 } }, ChordCase { "penta wide", 67, AP::chordTriad, AP::voicingWide, AP::bassNone, C, PentaMajor, { 67, 84, 96 } }));

// Bass notes come from the chord root before voicing. Add gives root minus 12 and two also gives
// root minus 24. Fifth below uses the key's fifth, so the B triad's fifth below is F (65). Pedal
// takes the key root below the chord (48 in C, 50 in D minor), the note's own octave below when it
// is outside the key, and nothing without a key.
INSTANTIATE_TEST_SUITE_P (Bass, ArpChordTable, testing::Values (ChordCase { "add bass", 60, AP::chordTriad, AP::voicingClose, AP::bassAdd, C, Major, { 48, 60, 64, 67 } }, ChordCase { "two bass", 60, AP::chordTriad, AP::voicingClose, AP::bassTwo, C, Major, { 36, 48, 60, 64, 67 } }, ChordCase { "fifth below", 60, AP::chordTriad, AP::voicingClose, AP::bassFifthBelow, C, Major, { 55, 60, 64, 67 } }, ChordCase { "root and fifth", 60, AP::chordTriad, AP::voicingClose, AP::bassRootFifth, C, Major, { 48, 55, 60, 64, 67 } }, ChordCase { "pedal on the second degree", 62, AP::chordTriad, AP::voicingClose, AP::bassPedal, C, Major, { 48, 62, 65, 69 } }, ChordCase { "pedal in D minor on F", 65, AP::chordTriad, AP::voicingClose, AP::bassPedal, D, Minor, { 50, 65, 69, 72 } }, ChordCase { "pedal outside the key", 61, AP::chordTriad, AP::voicingClose, AP::bassPedal, C, Major, { 49, 61, 65, 68 } }, ChordCase { "no pedal without a key", 62, AP::chordTriad, AP::voicingClose, AP::bassPedal, Off, Major, { 62, 66, 69 } }, ChordCase { "fifth below follows the key", 71, AP::chordTriad, AP::voicingClose, AP::bassFifthBelow, C, Major, { 65, 71, 74, 77 } },
                                                                // Bass hangs off the chord root, not the voiced tones.
                                                                ChordCase { "drop 1 with bass", 60, AP::chordTriad, AP::voicingDrop1, AP::bassAdd, C, Major, { 48, 55, 60, 64 } }, ChordCase { "drop 3 bass merges", 60, AP::chordTriad, AP::voicingDrop3, AP::bassAdd, C, Major, { 48, 64, 67 } }, ChordCase { "bass alone when chord is off", 60, AP::chordOff, AP::voicingClose, AP::bassTwo, C, Major, { 36, 48 } }, ChordCase { "pedal alone when chord is off", 64, AP::chordOff, AP::voicingClose, AP::bassPedal, C, Major, { 48 } }, ChordCase { "unknown bass adds nothing", 60, AP::chordTriad, AP::voicingClose, 6, C, Major, { 60, 64, 67 } }));

// Everything is clamped to 0..127 last, and notes that meet there merge.
INSTANTIATE_TEST_SUITE_P (Clamping, ArpChordTable, testing::Values (ChordCase { "7th near the top", 120, AP::chordSeventh, AP::voicingClose, AP::bassNone, C, Major, { 120, 124, 127 } }, ChordCase { "triad at the top", 127, AP::chordTriad, AP::voicingClose, AP::bassNone, C, Major, { 127 } }, ChordCase { "wide near the top (E minor)", 100, AP::chordTriad, AP::voicingWide, AP::bassNone, C, Major, { 100, 115, 127 } }, ChordCase { "two bass at the bottom", 5, AP::chordTriad, AP::voicingClose, AP::bassTwo, C, Major, { 0, 5, 9, 12 } }, ChordCase { "root and fifth at zero", 0, AP::chordTriad, AP::voicingClose, AP::bassRootFifth, C, Major, { 0, 4, 7 } }, ChordCase { "drop 3 at the bottom", 2, AP::chordTriad, AP::voicingDrop3, AP::bassNone, C, Major, { 0, 5, 9 } }));

//==============================================================================
struct AutoCase
{
    // Fields of one auto-voicing row: previous seeds the memory, expected is the returned chord,
    // and remembered is the memory afterwards.
    const char* name;
    Notes previous;
    int chordType, bass;
    Notes expected, remembered;
};

void PrintTo (const AutoCase& c, std::ostream* os) { *os << c.name; }

class ArpAutoVoicing : public testing::TestWithParam<AutoCase>
{};

// Every row strikes 60 as a C major chord with voicingAuto, so only the previous chord, chord type
// and bass mode differ.
TEST_P (ArpAutoVoicing, FollowsThePreviousChord)
{
    const auto& c = GetParam();
    ArpChordNotes memory { c.previous };

    // The rows show the chosen placement depends on the previous chord: {48, 52, 55} pulls the
    // triad down an octave, {70} gives the 64, 67, 72 inversion, and {0} or {127} stop at 24 or 84
    // as lowest and highest results.
    EXPECT_EQ (AP::buildScaleAwareChord (60, c.chordType, AP::voicingAuto, c.bass, C, Major, memory), c.expected);
    // The memory keeps the voiced tones before bass is added, so with bassAdd the remembered chord
    // lacks the 48. An empty chord leaves the previous memory untouched.
    EXPECT_EQ (memory.toVector(), c.remembered);
}

INSTANTIATE_TEST_SUITE_P (Cases, ArpAutoVoicing, testing::Values (AutoCase { "moves down to the previous chord", { 48, 52, 55 }, AP::chordTriad, AP::bassNone, { 48, 52, 55 }, { 48, 52, 55 } }, AutoCase { "ties go to the lower octave", { 70 }, AP::chordTriad, AP::bassNone, { 64, 67, 72 }, { 64, 67, 72 } }, AutoCase { "nothing to follow leaves the tones", {}, AP::chordTriad, AP::bassNone, { 60, 64, 67 }, { 60, 64, 67 } }, AutoCase { "lowest candidate is two octaves up", { 0 }, AP::chordTriad, AP::bassNone, { 24, 28, 31 }, { 24, 28, 31 } }, AutoCase { "highest candidate is seven octaves up", { 127 }, AP::chordTriad, AP::bassNone, { 84, 88, 91 }, { 84, 88, 91 } }, AutoCase { "bass is added after remembering", { 70 }, AP::chordTriad, AP::bassAdd, { 48, 64, 67, 72 }, { 64, 67, 72 } }, AutoCase { "two tones are remembered unvoiced", { 30 }, AP::chordPower, AP::bassNone, { 60, 67 }, { 60, 67 } }, AutoCase { "an empty chord keeps the memory", { 30 }, AP::chordOff, AP::bassAdd, { 48 }, { 30 } }));

// The clamp comes after the memory is written, so the triad on 127 is heard as the single note 127
// but remembered as 127, 131, 134.
TEST (ArpAutoVoicing, RemembersTheVoicedChordBeforeClamping)
{
    ArpChordNotes memory;
    EXPECT_EQ (AP::buildScaleAwareChord (127, AP::chordTriad, AP::voicingAuto, AP::bassNone, C, Major, memory),
               (Notes { 127 }));
    // The next call follows these out-of-range notes, which is why the G triad below lands as high
    // as 86, 91, 95.
    EXPECT_EQ (memory.toVector(), (Notes { 127, 131, 134 }));

    // The next chord follows those unclamped notes: G B D near 127..134 sit as high as allowed.
    EXPECT_EQ (AP::buildScaleAwareChord (67, AP::chordTriad, AP::voicingAuto, AP::bassNone, C, Major, memory),
               (Notes { 86, 91, 95 }));
}

//==============================================================================
TEST (ArpVoicingAndBass, OpenCountsPositionsInSortedOrder)
{
    ArpChordNotes memory;
    // The input is unsorted, yet open raises the second tone of the sorted order: 60, 64, 67
    // becomes 60, 67, 76, not a raise of the given 60.
    EXPECT_EQ (AP::applyVoicingAndBass (Notes { 67, 60, 64 }, AP::voicingOpen, AP::bassNone, memory), (Notes { 60, 67, 76 }));
}

TEST (ArpVoicingAndBass, BassGoesBelowTheLowestGivenNote)
{
    // No key is passed here, so each bass mode works from the lowest given note (60). Pedal then
    // gives 48, the same as add.
    const std::vector<std::pair<int, Notes>> cases {
        { AP::bassNone, { 60, 64, 67 } },
        { AP::bassAdd, { 48, 60, 64, 67 } },
        { AP::bassTwo, { 36, 48, 60, 64, 67 } },
        { AP::bassFifthBelow, { 55, 60, 64, 67 } },
        { AP::bassRootFifth, { 48, 55, 60, 64, 67 } },
        { AP::bassPedal, { 48, 60, 64, 67 } },
    };

    for (const auto& [bass, expected] : cases)
    {
        ArpChordNotes memory;
        // The input order 64, 67, 60 checks that the lowest note, not the first one, sets the
        // bass.
        EXPECT_EQ (AP::applyVoicingAndBass (Notes { 64, 67, 60 }, AP::voicingClose, bass, memory), expected) << bass;
    }

    // The lowest note as given, before voicing moves it.
    ArpChordNotes memory;
    // Drop 3 moves 60 down to 48, but the bass still hangs off the given 60. Both produce 48, and
    // they merge into one note.
    EXPECT_EQ (AP::applyVoicingAndBass (Notes { 60, 64, 67 }, AP::voicingDrop3, AP::bassAdd, memory), (Notes { 48, 64, 67 }));
}

TEST (ArpVoicingAndBass, AutoRemembersDuplicatesAndEmptyInputChangesNothing)
{
    ArpChordNotes memory;
    // The output merges the repeated 60, while the memory keeps all three tones including the
    // duplicate.
    EXPECT_EQ (AP::applyVoicingAndBass (Notes { 60, 64, 60 }, AP::voicingAuto, AP::bassNone, memory), (Notes { 60, 64 }));
    EXPECT_EQ (memory.toVector(), (Notes { 60, 60, 64 }));

    // An empty list returns nothing even with bassAdd and leaves the memory as it was.
    EXPECT_TRUE (AP::applyVoicingAndBass (Notes {}, AP::voicingAuto, AP::bassAdd, memory).empty());
    EXPECT_EQ (memory.toVector(), (Notes { 60, 60, 64 }));
}

TEST (ArpVoicingAndBass, UsesAtMostTheFirst128Notes)
{
    Notes notes;
    // Three descending runs of 0..127 make 384 notes. The first 128 are each pitch once, so the
    // checks below pass only if the later runs are ignored.
    for (int round = 0; round < 3; ++round)
        for (int note = 127; note >= 0; --note)
            notes.push_back (note);

    ArpChordNotes memory;
    // The bassTwo notes fall below pitch 0 and, once clamped, merge with the existing 0. The chord
    // therefore stays at 128 notes.
    const auto chord = AP::applyVoicingAndBass (notes, AP::voicingAuto, AP::bassTwo, memory);
    EXPECT_EQ (chord.size(), 128u);
    EXPECT_EQ (memory.size(), 128);
}
} // namespace
