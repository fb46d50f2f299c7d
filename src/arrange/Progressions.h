#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Chord progressions as sequences of 0-based scale degrees (0 = the first degree),
// the encoding of a marker's Degree action.
namespace BwkProgressions
{

struct Progression
{
    int count; // chords used, 2..8
    std::array<int, 8> degrees; // the first `count` are used, the rest are 0
};

inline constexpr int kNumProgressions = 25;
extern const std::array<Progression, kNumProgressions> kProgressions;

struct Substitution
{
    int from;
    int to;
};

// Degrees 1, 2 and 6 have no substitute.
inline constexpr std::array<Substitution, 4> kSubs { { { 4, 2 }, { 3, 1 }, { 0, 5 }, { 5, 0 } } };

// A progression of exactly `count` chords, each equally likely; nullptr when the
// table has none of that length (count outside 2..8).
const Progression* pickForCount (int count, juce::Random& random);

// With probability `chance`, swaps the degree for a related one that repeats
// neither neighbour; otherwise returns it unchanged.
int maybeSubstitute (int degree, int previous, int next, juce::Random& random, float chance);

} // namespace BwkProgressions
