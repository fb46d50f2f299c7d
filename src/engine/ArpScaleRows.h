#pragma once

#include "engine/ArpPitchMath.h"
#include "engine/ArpeggiatorProcessor.h"

// Reading the scale table, shared by the engine's chord and degree code.
namespace BwkPitch
{
using ScaleRow = std::array<int, 8>;

constexpr int clampScale (int scale) noexcept
{
    return std::clamp (scale, 0, ArpeggiatorProcessor::kNumScales - 1);
}

constexpr const ScaleRow& scaleRow (int scale) noexcept
{
    return ArpeggiatorProcessor::kScaleIntervals[(size_t) clampScale (scale)];
}

// Degrees above the seventh repeat the row's columns 1..7 an octave higher each time
// (the same seven-step wrap for every scale, so short scales yield octaves).
constexpr int64_t extendedOffset (const ScaleRow& row, int64_t degree) noexcept
{
    const auto octaves = floorDiv (degree - 1, 7);
    return row[(size_t) (degree - 7 * octaves)] + 12 * octaves;
}

// First column 0..6 holding the pitch class, or -1.
constexpr int degreeOfPitchClass (const ScaleRow& row, int pitchClassInKey) noexcept
{
    for (int c = 0; c < 7; ++c)
        if (row[(size_t) c] == pitchClassInKey)
            return c;

    return -1;
}
} // namespace BwkPitch
