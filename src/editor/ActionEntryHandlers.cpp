// The marker editor's edits. Each handler writes the model, shows its message and
// only then calls the markers-changed callback, which rebuilds every row (this one
// included), so nothing of the row is touched after that call.
#include "editor/ActionEntryRow.h"

#include "editor/MarkerEditor.h"
#include "editor/MarkerEditorText.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/EditCommands.h"

using BwkMarkers::ActionKind;
using namespace BwkMarkerText;

namespace
{
juce::String markerPrefix (int number) { return "Marker " + juce::String (number) + ": "; }

// std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway (double v) { return (int) std::round (v); }
} // namespace

// Unlike the combo handlers, this one skips finishEdit and only sets pendingChange;
// onStepperReleased triggers the rebuild.
void ActionEntryRow::onPositionValue (double value)
{
    if (! canEdit())
        return;
    marker().stepPos = roundHalfAway (value);
    pendingChange = true;
    say (markerPrefix (displayNumber()) + BwkMarkers::formatBarPosition (marker().stepPos), "action.marker_position");
    // The owner's position callback receives the unrounded value.
    if (owner.onMarkerPositionChanged)
        owner.onMarkerPositionChanged (value);
}

void ActionEntryRow::onAmountValue (double value)
{
    if (! canEdit())
        return;
    auto& e = entry();
    e.transposeAmount = roundHalfAway (value);
    pendingChange = true;
    // Degree actions show the amount as a Roman numeral; other actions format it as a transpose
    // amount.
    say ("Amount: " + (e.action == (int) ActionKind::degree ? romanNumeral (e.transposeAmount) : formatTransposeAmount (e.transposeAmount)),
         "action.marker_amount");
}

void ActionEntryRow::onStepperReleased()
{
    // Releasing the stepper without any value change rebuilds nothing.
    if (! pendingChange)
        return;
    pendingChange = false;
    // The stepper is still inside its own mouse handling: rebuild once it is done.
    juce::Component::SafePointer<MarkerEditor> safe (&owner);
    // The SafePointer is null if the editor was deleted before the async call runs, and then
    // nothing happens.
    juce::MessageManager::callAsync ([safe] {
        if (safe != nullptr)
            safe->notifyMarkersChanged();
    });
}

void ActionEntryRow::onActionChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    // Combo IDs start at 1, so subtracting one gives the index, clamped to the four action kinds.
    e.action = juce::jlimit (0, 3, actionCombo.getSelectedId() - 1);
    // Switching to Param reads the current value from the scene named by the marker's first entry;
    // switching to Transpose clips the stored amount into its unit's range.
    if (e.action == (int) ActionKind::param)
        e.paramValue = paramValueFromScene (processor, marker().actions.front().sceneTarget, e.paramKind);
    else if (e.action == (int) ActionKind::transpose)
        e.transposeAmount = transposeRange (e.transposeUnit).clipValue (e.transposeAmount);
    say (markerPrefix (displayNumber()) + describeAction (e), "action.marker_action_kind");
    finishEdit();
}

void ActionEntryRow::onSceneTargetChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    e.sceneTarget = juce::jlimit (0, 16, sceneCombo.getSelectedId() - 1);
    // exchange clears any scene override in one step; only an override that was active marks the
    // render dirty.
    if (processor.sceneOverride.exchange (-1) >= 0)
        processor.renderDirty = true;
    say (markerPrefix (displayNumber()) + describeAction (e), "action.marker_scene");
    finishEdit();
}

void ActionEntryRow::onSceneContinueChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    e.sceneContinue = continueToggle.getToggleState();
    say (markerPrefix (displayNumber()) + describeAction (e), "action.marker_scene_continue");
    finishEdit();
}

void ActionEntryRow::onDegreeChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    // The degree index is bounded by the current degree count, 0 .. degreeCount() - 1.
    e.transposeAmount = juce::jlimit (0, degreeCount() - 1, degreeCombo.getSelectedId() - 1);
    say (markerPrefix (displayNumber()) + "Degree " + romanNumeral (e.transposeAmount), "action.marker_degree");
    finishEdit();
}

void ActionEntryRow::onParamKindChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    e.paramKind = juce::jlimit (0, BwkMarkers::kNumParamKinds - 1, kindCombo.getSelectedId() - 1);
    // A new kind takes its value from the first entry's scene, so the value index always belongs
    // to the chosen kind.
    e.paramValue = paramValueFromScene (processor, marker().actions.front().sceneTarget, e.paramKind);
    say (markerPrefix (displayNumber()) + describeAction (e), "action.marker_param");
    finishEdit();
}

void ActionEntryRow::onParamValueChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    // The upper bound follows the combo's item count, kept at least 0 for an empty combo.
    e.paramValue = juce::jlimit (0, juce::jmax (0, valueCombo.getNumItems() - 1), valueCombo.getSelectedId() - 1);
    say (markerPrefix (displayNumber()) + describeAction (e), "action.marker_param_value");
    finishEdit();
}

void ActionEntryRow::onTransposeUnitChanged()
{
    if (! canEdit())
        return;
    auto& e = entry();
    e.transposeUnit = juce::jlimit (0, 1, unitCombo.getSelectedId() - 1);
    // Each unit has its own range, so changing unit re-clips the amount.
    e.transposeAmount = transposeRange (e.transposeUnit).clipValue (e.transposeAmount);
    say ("Unit: " + unitCombo.getText(), "action.marker_unit");
    finishEdit();
}

void ActionEntryRow::onRemoveEntryClicked()
{
    // The first entry of a marker is never removed.
    if (! canEdit() || isFirst)
        return;
    auto& actions = marker().actions;
    // The bounds check keeps entry 0 and out-of-range indices from being erased.
    if (entryIndex <= 0 || entryIndex >= (int) actions.size())
        return;
    actions.erase (actions.begin() + entryIndex);
    say (markerPrefix (displayNumber()) + "entry removed", "action.marker_entry_remove");
    finishEdit();
}

void ActionEntryRow::onAddEntryClicked()
{
    if (! canEdit())
        return;
    auto& actions = marker().actions;
    // At kMaxEntries the add is refused with a message and no rebuild.
    if ((int) actions.size() >= kMaxEntries)
    {
        say (markerPrefix (displayNumber()) + "entry limit reached", "action.marker_entry_limit");
        return;
    }
    BwkMarkers::ActionEntry added;
    added.action = (int) ActionKind::param;
    added.paramKind = (int) BwkMarkers::ParamKind::chordType;
    // The new entry starts as a chord-type override valued from the first entry's scene, with
    // scene target 0 and transpose unit 1.
    added.paramValue = paramValueFromScene (processor, actions.front().sceneTarget, added.paramKind);
    added.sceneTarget = 0;
    added.sceneContinue = false;
    added.transposeAmount = 0;
    added.transposeUnit = 1;
    actions.push_back (added);
    say (markerPrefix (displayNumber()) + "entry added", "action.marker_entry_add");
    finishEdit();
}

void ActionEntryRow::onDeleteMarkerClicked()
{
    if (! canEdit())
        return;
    // Slot 0 holds the locked first marker.
    if (slot == 0)
    {
        say ("Marker 1: cannot be removed", "action.marker_locked");
        return;
    }
    // The number is read before the delete, so the message names the marker as it was numbered.
    const int number = displayNumber();
    BwkEdits::deleteMarker (processor, slot);
    say (markerPrefix (number) + "removed", "action.marker_remove");
    finishEdit();
}
