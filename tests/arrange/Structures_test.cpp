/*
 * Tests pickStructure and numDistinctLetters. For one or fewer sections pickStructure gives "A"
 * without drawing. For two to four sections it draws from the weighted tables kL2, kL3 and kL4.
 * Longer counts either split into a head and a rest, or, for even counts after a coin toss, double
 * each letter of a half-length structure. The helpers build every string those rules can yield, so
 * random draws can be checked against that set. A mirrored juce::Random replays the expected draws
 * to pin down their order.
 */
#include "arrange/Structures.h"

#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace BwkStructures;

namespace
{
// Letters appear in alphabetical order of first use within a table entry.
bool isCanonical (const juce::String& s)
{
    // next is the letter a new letter must equal: "ABAC" passes (A moves next to B, B to C, the
    // repeated A is below C, C moves next to D), while "AC" fails because C is past B.
    juce::juce_wchar next = 'A';
    for (auto c : s)
    {
        // Anything below 'A' is rejected, and so is any letter that skips ahead of next.
        if (c > next || c < 'A')
            return false;
        if (c == next)
            ++next;
    }
    return true;
}

// Templated on N so one helper serves tables of any length; entries with the same letters collapse
// into one set element.
template <size_t N>
std::set<juce::String> lettersOf (const std::array<StructureEntry, N>& table)
{
    std::set<juce::String> out;
    for (const auto& e : table)
        out.insert (e.letters);
    return out;
}

// Every way a structure of `sections` letters can come out of the tables by
// splitting (each part restarting at A) and doubling.
std::set<juce::String> reachable (int sections)
{
    // These base cases follow pickStructure's: counts of one or fewer give only "A", and two to
    // four give exactly their table's strings.
    if (sections <= 1)
        return { "A" };
    if (sections == 2)
        return lettersOf (kL2);
    if (sections == 3)
        return lettersOf (kL3);
    if (sections == 4)
        return lettersOf (kL4);

    std::set<juce::String> out;
    // The head runs from 2 to 4 but never leaves a rest below 2: for 5 sections it is 2 or 3, so
    // kL2+kL3 and kL3+kL2; rests above 4 recurse again.
    for (int left = 2; left <= std::min (sections - 2, 4); ++left)
        for (const auto& a : reachable (left))
            for (const auto& b : reachable (sections - left))
                out.insert (a + b);

    // Doubling exists only for even counts: each letter of a half-length structure is written
    // twice, so "AB" becomes "AABB".
    if (sections % 2 == 0)
        for (const auto& h : reachable (sections / 2))
        {
            juce::String d;
            for (auto c : h)
                d << juce::String::charToString (c) << juce::String::charToString (c);
            out.insert (d);
        }
    return out;
}
} // namespace

TEST (Structures, TablesSumToTheirTotals)
{
    // The totals 7, 13 and 20 are the denominators the weighted draw uses in the next test.
    auto total = [] (const auto& table) { int t = 0; for (const auto& e : table) t += e.weight; return t; };
    EXPECT_EQ (total (kL2), 7);
    EXPECT_EQ (total (kL3), 13);
    EXPECT_EQ (total (kL4), 20);

    for (const auto& e : kL4)
    {
        EXPECT_TRUE (isCanonical (e.letters)) << e.letters;
    }
}

TEST (Structures, OneSectionOrFewerIsA)
{
    juce::Random random (5);
    for (int sections : { -3, 0, 1 })
    {
        EXPECT_EQ (pickStructure (sections, random), "A") << sections;
    }

    // A generator built from the same seed that never drew must still match, which shows
    // pickStructure made no draws.
    juce::Random untouched (5);
    EXPECT_EQ (random.getSeed(), untouched.getSeed()) << "no draws for a single section";
}

TEST (Structures, WeightedPickMatchesTablesForTwoToFour)
{
    juce::Random random (0xabc);
    // With 60000 draws the standard error of a share is at most about 0.002 (sqrt(0.25/60000)), so
    // the 0.012 tolerance is roughly six of them.
    constexpr int draws = 60000;

    auto check = [&] (int sections, const auto& table, int total) {
        std::map<juce::String, int> hits;
        for (int i = 0; i < draws; ++i)
            ++hits[pickStructure (sections, random)];

        // Equal counts mean every table entry appeared at least once and nothing else did.
        EXPECT_EQ (hits.size(), table.size()) << sections;
        for (const auto& e : table)
        {
            EXPECT_NEAR (hits[e.letters] / (double) draws, e.weight / (double) total, 0.012)
                << e.letters;
        }
    };

    check (2, kL2, 7);
    check (3, kL3, 13);
    check (4, kL4, 20);
}

TEST (Structures, LongStructuresSplitOrDouble)
{
    juce::Random random (42);

    // The range covers odd splits, even doubling and nested choices, since 16 can double an 8 that
    // itself doubles or splits.
    for (int sections = 5; sections <= 16; ++sections)
    {
        const auto allowed = reachable (sections);
        std::set<juce::String> seen;

        for (int i = 0; i < 3000; ++i)
        {
            const auto s = pickStructure (sections, random);
            ASSERT_EQ (s.length(), sections) << s;
            ASSERT_TRUE (allowed.count (s) == 1) << "unreachable structure " << s;
            seen.insert (s);
        }

        // More than five distinct results per count shows the picker is not stuck on a single
        // path.
        EXPECT_GT (seen.size(), 5u) << sections;
    }
}

TEST (Structures, DrawOrderForLongStructures)
{
    // Odd counts split straight away (no coin); even counts toss the coin first.
    // The parts of up to four sections are checked against their tables above.
    for (int n = 1; n <= 300; ++n)
    {
        const auto seed = spreadSeed (n);
        juce::Random random (seed), mirror (seed);
        const auto five = pickStructure (5, random);
        // For 5 sections no coin is drawn: nextInt(2) picks a head of 2 or 3, then the head is
        // drawn, then the rest, in that order.
        const int left = 2 + mirror.nextInt (2);
        const auto head = pickStructure (left, mirror);
        ASSERT_EQ (five, head + pickStructure (5 - left, mirror)) << seed;
        // Equal seeds afterwards show the picker made exactly these draws and no extra ones.
        ASSERT_EQ (random.getSeed(), mirror.getSeed());

        juce::Random random6 (seed), mirror6 (seed);
        const auto six = pickStructure (6, random6);
        juce::String expected;
        // For 6 the coin comes first: true doubles a three-section structure, false splits with a
        // head of 2 to 4 taken from nextInt(3).
        if (mirror6.nextBool())
        {
            for (auto c : pickStructure (3, mirror6))
                expected << juce::String::charToString (c) << juce::String::charToString (c);
        }
        else
        {
            const int left6 = 2 + mirror6.nextInt (3);
            expected = pickStructure (left6, mirror6);
            expected += pickStructure (6 - left6, mirror6);
        }
        ASSERT_EQ (six, expected) << seed;
        ASSERT_EQ (random6.getSeed(), mirror6.getSeed());
    }
}

TEST (Structures, EightDoublesAboutHalfTheTime)
{
    juce::Random random (77);
    constexpr int draws = 20000;
    int doubledOnly = 0;

    for (int i = 0; i < draws; ++i)
    {
        const auto s = pickStructure (8, random);
        bool pairs = true;
        // Pairs are positions 0-1, 2-3, 4-5 and 6-7 holding the same letter.
        for (int k = 0; k < 8; k += 2)
            pairs = pairs && s[k] == s[k + 1];
        if (pairs)
            ++doubledOnly;
    }

    // Half the draws double; a few splits also come out as pairs, so the share is a
    // little above one half, and far from it if the coin is skipped.
    EXPECT_GT (doubledOnly / (double) draws, 0.48);
    // The 0.65 ceiling leaves room for splits that happen to come out in pairs.
    EXPECT_LT (doubledOnly / (double) draws, 0.65);
}

TEST (Structures, NumDistinctLetters)
{
    // Distinct letters, not length: "ABAAB" counts 2 and "AABBCCDD" counts 4.
    const std::pair<const char*, int> cases[] = {
        { "ABAAB", 2 },
        { "AABC", 3 },
        { "", 1 },
        { "A", 1 },
        { "AAAA", 1 },
        { "ABCC", 3 },
        { "AABBCCDD", 4 },
    };

    for (const auto& [s, n] : cases)
    {
        EXPECT_EQ (numDistinctLetters (s), n) << s;
    }
}
