/*
 * Checks the static chord-row builder, which turns held notes, a key root, a scale and a sequence
 * state into the notes a chord row plays. Each RowCase sets the row type, octave shift and input
 * flag on a fresh state. It passes two held notes, held and a fourth above, and the expectations
 * are built on held. The suites cover every shape, placement in and out of a key, and clamping to
 * the MIDI range 0 to 127.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
// Pitch classes for the root argument; Off passes -1, which the cases use for playing with no key.
constexpr int C = 0, D = 2, B = 11, Off = -1;
constexpr int Major = 0, Minor = 1, PentaMajor = 11;

struct RowCase
{
    const char* name;
    int held, root, scale, rowType;
    Notes expected;
    int octave = 0;
    bool inputEnabled = true;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo (const RowCase& c, std::ostream* os) { *os << c.name; }

class ArpChordRow : public testing::TestWithParam<RowCase>
{};

TEST_P (ArpChordRow, PlaysTheShape)
{
    const auto& c = GetParam();
    ArpSequenceState state;
    state.chordRowType = c.rowType;
    state.octave = c.octave;
    state.inputEnabled = c.inputEnabled;

    // In the shape cases, B diminished in C major is 71 74 77. Open lifts the third an octave to
    // 86, the bass adds 59 an octave below, and type 9 or -1 falls back to the plain triad.
    EXPECT_EQ (AP::buildChordRowTriad (Notes { c.held, c.held + 5 }, state, c.root, c.scale), c.expected);
}

// Every shape on the B diminished triad of C major.
INSTANTIATE_TEST_SUITE_P (Shapes, ArpChordRow, testing::Values (RowCase { "match chord type", 71, C, Major, AP::chordRowMatchChordType, { 71, 74, 77 } }, RowCase { "octave", 71, C, Major, AP::chordRowOctave, { 71, 83 } }, RowCase { "power", 71, C, Major, AP::chordRowPower, { 71, 77 } }, RowCase { "triad", 71, C, Major, AP::chordRowTriad, { 71, 74, 77 } }, RowCase { "triad and bass", 71, C, Major, AP::chordRowTriadBass, { 59, 71, 74, 77 } }, RowCase { "open", 71, C, Major, AP::chordRowOpen, { 71, 77, 86 } }, RowCase { "open and bass", 71, C, Major, AP::chordRowOpenBass, { 59, 71, 77, 86 } }, RowCase { "first inversion", 71, C, Major, AP::chordRowFirstInversion, { 74, 77, 83 } }, RowCase { "second inversion", 71, C, Major, AP::chordRowSecondInversion, { 77, 83, 86 } }, RowCase { "unknown type", 71, C, Major, 9, { 71, 74, 77 } }, RowCase { "negative type", 71, C, Major, -1, { 71, 74, 77 } }));

// 61 is not in C major and snaps down to C, giving 60 64 67. With no key, the same note builds a
// major triad, 61 65 68. The octave shift adds 12 only while input is enabled.
INSTANTIATE_TEST_SUITE_P (Placement, ArpChordRow, testing::Values (RowCase { "outside the key snaps to the first degree", 61, C, Major, AP::chordRowTriad, { 60, 64, 67 } }, RowCase { "below middle C", 50, C, Major, AP::chordRowTriad, { 50, 53, 57 } }, RowCase { "outside the key below middle C", 49, C, Major, AP::chordRowTriad, { 48, 52, 55 } }, RowCase { "D minor key, note outside", 71, D, Minor, AP::chordRowTriad, { 62, 65, 69 } }, RowCase { "no key is a major triad", 61, Off, Major, AP::chordRowTriad, { 61, 65, 68 } }, RowCase { "no key, second inversion", 61, Off, Major, AP::chordRowSecondInversion, { 68, 73, 77 } },
                                                                   // The fifth is raised above the already raised third.
                                                                   RowCase { "penta fifth above its third", 67, C, PentaMajor, AP::chordRowTriad, { 67, 72, 84 } }, RowCase { "octave shift", 60, C, Major, AP::chordRowTriad, { 72, 76, 79 }, 1 }, RowCase { "octave shift only with input on", 60, C, Major, AP::chordRowTriad, { 60, 64, 67 }, 1, false }));

// Clamped in place, duplicates and order kept.
INSTANTIATE_TEST_SUITE_P (Clamping, ArpChordRow, testing::Values (RowCase { "near the top", 125, C, Major, AP::chordRowTriad, { 125, 127, 127 } }, RowCase { "at the top with bass", 127, C, Major, AP::chordRowTriadBass, { 115, 127, 127, 127 } }, RowCase { "root below zero", 0, B, Major, AP::chordRowTriad, { 0, 3, 6 } }, RowCase { "octave shift past the top", 100, C, Major, AP::chordRowFirstInversion, { 127, 127, 127 }, 2 }));

TEST (ArpChordRow, NothingHeldPlaysNothing)
{
    EXPECT_TRUE (AP::buildChordRowTriad (Notes {}, ArpSequenceState {}, C, Major).empty());
}
} // namespace
