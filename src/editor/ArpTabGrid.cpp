// The Arp tab's grid, lane, scene strip and the choices behind its dialogs.

#include "processor/ProcessorCommands.h"
#include "editor/ArpTab.h"
#include "editor/InlineDialog.h"
#include "editor/PluginEditor.h"
#include "engine/ArpeggiatorProcessor.h"
#include "processor/PluginProcessor.h"
#include "processor/EditCommands.h"

using P = BrindlewickAudioProcessor;

namespace
{
// Cell state that degree rows show as "octave". refreshGateButtons clamps states to 0..8.
constexpr int kOctaveValue = 8;
// Rows 0-2 are degree rows reported by value; rows from 3 up are reported as on or off.
constexpr int kFirstNonDegreeRow = 3;
const char* const kRowNames[] { "Degree", "Degree", "Degree", "Chord", "Step", "Root" };
const char* const kRowHelp[] { "row.degree", "row.degree", "row.degree", "row.chord", "row.step", "row.root" };

// Links a lane number to its combo item id, display name and help key suffix.
struct LaneChoice
{
    int lane;
    int itemId;
    const char* name;
    const char* key;
};

// The first four entries are the special lanes, named from BwkVocab; the rest are fixed MIDI CC
// numbers. Id 9 is left out because it is the custom item.
constexpr LaneChoice kLaneChoices[] {
    { BwkVocab::kLaneOff, 1, BwkVocab::kLaneDestinations[2], "off" },
    { BwkVocab::kLaneVelocity, 2, BwkVocab::kLaneDestinations[3], "velocity" },
    { BwkVocab::kLaneChance, ArpTab::kChanceItemId, BwkVocab::kLaneDestinations[1], "chance" },
    { BwkVocab::kLaneRatchet, ArpTab::kRatchetItemId, BwkVocab::kLaneDestinations[0], "ratchet" },
    { 1, 3, "Mod (CC1)", "cc1" },
    { 74, 4, "Cutoff (CC74)", "cc74" },
    { 71, 5, "Resonance (CC71)", "cc71" },
    { 73, 6, "Attack (CC73)", "cc73" },
    { 75, 7, "Decay (CC75)", "cc75" },
    { 70, 8, "Character (CC70)", "cc70" },
};

// Linear search. A null result means the lane number is a CC with no preset, so callers treat it
// as custom.
const LaneChoice* laneChoiceFor (int n)
{
    for (const auto& c : kLaneChoices)
        if (c.lane == n)
            return &c;
    return nullptr;
}

// The lane number a raw parameter value names: rounded, limited to the
// parameter's range.
int laneFromValue (float v)
{
    // For example, 73.6 becomes lane 74 and 130.2 becomes 127.
    return juce::jlimit (BwkVocab::kLaneRatchet, 127, juce::roundToInt (v));
}

CcCellButton::Look lookOfLane (int n)
{
    // Chance and ratchet lanes get their own look; off, velocity and every CC lane draw as bars.
    return n == BwkVocab::kLaneChance ? CcCellButton::Look::chance
                                      : (n == BwkVocab::kLaneRatchet ? CcCellButton::Look::ratchet : CcCellButton::Look::bar);
}
} // namespace

int ArpTab::gridLength() const { return juce::jlimit (1, 16, juce::roundToInt (lengthStepper.getValue())); }

// The parameter object's own value: an attachment's callback runs before the
// tree's raw value follows (JUCE calls parameter listeners newest first).
float ArpTab::parameterValue (const char* parameterId) const
{
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        return parameter->convertFrom0to1 (parameter->getValue());
    return 0.0f;
}

int ArpTab::laneNumber() const { return laneFromValue (parameterValue (P::ARP_CC_LANE_NUMBER_ID)); }

//==============================================================================
void ArpTab::refreshGateButtons()
{
    if (gateButtons[0][0] == nullptr) // an attachment's first update, before the grid is built
        return;
    const int length = gridLength();
    for (int r = 0; r < kGridRows; ++r)
        for (int s = 0; s < kSteps; ++s)
        {
            auto& cell = *gateButtons[(size_t) r][(size_t) s];
            // The clamp keeps an out-of-range stored state inside the 0..8 the cells can draw.
            const int state = juce::jlimit (0, 8, (int) processor.liveGrid.cell (r, s));
            const bool active = s < length;
            // Untouched cells are skipped, so a refresh after each edit repaints only the cells
            // that changed.
            if (state == cell.state && active == cell.active)
                continue;
            cell.state = state;
            cell.active = active;
            cell.repaint();
        }
}

void ArpTab::cellClicked (int row, int step)
{
    // cycleGridCell returns the cell's new value. For example, row 0 step 3 ending at 8 reports
    // "Degree row, step 4: octave".
    const int value = BwkEdits::cycleGridCell (processor, row, step);
    refreshGateButtons();

    juce::String valueText;
    if (row < kFirstNonDegreeRow)
        valueText = value == 0 ? juce::String ("off") : value == kOctaveValue ? juce::String ("octave")
                                                                              : juce::String (value);
    else
        valueText = value != 0 ? "on" : "off";
    showFeedback (juce::String (kRowNames[row]) + " row, step " + juce::String (step + 1) + ": " + valueText,
                  kRowHelp[row]);
}

void ArpTab::enforceCompactInvariant()
{
    // Part of switching Complex off, so it joins that step.
    const auto* complex = processor.parameters.getParameter (P::ARP_COMPLEX_ID);
    // The step name uses the parameter's name, up to 64 characters, or "Complex" if the parameter
    // is missing.
    processor.undoHistory.perform ("Change " + (complex != nullptr ? complex->getName (64) : juce::String ("Complex")),
                                   [this] { clearCellsOutsideCompactRows(); }, BwkUndo::History::Joining::withinGesture);
}

void ArpTab::clearCellsOutsideCompactRows()
{
    if (BwkEdits::clearCellsOutsideCompactRows (processor))
        refreshGateButtons();
}

void ArpTab::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != P::ARP_COMPLEX_ID)
        return;
    // Values above 0.5 mean expanded; anything else is compact and clears the hidden rows.
    const bool expanded = newValue > 0.5f;
    juce::Component::SafePointer<ArpTab> safe (this);
    // Deferred to the message thread because a parameter listener can be called from the thread
    // that set the value. SafePointer drops the call if the tab is gone by then.
    juce::MessageManager::callAsync ([safe, expanded] {
        if (safe == nullptr)
            return;
        if (! expanded)
            safe->enforceCompactInvariant();
        safe->resized();
        safe->refreshGateButtons();
        safe->refreshCcLane();
    });
}

//==============================================================================
void ArpTab::refreshCcLane()
{
    // Null until the lane is built, as with the gate grid.
    if (ccCells[0] == nullptr)
        return;
    const int n = laneNumber();
    const int length = gridLength();
    for (int s = 0; s < kSteps; ++s)
    {
        auto& cell = *ccCells[(size_t) s];
        cell.setValue (processor.liveGrid.ccValue (s));
        cell.setLook (lookOfLane (n));
        // A lane cell is editable only inside the grid length and while the lane is not off.
        cell.setActive (s < length && n != BwkVocab::kLaneOff);
    }

    const auto* choice = laneChoiceFor (n);
    // The custom text is rebuilt only when the number changes. Lane 20 with no preset reads
    // "Custom (CC20)...", while a preset lane resets it to "Custom...".
    if (n != customCcShown)
    {
        ccLaneBox.changeItemText (kCustomCcItemId,
                                  choice == nullptr ? "Custom (CC" + juce::String (n) + ")..." : juce::String ("Custom..."));
        customCcShown = n;
    }
    // dontSendNotification keeps this selection from being written back to the parameter.
    ccLaneBox.setSelectedId (choice != nullptr ? choice->itemId : kCustomCcItemId, juce::dontSendNotification);
}

void ArpTab::ccLaneChanged (float value)
{
    // Refreshes first from the parameter's own value, then builds the message. For example, 74
    // gives "Modulation Lane: Cutoff (CC74)" with key "arpcclanenumber.cc74", and 20 gives "CC20"
    // with key "arpcclanenumber.custom".
    refreshCcLane();
    const int n = laneFromValue (value);
    const auto* choice = laneChoiceFor (n);
    const juce::String name = choice != nullptr ? juce::String (choice->name) : "CC" + juce::String (n);
    const juce::String key = choice != nullptr ? juce::String (choice->key) : juce::String ("custom");
    showUserChange (P::ARP_CC_LANE_NUMBER_ID, "Modulation Lane: " + name, "arpcclanenumber." + key);
}

void ArpTab::ccCellCommitted (CcCellButton& cell)
{
    // A negative cell value means the step is off, as the message shows.
    BwkEdits::setLaneValue (processor, cell.step, cell.value);
    showFeedback ("Modulation row, step " + juce::String (cell.step + 1) + ": " + (cell.value < 0 ? juce::String ("off") : juce::String (cell.value)),
                  "action.cc_cell");
}

void ArpTab::paintCcLaneAt (juce::Point<int> point)
{
    // Defaults to the last cell, so points right of the lane paint step 16.
    CcCellButton* target = ccCells.back().get();
    for (auto& cell : ccCells)
        if (cell->getRight() > point.x)
        {
            target = cell.get();
            break;
        }
    const int localY = point.y - target->getY();
    // Painting only on a change makes repeated drag events over one value no-ops.
    if (target->valueForY (localY) != target->value)
        target->paintToValueAtY (localY);
}

void ArpTab::openCustomCcNumberDialog()
{
    // Puts the box's selection back on the current lane's item before the dialog opens.
    refreshCcLane();
    const int current = juce::jlimit (0, 127, (int) parameterValue (P::ARP_CC_LANE_NUMBER_ID));
    auto* dialog = editor.showInlineDialog ("CC Number", "Enter a MIDI CC number (0-127):");
    // No dialog means nothing to wire up, and the lane stays unchanged.
    if (dialog == nullptr)
        return;
    dialog->addTextEditor ("cc", juce::String (current), "CC #");
    dialog->addButton ("OK", 1);
    dialog->addButton ("Cancel", 0);
    juce::Component::SafePointer<ArpTab> safe (this);
    dialog->onResult = [safe] (int result, InlineDialog* d) {
        if (safe != nullptr && result == 1 && safe->ccLaneAttachment != nullptr)
        {
            // Text is trimmed, parsed and clamped: "200" gives 127, and non-numeric text parses as
            // 0.
            const int cc = juce::jlimit (0, 127, d->getTextEditorContents ("cc").trim().getIntValue());
            // Written as one complete host gesture through the lane attachment.
            safe->ccLaneAttachment->setValueAsCompleteGesture ((float) cc);
        }
        // The dialog closes on OK and Cancel alike, provided the tab still exists.
        if (safe != nullptr)
            safe->editor.closeInlineDialog (d);
    };
}

//==============================================================================
void ArpTab::refreshFreeRateLabel (double hz)
{
    // One decimal place, so 7.5 Hz reads "Free: 7.5 Hz".
    rateBox.changeItemText (kFreeRateItemId, "Free: " + juce::String (hz, 1) + " Hz");
    if ((int) parameterValue (P::ARP_RATE_ID) == kFreeRateIndex)
    {
        // Clearing and then reselecting the free item makes the box show its new text while Free
        // is the chosen rate.
        rateBox.setSelectedId (0, juce::dontSendNotification);
        rateBox.setSelectedId (kFreeRateItemId, juce::dontSendNotification);
    }
}

void ArpTab::openFreeRateDialog()
{
    const double hz = parameterValue (P::ARP_FREE_HZ_ID);
    auto* dialog = editor.showInlineDialog ("Free Rate", "Set the arp speed in Hz (0.1-50):");
    if (dialog == nullptr)
        return;
    dialog->addTextEditor ("hz", juce::String (hz, 1), "Hz");
    dialog->addButton ("OK", 1);
    dialog->addButton ("Cancel", 0);
    juce::Component::SafePointer<ArpTab> safe (this);
    dialog->onResult = [safe] (int result, InlineDialog* d) {
        if (safe == nullptr)
            return;
        auto& tab = *safe;
        if (result == 1)
        {
            auto* freeHz = tab.processor.parameters.getParameter (P::ARP_FREE_HZ_ID);
            auto* rate = tab.processor.parameters.getParameter (P::ARP_RATE_ID);
            if (freeHz != nullptr && rate != nullptr)
            {
                const auto& range = freeHz->getNormalisableRange();
                const float wanted = d->getTextEditorContents ("hz").trim().getFloatValue();
                // snapToLegalValue keeps the typed number inside the parameter's range.
                const float snapped = range.snapToLegalValue (wanted);
                // Both writes share one undo step, and each has its own host gesture. Entering a
                // Hz value therefore also switches the rate to Free.
                tab.processor.undoHistory.perform (BwkUndo::StepNames::freeRate, [&] {
                    for (const auto& [parameter, value] : { std::pair { freeHz, freeHz->convertTo0to1 (snapped) },
                                                            std::pair { rate, rate->convertTo0to1 ((float) kFreeRateIndex) } })
                    {
                        parameter->beginChangeGesture();
                        parameter->setValueNotifyingHost (value);
                        parameter->endChangeGesture();
                    }
                });
                // Reports the stored value, so an out-of-range entry shows what was kept rather
                // than what was typed.
                const double stored = tab.processor.rawValue (P::Id::arpFreeHz);
                tab.showFeedback ("Rate: " + juce::String (stored, 1) + " Hz", "arprate.free");
            }
        }
        tab.editor.closeInlineDialog (d);
    };
}

//==============================================================================
void ArpTab::refreshSceneStrip()
{
    if (sceneButtons[0] == nullptr)
        return;
    // With Follow on, the strip highlights the playing scene; otherwise it highlights the selected
    // one.
    const int highlighted = processor.followScene.load() ? processor.playingSceneIndex() : processor.currentSceneIndex;
    for (int n = 0; n < kScenes; ++n)
        sceneButtons[(size_t) n]->setActive (n == highlighted);
    shownScene = processor.currentSceneIndex;
}

void ArpTab::sceneClicked (int scene)
{
    // Clicking the selected scene does nothing and shows no feedback.
    if (scene == processor.currentSceneIndex)
        return;
    // Reported first: the switch opens a feedback-quiet window for the parameter
    // changes it causes, which would swallow the line if it came after.
    showFeedback ("Scene " + juce::String (scene + 1), "action.scene");
    processor.selectScene (scene);
    // selectScene replaces the grid and lane contents, so all three views are redrawn.
    refreshGateButtons();
    refreshCcLane();
    refreshSceneStrip();
}

void ArpTab::followClicked()
{
    const bool on = followToggle.getToggleState();
    // followScene is atomic, as the load in refreshSceneStrip shows.
    processor.followScene = on;
    refreshGateButtons();
    refreshSceneStrip();
    refreshArpControls();
    showFeedback (on ? "Follow: On" : "Follow: Off", "action.follow_scene");
}

void ArpTab::scopeChanged (float value)
{
    const int index = (int) value;
    // The swing-only scope has no combo item, so the box clears its selection and shows text
    // instead.
    if (index == BwkPattern::kSwingOnlyScope)
    {
        scopeBox.setSelectedId (0, juce::dontSendNotification);
        scopeBox.setText ("Swing only", juce::dontSendNotification);
        return;
    }
    // Item ids are index + 1, so scope index 2 selects item 3.
    scopeBox.setSelectedId (index + 1, juce::dontSendNotification);
}

void ArpTab::afterPatternCommand()
{
    // Pattern commands can change both grid cells and lane values.
    refreshGateButtons();
    refreshCcLane();
}
