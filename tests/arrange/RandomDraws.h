#pragma once

#include <juce_core/juce_core.h>

// Every draw of juce::Random (nextInt, nextInt (n), nextFloat, nextBool) advances
// the seed by exactly one step, so the number of draws a generator made is how
// many steps a fresh generator with the same start seed needs to catch up.
inline int drawsSince (juce::int64 startSeed, const juce::Random& after, int limit = 100000)
{
    juce::Random probe (startSeed);

    for (int n = 0; n <= limit; ++n)
    {
        if (probe.getSeed() == after.getSeed())
            return n;

        probe.nextInt();
    }

    return -1;
}

// Weighted pick as a reference: r = nextInt (total), first index with r below the
// running sum.
template <typename Weights>
int referencePick (const Weights& weights, juce::Random& random)
{
    int total = 0;
    for (auto w : weights)
        total += w;

    const int r = random.nextInt (total);
    int sum = 0;
    int index = 0;

    for (auto w : weights)
    {
        sum += w;
        if (r < sum)
            return index;
        ++index;
    }

    return -1;
}

// Seeds spread over the generator's 48-bit state. Neighbouring small seeds give
// nearly the same first draws from juce::Random, which would leave loops over
// seeds 1, 2, 3 ... testing one case many times.
inline juce::int64 spreadSeed (int i)
{
    return (juce::int64) (((juce::uint64) (i + 1) * 0x9E3779B97F4A7C15ULL) >> 16);
}
