// Input through a real window, as the user gives it: keys go where the window
// sends them (the focused component), the mouse moves and clicks through the
// window's peer.
#include "editor/ArpTab.h"
#include "editor/ArrangerTab.h"
#include "editor/EditorHarness.h"
#include "support/X11Atoms.h"

namespace
{
class WindowInput : public test::EditorFixture
{
protected:
    using P = BrindlewickAudioProcessor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        if (! test::ensureWindowManagerAtoms())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        open();
        clock.advance (1000);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        // The window takes the X input focus once it is mapped.
        for (int i = 0; i < 200 && ! editor->getPeer()->isFocused(); ++i)
        {
            test::pumpMessages();
            editor->getPeer()->grabFocus();
            juce::Thread::sleep (10);
        }
        ASSERT_TRUE (editor->getPeer()->isFocused());
        editor->grabKeyboardFocus();
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }

    ArpTab& tab() { return dynamic_cast<ArpTab&> (view().getTabPage (0)); }

    // A key as the window receives it: the peer hands it to the focused component.
    void key (const juce::KeyPress& k)
    {
        test::pumpMessages();
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (k);
        test::pumpMessages(); // a text field answers Return and Escape with a posted message
    }
    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress ((int) c, {}, c));
    }
    // The mouse as the window receives it, at a point of a component.
    void mouse (juce::Component& c, juce::Point<int> local, bool buttonDown,
                int button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto at = editor->getLocalPoint (&c, local).toFloat();
        when += 20;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                             buttonDown ? juce::ModifierKeys (button) : juce::ModifierKeys(),
                                             juce::MouseInputSource::defaultPressure, 0.0f, when);
        test::pumpMessages();
    }
    void clickOn (juce::Component& c) { clickOn (c, c.getLocalBounds().getCentre()); }
    void clickOn (juce::Component& c, juce::Point<int> at)
    {
        mouse (c, at, true);
        mouse (c, at, false);
    }
    juce::int64 when = juce::Time::getCurrentTime().toMilliseconds();
    void selectAll() { key (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); }
};

// The Free Rate and controller dialogs open from a menu pick; typing fills the
// field, Return confirms (and opens no menu), Escape cancels.
TEST_F (WindowInput, MenuDialogsTakeTypingReturnAndEscape)
{
    auto& t = tab();
    t.rateBox.handlePopupResult (ArpTab::kFreeRateItemId);
    ASSERT_NE (dialog(), nullptr);
    selectAll();
    type ("12.5");
    key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_NEAR (processor->rawValue (P::Id::arpFreeHz), 12.5f, 1e-4f);
    EXPECT_FALSE (t.rateBox.isPopupActive()) << "Return went to the rate menu";
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu opened";

    t.ccLaneBox.handlePopupResult (ArpTab::kCustomCcItemId);
    ASSERT_NE (dialog(), nullptr);
    selectAll();
    type ("21");
    key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (processor->intValue (P::Id::arpCcLaneNumber), 21);

    const auto before = processor->rawValue (P::Id::arpFreeHz);
    t.rateBox.handlePopupResult (ArpTab::kFreeRateItemId);
    ASSERT_NE (dialog(), nullptr);
    selectAll();
    type ("3");
    key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (processor->rawValue (P::Id::arpFreeHz), before);
}

// The "Are you sure?" dialog opened from the save dialog's Delete takes the
// keyboard too: Escape keeps the preset, Return deletes it.
TEST_F (WindowInput, TheDeleteConfirmationAnswersToEscapeAndReturn)
{
    auto& presets = processor->presets;
    ASSERT_FALSE (presets.saveAsUser ("Keep me").isEmpty());
    view().refreshPresetCombo();
    const int count = (int) presets.allPresets.size();

    for (const auto& [k, remaining] : { std::pair { juce::KeyPress (juce::KeyPress::escapeKey), count },
                                        std::pair { juce::KeyPress (juce::KeyPress::returnKey), count - 1 } })
    {
        clickOn (view().getSaveButton());
        ASSERT_NE (dialog(), nullptr);
        ASSERT_NE (dialog()->findButton (3), nullptr) << "a user preset is selected";
        clickOn (*dialog()->findButton (3));
        ASSERT_NE (dialog(), nullptr);
        ASSERT_EQ (dialog()->getTitle(), "Are you sure?");
        key (k);
        EXPECT_EQ (dialog(), nullptr);
        EXPECT_EQ ((int) presets.allPresets.size(), remaining);
    }
}

// Knobs and the Swing slider show their value when pressed to drag, in the
// feedback line's words. (Hovering shows the same bubble; an X server without a
// window manager does not report the pointer over the window reliably enough to
// test it here.)
TEST_F (WindowInput, KnobsShowTheirValueWhenPressed)
{
    auto& t = tab();
    processor->parameter (P::Id::arpGate).setValueNotifyingHost (processor->parameter (P::Id::arpGate).convertTo0to1 (0.75f));
    for (auto* control : { (juce::Slider*) &t.gateKnob, &t.octaveKnob, &t.swingSlider })
    {
        EXPECT_EQ (control->getCurrentPopupDisplay(), nullptr);
        const auto centre = control->getLocalBounds().getCentre();
        mouse (*control, centre, false);
        mouse (*control, centre, true);
        EXPECT_NE (control->getCurrentPopupDisplay(), nullptr) << "pressed to drag";
        mouse (*control, centre, false);
        mouse (t, { 2, 2 }, false); // away
    }
    EXPECT_EQ (t.gateKnob.getTextFromValue (0.75), "75%");
    EXPECT_EQ (t.octaveKnob.getTextFromValue (1.0), "+1");
    EXPECT_EQ (t.swingSlider.getTextFromValue (0.25), "25%");
}

// The modulation lane: a click sets a cell, a double-click empties it.
TEST_F (WindowInput, DoubleClickingALaneCellEmptiesIt)
{
    auto& t = tab();
    processor->parameter (P::Id::arpCcLaneNumber).setValueNotifyingHost (processor->parameter (P::Id::arpCcLaneNumber).convertTo0to1 (74.0f));
    test::pumpMessages();
    auto& cell = *t.ccCells[3];
    ASSERT_TRUE (cell.isShowing());
    const juce::Point<int> nearTop { cell.getWidth() / 2, 3 };
    mouse (cell, nearTop, true);
    mouse (cell, nearTop, false);
    ASSERT_GT (processor->liveGrid.loadCcLane()[3], 100);

    juce::Thread::sleep (500); // a new click, not the second of a double-click
    mouse (cell, nearTop, true);
    mouse (cell, nearTop, false);
    mouse (cell, nearTop, true);
    mouse (cell, nearTop, false);
    EXPECT_EQ (processor->liveGrid.loadCcLane()[3], -1);
    EXPECT_EQ (cell.value, -1);
}

// The arranger's marker strip: a click on an empty spot adds a marker at that
// step; a right-click on a tag removes it.
TEST_F (WindowInput, TheMarkerStripAddsAndRemovesMarkers)
{
    processor->parameter (P::Id::arpArrangerEnabled).setValueNotifyingHost (1.0f);
    view().getTabs().setCurrentTabIndex (1);
    test::pumpMessages();
    auto& roll = dynamic_cast<ArrangerTab&> (view().getTabPage (1)).getRoll();
    ASSERT_TRUE (roll.isShowing());
    const auto& layout = roll.getLayout();
    const float stepWidth = (float) layout.lanes.getWidth() / 64.0f;
    const juce::Point<int> step20 { juce::roundToInt ((float) layout.lanes.getX() + 20.5f * stepWidth), layout.tags.getCentreY() };
    ASSERT_FALSE (processor->markers[1].active);
    clickOn (roll, step20);
    ASSERT_TRUE (processor->markers[1].active);
    EXPECT_EQ (processor->markers[1].stepPos, 20);

    const auto tag = roll.markerTagRect (1).getCentre();
    mouse (roll, tag, true, juce::ModifierKeys::rightButtonModifier);
    mouse (roll, tag, false);
    EXPECT_FALSE (processor->markers[1].active);
}
} // namespace
