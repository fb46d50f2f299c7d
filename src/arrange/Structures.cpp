/*
 * Picks song structures by weight from fixed tables for two to four sections. Longer ones are
 * built recursively, either by joining two shorter structures or by doubling each letter of a
 * half-length one.
 */
#include "arrange/Structures.h"

#include <algorithm>

namespace BwkStructures
{

namespace
{
template <size_t N>
juce::String pickWeighted (const std::array<StructureEntry, N>& table, juce::Random& random)
{
    int total = 0;
    for (const auto& e : table)
        total += e.weight;

    int left = random.nextInt (total);

    for (const auto& e : table)
    {
        if (e.weight > left)
            return e.letters;

        left -= e.weight;
    }

    return table.back().letters;
}
} // namespace

juce::String pickStructure (int sections, juce::Random& random)
{
    if (sections <= 1)
        return "A";

    if (sections == 2)
        return pickWeighted (kL2, random);
    if (sections == 3)
        return pickWeighted (kL3, random);
    if (sections == 4)
        return pickWeighted (kL4, random);

    // The coin is only tossed for even counts: odd ones cannot be doubled.
    if ((sections % 2) != 0 || ! random.nextBool())
    {
        // Head lengths run from 2 to 4, capped so the tail keeps at least two: five sections split
        // 2+3 or 3+2.
        const int left = 2 + random.nextInt (std::min (sections - 2, 4) - 1);
        const auto head = pickStructure (left, random);
        const auto tail = pickStructure (sections - left, random);
        return head + tail;
    }

    const auto half = pickStructure (sections / 2, random);
    juce::String doubled;

    // Doubling turns "AB" into "AABB".
    for (auto c : half)
    {
        doubled += juce::String::charToString (c);
        doubled += juce::String::charToString (c);
    }

    return doubled;
}

int numDistinctLetters (const juce::String& structure)
{
    int highest = 0;

    for (auto c : structure)
        if (c >= 'A' && c <= 'Z')
            highest = std::max (highest, (int) (c - 'A'));

    return highest + 1;
}

} // namespace BwkStructures
