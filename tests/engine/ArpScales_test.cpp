/*
 * Checks the static scale helpers of ArpeggiatorProcessor and the BwkPitch global transpose
 * formula. Table cases cover degree counts, wrapped scale offsets, degree lookup and degree
 * shifting. Exhaustive loops over every scale, every root and a span of notes show that shifting
 * is reversible and that a shift by the full degree count is an octave.
 */
#include "engine/ArpPitchMath.h"
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;

namespace
{
// Pitch classes for the root argument. Off (-1) is the root with no key, as the shift cases below
// show.
constexpr int C = 0, D = 2, G = 7, B = 11, Off = -1;
constexpr int Major = 0, Minor = 1, Phrygian = 3, WholeTone = 10, PentaMajor = 11, PentaMinor = 12, Blues = 13;

// Indexes below 0 act like Major (seven degrees) and indexes above 13 act like Blues (six), so 14
// and 1000 both give 6.
TEST (ArpScales, DistinctDegreeCountPerScaleWithOutOfRangeIndexesClamped)
{
    const std::vector<std::pair<int, int>> cases {
        { 0, 7 },
        { 1, 7 },
        { 2, 7 },
        { 3, 7 },
        { 4, 7 },
        { 5, 7 },
        { 6, 7 },
        { 7, 7 },
        { 8, 7 },
        { 9, 7 },
        { 10, 6 },
        { 11, 5 },
        { 12, 5 },
        { 13, 6 },
        { -1, 7 },
        { -100, 7 },
        { 14, 6 },
        { 1000, 6 },
    };

    for (const auto& [scale, expected] : cases)
    {
        EXPECT_EQ (AP::numUniqueScaleDegrees (scale), expected) << "scale " << scale;
    }
}

// Every seven degrees past the end add 12, whatever the scale's real size. Major degree 8 is 12 +
// 2 = 14. Degree -1 wraps to degree 6 an octave down: 11 - 12 = -1. PentaMajor degree 7 is 12 + 0,
// the same as its padded degree 5.
TEST (ArpScales, ExtendedOffsetsWrapEverySevenDegreesForEveryScale)
{
    struct Case
    {
        int scale, degree, expected;
    };
    const Case cases[] {
        { Major, 0, 0 },
        { Major, 6, 11 },
        { Major, 7, 12 },
        { Major, 8, 14 },
        { Major, 14, 24 },
        { Major, 15, 26 },
        // The padded columns of short scales give octaves, and the wrap still counts seven.
        { PentaMajor, 4, 9 },
        { PentaMajor, 5, 12 },
        { PentaMajor, 7, 12 },
        { PentaMajor, 8, 14 },
        { WholeTone, 6, 12 },
        { WholeTone, 9, 16 },
        { Major, -1, -1 },
        { Major, -7, -12 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (AP::extendedScaleOffset (c.scale, c.degree), c.expected) << c.scale << "/" << c.degree;
    }
}

// The note's distance above the root modulo 12 picks the matching degree, or -1 if none matches.
// For example, 65 in D minor is 3 semitones above D, which is degree 2. 72 is C, 10 above D, which
// is degree 6.
TEST (ArpScales, FindScaleDegree)
{
    struct Case
    {
        int note, root, scale, expected;
    };
    const Case cases[] {
        { 60, C, Major, 0 },
        { 62, C, Major, 1 },
        { 71, C, Major, 6 },
        { 61, C, Major, -1 },
        { 65, D, Minor, 2 },
        { 72, D, Minor, 6 },
        { 73, D, Minor, -1 },
        { 64, D, Minor, 1 },
        // Notes below the root wrap into the key.
        { 0, B, Major, -1 },
        { 0, B, Phrygian, 1 },
        // The padding 12s of a short scale never match.
        { 72, C, PentaMajor, 0 },
        { 65, C, PentaMajor, -1 },
        { 69, C, PentaMajor, 4 },
        { 66, C, Blues, 3 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (AP::findScaleDegree (c.note, c.root, c.scale), c.expected) << c.note << " in " << c.root;
    }
}

// One parameterized case: shift note by degrees in the key given by root and scale.
struct ShiftCase
{
    int note, root, scale, degrees, expected;
};

class ArpDegreeShift : public testing::TestWithParam<ShiftCase>
{};

TEST_P (ArpDegreeShift, MovesByScaleDegrees)
{
    const auto& c = GetParam();
    EXPECT_EQ (AP::shiftMidiByScaleDegrees (c.note, c.root, c.scale, c.degrees), c.expected);
}

// Shifting C4 down seven Major degrees gives 48, and one more gives B2 = 47. With G as the root,
// 60 is degree 3 of G major, so +1 reaches D = 62.
INSTANTIATE_TEST_SUITE_P (Cases, ArpDegreeShift, testing::Values (
                                                     // Across octaves in both directions.
                                                     ShiftCase { 60, C, Major, -8, 47 }, ShiftCase { 60, C, Major, 8, 74 }, ShiftCase { 60, C, Major, 7, 72 }, ShiftCase { 60, C, Major, -7, 48 }, ShiftCase { 71, C, Major, 1, 72 }, ShiftCase { 72, C, Major, -1, 71 },
                                                     // A note outside the key keeps its distance above the degree below it.
                                                     ShiftCase { 61, C, Major, 1, 63 }, ShiftCase { 61, C, Major, -1, 60 }, ShiftCase { 66, C, Major, 1, 68 },
                                                     // Notes below the root.
                                                     ShiftCase { 60, G, Major, 1, 62 }, ShiftCase { 62, D, Minor, 2, 65 },
                                                     // Short scales wrap after their own degree count.
                                                     ShiftCase { 60, C, PentaMajor, 5, 72 }, ShiftCase { 60, C, PentaMajor, 3, 67 }, ShiftCase { 60, C, PentaMajor, -1, 57 }, ShiftCase { 60, C, PentaMinor, 2, 65 }, ShiftCase { 60, C, Blues, 6, 72 }, ShiftCase { 60, C, WholeTone, 6, 72 },
                                                     // Clamped to the MIDI range, except a zero shift, which leaves the note alone.
                                                     ShiftCase { 120, C, Major, 7, 127 }, ShiftCase { 5, C, Major, -7, 0 }, ShiftCase { 200, C, Major, 0, 200 },
                                                     // Without a key, seven degrees make an octave (truncating toward zero).
                                                     ShiftCase { 60, Off, Major, 1, 61 }, ShiftCase { 60, Off, Major, 2, 63 }, ShiftCase { 60, Off, Major, 7, 72 }, ShiftCase { 60, Off, Major, -1, 59 }, ShiftCase { 60, Off, Major, -3, 55 }));

// Only notes in the key are round-tripped. Notes 36..84 shifted by up to nine degrees stay inside
// 0..127, so the clamp never changes a result.
TEST (ArpScales, ShiftingThereAndBackReturnsEveryNoteInTheKey)
{
    for (int scale = 0; scale < AP::kNumScales; ++scale)
        for (int root = 0; root < 12; ++root)
            for (int note = 36; note <= 84; ++note)
            {
                if (AP::findScaleDegree (note, root, scale) < 0)
                    continue;

                for (int degrees = -9; degrees <= 9; ++degrees)
                {
                    const auto there = AP::shiftMidiByScaleDegrees (note, root, scale, degrees);
                    ASSERT_EQ (AP::shiftMidiByScaleDegrees (there, root, scale, -degrees), note)
                        << "scale " << scale << " root " << root << " note " << note << " by " << degrees;
                }
            }
}

// Out-of-key notes are included. The range 24..96 keeps both note + 12 and note - 24 inside the
// MIDI range.
TEST (ArpScales, ShiftingByTheDegreeCountIsAnOctaveForEveryNote)
{
    for (int scale = 0; scale < AP::kNumScales; ++scale)
        for (int root = 0; root < 12; ++root)
            for (int note = 24; note <= 96; ++note)
            {
                const auto count = AP::numUniqueScaleDegrees (scale);
                ASSERT_EQ (AP::shiftMidiByScaleDegrees (note, root, scale, count), note + 12);
                ASSERT_EQ (AP::shiftMidiByScaleDegrees (note, root, scale, -2 * count), note - 24);
            }
}

// Expected voice count per bass option index. Indexes outside the options count no bass voices.
TEST (ArpScales, BassVoiceCounts)
{
    const int expected[] { 0, 1, 2, 1, 2, 1 };

    for (int bass = 0; bass < AP::kNumBassOptions; ++bass)
    {
        EXPECT_EQ (AP::bassVoiceCount (bass), expected[bass]);
    }

    EXPECT_EQ (AP::bassVoiceCount (-1), 0);
    EXPECT_EQ (AP::bassVoiceCount (6), 0);
}
} // namespace

// The global transpose: one formula for the renderer, the chord path and chord mode.
TEST (GlobalTranspose, SemitonesForEachIndex)
{
    // Index 2 means no transpose, and each index step lowers by an octave. Indexes outside 0..4
    // clamp, so -3 gives +24 and 9 gives -24.
    const std::pair<int, int> cases[] { { 0, 24 }, { 1, 12 }, { 2, 0 }, { 3, -12 }, { 4, -24 }, { -3, 24 }, { 9, -24 } };
    for (const auto& [index, semitones] : cases)
    {
        EXPECT_EQ (BwkPitch::transposeSemitones (index), semitones) << index;
    }
}
