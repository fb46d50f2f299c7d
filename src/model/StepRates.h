#pragma once

#include "model/Vocabulary.h"

#include <algorithm>
#include <array>

// How long an arpeggio step lasts, for every reader: the renderer, the emission and
// the views that draw the loop.
namespace BwkTimeline
{
// Beats per arp step for the tempo-synced rates ("1/32" .. "1/1"). The triplet
// entries are the rounded decimals, not exact thirds.
inline constexpr std::array<double, BwkVocab::kNumSyncedRates> kRateDivisions {
    0.125, 0.167, 0.1875, 0.25, 0.333, 0.375, 0.5, 0.667, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0
};

inline constexpr double kFreeHzLow = 0.1;
inline constexpr double kFreeHzHigh = 50.0;

// Grid steps (sixteenths) per arp step at a tempo-synced rate; an index past the
// synced rates counts as the longest one.
constexpr double gridStepsPerSyncedStep (int rate) noexcept
{
    return 4.0 * kRateDivisions[(size_t) std::clamp (rate, 0, BwkVocab::kNumSyncedRates - 1)];
}

// Length of one arp step in grid steps; the free rate follows the tempo.
inline double stepLengthInGridSteps (int rate, float freeHz, double bpm) noexcept
{
    if (rate >= BwkVocab::kFreeRateIndex)
        return std::max (bpm / (15.0 * std::clamp ((double) freeHz, kFreeHzLow, kFreeHzHigh)), 0.0001);

    return gridStepsPerSyncedStep (rate);
}
} // namespace BwkTimeline
