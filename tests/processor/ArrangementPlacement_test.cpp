#include "processor/ArrangementPatternFixture.h"

// Where a randomised arrangement puts its markers.

namespace
{
using namespace test;
using BwkArrangement::placeMarkers;

// Bars that got a marker, from a placement reference following the documented
// draw order: a coin for mid-length loops, one draw per odd bar when sparse.
std::vector<int> referencePlacement (int lengthBars, int marker1Pos, juce::Random& random)
{
    const bool sparse = lengthBars >= 12 || (lengthBars >= 5 && ! random.nextBool());
    std::vector<int> positions;

    for (int bar = 0; bar < lengthBars && positions.size() < 10; ++bar)
    {
        const bool considered = ! sparse || bar % 2 == 0 || random.nextFloat() < 0.3f;
        const int step = 16 * bar;
        bool blocked = std::abs (marker1Pos - step) < 8;
        for (const int p : positions)
            blocked = blocked || std::abs (p - step) < 8;
        if (considered && ! blocked)
            positions.push_back (step);
    }

    return positions;
}

struct ShortLoopCase
{
    int lengthBars;
    bool marker1Active;
    int marker1Pos;
    std::vector<int> expected; // in slot order, marker 1 first when active
};

TEST (MarkerPlacement, ShortLoopsGetEveryBarStartThatNoMarkerIsNear)
{
    const std::vector<ShortLoopCase> cases {
        { 4, true, 0, { 0, 16, 32, 48 } },
        { 4, true, 21, { 21, 0, 32, 48 } }, // bar 2 is within 7 steps of marker 1
        { 4, true, 9, { 9, 0, 32, 48 } }, // 7 steps before bar 2 still blocks it
        { 4, true, 24, { 24, 0, 16, 32, 48 } }, // 8 steps away does not
        { 3, false, 0, { 0, 16, 32 } }, // no marker 1: bar 1 gets one too
        { 1, true, 0, { 0 } },
    };

    for (const auto& c : cases)
    {
        auto markers = markersAt ({ c.marker1Pos });
        markers[0].active = c.marker1Active;

        juce::Random random (spreadSeed (c.lengthBars + c.marker1Pos));
        const auto start = random.getSeed();
        placeMarkers (markers, c.lengthBars, random);

        EXPECT_EQ (activePositions (markers), c.expected) << c.lengthBars << " bars, marker 1 at " << c.marker1Pos;
        EXPECT_EQ (drawsSince (start, random), 0) << "loops under five bars are always dense";
    }
}

TEST (MarkerPlacement, ClearsEveryAddedSlotAndLeavesMarkerOne)
{
    auto markers = markersAt ({ 0, 40, 70 });
    markers[0].actions.push_back ({ 1, 0, false, 6, 3, 0, 1 });
    markers[9].active = true;
    markers[9].stepPos = 200;
    markers[9].actions = { {}, {}, {} };
    const auto marker1 = markers[0];

    juce::Random random (spreadSeed (3));
    placeMarkers (markers, 1, random);

    EXPECT_EQ (markers[0], marker1);
    for (int slot = 1; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        EXPECT_EQ (markers[slot], BwkMarkers::ArpMarker {}) << "slot " << slot;
    }
}

TEST (MarkerPlacement, LongAndMidLoopsFollowTheDrawOrder)
{
    for (const int lengthBars : { 5, 8, 11, 12, 16 })
    {
        for (int n = 0; n < 200; ++n)
        {
            const auto seed = spreadSeed (n * 7919 + lengthBars);
            auto markers = markersAt ({ 0 });

            juce::Random random (seed);
            const int placed = placeMarkers (markers, lengthBars, random);

            juce::Random reference (seed);
            auto expected = referencePlacement (lengthBars, 0, reference);
            expected.insert (expected.begin(), 0);

            ASSERT_EQ (activePositions (markers), expected) << lengthBars << " bars, seed " << seed;
            EXPECT_EQ (random.getSeed(), reference.getSeed());
            EXPECT_EQ (placed, (int) expected.size() - 1);
            EXPECT_LE (placed, 10);
        }
    }
}

TEST (MarkerPlacement, SixteenBarsHaveEveryEvenBarUntilTheSlotsRunOut)
{
    int capped = 0;

    for (int n = 0; n < 300; ++n)
    {
        auto markers = markersAt ({ 0 });
        juce::Random random (spreadSeed (n * 7919 + 12345));
        const int placed = placeMarkers (markers, 16, random);

        // Odd bars that come up early can use the last slots before the late
        // even bars are reached.
        const auto positions = activePositions (markers);
        const int last = positions.back();
        for (int bar = 2; bar < 16; bar += 2)
        {
            const bool present = std::find (positions.begin(), positions.end(), 16 * bar) != positions.end();
            EXPECT_EQ (present, placed < 10 || 16 * bar <= last) << "bar " << bar;
        }

        EXPECT_LE (placed, 10);
        capped += placed == 10 ? 1 : 0;
    }

    EXPECT_GT (capped, 0);
}

TEST (MarkerPlacement, OddBarsOfASparseLoopGetAMarkerAboutThreeTimesInTen)
{
    int odd = 0, placedOdd = 0;

    for (int n = 0; n < 1000; ++n)
    {
        auto markers = markersAt ({ 0 });
        juce::Random random (spreadSeed (n * 7919 + 12345));
        placeMarkers (markers, 12, random);

        for (const int pos : activePositions (markers))
            placedOdd += (pos / 16) % 2 == 1 ? 1 : 0;
        odd += 6;
    }

    const double rate = (double) placedOdd / odd;
    EXPECT_GT (rate, 0.26);
    EXPECT_LT (rate, 0.34);
}

TEST (MarkerPlacement, MidLengthLoopsAreDenseAboutHalfTheTime)
{
    int dense = 0;
    const int runs = 1000;

    for (int n = 0; n < runs; ++n)
    {
        auto markers = markersAt ({ 0 });
        juce::Random random (spreadSeed (n * 7919 + 777));
        placeMarkers (markers, 8, random);
        dense += activePositions (markers).size() == 8 ? 1 : 0;
    }

    // Sparse placement fills all seven bars only when all four odd draws hit.
    EXPECT_GT (dense, runs * 0.44);
    EXPECT_LT (dense, runs * 0.57);
}

TEST (MarkerPlacement, StopsAfterTheTenthSlot)
{
    // Marker 1 beyond an 11-bar loop leaves all eleven bar starts free; a dense
    // placement fills slots 1..10 with bars 0..9 and then stops.
    int checked = 0;
    for (int n = 0; n < 40 && checked < 5; ++n)
    {
        const auto seed = spreadSeed (n * 7919 + 99);
        if (! juce::Random (seed).nextBool())
            continue; // sparse this time

        auto markers = markersAt ({ 240 });
        juce::Random random (seed);
        EXPECT_EQ (placeMarkers (markers, 11, random), 10);

        std::vector<int> expected { 240 };
        for (int bar = 0; bar < 10; ++bar)
            expected.push_back (16 * bar);
        EXPECT_EQ (activePositions (markers), expected);
        ++checked;
    }

    EXPECT_EQ (checked, 5);
}
} // namespace
