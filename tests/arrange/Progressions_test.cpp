/*
 * Checks the progression table kProgressions and the two helpers that draw from it with a
 * juce::Random, pickForCount and maybeSubstitute. The table test fixes the record shape: 2 to 8
 * used degrees, zero padding, and records ordered by length. The pick test fixes which index block
 * belongs to each length and requires a uniform choice within that block. The substitute tests fix
 * the degree mapping, the chance gate and the exact number of draws consumed, because other
 * generators share the same random stream.
 */
#include "arrange/Progressions.h"

#include <gtest/gtest.h>

#include <map>

using namespace BwkProgressions;

TEST (Progressions, TableIsWellFormed)
{
    // Each record uses its first count slots of 8, with every degree in 0..6. Slots past count
    // must be zero, so a reader can stop at count.
    for (size_t i = 0; i < kProgressions.size(); ++i)
    {
        const auto& p = kProgressions[i];
        ASSERT_GE (p.count, 2) << i;
        ASSERT_LE (p.count, 8) << i;

        for (int j = 0; j < 8; ++j)
        {
            EXPECT_GE (p.degrees[(size_t) j], 0) << i;
            EXPECT_LE (p.degrees[(size_t) j], 6) << i;
            if (j >= p.count)
            {
                EXPECT_EQ (p.degrees[(size_t) j], 0) << "unused degree in record " << i;
            }
        }

        // Non-decreasing length puts all records of one length in a single contiguous block, which
        // the pick test relies on.
        if (i > 0)
        {
            EXPECT_GE (p.count, kProgressions[i - 1].count) << "table is ordered by length";
        }
    }

    // Spot checks on single entries catch a reordered or edited table that still passes the shape
    // rules.
    EXPECT_EQ (kProgressions[6].degrees[0], 1);
    EXPECT_EQ (kProgressions[12].degrees[0], 5);
    EXPECT_EQ (kProgressions[23].degrees[6], 1);
}

TEST (Progressions, PickForCountOutsideTheTableIsNull)
{
    juce::Random random (1);
    for (int count : { -1, 0, 1, 9, 100 })
    {
        // Lengths with no records, including negatives, 0, 1 and anything above 8, must give
        // nullptr.
        EXPECT_EQ (pickForCount (count, random), nullptr) << count;
    }
}

TEST (Progressions, PickForCountIsUniformOverRecordsOfThatLength)
{
    struct Row
    {
        int count;
        int firstIndex;
        int numRecords;
    };
    // Each row gives a length's first record index and record count. For example, length 4 owns
    // indices 7..12. The blocks together cover indices 0..24.
    const Row rows[] = { { 2, 0, 3 }, { 3, 3, 4 }, { 4, 7, 6 }, { 5, 13, 3 }, { 6, 16, 3 }, { 7, 19, 2 }, { 8, 21, 4 } };

    juce::Random random (0x5eed);
    constexpr int draws = 24000;

    for (const auto& row : rows)
    {
        std::map<long, int> hits;

        for (int i = 0; i < draws; ++i)
        {
            const auto* p = pickForCount (row.count, random);
            ASSERT_NE (p, nullptr);
            ASSERT_EQ (p->count, row.count);
            // Pointer difference from the table start gives the record index.
            ++hits[p - kProgressions.data()];
        }

        ASSERT_EQ ((int) hits.size(), row.numRecords) << "count " << row.count;

        for (const auto& [index, n] : hits)
        {
            EXPECT_GE (index, row.firstIndex);
            EXPECT_LT (index, row.firstIndex + row.numRecords);
            // The expected share is 1/numRecords, for example 1/6 ≈ 0.167 for length 4, with an
            // absolute tolerance of 0.03 over 24000 draws.
            EXPECT_NEAR (n / (double) draws, 1.0 / row.numRecords, 0.03) << "record " << index;
        }
    }
}

TEST (Progressions, SubstituteNeverAtChanceZero)
{
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
        for (int degree = 0; degree < 7; ++degree)
        {
            // At chance 0 the degree comes back unchanged whatever the neighbours are.
            ASSERT_EQ (maybeSubstitute (degree, 6, 6, random, 0.0f), degree);
        }
}

TEST (Progressions, SubstituteAtChanceOne)
{
    struct Row
    {
        int degree, previous, next, expected;
    };
    // At chance 1 the rows show 4→2, 3→1, 0→5 and 5→0. A substitute equal to the previous or next
    // degree is refused, so 4 between 2 and 0 stays 4.
    const Row rows[] = {
        { 4, 0, 0, 2 },
        { 3, 0, 4, 1 },
        { 0, 3, 4, 5 },
        { 5, 3, 4, 0 },
        { 0, 4, 5, 0 }, // the substitute would repeat the next chord
        { 5, 0, 3, 5 }, // ... or the previous one
        { 4, 2, 0, 4 },
        { 1, 0, 0, 1 }, // no substitute for II, III, VII
        { 2, 0, 0, 2 },
        { 6, 0, 0, 6 },
    };

    juce::Random random (11);
    for (const auto& r : rows)
        for (int i = 0; i < 50; ++i)
        {
            // Repeating 50 times on a moving generator proves the result here does not depend on
            // what the draws return.
            ASSERT_EQ (maybeSubstitute (r.degree, r.previous, r.next, random, 1.0f), r.expected)
                << r.degree << " between " << r.previous << " and " << r.next;
        }
}

TEST (Progressions, SubstituteDrawsThePickEvenWithOneCandidate)
{
    // Two draws when the chance hits and a candidate exists, one otherwise: later
    // generators sharing the same random stay in step only if this holds.
    const juce::int64 seed = 99;
    juce::Random hit (seed), mirror (seed);
    maybeSubstitute (4, 0, 0, hit, 1.0f);
    mirror.nextFloat();
    // nextInt (1) can only return 0 but still advances the seed, so the helper must make this pick
    // even when only one candidate exists.
    mirror.nextInt (1);
    EXPECT_EQ (hit.getSeed(), mirror.getSeed());

    juce::Random none (seed), mirror2 (seed);
    // Degree 1 has no substitute, so only the chance float is drawn, even at chance 1.
    maybeSubstitute (1, 0, 0, none, 1.0f);
    mirror2.nextFloat();
    EXPECT_EQ (none.getSeed(), mirror2.getSeed());

    juce::Random miss (seed), mirror3 (seed);
    // A missed chance still costs the chance float.
    maybeSubstitute (4, 0, 0, miss, 0.0f);
    mirror3.nextFloat();
    EXPECT_EQ (miss.getSeed(), mirror3.getSeed());
}

TEST (Progressions, SubstituteRateFollowsChance)
{
    juce::Random random (3);
    constexpr int draws = 40000;
    int swapped = 0;

    for (int i = 0; i < draws; ++i)
        if (maybeSubstitute (4, 0, 0, random, 0.3f) != 4)
            ++swapped;

    // Degree 4 has free neighbours here, so every hit swaps it, and the swap share must land
    // within 0.02 of 0.3.
    EXPECT_NEAR (swapped / (double) draws, 0.3, 0.02);
}
