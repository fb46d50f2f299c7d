#pragma once

#include <juce_core/juce_core.h>

// Shared by the generators: r = nextInt (total), then the first index whose
// running sum exceeds r. Draws nothing and returns `fallback` when the total is
// not positive.
namespace BwkScene::detail
{

template <typename Weights>
int weightedPick (const Weights& weights, juce::Random& random, int fallback = 0)
{
    int total = 0;
    for (auto w : weights)
        total += w;

    if (total <= 0)
        return fallback;

    int left = random.nextInt (total);
    int index = 0;

    for (auto w : weights)
    {
        if (left < w)
            return index;

        left -= w;
        ++index;
    }

    return index - 1;
}

} // namespace BwkScene::detail
