#pragma once

#include "model/ArpMarkers.h"
#include "editor/StepperControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BrindlewickAudioProcessor;
class BrindlewickAudioProcessorEditor;
class MarkerEditor;

// One action of one marker in the marker editor. The first row of a marker also
// carries the marker's number, position and delete and add buttons; every edit is
// written straight into the processor's markers and reported.
class ActionEntryRow : public juce::Component
{
public:
    static constexpr int kMaxEntries = 6;

    ActionEntryRow (MarkerEditor&, BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&, int slot, int entryIndex,
                    bool first, bool last, bool moreAllowed);

    void syncFromEntry();
    void resized() override;
    void applyStepperConfig();
    void applyActionVisibility();
    void rebuildParamValueCombo (int kind, int value);
    void applyTheme();

    void onActionChanged();
    void onSceneTargetChanged();
    void onSceneContinueChanged();
    void onDegreeChanged();
    void onParamKindChanged();
    void onParamValueChanged();
    void onTransposeUnitChanged();
    void onRemoveEntryClicked();
    void onAddEntryClicked();
    void onDeleteMarkerClicked();

    int getSlot() const noexcept { return slot; }
    int getEntryIndex() const noexcept { return entryIndex; }
    bool hasPendingChange() const noexcept { return pendingChange; }

    juce::Label numberLabel, positionLabel, sceneLabel { {}, "Scene" }, degreeLabel { {}, "Degree" };
    StepperControl positionStepper, amountStepper;
    juce::ComboBox actionCombo, sceneCombo, degreeCombo, kindCombo, valueCombo, unitCombo;
    juce::ToggleButton continueToggle { "Continue" };
    juce::TextButton minusButton { "-" }, plusButton { "+" }, deleteButton;

private:
    BwkMarkers::ArpMarker& marker();
    BwkMarkers::ActionEntry& entry();
    int loopSteps() const;
    int displayNumber() const;
    int degreeCount() const;
    void say (const juce::String& message, const juce::String& helpKey);
    // Ready, and the entry still exists: a load may have replaced the markers
    // since the rows were built (the roll's timer rebuilds them within 50 ms).
    bool canEdit();
    void finishEdit(); // the editor's markers-changed callback: rebuilds every row, this one included
    void onPositionValue (double value);
    void onAmountValue (double value);
    void onStepperReleased();

    MarkerEditor& owner;
    BrindlewickAudioProcessor& processor;
    BrindlewickAudioProcessorEditor& editor;
    const int slot, entryIndex;
    const bool isFirst, isLast, moreAllowed;
    bool ready = false;
    bool pendingChange = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActionEntryRow)
};
