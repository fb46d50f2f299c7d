// Grid and controller-lane editing on the Arp tab: degree cycling, the compact
// rule and invariant, Length dimming, lane clicks and drags.
#include "ArpTabFixture.h"

namespace
{
using test::ArpTabFixture;

// Adds cell clicks and a grid-mode switch to the shared Arp tab fixture.
class ArpTabGrid : public ArpTabFixture
{
protected:
    void clickCell (int row, int step) { test::click (*tab().gateButtons[(size_t) row][(size_t) step]); }

    // Messages are pumped after the change, so that whatever the tab posts in reaction has run
    // before the checks.
    void setExpanded (bool expanded)
    {
        setParameter (P::ARP_COMPLEX_ID, expanded ? 1.0f : 0.0f);
        test::pumpMessages();
    }
};

TEST_F (ArpTabGrid, DegreeCellsCycleThroughTheScaleThenTheOctave)
{
    struct Case
    {
        int scale;
        std::vector<int> cycle;
    } cases[] {
        { 0, { 1, 2, 3, 4, 5, 6, 7, 8, 0 } }, // Major: seven degrees
        { 11, { 1, 2, 3, 4, 5, 8, 0 } }, // Penta Major: five
        { 10, { 1, 2, 3, 4, 5, 6, 8, 0 } }, // Whole Tone: six
    };
    for (const auto& c : cases)
    {
        // The scale sets how many degrees a cell steps through before the octave (8) and then off
        // (0).
        setParameter (P::GLOBAL_SCALE_ID, (float) c.scale);
        clearGrid();
        std::vector<int> seen;
        // Major takes nine clicks: degrees 1 to 7, then 8, then 0.
        for (size_t i = 0; i < c.cycle.size(); ++i)
        {
            clickCell (2, 4);
            seen.push_back (cell (2, 4));
            EXPECT_EQ (tab().gateButtons[2][4]->state, seen.back()) << "the cell shows the stored value";
        }
        EXPECT_EQ (seen, c.cycle) << "scale " << c.scale;
    }

    // A value left over from a wider scale goes straight to the octave.
    processor->liveGrid.setCell (2, 0, 6);
    // Whole Tone, the last scale set, is still in force here.
    clickCell (2, 0);
    EXPECT_EQ (cell (2, 0), 8);
}

TEST_F (ArpTabGrid, EachClickReportsRowStepAndValue)
{
    // Expanded mode, so the cells clicked here do not clear one another.
    setExpanded (true);
    clearGrid();
    struct Case
    {
        int row, step;
        const char* message;
        const char* key;
    } cases[] {
        { 0, 0, "Degree row, step 1: 1", "row.degree" },
        { 1, 15, "Degree row, step 16: 1", "row.degree" },
        { 3, 2, "Chord row, step 3: on", "row.chord" },
        { 3, 2, "Chord row, step 3: off", "row.chord" },
        { 4, 7, "Step row, step 8: on", "row.step" },
        { 5, 9, "Root row, step 10: on", "row.root" },
    };
    // The two row-3 clicks at the same step show one cell turning on and then off.
    for (const auto& c : cases)
    {
        clickCell (c.row, c.step);
        EXPECT_EQ (bar(), line (c.message, c.key));
    }
    // Here a 7 advances to the octave and is reported as "octave", then 8 advances to 0 and is
    // reported as "off".
    processor->liveGrid.setCell (2, 3, 7);
    clickCell (2, 3);
    EXPECT_EQ (bar(), line ("Degree row, step 4: octave", "row.degree"));
    clickCell (2, 3);
    EXPECT_EQ (bar(), line ("Degree row, step 4: off", "row.degree"));
    EXPECT_TRUE (processor->renderDirty.load());
}

TEST_F (ArpTabGrid, CompactClicksLeaveOneRowPerStepExpandedOnesDoNot)
{
    setExpanded (false);
    clearGrid();
    for (int r = 2; r < 6; ++r)
        processor->liveGrid.setCell (r, 5, 1);
    processor->liveGrid.setCell (4, 6, 1);

    // Clearing step 6 must also leave rows 0-5 of that step at zero.
    clickCell (4, 6); // already on: off, and the rest of the step cleared too
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ (cell (r, 6), 0) << r;

    // Clicking the chord cell, which was on, empties the whole step, including rows 2, 4 and 5.
    clickCell (3, 5);
    EXPECT_EQ (cell (3, 5), 0) << "the chord cell was on, so it turns off";
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ (cell (r, 5), 0) << "compact clears the other rows, row " << r;
    // Turning row 2 on clears row 5, leaving one row at that step.
    clickCell (5, 5);
    EXPECT_EQ (cell (5, 5), 1);
    clickCell (2, 5);
    EXPECT_EQ (cell (2, 5), 1);
    EXPECT_EQ (cell (5, 5), 0);

    // In expanded mode a click adds to the step without clearing row 2.
    setExpanded (true);
    clickCell (4, 5);
    EXPECT_EQ (cell (2, 5), 1) << "expanded cells combine";
    EXPECT_EQ (cell (4, 5), 1);
}

TEST_F (ArpTabGrid, LeavingExpandedModeKeepsTheFirstRowOfEachStep)
{
    setExpanded (true);
    clearGrid();
    // step: rows 0..5
    const int before[5][6] { { 3, 2, 5, 1, 1, 1 }, { 0, 4, 0, 1, 1, 0 }, { 0, 0, 0, 0, 1, 1 }, { 8, 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 0, 0 } };
    const int after[5][6] { { 0, 0, 5, 0, 0, 0 }, { 0, 0, 0, 1, 0, 0 }, { 0, 0, 0, 0, 1, 0 }, { 0, 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 0, 0 } };
    for (int s = 0; s < 5; ++s)
        for (int r = 0; r < 6; ++r)
            processor->liveGrid.setCell (r, s, before[s][r]);
    tab().refreshGateButtons();
    // The flag is cleared first, so the later check proves that the compaction set it.
    processor->renderDirty = false;

    setExpanded (false);
    for (int s = 0; s < 5; ++s)
        for (int r = 0; r < 6; ++r)
        {
            EXPECT_EQ (cell (r, s), after[s][r]) << "step " << s << " row " << r;
            EXPECT_EQ (tab().gateButtons[(size_t) r][(size_t) s]->state, after[s][r]);
        }
    EXPECT_TRUE (processor->renderDirty.load());

    processor->renderDirty = false;
    // A second pass over an already compact grid changes nothing and leaves the flag false.
    tab().enforceCompactInvariant();
    EXPECT_FALSE (processor->renderDirty.load()) << "nothing left to change";
}

TEST_F (ArpTabGrid, LengthDimsLaterStepsOfEveryRowAndTheLane)
{
    auto& t = tab();
    test::pick (t.ccLaneBox, 3); // Mod (CC1)
    // The stepper is one-based: showing 5 stores 4, and steps 0-4 stay active.
    t.lengthStepper.setValue (5, juce::sendNotificationSync);
    EXPECT_EQ (processor->intValue (P::ARP_GRID_LENGTH_ID), 4);
    EXPECT_EQ (bar(), line ("Length: 5", "arpgridlength"));
    for (int r = 0; r < 6; ++r)
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ (t.gateButtons[(size_t) r][(size_t) s]->active, s < 5) << r << "," << s;
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (t.ccCells[(size_t) s]->active, s < 5);

    // From elsewhere too (a preset, automation): the stepper and the message follow.
    setParameter (P::ARP_GRID_LENGTH_ID, 11.0f);
    EXPECT_EQ (t.lengthStepper.getValue(), 12.0);
    EXPECT_EQ (bar(), line ("Length: 12", "arpgridlength"));
    EXPECT_TRUE (t.gateButtons[4][11]->active);
    EXPECT_FALSE (t.gateButtons[4][12]->active);

    // With the lane off (-2) every lane cell is inactive, whatever the length.
    test::pick (t.ccLaneBox, 1); // "Modulation: Off"
    EXPECT_EQ (processor->rawValue (P::ARP_CC_LANE_NUMBER_ID), -2.0f);
    for (int s = 0; s < 16; ++s)
        EXPECT_FALSE (t.ccCells[(size_t) s]->active);
    EXPECT_EQ (bar(), line ("Modulation Lane: Off", "arpcclanenumber.off"));
}

// Chance and Ratchet follow Velocity in the box; each sets its destination, says so
// with its own help, and the cells draw their values its way. Set from elsewhere (a
// preset, automation) the box and the cells follow.
TEST_F (ArpTabGrid, ChanceAndRatchetFollowVelocityAndChangeHowTheCellsDraw)
{
    auto& t = tab();
    ASSERT_GT (t.ccLaneBox.indexOfItemId (ArpTab::kChanceItemId), 0);
    EXPECT_EQ (t.ccLaneBox.getItemText (1), "Velocity");
    EXPECT_EQ (t.ccLaneBox.getItemText (2), "Chance");
    EXPECT_EQ (t.ccLaneBox.getItemText (3), "Ratchet");
    EXPECT_EQ (t.ccLaneBox.getItemText (4), "Mod (CC1)");

    const struct
    {
        int itemId;
        float lane;
        const char* message;
        const char* key;
        CcCellButton::Look look;
    } cases[] {
        { ArpTab::kChanceItemId, -3.0f, "Modulation Lane: Chance", "arpcclanenumber.chance", CcCellButton::Look::chance },
        { ArpTab::kRatchetItemId, -4.0f, "Modulation Lane: Ratchet", "arpcclanenumber.ratchet", CcCellButton::Look::ratchet },
        { 2, -1.0f, "Modulation Lane: Velocity", "arpcclanenumber.velocity", CcCellButton::Look::bar },
    };
    // Negative lane numbers pick destinations that are not controllers: -1 Velocity, -3 Chance and
    // -4 Ratchet, each with its own cell look.
    for (const auto& c : cases)
    {
        test::pick (t.ccLaneBox, c.itemId);
        EXPECT_EQ (processor->rawValue (P::ARP_CC_LANE_NUMBER_ID), c.lane);
        EXPECT_EQ (bar(), line (c.message, c.key));
        EXPECT_FALSE (BwkHelp::helpFor (c.key).isEmpty()) << c.key;
        for (int s = 0; s < 16; ++s)
        {
            EXPECT_EQ (t.ccCells[(size_t) s]->look, c.look) << c.message;
            EXPECT_TRUE (t.ccCells[(size_t) s]->active) << c.message;
        }
    }

    setParameter (P::ARP_CC_LANE_NUMBER_ID, -3.0f);
    EXPECT_EQ (t.ccLaneBox.getSelectedId(), ArpTab::kChanceItemId);
    EXPECT_EQ (t.ccCells[0]->look, CcCellButton::Look::chance);
    setParameter (P::ARP_CC_LANE_NUMBER_ID, 74.0f);
    EXPECT_EQ (t.ccCells[0]->look, CcCellButton::Look::bar);
    EXPECT_EQ (t.ccLaneBox.getSelectedId(), 4);
}

TEST_F (ArpTabGrid, LaneClicksStoreTheValueAndDragsPaintAcrossCells)
{
    auto& t = tab();
    test::pick (t.ccLaneBox, 4); // Cutoff
    auto& third = *t.ccCells[2];
    // mouseAt takes the position and then the press position; y 0 at the top of a cell stores 127.
    third.mouseDown (test::mouseAt (third, { 10, 0 }, { 10, 0 }));
    third.mouseUp (test::mouseAt (third, { 10, 0 }, { 10, 0 }));
    EXPECT_EQ (processor->liveGrid.ccValue (2), 127);
    EXPECT_EQ (bar(), line ("Modulation row, step 3: 127", "action.cc_cell"));

    // Near the bottom of the 38-pixel cell (y 36) the cell turns off, stored as -1.
    third.mouseDown (test::mouseAt (third, { 10, 36 }, { 10, 36 }));
    third.mouseUp (test::mouseAt (third, { 10, 36 }, { 10, 36 }));
    EXPECT_EQ (processor->liveGrid.ccValue (2), -1);
    EXPECT_EQ (bar(), line ("Modulation row, step 3: off", "action.cc_cell"));

    // Press in step 1, drag along to step 5 at mid height: each cell under the pointer paints.
    for (int s = 0; s < 16; ++s)
        processor->liveGrid.setCcValue (s, -1);
    t.refreshCcLane();
    auto& first = *t.ccCells[0];
    first.mouseDown (test::mouseAt (first, { 5, 17 }, { 5, 17 }));
    // Lane cells are 40 pixels apart (cell 15 sits at 733, cell 0 at 133), so x 165 on cell 0
    // falls in cell 4: steps 0-4 get the mid-height value 64 and the rest stay -1.
    for (int x = 5; x <= 165; x += 20)
        first.mouseDrag (test::mouseAt (first, { (float) x, 17 }, { 5, 17 }));
    first.mouseUp (test::mouseAt (first, { 165, 17 }, { 5, 17 }));
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (processor->liveGrid.ccValue (s), s <= 4 ? 64 : -1) << s;
    EXPECT_EQ (t.ccCells[4]->value, 64);

    // Beyond the last cell the drag lands on step 16.
    t.paintCcLaneAt ({ 800, 357 });
    // x 800 is past the last cell's right edge at 771, and y 357 is the lane's top, so step 16
    // gets 127.
    EXPECT_EQ (processor->liveGrid.ccValue (15), 127);
}
} // namespace
