#include "engine/ArpeggiatorProcessor.h"
#include "engine/ArpScaleRows.h"

using namespace BwkPitch;
using AP = ArpeggiatorProcessor;

namespace
{
// The note raised by whole octaves until it lies above `floor`.
int64_t raiseAbove (int64_t note, int64_t floor) noexcept
{
    return note > floor ? note : note + 12 * ((floor - note) / 12 + 1);
}
} // namespace

// The chord row plays fixed shapes of a triad on the lowest held note. Unlike chord
// building, a note outside the key snaps to the key's first degree, so the row always
// sounds diatonic.
void ArpeggiatorProcessor::buildChordRowTriad (std::span<const int> held, const ArpSequenceState& state,
                                               int root, int scale, ArpChordNotes& result) noexcept
{
    if (held.empty())
    {
        result.clear();
        return;
    }

    int64_t n = foldNote (*std::min_element (held.begin(), held.end()));

    if (state.inputEnabled && state.octave != 0)
        n = clampNote (n + 12 * std::clamp (state.octave, -11, 11));

    root = normaliseRoot (root);
    int64_t r = n, third = n + 4, fifth = n + 7; // without a key: a major triad

    if (root >= 0)
    {
        const auto& row = scaleRow (scale);
        const auto found = degreeOfPitchClass (row, pitchClass (n - root));
        const auto degree = found < 0 ? 0 : found;

        // The degree's pitch in the octave above middle C, then moved to at or below n.
        const int64_t m = clampNote (root + 60 + row[(size_t) degree]);
        r = m + 12 * floorDiv (n - m, 12);

        const auto base = r - m + root + 60;
        third = base + extendedOffset (row, degree + 2);
        fifth = base + extendedOffset (row, degree + 4);
    }

    const auto e = raiseAbove (third, r);
    const auto f = raiseAbove (fifth, e);

    result.clear();
    auto add = [&result] (int64_t note) { result.add (clampNote (note)); };

    switch (state.chordRowType)
    {
        case AP::chordRowOctave:
            add (r);
            add (r + 12);
            break;
        case AP::chordRowPower:
            add (r);
            add (f);
            break;
        case AP::chordRowTriadBass:
            add (r - 12);
            add (r);
            add (e);
            add (f);
            break;
        case AP::chordRowOpen:
            add (r);
            add (f);
            add (e + 12);
            break;
        case AP::chordRowOpenBass:
            add (r - 12);
            add (r);
            add (f);
            add (e + 12);
            break;
        case AP::chordRowFirstInversion:
            add (e);
            add (f);
            add (r + 12);
            break;
        case AP::chordRowSecondInversion:
            add (f);
            add (r + 12);
            add (e + 12);
            break;
        case AP::chordRowTriad:
        default:
            add (r);
            add (e);
            add (f);
            break;
    }
}

std::vector<int> ArpeggiatorProcessor::buildChordRowTriad (std::span<const int> held,
                                                           const ArpSequenceState& state, int root, int scale)
{
    ArpChordNotes result;
    buildChordRowTriad (held, state, root, scale, result);
    return result.toVector();
}
