/*
 * Builds and runs one row of the marker editor, bound to one action entry of one marker slot. The
 * constructor fills the combo boxes, adds every child hidden, and wires each control to its
 * handler through an undo step. It then calls syncFromEntry. syncFromEntry copies the entry into
 * the controls without sending notifications, sets the amount stepper's range and text, and
 * chooses which controls are shown. marker() and entry() look up the processor's marker arrays
 * again on every call. canEdit tells whether the row is synced and its entry still exists, and
 * finishEdit hands the change to the owning editor.
 */
#include "editor/ActionEntryRow.h"

#include "editor/BwkTheme.h"
#include "editor/MarkerEditor.h"
#include "editor/MarkerEditorText.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

using BwkMarkers::ActionKind;
using namespace BwkMarkerText;

namespace
{
// Id 17 comes after ids 1 to 16 of the numbered scenes. syncFromEntry maps sceneTarget 0–15 to ids
// 1–16 and clamps any target of 16 or more onto this item.
constexpr int kSelectedSceneId = 17;
} // namespace

ActionEntryRow::ActionEntryRow (MarkerEditor& o, BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e, int s,
                                int index, bool first, bool last, bool more)
    : owner (o)
    , processor (p)
    , editor (e)
    , slot (s)
    , entryIndex (index)
    , isFirst (first)
    , isLast (last)
    , moreAllowed (more)
{
    numberLabel.setJustificationType (juce::Justification::centred);
    positionLabel.setJustificationType (juce::Justification::centredLeft);
    sceneLabel.setJustificationType (juce::Justification::centredLeft);
    degreeLabel.setJustificationType (juce::Justification::centredRight);

    // Item ids are the action value plus one (see syncFromEntry), so these two items stand for
    // actions 1 and 2. An entry with any other action leaves the combo with nothing selected.
    actionCombo.addItem ("Param", 2);
    actionCombo.addItem ("Transpose", 3);
    sceneCombo.addItem ("Selected", kSelectedSceneId);
    for (int i = 1; i <= 16; ++i)
        sceneCombo.addItem (juce::String (i), i);
    // Kind k gets id k + 1. The input and arpOn kinds get no item, so an entry holding either
    // shows an empty combo.
    const auto kinds = BwkMarkers::paramKindNames();
    for (int k = 0; k < kinds.size(); ++k)
        if (k != (int) BwkMarkers::ParamKind::input && k != (int) BwkMarkers::ParamKind::arpOn)
            kindCombo.addItem (kinds[k], k + 1);
    // Ids are the unit plus one, so unit 0 shows Semitones and unit 1 shows Octaves, even though
    // Octaves is listed first.
    unitCombo.addItem ("Octaves", 2);
    unitCombo.addItem ("Semitones", 1);
    deleteButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")));

    // Every child starts hidden; applyActionVisibility later shows only those this row's role and
    // action need.
    for (auto* c : std::initializer_list<juce::Component*> { &numberLabel, &positionLabel, &positionStepper, &sceneLabel, &actionCombo,
                                                             &sceneCombo, &continueToggle, &degreeLabel, &degreeCombo, &kindCombo,
                                                             &valueCombo, &unitCombo, &amountStepper, &minusButton, &plusButton,
                                                             &deleteButton })
        addChildComponent (c);

    // Each edit is one undo step; a stepper drag (or its repeated clicks within one
    // press) joins into one. The step ends after the handler's rebuild, which may
    // delete this row, so the wrapper reaches nothing of it afterwards.
    using Joining = BwkUndo::History::Joining;
    auto& history = processor.undoHistory;
    // oneStep turns a no-argument handler into a callback that runs it as one named undo step. The
    // history is reached through the processor reference, not through a row member.
    const auto oneStep = [&history, this] (const char* name, void (ActionEntryRow::*handler)()) {
        return [&history, this, name, handler] { history.perform (name, [this, handler] { (this->*handler)(); }); };
    };
    // The stepper wrapper passes the new value through and joins its steps within the gesture.
    const auto drag = [&history, this] (void (ActionEntryRow::*handler) (double)) {
        return [&history, this, handler] (double v) {
            history.perform (BwkUndo::StepNames::editMarker, [this, handler, v] { (this->*handler) (v); }, Joining::withinGesture);
        };
    };
    namespace Names = BwkUndo::StepNames;

    actionCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onActionChanged);
    sceneCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onSceneTargetChanged);
    continueToggle.onClick = oneStep (Names::editMarker, &ActionEntryRow::onSceneContinueChanged);
    degreeCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onDegreeChanged);
    kindCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onParamKindChanged);
    valueCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onParamValueChanged);
    unitCombo.onChange = oneStep (Names::editMarker, &ActionEntryRow::onTransposeUnitChanged);
    minusButton.onClick = oneStep (Names::editMarker, &ActionEntryRow::onRemoveEntryClicked);
    plusButton.onClick = oneStep (Names::editMarker, &ActionEntryRow::onAddEntryClicked);
    deleteButton.onClick = oneStep (Names::deleteMarker, &ActionEntryRow::onDeleteMarkerClicked);
    positionStepper.onValueChange = drag (&ActionEntryRow::onPositionValue);
    amountStepper.onValueChange = drag (&ActionEntryRow::onAmountValue);
    // Releasing either stepper calls onStepperReleased directly, outside any undo step.
    positionStepper.onMouseUp = [this] { onStepperReleased(); };
    amountStepper.onMouseUp = [this] { onStepperReleased(); };
    // Shows a step as bar.step in 16-step bars, both counted from 1. For example, step 35 gives
    // 35/16+1 = 3 and 35%16+1 = 4, shown as "3.4"; step 0 shows "1.1".
    positionStepper.setTextFromValue ([] (double v) {
        const int step = juce::roundToInt (v);
        return juce::String (step / 16 + 1) + "." + juce::String (step % 16 + 1);
    });

    syncFromEntry();
}

// Both look up the live arrays on each call, so they reflect whatever the processor holds now.
// entry() relies on entryIndex being in range, which canEdit checks.
BwkMarkers::ArpMarker& ActionEntryRow::marker() { return processor.markers[slot]; }
BwkMarkers::ActionEntry& ActionEntryRow::entry() { return marker().actions[(size_t) entryIndex]; }
int ActionEntryRow::loopSteps() const { return owner.loopSteps(); }
// The shown number comes from all markers and the loop length, so it can differ from slot + 1.
int ActionEntryRow::displayNumber() const { return BwkMarkers::displayNumberForSlot (processor.markers, slot, loopSteps()); }
int ActionEntryRow::degreeCount() const
{
    // Clamped to at least 1, so the degree combo gets at least one item and the 0..n-1 degree
    // range is never inverted.
    return juce::jmax (1, ArpeggiatorProcessor::numUniqueScaleDegrees (owner.getScaleIndex()));
}

bool ActionEntryRow::canEdit()
{
    // False while syncFromEntry runs, once the slot is deactivated, or once its action list has
    // shrunk to entryIndex or fewer entries.
    return ready && processor.markers[slot].active && entryIndex < (int) processor.markers[slot].actions.size();
}

void ActionEntryRow::say (const juce::String& message, const juce::String& helpKey) { editor.showFeedback (message, helpKey); }

void ActionEntryRow::finishEdit() { owner.notifyMarkersChanged(); }

//==============================================================================
void ActionEntryRow::syncFromEntry()
{
    // Edits are refused until every control matches the entry again.
    ready = false;
    const auto& e = entry();
    const int n = degreeCount();

    // Only a marker's first row carries the number and position, so only it needs them refreshed.
    if (isFirst)
    {
        numberLabel.setText (juce::String (displayNumber()), juce::dontSendNotification);
        positionLabel.setText (BwkMarkers::formatBarPosition (marker().stepPos), juce::dontSendNotification);
        // Whole steps from the loop's first step to its last.
        positionStepper.setRange (0.0, (double) (loopSteps() - 1), 1.0);
        positionStepper.setValue (marker().stepPos, juce::dontSendNotification);
        positionStepper.updateDisplay();
    }
    actionCombo.setSelectedId (e.action + 1, juce::dontSendNotification);
    // A Degree action (made by the generators) is not offered for picking, but named.
    actionCombo.setTextWhenNothingSelected (e.action == (int) ActionKind::degree ? "Degree" : "");
    // A target of 3 selects id 4, labelled "4". Negative targets clamp to id 1, and 16 or more
    // select "Selected".
    sceneCombo.setSelectedId (juce::jlimit (0, 16, (int) e.sceneTarget) + 1, juce::dontSendNotification);
    continueToggle.setToggleState (e.sceneContinue, juce::dontSendNotification);
    // Refilled on each sync because the number of degrees follows the owner's current scale.
    degreeCombo.clear (juce::dontSendNotification);
    for (int i = 0; i < n; ++i)
        degreeCombo.addItem (romanNumeral (i), i + 1);
    // transposeAmount doubles as the degree index here, clamped into range. With 7 degrees, an
    // amount of 9 selects id 7.
    degreeCombo.setSelectedId (juce::jlimit (0, n - 1, (int) e.transposeAmount) + 1, juce::dontSendNotification);
    kindCombo.setSelectedId (e.paramKind + 1, juce::dontSendNotification);
    rebuildParamValueCombo (e.paramKind, e.paramValue);
    unitCombo.setSelectedId (e.transposeUnit + 1, juce::dontSendNotification);
    // The stepper is configured before visibility is applied, because applyActionVisibility ends
    // with a layout pass.
    applyStepperConfig();
    applyActionVisibility();
    ready = true;
}

void ActionEntryRow::applyStepperConfig()
{
    const auto& e = entry();
    const bool degree = e.action == (int) ActionKind::degree;
    // Degree actions step through 0..n-1 and transpose uses the unit's transposeRange. Any other
    // action gets an empty 0..0 range.
    const auto range = degree ? juce::Range<int> (0, degreeCount() - 1) : (e.action == (int) ActionKind::transpose ? transposeRange (e.transposeUnit) : juce::Range<int> {});
    amountStepper.setRange (range.getStart(), range.getEnd(), 1.0);
    if (degree)
        amountStepper.setTextFromValue ([] (double v) { return romanNumeral (juce::roundToInt (v)); });
    else
        amountStepper.setTextFromValue ([] (double v) { return formatTransposeAmount (juce::roundToInt (v)); });
    // The same transposeAmount field feeds both the degree and the transpose reading.
    amountStepper.setValue (e.transposeAmount, juce::dontSendNotification);
    amountStepper.updateDisplay();
}

void ActionEntryRow::applyActionVisibility()
{
    const int action = entry().action;
    const bool scene = action == (int) ActionKind::scene;
    numberLabel.setVisible (isFirst);
    // Slot 0 shows its position as a fixed label; every other slot gets a stepper in the same
    // bounds.
    positionLabel.setVisible (isFirst && slot == 0);
    positionStepper.setVisible (isFirst && slot != 0);
    sceneLabel.setVisible (isFirst);
    actionCombo.setVisible (! isFirst);
    sceneCombo.setVisible (scene);
    // Slot 0 never offers the Continue toggle.
    continueToggle.setVisible (scene && slot != 0);
    degreeLabel.setVisible (scene && isFirst);
    degreeCombo.setVisible (scene && isFirst);
    kindCombo.setVisible (action == (int) ActionKind::param);
    valueCombo.setVisible (action == (int) ActionKind::param);
    unitCombo.setVisible (action == (int) ActionKind::transpose);
    amountStepper.setVisible (action == (int) ActionKind::transpose || action == (int) ActionKind::degree);
    minusButton.setVisible (! isFirst);
    plusButton.setVisible (isFirst);
    plusButton.setEnabled (moreAllowed);
    deleteButton.setVisible (isFirst);
    // On slot 0 the delete button stays visible but disabled.
    deleteButton.setEnabled (slot != 0);
    // The layout depends on the action, so it is redone whenever visibility changes.
    resized();
}

void ActionEntryRow::rebuildParamValueCombo (int kind, int value)
{
    valueCombo.clear (juce::dontSendNotification);
    const auto labels = BwkMarkers::valueLabelsFor (kind);
    for (int i = 0; i < labels.size(); ++i)
        valueCombo.addItem (labels[i], i + 1);
    // A kind with no value labels leaves the combo empty and unselected. Otherwise the value is
    // clamped; for example, value 5 with three labels selects id 3.
    if (labels.size() > 0)
        valueCombo.setSelectedId (juce::jlimit (0, labels.size() - 1, value) + 1, juce::dontSendNotification);
}

void ActionEntryRow::resized()
{
    auto r = getLocalBounds().reduced (2);
    // take cuts up to w pixels from the left of what remains and no more, so a narrow row yields
    // zero-width bounds rather than negative ones.
    const auto take = [&r] (int w) { return r.removeFromLeft (juce::jmin (w, juce::jmax (0, r.getWidth()))); };
    numberLabel.setBounds (take (28));
    take (4);
    positionLabel.setBounds (take (100));
    // Label and stepper share bounds since only one of them is visible at a time; the same holds
    // for sceneLabel and actionCombo.
    positionStepper.setBounds (positionLabel.getBounds());
    take (4);
    sceneLabel.setBounds (take (110));
    actionCombo.setBounds (sceneLabel.getBounds());
    take (8);

    // The right-hand buttons are placed before the action controls, so those controls only get the
    // middle that is left.
    auto right = r.removeFromRight (juce::jmin (24, r.getWidth()));
    deleteButton.setBounds (right);
    r.removeFromRight (juce::jmin (4, r.getWidth()));
    plusButton.setBounds (r.removeFromRight (juce::jmin (24, r.getWidth())));
    minusButton.setBounds (plusButton.getBounds());
    r.removeFromRight (juce::jmin (8, r.getWidth()));

    const int action = entry().action;
    if (action == (int) ActionKind::scene)
    {
        sceneCombo.setBounds (take (80));
        take (8);
        continueToggle.setBounds (take (100));
        take (8);
        degreeLabel.setBounds (take (56));
        take (4);
        degreeCombo.setBounds (take (80));
    }
    else if (action == (int) ActionKind::param)
    {
        kindCombo.setBounds (take (120));
        take (4);
        valueCombo.setBounds (take (120));
    }
    else if (action == (int) ActionKind::transpose)
    {
        unitCombo.setBounds (take (110));
        take (8);
        amountStepper.setBounds (take (110));
    }
    else
        amountStepper.setBounds (take (110));
}

void ActionEntryRow::applyTheme()
{
    const auto& theme = BwkTheme::of (*this);
    numberLabel.setColour (juce::Label::backgroundColourId, theme.marker.withAlpha (0.85f));
    numberLabel.setColour (juce::Label::textColourId, juce::Colours::black.withAlpha (0.85f));
    // The three fixed labels share a slightly faded text colour.
    for (auto* label : { &positionLabel, &sceneLabel, &degreeLabel })
        label->setColour (juce::Label::textColourId, theme.text.withAlpha (0.8f));
    positionStepper.refreshColors();
    amountStepper.refreshColors();
    repaint();
}
