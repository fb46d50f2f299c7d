#pragma once

#include "model/ArpMarkers.h"

#include <array>

// The weight tables of the scene generators, each indexed by the choice index of
// the parameter it picks for.
namespace BwkScene
{

// Scale degrees 1..7. The safe table leaves out the fourth and the seventh.
inline constexpr std::array<int, 7> kDegreeWeightsFull { 7, 4, 5, 1, 7, 4, 2 };
inline constexpr std::array<int, 7> kDegreeWeightsSafe { 7, 4, 5, 0, 7, 4, 0 };

// Parameter-override tables, by value index of the override's kind.
inline constexpr std::array<int, 6> kBassWeights { 8, 6, 1, 1, 1, 0 };
inline constexpr std::array<int, 10> kChordTypeWeights { 0, 1, 1, 2, 8, 4, 5, 4, 2, 1 };
inline constexpr std::array<int, 7> kVoicingWeights { 8, 5, 2, 3, 1, 3, 2 };
inline constexpr std::array<int, 5> kOctaveWeights { 0, 1, 4, 8, 1 }; // octave + 2
inline constexpr std::array<int, 16> kModeWeights { 5, 4, 4, 3, 2, 2, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2 };
inline constexpr std::array<int, 6> kOctavesWeights { 4, 5, 3, 2, 1, 0 }; // octaves - 1

// Root picking: circle-of-fifths distance of an interval 0..11, the weight of
// each distance 0..6, and a base weight per pitch class C..B.
inline constexpr std::array<int, 12> kCofDist { 0, 5, 2, 3, 4, 1, 6, 1, 4, 3, 2, 5 };
inline constexpr std::array<int, 7> kCofWeight { 0, 30, 10, 15, 5, 3, 2 };
inline constexpr std::array<int, 12> kPitchBase { 10, 2, 10, 2, 2, 10, 2, 10, 2, 10, 2, 2 };

// Scale picking, by scale index Major .. Blues.
inline constexpr std::array<int, 14> kScaleWeights { 30, 30, 8, 1, 3, 8, 1, 3, 2, 1, 1, 15, 15, 4 };

// Which setting a parameter override changes (ParamKind value, weight).
struct OverrideKindWeight
{
    BwkMarkers::ParamKind kind;
    int weight;
};

inline constexpr std::array<OverrideKindWeight, 6> kOverrideKindWeights { {
    { BwkMarkers::ParamKind::bass, 1 },
    { BwkMarkers::ParamKind::chordType, 6 },
    { BwkMarkers::ParamKind::voicing, 2 },
    { BwkMarkers::ParamKind::octave, 3 },
    { BwkMarkers::ParamKind::mode, 4 },
    { BwkMarkers::ParamKind::octaves, 2 },
} };

// Weights that move with spice: a at spice 0, b at 0.5, c at 1.
struct SpiceAnchors
{
    int a, b, c;
};

inline constexpr std::array<SpiceAnchors, 16> kModeSpiceAnchors { {
    { 20, 7, 4 }, // Up
    { 20, 7, 4 }, // Down
    { 15, 7, 4 }, // Up-Down
    { 10, 7, 4 }, // Down-Up
    { 5, 6, 5 }, // Converge
    { 5, 6, 5 }, // Diverge
    { 5, 6, 6 }, // Thirds
    { 4, 6, 6 }, // Skip
    { 3, 6, 6 }, // Pedal
    { 2, 6, 10 }, // Thumb
    { 2, 6, 10 }, // Spiral
    { 2, 6, 8 }, // Add One
    { 2, 6, 8 }, // Double
    { 2, 6, 10 }, // Stutter
    { 2, 6, 8 }, // Random
    { 1, 6, 3 }, // As Played
} };

inline constexpr std::array<SpiceAnchors, 10> kChordTypeSpiceAnchors { {
    { 1, 1, 1 }, // Off
    { 2, 2, 2 }, // Root
    { 3, 3, 3 }, // Octave
    { 3, 3, 5 }, // Power
    { 80, 80, 30 }, // Triad
    { 4, 4, 20 }, // 7th
    { 4, 4, 23 }, // Sus4
    { 1, 1, 10 }, // Sus2
    { 1, 1, 5 }, // 9th
    { 1, 1, 1 }, // 11th
} };

// The fourteen note values; the free rate is never produced.
inline constexpr std::array<SpiceAnchors, 14> kRateSpiceAnchors { {
    { 0, 0, 1 }, // 1/32
    { 0, 0, 0 }, // 1/16T
    { 0, 0, 0 }, // 1/32.
    { 100, 100, 95 }, // 1/16
    { 0, 0, 0 }, // 1/8T
    { 0, 0, 0 }, // 1/16.
    { 0, 0, 4 }, // 1/8
    { 0, 0, 0 }, // 1/4T
    { 0, 0, 0 }, // 1/8.
    { 0, 0, 0 }, // 1/4
    { 0, 0, 0 }, // 1/4.
    { 0, 0, 0 }, // 1/2
    { 0, 0, 0 }, // 1/2.
    { 0, 0, 0 }, // 1/1
} };

} // namespace BwkScene
