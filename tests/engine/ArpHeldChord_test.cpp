/*
 * Tests how computeChordNotes turns held notes into a chord: the lowest note as root, octave
 * shifts, added bass, and clamping to 0..127. With input off, the held notes themselves are
 * voiced. The Auto fixture checks that computed chords voice-lead from the engine's remembered
 * voicing. It also checks that previewChordNotes and buildChordRowTriad give close voicings and
 * leave that memory alone. Further tests check that the fixed and vector overloads keep the same
 * memory, and that the output may be the same object as the input.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
// Off is the root value -1, passed below together with chordOff.
constexpr int C = 0, Off = -1;
constexpr int Major = 0;

// The defaults are no bass, octave 0 and input enabled.
ArpSequenceState state (int chordType, int voicing, int bass = AP::bassNone, int octave = 0, bool inputEnabled = true)
{
    ArpSequenceState s;
    s.chordType = chordType;
    s.voicing = voicing;
    s.bass = bass;
    s.octave = octave;
    s.inputEnabled = inputEnabled;
    return s;
}

TEST (ArpHeldChord, BuildsOnTheLowestHeldNoteAndShiftsByOctaves)
{
    AP engine;
    // The held notes are unordered, yet the chord is built on 60, the lowest of them.
    const Notes held { 67, 60, 64 };

    EXPECT_EQ (engine.computeChordNotes (held, state (AP::chordTriad, AP::voicingClose), C, Major), (Notes { 60, 64, 67 }));
    EXPECT_EQ (engine.computeChordNotes (held, state (AP::chordTriad, AP::voicingClose, AP::bassNone, 1), C, Major), (Notes { 72, 76, 79 }));
    // Octave -2 moves 60 64 67 to 36 40 43, and bassAdd puts 24 an octave below the shifted root.
    EXPECT_EQ (engine.computeChordNotes (held, state (AP::chordTriad, AP::voicingClose, AP::bassAdd, -2), C, Major), (Notes { 24, 36, 40, 43 }));
    // Shifted past the top, every note merges at 127.
    EXPECT_EQ (engine.computeChordNotes (Notes { 120 }, state (AP::chordTriad, AP::voicingClose, AP::bassNone, 2), C, Major), (Notes { 127 }));
    // Every note of a triad on 3 lies below 12, so one octave down sends all of them under 0,
    // where they merge.
    EXPECT_EQ (engine.computeChordNotes (Notes { 3 }, state (AP::chordTriad, AP::voicingClose, AP::bassNone, -1), C, Major), (Notes { 0 }));
}

TEST (ArpHeldChord, WithInputOffTheHeldNotesAreTheChord)
{
    AP engine;
    const Notes held { 67, 60, 64 };

    // Octave shift and bass do not apply to the held notes.
    EXPECT_EQ (engine.computeChordNotes (held, state (AP::chordTriad, AP::voicingOpen, AP::bassTwo, 2, false), C, Major), (Notes { 60, 67, 76 }));
    // Wide voicing lifts note i by i octaves: 64+12=76, 67+24=91, 72+36=108.
    EXPECT_EQ (engine.computeChordNotes (Notes { 72, 60, 64, 67 }, state (AP::chordOff, AP::voicingWide, AP::bassNone, 0, false), Off, Major),
               (Notes { 60, 76, 91, 108 }));
    EXPECT_EQ (engine.computeChordNotes (Notes { 61, 66 }, state (AP::chordTriad, AP::voicingDrop1, AP::bassNone, 0, false), C, Major),
               (Notes { 61, 66 }));
}

TEST (ArpHeldChord, NothingHeldGivesNothingAndLeavesTheMemory)
{
    AP engine;
    // This call sets the memory to 60 64 67, which the empty call below must keep.
    engine.computeChordNotes (Notes { 60 }, state (AP::chordTriad, AP::voicingAuto), C, Major);

    EXPECT_TRUE (engine.computeChordNotes (Notes {}, state (AP::chordTriad, AP::voicingAuto), C, Major).empty());
    EXPECT_EQ (engine.getLastVoicing().toVector(), (Notes { 60, 64, 67 }));
}

// "Auto" voice-leads from one computed chord to the next; the preview never joins in.
class ArpAutoMemory : public testing::Test
{
protected:
    // The fixture makes a fresh engine per test, so the memory starts empty and the first Auto
    // chord comes out close.
    AP engine;
    const ArpSequenceState autoTriad = state (AP::chordTriad, AP::voicingAuto);
};

TEST_F (ArpAutoMemory, ComputeLeadsEachChordFromThePreviousOne)
{
    EXPECT_TRUE (engine.getLastVoicing().empty());
    EXPECT_EQ (engine.computeChordNotes (Notes { 60 }, autoTriad, C, Major), (Notes { 60, 64, 67 }));
    // F major moves to the voicing nearest C E G.
    EXPECT_EQ (engine.computeChordNotes (Notes { 65 }, autoTriad, C, Major), (Notes { 60, 65, 69 }));
    EXPECT_EQ (engine.getLastVoicing().toVector(), (Notes { 60, 65, 69 }));
    // G major from there.
    EXPECT_EQ (engine.computeChordNotes (Notes { 67 }, autoTriad, C, Major), (Notes { 59, 62, 67 }));
}

TEST_F (ArpAutoMemory, PreviewActsAsCloseAndNeverTouchesTheMemory)
{
    engine.computeChordNotes (Notes { 60 }, autoTriad, C, Major);
    engine.computeChordNotes (Notes { 65 }, autoTriad, C, Major);
    const auto remembered = engine.getLastVoicing();

    // The preview gives the close voicing of G, not the led 59 62 67 that compute would give.
    EXPECT_EQ (engine.previewChordNotes (Notes { 67 }, autoTriad, C, Major), (Notes { 67, 71, 74 }));
    EXPECT_EQ (engine.previewChordNotes (Notes { 67, 71 }, state (AP::chordOff, AP::voicingAuto, AP::bassNone, 0, false), C, Major),
               (Notes { 67, 71 }));

    ArpChordNotes fixed;
    // The static overload is called on the class, so there is no engine memory for it to read.
    AP::previewChordNotes (Notes { 62 }, autoTriad, C, Major, fixed);
    EXPECT_EQ (fixed.toVector(), (Notes { 62, 65, 69 }));

    EXPECT_EQ (AP::buildChordRowTriad (Notes { 62 }, autoTriad, C, Major), (Notes { 62, 65, 69 }));
    EXPECT_EQ (engine.getLastVoicing(), remembered);

    // And the next computed chord still leads from the remembered one.
    EXPECT_EQ (engine.computeChordNotes (Notes { 67 }, autoTriad, C, Major), (Notes { 59, 62, 67 }));
}

TEST_F (ArpAutoMemory, FixedAndVectorOverloadsAgree)
{
    AP other;
    // The sequence includes an empty set and a two-note set, so the memory handling of both
    // overloads is compared at every step.
    const std::vector<Notes> sequence { { 60 }, { 65 }, { 67, 70 }, {}, { 57 }, { 62 } };

    for (const auto& held : sequence)
    {
        ArpChordNotes fixed;
        other.computeChordNotes (held, autoTriad, C, Major, fixed);
        EXPECT_EQ (fixed.toVector(), engine.computeChordNotes (held, autoTriad, C, Major));
        EXPECT_EQ (other.getLastVoicing(), engine.getLastVoicing());
    }
}

TEST (ArpHeldChord, ResultMayAliasTheHeldNotes)
{
    AP engine;
    ArpChordNotes notes { Notes { 64, 60, 67 } };
    // The same object is input and output, so all held notes must be read before any are written:
    // bassAdd puts 48 under 60.
    engine.computeChordNotes (notes, state (AP::chordTriad, AP::voicingClose, AP::bassAdd), C, Major, notes);
    EXPECT_EQ (notes.toVector(), (Notes { 48, 60, 64, 67 }));

    // Open voicing lifts the second note, 60, to 72, turning 48 60 64 67 into 48 64 67 72.
    AP::previewChordNotes (notes, state (AP::chordOff, AP::voicingOpen, AP::bassNone, 0, false), C, Major, notes);
    EXPECT_EQ (notes.toVector(), (Notes { 48, 64, 67, 72 }));
}
} // namespace
