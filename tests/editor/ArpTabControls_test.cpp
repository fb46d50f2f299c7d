// The Arp tab's parameter controls, pattern commands, dialogs and scene strip:
// each changes its parameter or the live grid and reports its message and help.
#include "ArpTabFixture.h"

namespace
{
using test::ArpTabFixture;

// Adds dialog helpers and a count of filled grid cells to the shared Arp tab fixture.
class ArpTabControls : public ArpTabFixture
{
protected:
    // Gives null when no dialog is open, so callers check dialog() before clicking.
    juce::TextButton* dialogButton (int code) { return dialog() != nullptr ? dialog()->findButton (code) : nullptr; }

    // In these tests code 1 confirms the dialog and code 0 cancels it; the field is filled before
    // the button is pressed, since the button closes the dialog.
    void answerDialog (const juce::String& field, const juce::String& text, int code)
    {
        ASSERT_NE (dialog(), nullptr);
        dialog()->findTextEditor (field)->setText (text, false);
        test::click (*dialogButton (code));
    }

    // Counts the nonzero cells over all 6 rows and 16 steps.
    int filledCells()
    {
        int n = 0;
        for (int r = 0; r < 6; ++r)
            for (int s = 0; s < 16; ++s)
                n += cell (r, s) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F (ArpTabControls, PatternButtonsRunTheirCommandAndReport)
{
    auto& t = tab();
    // A seeded generator makes the randomized grid repeatable from run to run.
    processor->useSeededRandom (7);
    setParameter (P::ARP_RANDOMIZE_SCOPE_ID, 6.0f); // Step Grid Only
    // Starting from an empty grid, filledCells() above zero proves Randomize wrote cells.
    clearGrid();

    test::click (t.randomizeButton);
    EXPECT_EQ (bar(), line ("Randomized", "action.randomize"));
    EXPECT_GT (filledCells(), 0);
    EXPECT_EQ (t.gateButtons[4][0]->state, cell (4, 0)) << "cells refreshed";

    // Shifting right and then left must return the grid to this snapshot, and step 0 of row 4 must
    // land on step 1 in between.
    const auto before = processor->liveGrid.loadCells();
    test::click (t.shiftRightButton);
    EXPECT_EQ (bar(), line (juce::String::fromUTF8 ("Shifted \u2192"), "action.shift_right"));
    EXPECT_EQ (cell (4, 1), before[4][0]);
    test::click (t.shiftLeftButton);
    EXPECT_EQ (bar(), line (juce::String::fromUTF8 ("Shifted \u2190"), "action.shift_left"));
    EXPECT_EQ (processor->liveGrid.loadCells(), before);

    // Paste before any copy has nothing to paste and reports that it is empty.
    test::click (t.pasteButton);
    EXPECT_EQ (bar(), line ("Paste: empty", "action.paste_empty"));
    // The copy is taken after the two shifts cancel out, so the clipboard holds the grid captured
    // in before.
    test::click (t.copyButton);
    EXPECT_EQ (bar(), line ("Copied", "action.copy"));

    test::click (t.reverseButton);
    EXPECT_EQ (bar(), line ("Reversed", "action.reverse"));
    test::click (t.mutateButton);
    EXPECT_EQ (bar(), line ("Mutated", "action.mutate"));
    test::click (t.clearButton);
    EXPECT_EQ (bar(), line ("Cleared", "action.clear"));
    EXPECT_EQ (filledCells(), 0);
    EXPECT_EQ (t.gateButtons[4][0]->state, 0);

    // Paste after Reverse, Mutate and Clear restores the copied grid, and the gate buttons follow
    // it.
    test::click (t.pasteButton);
    clock.advance (1000);
    EXPECT_EQ (processor->liveGrid.loadCells(), before);
    EXPECT_EQ (t.gateButtons[4][0]->state, before[4][0]);
}

TEST_F (ArpTabControls, ChoiceBoxesReportTheirItemWithItsHelp)
{
    auto& t = tab();
    struct Case
    {
        juce::ComboBox* box;
        const char* id;
        const char* label;
    } cases[] {
        { &t.bassBox, P::ARP_TAB_ADD_BASS_ID, "Bass" },
        { &t.chordTypeBox, P::ARP_TAB_CHORD_TYPE_ID, "Chord Type" },
        { &t.voicingBox, P::ARP_TAB_VOICING_ID, "Voicing" },
        { &t.modeBox, P::ARP_MODE_ID, "Mode" },
        { &t.chordRowBox, P::ARP_CHORD_ROW_TYPE_ID, "Chord" },
    };
    for (const auto& c : cases)
    {
        // Picks item 3 unless it is already 2, so each pick is a real change; item IDs sit one
        // above the parameter index, so ID 3 stores 2.
        const int id = c.box->getSelectedId() == 2 ? 3 : 2;
        test::pick (*c.box, id);
        const auto text = c.box->getItemText (id - 1);
        EXPECT_EQ (processor->intValue (c.id), id - 1) << c.id;
        // The help key is the parameter ID, a dot, then the slug of the chosen item's text.
        EXPECT_EQ (bar(), line (juce::String (c.label) + ": " + text, juce::String (c.id) + "." + BwkHelp::slug (text)));
    }
    // Item ID 5 stores index 4; Rate's help key has no item suffix, unlike the boxes above.
    test::pick (t.rateBox, 5);
    EXPECT_EQ (processor->intValue (P::ARP_RATE_ID), 4);
    EXPECT_EQ (bar(), line ("Rate: " + t.rateBox.getItemText (4), "arprate"));
}

TEST_F (ArpTabControls, KnobsTogglesAndSliderReportTheirValues)
{
    auto& t = tab();
    struct Case
    {
        juce::Slider* slider;
        const char* parameterId;
        double value;
        const char* message;
        const char* key;
    } cases[] {
        { &t.octaveKnob, P::ARP_TAB_OCTAVE_ID, 1.0, "Octave: +1", "arpoctave" },
        { &t.octaveKnob, P::ARP_TAB_OCTAVE_ID, -2.0, "Octave: -2", "arpoctave" },
        { &t.octaveKnob, P::ARP_TAB_OCTAVE_ID, 0.0, "Octave: 0", "arpoctave" },
        { &t.octavesKnob, P::ARP_OCTAVES_ID, 3.0, "Octaves: 3", "arpoctaves" },
        { &t.gateKnob, P::ARP_GATE_ID, 0.75, "Gate: 75%", "arpgate" },
        { &t.swingSlider, P::ARP_SWING_ID, 0.25, "Swing: 25%", "arpswing" },
        { &t.spiceKnob, P::ARP_SPICE_ID, 0.81, "Spice: 81%", "arpspice.danger" },
        { &t.spiceKnob, P::ARP_SPICE_ID, 0.8, "Spice: 80%", "arpspice" },
    };
    // Spice above 0.8 (0.81) reports under the danger help key, while 0.8 itself uses the plain
    // key.
    for (const auto& c : cases)
    {
        test::turn (*c.slider, *processor->parameters.getParameter (c.parameterId), c.value);
        EXPECT_EQ (bar(), line (c.message, c.key));
    }
    // The gate keeps 0.75, and spice holds its last value, 0.8.
    EXPECT_NEAR (processor->rawValue (P::ARP_GATE_ID), 0.75f, 1e-4f);
    EXPECT_NEAR (processor->rawValue (P::ARP_SPICE_ID), 0.8f, 1e-4f);

    // Crossing 0.8 sets the knob's dangerMode property, and coming back to 0.8 clears it.
    t.spiceKnob.setValue (0.81, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) t.spiceKnob.getProperties()["dangerMode"]);
    t.spiceKnob.setValue (0.8, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) t.spiceKnob.getProperties()["dangerMode"]);

    // Each toggle is clicked only when its state differs, so the parameter ends at on; only the
    // Arp toggle's message is checked, because it is clicked last.
    for (const bool on : { false, true })
    {
        if (t.inputToggle.getToggleState() != on)
            test::click (t.inputToggle);
        EXPECT_EQ (processor->boolValue (P::ARP_INPUT_ENABLED_ID), on);
        if (t.arpToggle.getToggleState() != on)
            test::click (t.arpToggle);
        EXPECT_EQ (processor->boolValue (P::ARP_TAB_ENABLED_ID), on);
        EXPECT_EQ (bar(), line (on ? "Arp: On" : "Arp: Off", "arpenabled"));
    }
}

TEST_F (ArpTabControls, ScopeBoxSkipsSwingOnlyButShowsItFromElsewhere)
{
    auto& t = tab();
    // Item 11 (index 10, Swing only) is left out of the box's list.
    EXPECT_EQ (t.scopeBox.indexOfItemId (11), -1);
    test::pick (t.scopeBox, 3);
    EXPECT_EQ (processor->intValue (P::ARP_RANDOMIZE_SCOPE_ID), 2);
    EXPECT_EQ (bar(), line ("Scope: Input and Arp", "arprandomizescope.+-input-and-arp"));
    // ID 12 stores index 11, past the missing Swing only item.
    test::pick (t.scopeBox, 12);
    EXPECT_EQ (processor->intValue (P::ARP_RANDOMIZE_SCOPE_ID), 11);
    EXPECT_EQ (bar(), line ("Scope: Root and Scale only", "arprandomizescope.root-and-scale-only"));

    const auto before = bar();
    // Index 10 has no item, so nothing is selected (ID 0) but the box text still reads "Swing
    // only".
    setParameter (P::ARP_RANDOMIZE_SCOPE_ID, 10.0f);
    EXPECT_EQ (t.scopeBox.getSelectedId(), 0);
    EXPECT_EQ (t.scopeBox.getText(), "Swing only");
    setParameter (P::ARP_RANDOMIZE_SCOPE_ID, 4.0f);
    EXPECT_EQ (t.scopeBox.getSelectedId(), 5);
    EXPECT_EQ (bar(), before) << "changes from elsewhere are not reported";
}

TEST_F (ArpTabControls, FreeRateDialogSnapsAndRenamesTheFreeItem)
{
    auto& t = tab();
    const int rateBefore = processor->intValue (P::ARP_RATE_ID);
    // handlePopupResult stands in for choosing the Free item from the rate popup.
    t.rateBox.handlePopupResult (ArpTab::kFreeRateItemId);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getTitle(), "Free Rate");
    EXPECT_EQ (dialog()->getMessage(), "Set the arp speed in Hz (0.1-50):");
    // The text field starts at the current Hz, formatted to one decimal.
    EXPECT_EQ (dialog()->getTextEditorContents ("hz"), juce::String (processor->rawValue (P::ARP_FREE_HZ_ID), 1));
    test::click (*dialogButton (0));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (processor->intValue (P::ARP_RATE_ID), rateBefore) << "cancel changes nothing";

    t.rateBox.handlePopupResult (ArpTab::kFreeRateItemId);
    // 60 is above the 0.1-50 range, so it is stored as 50 and the rate switches to the Free index.
    answerDialog ("hz", "60", 1);
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_FLOAT_EQ (processor->rawValue (P::ARP_FREE_HZ_ID), 50.0f);
    EXPECT_EQ (processor->intValue (P::ARP_RATE_ID), ArpTab::kFreeRateIndex);
    EXPECT_EQ (bar(), line ("Rate: 50.0 Hz", "arprate.free"));
    EXPECT_EQ (t.rateBox.getText(), "Free: 50.0 Hz");

    // Free again while Free is selected reopens the dialog; nonsense snaps into range.
    t.rateBox.handlePopupResult (ArpTab::kFreeRateItemId);
    // Text that is not a number ends at 0.1, the bottom of the range.
    answerDialog ("hz", "fast", 1);
    EXPECT_FLOAT_EQ (processor->rawValue (P::ARP_FREE_HZ_ID), 0.1f);
    EXPECT_EQ (t.rateBox.getText(), "Free: 0.1 Hz");

    // 7.26 shows as 7.3 in the Free item at index 14, and in the box text too while Free is
    // selected.
    setParameter (P::ARP_FREE_HZ_ID, 7.26f);
    EXPECT_EQ (t.rateBox.getItemText (14), "Free: 7.3 Hz");
    EXPECT_EQ (t.rateBox.getText(), "Free: 7.3 Hz") << "the selected Free item shows its new text";
}

TEST_F (ArpTabControls, CustomControllerDialogRenamesItemNine)
{
    auto& t = tab();
    t.ccLaneBox.handlePopupResult (ArpTab::kCustomCcItemId);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getTitle(), "CC Number");
    // Cancelling leaves the custom item's plain "Custom..." text.
    test::click (*dialogButton (0));
    EXPECT_EQ (t.ccLaneBox.getItemText (t.ccLaneBox.indexOfItemId (ArpTab::kCustomCcItemId)), "Custom...");

    t.ccLaneBox.handlePopupResult (ArpTab::kCustomCcItemId);
    // CC 20 selects item 9, and that item's text then shows the number.
    answerDialog ("cc", "20", 1);
    EXPECT_EQ (processor->rawValue (P::ARP_CC_LANE_NUMBER_ID), 20.0f);
    EXPECT_EQ (t.ccLaneBox.getSelectedId(), 9);
    EXPECT_EQ (t.ccLaneBox.getItemText (t.ccLaneBox.indexOfItemId (ArpTab::kCustomCcItemId)), "Custom (CC20)...");
    EXPECT_EQ (bar(), line ("Modulation Lane: CC20", "arpcclanenumber.custom"));

    t.ccLaneBox.handlePopupResult (ArpTab::kCustomCcItemId);
    // Reopening the dialog starts from the stored controller number.
    EXPECT_EQ (dialog()->getTextEditorContents ("cc"), "20");
    // 300 is stored as 127.
    answerDialog ("cc", "300", 1);
    EXPECT_EQ (processor->rawValue (P::ARP_CC_LANE_NUMBER_ID), 127.0f);

    // 74 selects the named Cutoff item, ID 4, and the custom item's text goes back to "Custom...".
    setParameter (P::ARP_CC_LANE_NUMBER_ID, 74.0f);
    EXPECT_EQ (t.ccLaneBox.getSelectedId(), 4);
    EXPECT_EQ (t.ccLaneBox.getItemText (t.ccLaneBox.indexOfItemId (ArpTab::kCustomCcItemId)), "Custom...");
    EXPECT_EQ (bar(), line ("Modulation Lane: Cutoff (CC74)", "arpcclanenumber.cc74"));
}

TEST_F (ArpTabControls, SceneButtonsSelectAndLightTheirScene)
{
    auto& t = tab();
    // Sets a cell before any switch, so the check on returning to scene 1 has something to find.
    processor->liveGrid.setCell (4, 0, 1);
    // End the start-up quiet window, so that only the one the switch opens is in force.
    processor->feedbackQuietUntilMs = 0;
    // Buttons are zero-based, so sceneButtons[5] is Scene 6.
    test::click (*t.sceneButtons[5]);
    EXPECT_EQ (processor->currentSceneIndex, 5);
    EXPECT_EQ (bar(), line ("Scene 6", "action.scene"));
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ (t.sceneButtons[(size_t) n]->active, n == 5);
    EXPECT_EQ (t.gateButtons[4][0]->state, cell (4, 0));

    const auto before = bar();
    clock.advance (10);
    test::click (*t.sceneButtons[5]);
    EXPECT_EQ (bar(), before) << "the selected scene again does nothing";

    test::click (*t.sceneButtons[0]);
    // The cell set while scene 1 was current returns with scene 1, and the gate button shows it.
    EXPECT_EQ (cell (4, 0), 1) << "scene 1's grid is back";
    EXPECT_TRUE (t.gateButtons[4][0]->state == 1);

    // Moves past the quiet window the scene switch opened, so the Follow messages reach the bar.
    clock.advance (1000);
    test::click (t.followToggle);
    EXPECT_TRUE (processor->followScene.load());
    EXPECT_EQ (bar(), line ("Follow: On", "action.follow_scene"));
    test::click (t.followToggle);
    EXPECT_EQ (bar(), line ("Follow: Off", "action.follow_scene"));
}
} // namespace
