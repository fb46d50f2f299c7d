#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Song structures as letter strings ("AABA"): each letter a section, equal letters
// repeats of the same section, letters in alphabetical order of first use.
namespace BwkStructures
{

struct StructureEntry
{
    const char* letters;
    int weight;
};

inline constexpr std::array<StructureEntry, 2> kL2 { { { "AA", 4 }, { "AB", 3 } } };

inline constexpr std::array<StructureEntry, 5> kL3 { { { "AAA", 4 }, { "AAB", 3 }, { "ABA", 3 }, { "ABB", 2 }, { "ABC", 1 } } };

inline constexpr std::array<StructureEntry, 9> kL4 { { { "AAAA", 4 }, { "AABB", 3 }, { "ABAB", 3 }, { "AABA", 3 }, { "AAAB", 2 }, { "ABBA", 2 }, { "ABBB", 1 }, { "AABC", 1 }, { "ABCC", 1 } } };

// A structure of `sections` letters (at least one): weighted from the tables for
// 2..4 sections, built by splitting or doubling for longer ones.
juce::String pickStructure (int sections, juce::Random& random);

// Highest letter index plus one (A = 0); 1 for an empty string.
int numDistinctLetters (const juce::String& structure);

} // namespace BwkStructures
