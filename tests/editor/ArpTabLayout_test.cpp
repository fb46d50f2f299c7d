// The Arp tab's bounds in both grid modes, read from the same table resized() uses.
#include "ArpTabFixture.h"
#include "editor/ArpTabLayout.h"

namespace
{
using test::ArpTabFixture;
namespace L = ArpTabLayout;

// Adds a grid-mode switch and a bounds check against the layout table.
class ArpTabLayoutTest : public ArpTabFixture
{
protected:
    void setExpanded (bool expanded)
    {
        setParameter (P::ARP_COMPLEX_ID, expanded ? 1.0f : 0.0f);
        test::pumpMessages();
    }

    // Both the position and the visibility must match the table's entry for that name.
    void expectAt (juce::Component& c, const char* name, bool expanded)
    {
        const auto b = L::boundsFor (name, expanded);
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (b.x, b.y, b.w, b.h)) << name;
        EXPECT_EQ (c.isVisible(), b.visible) << name;
    }
};

TEST_F (ArpTabLayoutTest, TheTableGivesTheDesignedBounds)
{
    // A few anchors straight from the design, so the table itself is checked.
    struct Case
    {
        const char* name;
        bool expanded;
        int x, y, w, h;
    } cases[] {
        { "spiceKnob", false, 22, 12, 32, 32 },
        { "pasteButton", false, 712, 15, 70, 26 },
        { "octaveKnob", true, 477, 90, 70, 70 },
        { "chordRowBox", false, 572, 238, 132, 26 },
        { "panel4", false, 8, 310, 788, 260 },
        { "panel4", true, 8, 310, 788, 340 },
        { "gridRow2", false, 133, 397, 38, 38 },
        { "gridRow2", true, 133, 477, 38, 38 },
        { "gridRow0", true, 133, 397, 38, 38 },
        { "rowLabel5", true, 22, 596, 100, 40 },
        { "sceneStrip", true, 11, 660, 782, 34 },
        { "clearButton", true, 713, 324, 68, 26 },
    };
    for (const auto& c : cases)
    {
        const auto b = L::boundsFor (c.name, c.expanded);
        EXPECT_EQ (juce::Rectangle<int> (b.x, b.y, b.w, b.h), juce::Rectangle<int> (c.x, c.y, c.w, c.h))
            << c.name << (c.expanded ? " expanded" : " compact");
    }
    // Row 1 of the grid is hidden in compact mode.
    EXPECT_FALSE (L::boundsFor ("gridRow1", false).visible);

    // Scene buttons: 46 or 47 wide, 2 px apart, filling the strip.
    int total = 0;
    // Each button's width plus its 2-pixel gap is added up, and the sum must equal the strip's
    // 782-pixel width.
    for (int j = 0; j < 16; ++j)
    {
        const auto b = L::sceneButtonBounds (j, false);
        EXPECT_TRUE (b.w == 46 || b.w == 47) << j;
        total += b.w + 2;
    }
    EXPECT_EQ (total, 782);
    EXPECT_EQ (L::sceneButtonBounds (15, true).x, 12 + 733);
}

TEST_F (ArpTabLayoutTest, ControlsSitWhereTheTableSaysInBothModes)
{
    // Going back to compact shows that the compact layout is restored after expanding.
    for (const bool expanded : { false, true, false })
    {
        setExpanded (expanded);
        auto& t = tab();
        EXPECT_EQ (t.getHeight(), expanded ? L::kExpandedHeight : L::kCompactHeight);
        EXPECT_EQ (t.getWidth(), L::kWidth);
        expectAt (t.spiceKnob, "spiceKnob", expanded);
        expectAt (t.scopeBox, "scopeBox", expanded);
        expectAt (t.swingSlider, "swingSlider", expanded);
        expectAt (t.inputToggle, "inputToggle", expanded);
        expectAt (t.voicingBox, "voicingBox", expanded);
        expectAt (t.rateBox, "rateBox", expanded);
        expectAt (t.gateKnob, "gateKnob", expanded);
        expectAt (t.lengthStepper, "lengthStepper", expanded);
        expectAt (t.followToggle, "followToggle", expanded);
        expectAt (t.clearButton, "clearButton", expanded);
        expectAt (t.ccLaneBox, "ccLaneBox", expanded);
        for (int r = 0; r < 6; ++r)
        {
            expectAt (t.rowLabels[(size_t) r], ("rowLabel" + std::to_string (r)).c_str(), expanded);
            for (int s = 0; s < 16; ++s)
            {
                const auto b = L::cellBounds (r, s, expanded);
                const auto& cell = *t.gateButtons[(size_t) r][(size_t) s];
                EXPECT_EQ (cell.getBounds(), juce::Rectangle<int> (b.x, b.y, b.w, b.h)) << r << "," << s;
                EXPECT_EQ (cell.isVisible(), b.visible) << r << "," << s;
            }
        }
        // The lane's last cell has the same bounds in both modes.
        EXPECT_EQ (t.ccCells[15]->getBounds(), juce::Rectangle<int> (733, 357, 38, 38));
        const auto last = L::sceneButtonBounds (15, expanded);
        EXPECT_EQ (t.sceneButtons[15]->getBounds(), juce::Rectangle<int> (last.x, last.y, last.w, last.h));
        // Row 2's label changes with the mode, while row 0's stays "Degree 3".
        EXPECT_EQ (t.rowLabels[2].getText(), expanded ? "Degree 1" : "Degree");
        EXPECT_EQ (t.rowLabels[0].getText(), "Degree 3");
    }
}

// Every visible child must lie inside the page and overlap no other visible child, in both modes.
TEST_F (ArpTabLayoutTest, NothingOverlapsAndEverythingFitsThePage)
{
    for (const bool expanded : { false, true })
    {
        setExpanded (expanded);
        auto& t = tab();
        std::vector<juce::Component*> shown;
        for (auto* c : t.getChildren())
            if (c->isVisible())
                shown.push_back (c);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (t.getLocalBounds().contains (shown[i]->getBounds()))
                << shown[i]->getName() << " " << shown[i]->getBounds().toString();
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getName() << " " << shown[i]->getBounds().toString() << " overlaps "
                    << shown[j]->getName() << " " << shown[j]->getBounds().toString();
        }
    }
}
} // namespace
