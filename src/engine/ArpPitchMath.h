#pragma once

#include <algorithm>
#include <cstdint>

// Small integer helpers shared by the engine's pitch code. Everything here is free of
// overflow for any int argument, so the engine stays defined on damaged inputs too.
namespace BwkPitch
{
inline constexpr int kLowestNote = 0;
inline constexpr int kHighestNote = 127;

// Any note further out than this behaves like its pitch class at this distance:
// far enough that every interval, bass and octave shift still lands outside 0..127.
inline constexpr int kFoldLimit = 100000;

constexpr int clampNote (int64_t note) noexcept
{
    return (int) std::clamp<int64_t> (note, kLowestNote, kHighestNote);
}

// Remainder in 0..divisor-1 (divisor > 0).
constexpr int64_t positiveMod (int64_t value, int64_t divisor) noexcept
{
    const auto r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// Division rounding toward negative infinity (divisor > 0).
constexpr int64_t floorDiv (int64_t value, int64_t divisor) noexcept
{
    return (value - positiveMod (value, divisor)) / divisor;
}

constexpr int pitchClass (int64_t note) noexcept { return (int) positiveMod (note, 12); }

constexpr int foldNote (int note) noexcept
{
    if (note > kFoldLimit)
        return kFoldLimit - 12 + pitchClass ((int64_t) note - kFoldLimit);
    if (note < -kFoldLimit)
        return -kFoldLimit + pitchClass ((int64_t) note + kFoldLimit);
    return note;
}

// Semitones of the global transpose for its choice index: +24, +12, 0, -12, -24
// (the index limited to 0..4).
constexpr int transposeSemitones (int transposeIndex) noexcept
{
    return (2 - std::clamp (transposeIndex, 0, 4)) * 12;
}

// -1 for "Off" (any negative root), otherwise the pitch class 0..11.
constexpr int normaliseRoot (int root) noexcept { return root < 0 ? -1 : root % 12; }
} // namespace BwkPitch
