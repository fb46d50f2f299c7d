/*
 * Builds small scale-table queries on the helpers in ArpScaleRows.h: degree counts per scale
 * worked out once at compile time, a clamped extended offset, the column of a pitch class, and a
 * shift of a MIDI note by scale degrees. Every scale index passes through clampScale, so an
 * out-of-range index reads the nearest row.
 */
#include "engine/ArpeggiatorProcessor.h"
#include "engine/ArpScaleRows.h"

#include <limits>

using namespace BwkPitch;

namespace
{
// Counts columns 0..6 whose interval is below 12, so entries at 12 or above do not count as
// degrees.
constexpr int countDistinctDegrees (const std::array<int, 8>& row) noexcept
{
    int count = 0;

    for (size_t i = 0; i < 7; ++i)
        if (row[i] < 12)
            ++count;

    return count;
}

// Filled at compile time, so numUniqueScaleDegrees is a table read.
constexpr auto distinctDegreeCounts = [] {
    std::array<int, ArpeggiatorProcessor::kNumScales> counts {};

    for (size_t s = 0; s < counts.size(); ++s)
        counts[s] = countDistinctDegrees (ArpeggiatorProcessor::kScaleIntervals[s]);

    return counts;
}();

static_assert (distinctDegreeCounts[0] == 7 && distinctDegreeCounts[9] == 7);
static_assert (distinctDegreeCounts[10] == 6 && distinctDegreeCounts[13] == 6);
static_assert (distinctDegreeCounts[11] == 5 && distinctDegreeCounts[12] == 5);
} // namespace

int ArpeggiatorProcessor::bassVoiceCount (int bass) noexcept
{
    return bass >= 0 && bass < kNumBassOptions ? kBassVoiceCounts[(size_t) bass] : 0;
}

int ArpeggiatorProcessor::numUniqueScaleDegrees (int scale) noexcept
{
    return distinctDegreeCounts[(size_t) clampScale (scale)];
}

int ArpeggiatorProcessor::extendedScaleOffset (int scale, int degree) noexcept
{
    const auto offset = BwkPitch::extendedOffset (scaleRow (scale), degree);
    // The int64 offset can leave the int range for huge degrees, so it is clamped.
    return (int) std::clamp<int64_t> (offset, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int ArpeggiatorProcessor::findScaleDegree (int note, int root, int scale) noexcept
{
    // The root is not normalised here; pitchClass keeps note minus root in 0..11 even when
    // negative.
    return degreeOfPitchClass (scaleRow (scale), pitchClass ((int64_t) note - root));
}

int ArpeggiatorProcessor::shiftMidiByScaleDegrees (int note, int root, int scale, int degrees) noexcept
{
    if (degrees == 0)
        return note;

    root = normaliseRoot (root);

    // Without a key there are no degrees: seven of them make an octave.
    if (root < 0)
        return clampNote ((int64_t) note + (int64_t) degrees * 12 / 7);

    const auto& row = scaleRow (scale);
    const int64_t count = numUniqueScaleDegrees (scale);

    const auto rel = (int64_t) note - root;
    const auto octave = floorDiv (rel, 12);
    const auto offset = positiveMod (rel, 12);

    // The degree at or below the note; a note outside the key keeps its distance above it.
    int64_t degree = 0;
    // Walks up while the next column within the scale's distinct degrees is at or below the
    // offset.
    while (degree + 1 < count && row[(size_t) degree + 1] <= offset)
        ++degree;

    const auto above = offset - row[(size_t) degree];
    const auto target = degree + degrees;
    // floorDiv and positiveMod carry the target across octaves in both directions: with 7 degrees,
    // degree 5 plus 3 gives target 8, one octave up at degree 1, and degree 0 minus 1 gives octave
    // -1 at degree 6.
    const auto targetOctave = floorDiv (target, count);
    const auto targetDegree = positiveMod (target, count);

    return clampNote (root + row[(size_t) targetDegree] + above + 12 * (octave + targetOctave));
}
