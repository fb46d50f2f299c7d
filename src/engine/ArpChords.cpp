#include "engine/ArpeggiatorProcessor.h"
#include "engine/ArpScaleRows.h"

#include <limits>

using namespace BwkPitch;
using AP = ArpeggiatorProcessor;

namespace
{
// Where a chord root sits: the scale row it follows and its degree there. A note
// outside the key (or with no key at all) is the root of its own chord on degree 0.
struct ChordPlacement
{
    const ScaleRow& row;
    int degree;
    bool keyed;

    // Semitones from the chord root to the tone k degrees above it.
    int interval (int k) const noexcept
    {
        return (int) (extendedOffset (row, degree + k) - extendedOffset (row, degree));
    }
};

ChordPlacement placeNote (int note, int root, int scale) noexcept
{
    if (root < 0)
        return { scaleRow (0), 0, false };

    const auto& row = scaleRow (scale);
    const auto degree = degreeOfPitchClass (row, pitchClass ((int64_t) note - root));
    return { row, degree < 0 ? 0 : degree, true };
}

// Chord tones in the order the "Open" voicing counts them.
void addChordTones (ArpChordNotes& tones, int a, int chordType, const ChordPlacement& place) noexcept
{
    const auto third = a + place.interval (2);
    const auto fifth = a + place.interval (4);
    const auto seventh = a + place.interval (6);

    switch (chordType)
    {
        case AP::chordRoot: tones.add (a); break;
        case AP::chordOctave:
            tones.add (a);
            tones.add (a + 12);
            break;
        case AP::chordPower:
            tones.add (a);
            tones.add (fifth);
            break;
        case AP::chordTriad:
            tones.add (a);
            tones.add (third);
            tones.add (fifth);
            break;
        case AP::chordSeventh:
            tones.add (a);
            tones.add (third);
            tones.add (fifth);
            tones.add (seventh);
            break;
        // The suspended chords use fixed intervals rather than the key's.
        case AP::chordSus4:
            tones.add (a);
            tones.add (a + 5);
            tones.add (fifth);
            break;
        case AP::chordSus2:
            tones.add (a);
            tones.add (a + 2);
            tones.add (fifth);
            break;
        case AP::chordNinth:
        case AP::chordEleventh:
            tones.add (a);
            tones.add (third);
            tones.add (fifth);
            tones.add (seventh);
            tones.add (a + place.interval (1) + 12);

            if (chordType == AP::chordEleventh)
                tones.add (a + place.interval (3) + 12);
            break;
        default: break;
    }
}

// Each tone moves to the octave (two to seven above the lowest) of its pitch class that
// lies closest to any note of the previous chord; ties go to the lower octave. Only
// the pitch class of a tone matters, so the choice is made once per pitch class.
void voiceNearPrevious (ArpChordNotes& tones, const ArpChordNotes& previous) noexcept
{
    if (previous.empty())
        return;

    constexpr int lowest = 24, highest = 95;
    auto sorted = previous;
    sorted.sortAscending();

    // Distance from every candidate pitch to the nearest previous note.
    std::array<int64_t, highest - lowest + 1> distance {};
    int above = 0;

    for (int pitch = lowest; pitch <= highest; ++pitch)
    {
        while (above < sorted.size() && sorted[above] < pitch)
            ++above;

        auto d = std::numeric_limits<int64_t>::max();
        if (above < sorted.size())
            d = (int64_t) sorted[above] - pitch;
        if (above > 0)
            d = std::min (d, (int64_t) pitch - sorted[above - 1]);

        distance[(size_t) (pitch - lowest)] = d;
    }

    std::array<int, 12> bestForPitchClass {};

    for (int pc = 0; pc < 12; ++pc)
    {
        auto best = lowest + pc;

        for (auto candidate = best + 12; candidate <= highest; candidate += 12)
            if (distance[(size_t) (candidate - lowest)] < distance[(size_t) (best - lowest)])
                best = candidate;

        bestForPitchClass[(size_t) pc] = best;
    }

    for (auto& tone : tones)
        tone = bestForPitchClass[(size_t) pitchClass (tone)];
}

// Voices the tones in place (chords of one or two tones keep their order). With "Auto"
// the result becomes the new previous chord; `previous` null stands for a fresh, empty
// memory that is thrown away afterwards.
void applyVoicing (ArpChordNotes& tones, int voicing, ArpChordNotes* previous) noexcept
{
    const auto count = tones.size();

    if (count >= 3)
    {
        switch (voicing)
        {
            case AP::voicingOpen:
                for (int i = 1; i <= count - 2; i += 2)
                    tones[i] += 12;
                break;

            case AP::voicingDrop1:
            case AP::voicingDrop2:
            case AP::voicingDrop3:
                tones.sortAscending();
                tones[count - (voicing - AP::voicingDrop1 + 1)] -= 12;
                break;

            case AP::voicingWide:
                tones.sortAscending();
                for (int i = 0; i < count; ++i)
                    tones[i] += 12 * i;
                break;

            case AP::voicingAuto:
                if (previous != nullptr)
                    voiceNearPrevious (tones, *previous);
                break;

            default: break;
        }

        tones.sortAscending();
    }

    if (voicing == AP::voicingAuto && previous != nullptr && ! tones.empty())
        previous->assign (tones);
}

void addChordBass (ArpChordNotes& notes, int a, int bass, const ChordPlacement& place) noexcept
{
    const auto fifthBelow = a + place.interval (4) - 12;

    switch (bass)
    {
        case AP::bassAdd: notes.add (a - 12); break;
        case AP::bassTwo:
            notes.add (a - 24);
            notes.add (a - 12);
            break;
        case AP::bassFifthBelow: notes.add (fifthBelow); break;
        case AP::bassRootFifth:
            notes.add (a - 12);
            notes.add (fifthBelow);
            break;
        // The key root an octave below the chord root's octave; no key, no pedal.
        case AP::bassPedal:
            if (place.keyed)
                notes.add (a - place.row[(size_t) place.degree] - 12);
            break;
        default: break;
    }
}

void addBassBelow (ArpChordNotes& notes, int lowest, int bass) noexcept
{
    switch (bass)
    {
        case AP::bassAdd: notes.add (lowest - 12); break;
        case AP::bassTwo:
            notes.add (lowest - 24);
            notes.add (lowest - 12);
            break;
        case AP::bassFifthBelow: notes.add (lowest - 5); break;
        case AP::bassRootFifth:
            notes.add (lowest - 12);
            notes.add (lowest - 5);
            break;
        case AP::bassPedal: notes.add (lowest - 12); break;
        default: break;
    }
}

// Notes pushed past either end merge there.
void clampSortAndMerge (ArpChordNotes& notes) noexcept
{
    for (auto& note : notes)
        note = clampNote (note);

    notes.sortAndRemoveDuplicates();
}

void buildChord (int note, int chordType, int voicing, int bass, int root, int scale,
                 ArpChordNotes* previous, ArpChordNotes& result) noexcept
{
    const auto a = foldNote (note);
    const auto place = placeNote (a, normaliseRoot (root), scale);

    ArpChordNotes chord;
    addChordTones (chord, a, chordType, place);
    applyVoicing (chord, voicing, previous);
    // Bass follows the chord root and its fifth, not the voiced tones, and sounds even
    // without chord tones.
    addChordBass (chord, a, bass, place);
    clampSortAndMerge (chord);
    result = chord;
}

void voiceNotes (std::span<const int> notes, int voicing, int bass, ArpChordNotes* previous,
                 ArpChordNotes& result) noexcept
{
    ArpChordNotes chord;

    for (const auto note : notes.first (std::min (notes.size(), (size_t) ArpChordNotes::kMaxInputNotes)))
        chord.add (foldNote (note));

    chord.sortAscending();

    if (! chord.empty())
    {
        const auto lowest = chord[0];
        applyVoicing (chord, voicing, previous);
        addBassBelow (chord, lowest, bass);
    }

    clampSortAndMerge (chord);
    result = chord;
}

void chordForHeldNotes (std::span<const int> held, const ArpSequenceState& state, int root, int scale,
                        ArpChordNotes* previous, ArpChordNotes& result) noexcept
{
    if (held.empty())
    {
        result.clear();
        return;
    }

    if (state.inputEnabled)
    {
        const auto lowest = *std::min_element (held.begin(), held.end());
        buildChord (lowest, state.chordType, state.voicing, state.bass, root, scale, previous, result);

        // Eleven octaves already carry every note past either end.
        if (const auto shift = 12 * std::clamp (state.octave, -11, 11); shift != 0)
            for (auto& note : result)
                note = clampNote (note + shift);
    }
    else
    {
        // The held notes are the chord: no octave shift, no bass.
        voiceNotes (held, state.voicing, AP::bassNone, previous, result);
    }

    result.sortAndRemoveDuplicates();
}
} // namespace

//==============================================================================
void ArpeggiatorProcessor::buildScaleAwareChord (int note, int chordType, int voicing, int bass, int root,
                                                 int scale, ArpChordNotes& previousChord,
                                                 ArpChordNotes& result) noexcept
{
    buildChord (note, chordType, voicing, bass, root, scale, &previousChord, result);
}

std::vector<int> ArpeggiatorProcessor::buildScaleAwareChord (int note, int chordType, int voicing, int bass,
                                                             int root, int scale, ArpChordNotes& previousChord)
{
    ArpChordNotes result;
    buildChord (note, chordType, voicing, bass, root, scale, &previousChord, result);
    return result.toVector();
}

void ArpeggiatorProcessor::applyVoicingAndBass (std::span<const int> notes, int voicing, int bass,
                                                ArpChordNotes& previousChord, ArpChordNotes& result) noexcept
{
    voiceNotes (notes, voicing, bass, &previousChord, result);
}

std::vector<int> ArpeggiatorProcessor::applyVoicingAndBass (std::span<const int> notes, int voicing, int bass,
                                                            ArpChordNotes& previousChord)
{
    ArpChordNotes result;
    voiceNotes (notes, voicing, bass, &previousChord, result);
    return result.toVector();
}

void ArpeggiatorProcessor::computeChordNotes (std::span<const int> held, const ArpSequenceState& state,
                                              int root, int scale, ArpChordNotes& result) noexcept
{
    chordForHeldNotes (held, state, root, scale, &lastVoicing, result);
}

std::vector<int> ArpeggiatorProcessor::computeChordNotes (std::span<const int> held,
                                                          const ArpSequenceState& state, int root, int scale)
{
    ArpChordNotes result;
    chordForHeldNotes (held, state, root, scale, &lastVoicing, result);
    return result.toVector();
}

void ArpeggiatorProcessor::previewChordNotes (std::span<const int> held, const ArpSequenceState& state,
                                              int root, int scale, ArpChordNotes& result) noexcept
{
    chordForHeldNotes (held, state, root, scale, nullptr, result);
}

std::vector<int> ArpeggiatorProcessor::previewChordNotes (std::span<const int> held,
                                                          const ArpSequenceState& state, int root, int scale)
{
    ArpChordNotes result;
    chordForHeldNotes (held, state, root, scale, nullptr, result);
    return result.toVector();
}
