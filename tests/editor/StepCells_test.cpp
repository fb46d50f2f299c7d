/*
 * Tests the step-grid cells and the pick-reporting combo box by driving them directly. GateButton,
 * CcCellButton and SceneButton are sized and given a row, state or value, then checked through
 * their accessors and callbacks. Where colour matters, each cell is rendered into an offscreen
 * image and one pixel is sampled. Mouse handlers get synthetic events from the test harness.
 * ItemPickComboBox is fed popup results by id, and pumpMessages lets its posted change
 * notification arrive.
 */
#include "editor/BwkTheme.h"
#include "editor/EditorHarness.h"
#include "editor/ItemPickComboBox.h"
#include "editor/StepCells.h"

namespace
{
// Renders a component alone and returns the colour at a point.
juce::Colour pixelAt (juce::Component& c, int x, int y)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image.getPixelAt (x, y);
}

// Compares only red, green and blue and ignores alpha; each channel may differ by the tolerance,
// so small blending differences still pass.
bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (GateButton, ColourAndMarkFollowRowAndState)
{
    const auto& t = BwkTheme::kDark; // a cell outside any editor paints in the dark set
    // Rows 0 and 2 show the state as a digit in the degree colour, row 3 marks C, row 5 marks R
    // and row 4 has no mark; any row at state 0 falls back to cellOff with no mark.
    struct Case
    {
        int row, state;
        juce::Colour colour;
        const char* mark;
    } cases[] {
        { 0, 8, t.degreeRow, "8" },
        { 2, 3, t.degreeRow, "3" },
        { 1, 0, t.cellOff, "" },
        { 3, 1, t.chordRow, "C" },
        { 4, 1, t.stepRow, "" },
        { 5, 1, t.rootRow, "R" },
        { 5, 0, t.cellOff, "" },
    };
    for (const auto& c : cases)
    {
        GateButton b;
        b.setSize (38, 38);
        b.row = c.row;
        b.setState (c.state, juce::dontSendNotification);
        EXPECT_EQ (b.baseColour(), c.colour) << "row " << c.row << " state " << c.state;
        EXPECT_EQ (b.mark(), juce::String (c.mark)) << "row " << c.row << " state " << c.state;
        EXPECT_TRUE (near (pixelAt (b, 5, 30), c.colour)) << "row " << c.row << " paints its colour";
    }
}

TEST (GateButton, InactiveCellsAreDimmed)
{
    GateButton b;
    b.setSize (38, 38);
    b.row = 4;
    b.setState (1, juce::dontSendNotification);
    const auto lit = pixelAt (b, 5, 30);
    b.active = false;
    const auto dim = pixelAt (b, 5, 30);
    // Only alpha is compared: clearing active must more than halve the opacity of the same pixel.
    EXPECT_LT (dim.getAlpha(), lit.getAlpha() * 0.5f);
}

TEST (GateButton, SetStateClampsAndNotifiesOnlyOnChange)
{
    GateButton b;
    int calls = 0;
    b.onCellClicked = [&] (GateButton&) { ++calls; };
    // 12 is above the top state and clamps to 8, and the change from the initial state fires one
    // callback.
    b.setState (12, juce::sendNotificationSync);
    EXPECT_EQ (b.state, 8);
    EXPECT_EQ (calls, 1);
    b.setState (8, juce::sendNotificationSync);
    EXPECT_EQ (calls, 1) << "unchanged: no callback";
    b.setState (-3, juce::dontSendNotification);
    EXPECT_EQ (b.state, 0);
    EXPECT_EQ (calls, 1);
    // A click fires onCellClicked even though the state stays 0.
    test::click (b);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (b.state, 0) << "clicking does not toggle";
}

TEST (CcCellButton, HeightMapsToValueWithAClearZone)
{
    CcCellButton c;
    c.setSize (38, 38);
    // The usable height is the height minus an eighth in integer division: 38 - 38/8 = 38 - 4 =
    // 34, so the bottom 4 px are the clear zone.
    EXPECT_EQ (c.usableHeight(), 34);
    // The expectations follow 127 * (usable - y) / usable, rounded: y 33 gives 127 / 34 = 3.7, so
    // 4. A y at or below the usable height gives -1 for empty, and a y above the top clamps to
    // 127.
    EXPECT_EQ (c.valueForY (0), 127);
    EXPECT_EQ (c.valueForY (33), 4);
    EXPECT_EQ (c.valueForY (17), 64); // 17/34 * 127 = 63.5, halves to even
    EXPECT_EQ (c.valueForY (34), -1);
    EXPECT_EQ (c.valueForY (37), -1);
    EXPECT_EQ (c.valueForY (-5), 127);

    c.setSize (20, 80); // clear zone height / 8 = 10
    EXPECT_EQ (c.usableHeight(), 70);
    EXPECT_EQ (c.valueForY (69), 2);
    EXPECT_EQ (c.valueForY (70), -1);
}

TEST (CcCellButton, ClicksAndDragsCommitChangedValues)
{
    CcCellButton c;
    c.setSize (38, 38);
    std::vector<int> commits;
    c.onValueCommitted = [&] (CcCellButton& cell) { commits.push_back (cell.value); };

    c.mouseDown (test::mouseAt (c, { 10, 0 }, { 10, 0 }));
    c.mouseUp (test::mouseAt (c, { 10, 0 }, { 10, 0 }));
    EXPECT_EQ (commits, (std::vector<int> { 127 }));

    // A 2 px drag then release is a click at the release point.
    c.mouseDown (test::mouseAt (c, { 10, 31 }, { 10, 31 }));
    c.mouseDrag (test::mouseAt (c, { 10, 33 }, { 10, 31 }));
    // A 2 px move stays under the drag threshold, so no drag begins and the release commits the
    // value at y 33.
    EXPECT_FALSE (c.dragging);
    c.mouseUp (test::mouseAt (c, { 10, 33 }, { 10, 31 }));
    EXPECT_EQ (commits, (std::vector<int> { 127, 4 }));

    // A real drag paints as it goes; the release adds nothing.
    c.mouseDown (test::mouseAt (c, { 10, 30 }, { 10, 30 }));
    // A 6 px move starts a drag that commits at once; y 36 is in the clear zone, so the value is
    // -1.
    c.mouseDrag (test::mouseAt (c, { 10, 36 }, { 10, 30 }));
    EXPECT_TRUE (c.dragging);
    c.mouseUp (test::mouseAt (c, { 10, 36 }, { 10, 30 }));
    EXPECT_FALSE (c.dragging);
    EXPECT_EQ (commits, (std::vector<int> { 127, 4, -1 }));

    // Clicking the same value again commits nothing.
    c.mouseDown (test::mouseAt (c, { 10, 37 }, { 10, 37 }));
    c.mouseUp (test::mouseAt (c, { 10, 37 }, { 10, 37 }));
    EXPECT_EQ (commits.size(), 3u);
}

TEST (CcCellButton, DragsGoToTheOwnerInParentCoordinatesWhenRouted)
{
    juce::Component parent;
    CcCellButton c;
    parent.addChildComponent (c);
    c.setBounds (100, 50, 38, 38);
    std::vector<juce::Point<int>> routed;
    c.onDragAt = [&] (int x, int y) { routed.push_back ({ x, y }); };
    int commits = 0;
    c.onValueCommitted = [&] (CcCellButton&) { ++commits; };

    c.mouseDown (test::mouseAt (c, { 5, 5 }, { 5, 5 }));
    c.mouseDrag (test::mouseAt (c, { 60, 10 }, { 5, 5 }));
    ASSERT_EQ (routed.size(), 1u);
    // The local point (60, 10) is offset by the cell's origin (100, 50) to give (160, 60).
    EXPECT_EQ (routed[0], juce::Point<int> (160, 60));
    EXPECT_EQ (commits, 0) << "the owner paints; the cell itself does not";
    EXPECT_EQ (c.value, -1);
}

TEST (CcCellButton, SetValueLimitsWithoutCallback)
{
    CcCellButton c;
    int commits = 0;
    c.onValueCommitted = [&] (CcCellButton&) { ++commits; };
    // Values clamp to the range -1 to 127, and setValue does not fire onValueCommitted.
    c.setValue (300);
    EXPECT_EQ (c.value, 127);
    c.setValue (-9);
    EXPECT_EQ (c.value, -1);
    EXPECT_EQ (commits, 0);
}

TEST (SceneButton, ActiveSlotIsLitInTheAccent)
{
    const auto& t = BwkTheme::kDark; // a cell outside any editor paints in the dark set
    SceneButton b;
    b.setSize (46, 32);
    b.setSceneIndex (4);
    EXPECT_TRUE (near (pixelAt (b, 4, 4), t.cellOff));
    b.setActive (true);
    EXPECT_TRUE (near (pixelAt (b, 4, 4), t.accent));
    int clicks = 0;
    b.onSceneClicked = [&] { ++clicks; };
    test::click (b);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (b.active) << "clicking does not toggle";
}

TEST (ItemPickComboBox, EveryPickIsReportedAndConsumedPicksKeepTheSelection)
{
    ItemPickComboBox box;
    box.addItemList ({ "One", "Two", "Free" }, 1);
    box.setSelectedId (3, juce::dontSendNotification);
    std::vector<int> picks;
    int changes = 0;
    box.onItemPicked = [&] (int id) { picks.push_back (id); };
    box.onChange = [&] { ++changes; };
    box.consumesPick = [] (int id) { return id == 3; };

    // The already selected, consumed id is still reported to onItemPicked, but no onChange follows
    // even after pumping.
    box.handlePopupResult (3); // the selected, consumed item
    test::pumpMessages();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (changes, 0);

    // A plain pick updates the selection at once, while onChange waits for the message loop.
    box.handlePopupResult (1);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (changes, 0) << "the change notification is asynchronous";
    test::pumpMessages();
    EXPECT_EQ (changes, 1);

    // Id 0 is not reported and keeps the selection, so picks holds only 3 and 1.
    box.handlePopupResult (0); // dismissed
    test::pumpMessages();
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (picks, (std::vector<int> { 3, 1 }));
}
