/*
 * Runs the BwkEdits commands against the fixture's processor without any view, and checks the grid
 * cells, lane values and markers they leave behind and when they raise renderDirty. SetUp empties
 * the grid and lowers the flag, so every test starts from a blank grid with nothing pending.
 */
#include "processor/ArrangementPatternFixture.h"

#include "processor/EditCommands.h"

// The grid, lane and marker edits the views make, without a window.

namespace
{
using P = BrindlewickAudioProcessor;

class EditCommandsTest : public test::CommandFixture
{
protected:
    void SetUp() override
    {
        processor.liveGrid.storeCells (GridCells {});
        processor.renderDirty = false;
    }

    // Clicks the same cell count times and returns the cell's value after each click.
    std::vector<int> clicks (int row, int step, int count)
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back (BwkEdits::cycleGridCell (processor, row, step));
        return values;
    }
};

TEST_F (EditCommandsTest, DegreeCellsStepThroughTheScaleDegreesThenTheOctave)
{
    struct Case
    {
        const char* scale;
        float index;
        std::vector<int> values;
    };
    // Degrees run up to the scale's size, then 8 for the octave, then 0 for empty: the five-note
    // scale skips 6 and 7, and the six-note one skips 7.
    const Case cases[] = {
        { "Major", 0, { 1, 2, 3, 4, 5, 6, 7, 8, 0 } },
        { "Penta Major", 11, { 1, 2, 3, 4, 5, 8, 0 } },
        { "Whole Tone", 10, { 1, 2, 3, 4, 5, 6, 8, 0 } },
    };
    for (const auto& c : cases)
    {
        set (P::GLOBAL_SCALE_ID, c.index);
        // The cell is emptied first so every scale's sequence starts at 1.
        processor.liveGrid.setCell (1, 4, 0);
        EXPECT_EQ (clicks (1, 4, (int) c.values.size()), c.values) << c.scale;
        EXPECT_TRUE (processor.renderDirty.load());
    }
}

TEST_F (EditCommandsTest, OtherRowsToggleAndCompactModeKeepsOneRowPerStep)
{
    set (P::ARP_COMPLEX_ID, 0.0f);
    processor.liveGrid.setCell (kChordRow, 2, 1);
    processor.liveGrid.setCell (0, 2, 5);

    // With compact mode on, setting the step row clears every other row of that column, including
    // the chord and degree cells set above.
    EXPECT_EQ (BwkEdits::cycleGridCell (processor, kStepRow, 2), 1);
    for (int r = 0; r < kGridRows; ++r)
        EXPECT_EQ (processor.liveGrid.cell (r, 2), r == kStepRow ? 1 : 0) << r;
    EXPECT_EQ (BwkEdits::cycleGridCell (processor, kStepRow, 2), 0);

    // Complex on: the other rows stay.
    set (P::ARP_COMPLEX_ID, 1.0f);
    processor.liveGrid.setCell (kChordRow, 3, 1);
    EXPECT_EQ (BwkEdits::cycleGridCell (processor, kRootRow, 3), 1);
    EXPECT_EQ (processor.liveGrid.cell (kChordRow, 3), 1);

    // Out of the grid: nothing.
    EXPECT_EQ (BwkEdits::cycleGridCell (processor, kGridRows, 0), 0);
    EXPECT_EQ (BwkEdits::cycleGridCell (processor, 0, -1), 0);
}

TEST_F (EditCommandsTest, SwitchingToCompactClearsWhatItCannotShow)
{
    GridCells cells {};
    cells[0][0] = 3; // first two degree rows: cleared
    cells[1][1] = 2;
    cells[2][2] = 4; // the highest set row of a step wins
    cells[kChordRow][2] = 1;
    cells[kStepRow][5] = 1;
    processor.liveGrid.storeCells (cells);

    // Returns true only when something was cleared; the second call finds nothing, returns false
    // and leaves renderDirty down.
    EXPECT_TRUE (BwkEdits::clearCellsOutsideCompactRows (processor));
    GridCells expected {};
    expected[2][2] = 4;
    expected[kStepRow][5] = 1;
    EXPECT_EQ (processor.liveGrid.loadCells(), expected);

    processor.renderDirty = false;
    EXPECT_FALSE (BwkEdits::clearCellsOutsideCompactRows (processor));
    EXPECT_FALSE (processor.renderDirty.load());
}

TEST_F (EditCommandsTest, LaneValuesAreLimited)
{
    // Values above 127 are held at 127; any negative value stores kCcLaneEmpty.
    const std::pair<int, int> cases[] = { { 64, 64 }, { 0, 0 }, { 127, 127 }, { 300, 127 }, { -1, kCcLaneEmpty }, { -40, kCcLaneEmpty } };
    for (const auto& [given, stored] : cases)
    {
        BwkEdits::setLaneValue (processor, 7, given);
        EXPECT_EQ (processor.liveGrid.ccValue (7), stored) << given;
    }
    EXPECT_TRUE (processor.renderDirty.load());
    // The lane has 16 steps, so step 16 is ignored and the last step stays empty.
    BwkEdits::setLaneValue (processor, 16, 5); // no such step
    EXPECT_EQ (processor.liveGrid.loadCcLane()[15], kCcLaneEmpty);
}

TEST_F (EditCommandsTest, MarkersAreAddedMovedAndDeleted)
{
    constexpr int loop = 64;
    processor.markers = {};

    const int slot = BwkEdits::addMarker (processor, 20, loop);
    // A fresh collection already holds marker 1 in slot 0, so the first added marker takes slot 1.
    ASSERT_EQ (slot, 1);
    EXPECT_TRUE (processor.markers[slot].active);
    EXPECT_EQ (processor.markers[slot].stepPos, 20);
    EXPECT_TRUE (processor.renderDirty.load());
    // Requesting step 500 stores loop − 1 = 63.
    EXPECT_EQ (processor.markers[BwkEdits::addMarker (processor, 500, loop)].stepPos, loop - 1) << "limited to the loop";

    // The next one goes to the bar after the latest, at most into the last bar.
    EXPECT_EQ (processor.markers[BwkEdits::addMarkerAfterTheLatest (processor, loop)].stepPos, 48);

    EXPECT_TRUE (BwkEdits::moveMarker (processor, slot, 8));
    EXPECT_EQ (processor.markers[slot].stepPos, 8);
    EXPECT_FALSE (BwkEdits::moveMarker (processor, slot, 8)) << "already there";
    EXPECT_FALSE (BwkEdits::moveMarker (processor, 9, 8)) << "not an active marker";

    EXPECT_FALSE (BwkEdits::deleteMarker (processor, 0)) << "marker 1 stays";
    EXPECT_TRUE (processor.markers[0].active);
    EXPECT_TRUE (BwkEdits::deleteMarker (processor, slot));
    // A deleted slot returns to a default marker and cannot be deleted again.
    EXPECT_EQ (processor.markers[slot], BwkMarkers::ArpMarker {});
    EXPECT_FALSE (BwkEdits::deleteMarker (processor, slot));

    // Ten added markers fill the collection.
    while (BwkEdits::addMarker (processor, 1, loop) >= 0) {}
    EXPECT_EQ (processor.markers.numActive(), BwkMarkers::kNumMarkerSlots);
    EXPECT_EQ (BwkEdits::addMarkerAfterTheLatest (processor, loop), -1);
}
} // namespace
