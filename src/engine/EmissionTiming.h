#pragma once

#include <algorithm>
#include <cmath>

// Shared by the two emission paths: message order at one sample and the rule that
// turns a position into a sample of the block.
namespace BwkEmission
{
inline int clampChannel (int channel) noexcept { return std::clamp (channel, 1, 16); }

// Order of messages at the same sample: offs of notes that started earlier, then
// note-ons, then offs of notes that started on that very sample (a note that ends
// where it begins must still start before it stops), then controllers.
inline constexpr int kOrderNoteOff = 0;
inline constexpr int kOrderNoteOn = 1;
inline constexpr int kOrderOwnNoteOff = 2;
inline constexpr int kOrderController = 3;

// A position lands on the sample it rounds to. Exact half-sample ties go down, and
// the guard keeps them there whatever rounding noise the block boundaries carry,
// so every block size puts a message on the same sample.
inline constexpr double kTieGuard = 1.0e-6;

// The sample (counted from `origin`, in units where one step is `samplesPerUnit`)
// at which position x sounds.
inline double roundedSample (double x, double origin, double samplesPerUnit) noexcept
{
    return std::floor ((x - origin) * samplesPerUnit + 0.5 - kTieGuard);
}

inline int clampToBlock (double sample, int numSamples) noexcept
{
    return (int) std::clamp (sample, 0.0, (double) (numSamples - 1));
}
} // namespace BwkEmission
