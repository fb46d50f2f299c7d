// Sweeps over the whole input space of the pitch logic. Besides the checks here, the
// sanitizer build of these tests proves the absence of undefined behaviour.

#include "engine/ArpeggiatorProcessor.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
// Root -1 lies one below the 0..11 range and is swept as well.
constexpr int kFirstRoot = -1, kLastRoot = 11;
constexpr int kFirstScale = -1, kLastScale = AP::kNumScales; // one out of range at each end

// Both ends are inclusive.
bool isMidi (int note) { return note >= 0 && note <= 127; }

// Ascending without duplicates, every note a MIDI note.
::testing::AssertionResult isTidyChord (const ArpChordNotes& chord)
{
    // The loop reports the first bad note, and an empty chord passes.
    for (int i = 0; i < chord.size(); ++i)
    {
        if (! isMidi (chord[i]))
            return ::testing::AssertionFailure() << "note " << chord[i] << " out of range";
        if (i > 0 && chord[i] <= chord[i - 1])
            return ::testing::AssertionFailure() << "not strictly ascending at " << i;
    }

    return ::testing::AssertionSuccess();
}

// Sweeps buildScaleAwareChord over every note, chord type, voicing and bass for each root and
// scale, including the out-of-range ones.
TEST (ArpInvariants, EveryScaleAwareChordIsTidy)
{
    for (int root = kFirstRoot; root <= kLastRoot; ++root)
        for (int scale = kFirstScale; scale <= kLastScale; ++scale)
        {
            // Declared per root and scale, so the memory Auto leaves behind carries through the
            // inner loops but starts empty for each key.
            ArpChordNotes memory, chord;

            for (int note = 0; note <= 127; ++note)
                for (int chordType = 0; chordType < AP::kNumChordTypes; ++chordType)
                    for (int voicing = 0; voicing < AP::kNumVoicings; ++voicing)
                        for (int bass = 0; bass < AP::kNumBassOptions; ++bass)
                        {
                            AP::buildScaleAwareChord (note, chordType, voicing, bass, root, scale, memory, chord);

                            // Up to six chord notes plus however many bass voices the option adds.
                            const auto maxSize = 6 + AP::bassVoiceCount (bass);
                            // A chord of an active type, voiced close and with no bass, must start
                            // on the input note itself.
                            const auto plain = chordType != AP::chordOff && voicing == AP::voicingClose && bass == AP::bassNone;
                            auto tidy = chord.size() <= maxSize && ! (plain && chord[0] != note);

                            for (int i = 0; i < chord.size() && tidy; ++i)
                                tidy = isMidi (chord[i]) && (i == 0 || chord[i] > chord[i - 1]);

                            if (! tidy)
                            {
                                ADD_FAILURE() << "note " << note << " type " << chordType
                                              << " voicing " << voicing << " bass " << bass << " root " << root
                                              << " scale " << scale;
                                // Stops at the first failure so that a broken case does not flood
                                // the output across millions of combinations.
                                return;
                            }
                        }
        }
}

TEST (ArpInvariants, EveryHeldChordIsTidyWithOrWithoutInput)
{
    AP engine;
    juce::Random random (3);
    ArpChordNotes chord, preview;

    for (int round = 0; round < 400; ++round)
    {
        // Mostly small chords, now and then every note at once or more than that.
        const auto size = round % 40 == 39 ? 130 + random.nextInt (100) : random.nextInt (13);
        Notes held;
        for (int i = 0; i < size; ++i)
            held.push_back (random.nextInt (128));

        // The voicing, chord type and bass each run one past their last valid index, so
        // out-of-range values are tested too.
        for (int voicing = 0; voicing <= AP::kNumVoicings; ++voicing)
            for (int octave = -3; octave <= 3; ++octave)
                for (const auto inputEnabled : { true, false })
                {
                    ArpSequenceState state;
                    state.chordType = random.nextInt (AP::kNumChordTypes + 1);
                    state.bass = random.nextInt (AP::kNumBassOptions + 1);
                    state.voicing = voicing;
                    state.octave = octave;
                    state.inputEnabled = inputEnabled;
                    // The root is drawn from -1..11.
                    const auto root = random.nextInt (13) - 1;
                    const auto scale = random.nextInt (AP::kNumScales);

                    engine.computeChordNotes (held, state, root, scale, chord);
                    AP::previewChordNotes (held, state, root, scale, preview);

                    ASSERT_TRUE (isTidyChord (chord));
                    ASSERT_TRUE (isTidyChord (preview));
                    // Empty held notes give an empty chord, and held notes with input off never
                    // give an empty one.
                    ASSERT_TRUE (held.empty() ? chord.empty() : (inputEnabled || ! chord.empty()));
                    // The memory stays within kMaxInputNotes even when far more notes are held.
                    ASSERT_LE (engine.getLastVoicing().size(), ArpChordNotes::kMaxInputNotes);

                    // For every voicing but Auto, the preview must match the computed chord, since
                    // only compute leads from the memory.
                    if (voicing != AP::voicingAuto)
                    {
                        ASSERT_EQ (chord, preview);
                    }
                }
    }
}

TEST (ArpInvariants, EveryChordRowShapeHasItsSizeAndStaysInRange)
{
    // One size per row type, in index order from 0 to kNumChordRowTypes - 1.
    const int shapeSizes[] { 3, 2, 2, 3, 4, 3, 4, 3, 3 };
    ArpChordNotes row;

    for (int root = kFirstRoot; root <= kLastRoot; ++root)
        for (int scale = kFirstScale; scale <= kLastScale; ++scale)
            for (int note = 0; note <= 127; ++note)
                for (int rowType = -1; rowType <= AP::kNumChordRowTypes; ++rowType)
                    for (int octave = -3; octave <= 3; ++octave)
                        for (const auto inputEnabled : { true, false })
                        {
                            ArpSequenceState state;
                            state.chordRowType = rowType;
                            state.octave = octave;
                            state.inputEnabled = inputEnabled;
                            const int held[] { note };
                            AP::buildChordRowTriad (held, state, root, scale, row);

                            // Row types -1 and kNumChordRowTypes, one outside each end, must give
                            // three notes.
                            const auto expectedSize = rowType >= 0 && rowType < AP::kNumChordRowTypes ? shapeSizes[rowType] : 3;
                            const auto inRange = std::all_of (row.begin(), row.end(), isMidi);

                            // A plain triad rises, strictly unless it was clamped at an end.
                            const auto clamped = row[0] == 0 || row[2] == 127;
                            // Only the plain triad row is checked for rising order, and the other
                            // shapes only for size and range.
                            const auto rising = rowType != AP::chordRowTriad || (clamped ? row[0] <= row[1] && row[1] <= row[2]
                                                                                         : row[0] < row[1] && row[1] < row[2]);

                            if (row.size() != expectedSize || ! inRange || ! rising)
                            {
                                ADD_FAILURE() << "note " << note << " type " << rowType << " octave " << octave
                                              << " root " << root << " scale " << scale;
                                return;
                            }
                        }
}

// For each note, shifts of -30..30 degrees must stay MIDI and never decrease as the degrees grow,
// and a shift of 0 returns the note unchanged.
TEST (ArpInvariants, DegreeShiftsStayInRangeAndNeverGoBackwards)
{
    for (int root = kFirstRoot; root <= kLastRoot; ++root)
        for (int scale = kFirstScale; scale <= kLastScale; ++scale)
            for (int note = 0; note <= 127; ++note)
            {
                // Starting at -1 lets the first shift pass the order check.
                auto previous = -1;

                for (int degrees = -30; degrees <= 30; ++degrees)
                {
                    const auto shifted = AP::shiftMidiByScaleDegrees (note, root, scale, degrees);

                    // Equal results are allowed, as when shifts pile up at 0 or 127.
                    if (! isMidi (shifted) || shifted < previous || (degrees == 0 && shifted != note))
                    {
                        ADD_FAILURE() << "note " << note << " by " << degrees << " root " << root << " scale " << scale;
                        return;
                    }

                    previous = shifted;
                }
            }
}

TEST (ArpInvariants, ExtremeArgumentsStayDefined)
{
    // Includes the int limits, which are passed as the note, octave, row type, root, scale and
    // degrees.
    constexpr int extremes[] { std::numeric_limits<int>::min(), -100001, -1000, 1000, 100001, std::numeric_limits<int>::max() };
    ArpChordNotes memory, chord;

    for (const auto value : extremes)
    {
        for (int voicing = 0; voicing < AP::kNumVoicings; ++voicing)
        {
            // The type, bass, root 5 and scale 3 are fixed, so that only the extreme note varies.
            AP::buildScaleAwareChord (value, AP::chordEleventh, voicing, AP::bassTwo, 5, 3, memory, chord);
            EXPECT_TRUE (isTidyChord (chord));
            // The held notes hold the extreme value twice around 60.
            AP::applyVoicingAndBass (Notes { value, 60, value }, voicing, AP::bassRootFifth, memory, chord);
            EXPECT_TRUE (isTidyChord (chord));
        }

        // All fields keep their defaults except the octave and row type, which take the extreme
        // value.
        ArpSequenceState state;
        state.octave = value;
        state.chordRowType = value;
        AP::previewChordNotes (Notes { value }, state, value, value, chord);
        EXPECT_TRUE (isTidyChord (chord));
        AP::buildChordRowTriad (Notes { value }, state, value, value, chord);
        // The row is only range-checked here, not checked for order.
        EXPECT_TRUE (std::all_of (chord.begin(), chord.end(), isMidi));

        EXPECT_TRUE (isMidi (AP::shiftMidiByScaleDegrees (60, 0, 0, value)));
        EXPECT_TRUE (isMidi (AP::shiftMidiByScaleDegrees (value, 0, 0, 3)));
        EXPECT_TRUE (isMidi (AP::shiftMidiByScaleDegrees (60, -1, 0, value)));
        // A degree of -1 or more is the only requirement, whatever the arguments.
        EXPECT_GE (AP::findScaleDegree (value, value, value), -1);
    }
}

//==============================================================================
Notes randomChord (juce::Random& random, int size)
{
    // Sorted, and it may contain duplicates.
    Notes chord;
    for (int i = 0; i < size; ++i)
        chord.push_back (random.nextInt (128));
    std::sort (chord.begin(), chord.end());
    return chord;
}

::testing::AssertionResult cursorWithinWalk (const ArpStepCursor& c, int n, int octaves)
{
    // b is the length of one walk over n notes and octaves; the counter must stay below 3 * b and
    // the pass length below b.
    const auto b = n * octaves;
    if (c.noteIndex < 0 || c.noteIndex >= n || c.octaveIndex < 0 || c.octaveIndex >= octaves || c.counter < 0 || c.counter >= 3 * b || c.passLength < 0 || c.passLength >= b)
        return ::testing::AssertionFailure() << "cursor " << c.noteIndex << "/" << c.octaveIndex << "/"
                                             << c.counter << "/" << c.passLength;
    return ::testing::AssertionSuccess();
}

// Modes run one past each end, and sizes and octaves include 0.
TEST (ArpInvariants, EveryWalkPlaysPositionsOfTheChord)
{
    juce::Random random (5), walkRandom (42);

    for (int mode = -1; mode <= AP::kNumArpModes; ++mode)
        for (int size = 0; size <= 12; ++size)
            for (int octaves = 0; octaves <= 6; ++octaves)
                for (int round = 0; round < 3; ++round)
                {
                    const auto chord = randomChord (random, size);
                    ArpStepCursor cursor;
                    SCOPED_TRACE (testing::Message() << "mode " << mode << " size " << size << " octaves " << octaves);

                    // Four full walks plus five steps, so even an empty walk is stepped five
                    // times.
                    for (int step = 0; step < 4 * size * octaves + 5; ++step)
                    {
                        // -7 shows whether nextArpNote wrote the index at all.
                        auto index = -7;
                        const auto note = AP::nextArpNote (cursor, chord, mode, octaves, walkRandom, &index);

                        if (size == 0 || octaves == 0)
                        {
                            // An empty chord or zero octaves returns -1, leaves the index
                            // unwritten and keeps the cursor reset.
                            ASSERT_EQ (note, -1);
                            ASSERT_EQ (index, -7);
                            ASSERT_TRUE (cursor.isReset());
                            continue;
                        }

                        ASSERT_TRUE (index >= 0 && index < size);
                        auto isPosition = false;
                        // The note must be the indexed chord note raised by some octave below
                        // octaves and capped at 127; 120 raised one octave gives 127.
                        for (int octave = 0; octave < octaves; ++octave)
                            isPosition = isPosition || note == std::min (chord[(size_t) index] + 12 * octave, 127);
                        ASSERT_TRUE (isPosition) << note;
                        ASSERT_TRUE (cursorWithinWalk (cursor, size, octaves));
                    }
                }
}

// A walk is run on one chord, then continues on another chord with a different size and octave
// count.
TEST (ArpInvariants, WalksSurviveChordsChangingSizeUnderTheirCursor)
{
    juce::Random random (9), walkRandom (42);

    for (int mode = 0; mode < AP::kNumArpModes; ++mode)
        for (int from = 1; from <= 12; ++from)
            for (int to = 1; to <= 12; ++to)
            {
                const auto octaves = 1 + random.nextInt (6), newOctaves = 1 + random.nextInt (6);
                const auto before = randomChord (random, from), after = randomChord (random, to);
                ArpStepCursor cursor;

                // Leaves the cursor somewhere within up to three passes of the old walk.
                for (int step = random.nextInt (3 * from * octaves + 1); --step >= 0;)
                    AP::nextArpNote (cursor, before, mode, octaves, walkRandom);

                // Leftovers may play higher octaves for a while (at most one pass of the old
                // walk), but the cursor settles.
                for (int step = 0; step < 3 * from * octaves + 3 * to * newOctaves + 2; ++step)
                {
                    ASSERT_TRUE (isMidi (AP::nextArpNote (cursor, after, mode, newOctaves, walkRandom)));
                }

                // The cursor ends within the new chord's bounds.
                ASSERT_TRUE (cursorWithinWalk (cursor, to, newOctaves)) << "mode " << mode << " " << from << "->" << to;
            }
}

TEST (ArpInvariants, HugeCursorValuesAndWalksStayDefined)
{
    juce::Random random (1);
    // The chord spans both ends of the MIDI range, so any octave raise must be capped.
    const Notes chord { 0, 127 };
    constexpr int extremes[] { std::numeric_limits<int32_t>::min(), -5, 1 << 30, std::numeric_limits<int32_t>::max() };

    for (int mode = 0; mode < AP::kNumArpModes; ++mode)
        for (const auto value : extremes)
        {
            // Every int field is set to the extreme value, and the bool is true only for positive
            // values.
            ArpStepCursor cursor { value, value, value, value, value > 0 };

            for (int step = 0; step < 3; ++step)
            {
                // Even from such a cursor, three steps must each give a MIDI note.
                EXPECT_TRUE (isMidi (AP::nextArpNote (cursor, chord, mode, 3, random)));
            }

            ArpStepCursor fresh;
            // With octaves at int max, a fresh cursor returns -1 and stays reset.
            EXPECT_EQ (AP::nextArpNote (fresh, chord, mode, std::numeric_limits<int>::max(), random), -1);
            EXPECT_TRUE (fresh.isReset());
        }
}
} // namespace
