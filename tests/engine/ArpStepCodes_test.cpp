#include "engine/ArpSequenceState.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Codes = std::array<int32_t, kStepCodeSlots>;

// One grid step's six cells: three degree rows, chord, step, root.
GridCells gridWithStep (int step, std::array<int32_t, kGridRows> cells)
{
    GridCells grid {};
    for (size_t row = 0; row < (size_t) kGridRows; ++row)
        grid[row][(size_t) step] = cells[row];
    return grid;
}

TEST (ArpStepCodes, DefaultGridPlaysAnArpNoteOnEveryStep)
{
    const auto steps = ArpSequenceState::buildSteps (defaultGridCells());

    for (const auto& codes : steps)
    {
        EXPECT_EQ (codes, (Codes { kStepCodeArp, 0, 0, 0, 0, 0 }));
    }
}

TEST (ArpStepCodes, CodesFollowRowOrder)
{
    struct Case
    {
        std::array<int32_t, kGridRows> cells;
        Codes expected;
    };

    const Case cases[] {
        { { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 } },
        { { 3, 8, 0, 1, 1, 1 }, { 12, 17, 3, 1, 2, 0 } },
        { { 0, 0, 1, 0, 0, 1 }, { 10, 2, 0, 0, 0, 0 } },
        { { 7, 0, 0, 5, 0, 0 }, { 16, 3, 0, 0, 0, 0 } },
        // Only five codes fit: the root row falls off.
        { { 1, 2, 3, 1, 1, 1 }, { 10, 11, 12, 3, 1, 0 } },
        // Degree cells outside 0..8 add nothing: -9 would read as the end of the
        // list, -8, -7 and -6 as the arp, root and chord codes.
        { { -9, 4, 0, 0, 1, 0 }, { 13, 1, 0, 0, 0, 0 } },
        { { -8, -7, -6, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 } },
        { { -6, 9, 2, 0, 1, 0 }, { 11, 1, 0, 0, 0, 0 } },
        // Any other non-zero value in the chord, step or root row counts as on.
        { { 0, 0, 0, -1, 7, 99 }, { 3, 1, 2, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto steps = ArpSequenceState::buildSteps (gridWithStep (5, c.cells));
        EXPECT_EQ (steps[5], c.expected);
        EXPECT_EQ (steps[4], (Codes {}));
    }
}

TEST (ArpStepCodes, ExtremeDegreeCellsAddNoCode)
{
    constexpr auto high = std::numeric_limits<int32_t>::max();
    constexpr auto low = std::numeric_limits<int32_t>::min();
    const auto steps = ArpSequenceState::buildSteps (gridWithStep (0, { high, low, high - 9, 0, 1, 0 }));

    EXPECT_EQ (steps[0], (Codes { kStepCodeArp, 0, 0, 0, 0, 0 }));
}

TEST (ArpStepCodes, HasStepCodes)
{
    ArpSequenceState state;
    state.steps = ArpSequenceState::buildSteps (gridWithStep (3, { 0, 0, 0, 0, 0, 1 }));

    EXPECT_TRUE (state.hasStepCodes (3));
    EXPECT_FALSE (state.hasStepCodes (2));
    EXPECT_FALSE (state.hasStepCodes (-1));
    EXPECT_FALSE (state.hasStepCodes (kGridSteps));
}
} // namespace
