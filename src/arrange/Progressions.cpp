/*
 * Holds a fixed table of 25 chord progressions as scale degrees and two random helpers over it.
 * pickForCount gathers every progression of the requested length into a fixed array and draws one
 * with equal odds. maybeSubstitute first draws against a chance, then swaps a degree for its entry
 * in kSubs unless that would repeat a neighbouring chord.
 */
#include "arrange/Progressions.h"

namespace BwkProgressions
{

// Each row's count equals the number of degrees listed; the unlisted entries of the eight are
// zero-initialised.
const std::array<Progression, kNumProgressions> kProgressions { {
    { 2, { 0, 4 } },
    { 2, { 0, 3 } },
    { 2, { 0, 5 } },
    { 3, { 0, 3, 4 } },
    { 3, { 0, 4, 5 } },
    { 3, { 0, 5, 3 } },
    { 3, { 1, 4, 0 } },
    { 4, { 0, 4, 5, 3 } },
    { 4, { 0, 5, 3, 4 } },
    { 4, { 0, 3, 4, 0 } },
    { 4, { 0, 4, 3, 4 } },
    { 4, { 0, 5, 1, 4 } },
    { 4, { 5, 3, 4, 0 } },
    { 5, { 0, 4, 5, 3, 4 } },
    { 5, { 0, 3, 0, 4, 0 } },
    { 5, { 0, 5, 3, 4, 0 } },
    { 6, { 0, 4, 5, 3, 0, 4 } },
    { 6, { 0, 3, 0, 3, 0, 4 } },
    { 6, { 0, 5, 1, 4, 0, 4 } },
    { 7, { 0, 4, 5, 3, 0, 3, 4 } },
    { 7, { 0, 5, 3, 4, 0, 4, 0 } },
    { 8, { 0, 4, 5, 3, 0, 4, 5, 3 } },
    { 8, { 0, 4, 5, 3, 0, 3, 4, 0 } },
    { 8, { 0, 5, 3, 4, 0, 5, 1, 4 } },
    { 8, { 0, 3, 0, 4, 0, 3, 4, 0 } },
} };

const Progression* pickForCount (int count, juce::Random& random)
{
    // The pointers point into kProgressions, which has static storage, so a returned pointer stays
    // valid.
    std::array<const Progression*, kNumProgressions> matches {};
    int numMatches = 0;

    for (const auto& p : kProgressions)
        if (p.count == count)
            matches[(size_t) numMatches++] = &p;

    if (numMatches == 0)
        return nullptr;

    return matches[(size_t) random.nextInt (numMatches)];
}

int maybeSubstitute (int degree, int previous, int next, juce::Random& random, float chance)
{
    // The chance draw is always taken; chance 0 never substitutes and chance 1 always tries.
    if (random.nextFloat() >= chance)
        return degree;

    std::array<int, kSubs.size()> candidates {};
    int numCandidates = 0;

    // A substitute that equals a neighbour would just repeat that chord.
    for (const auto& sub : kSubs)
        if (sub.from == degree && sub.to != previous && sub.to != next)
            candidates[(size_t) numCandidates++] = sub.to;

    // Each degree appears at most once as `from`, so there is at most one candidate; degree 0 with
    // a neighbour of 5 finds none and stays 0.
    if (numCandidates == 0)
        return degree;

    return candidates[(size_t) random.nextInt (numCandidates)];
}

} // namespace BwkProgressions
