/*
 * Holds the first page's controls as public members, which row-by-row build helpers create and
 * which JUCE attachments mostly bind to parameters. Attachment callbacks and the Complex listener
 * call the refresh methods, which redraw from the processor's live grid and parameter values. Grid
 * and lane cells skip attachments and write through the processor's edit commands instead. The int
 * fields below record what was last shown, and the public getters expose what the timer last drew.
 * The refresh methods return early until their cells exist, because an attachment can fire before
 * the grid is built.
 */
#pragma once

#include "arrange/PatternOperations.h"
#include "editor/ItemPickComboBox.h"
#include "editor/StepCells.h"
#include "editor/StepperControl.h"
#include "editor/TabPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class InlineDialog;

// The first page: edits the selected scene. A menu row with the pattern commands,
// the Input and Arp rows of parameter controls, the step grid with its controller
// lane, and the scene strip. Parameter controls are attached to the parameter
// tree; grid and lane cells edit the live grid. A 20 Hz timer follows playback:
// playing column, playing scene, scene switches made elsewhere, marker overrides
// and the pattern commands the host requests through its trigger parameters.
class ArpTab : public TabPage, public juce::Timer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kTimerHz = 20;
    // Row count of the live grid; kRowNames and kRowHelp in the grid source hold one entry per
    // row.
    static constexpr int kGridRows = 6;
    // Steps per row; gridLength is clamped to 1..16, and cells at or past it are drawn inactive.
    static constexpr int kSteps = 16;
    static constexpr int kScenes = 16;
    // The rate parameter's choice index for the free rate. Its combo item id is 15 because
    // attachments map choice index i to item id i + 1.
    static constexpr int kFreeRateIndex = 14;
    static constexpr int kFreeRateItemId = 15;
    // Combo item whose text refreshCcLane rewrites to name the current CC. It is selected whenever
    // the lane number has no preset entry.
    static constexpr int kCustomCcItemId = 9;
    // Listed after "Velocity"; their ids follow the older items'.
    static constexpr int kChanceItemId = 10;
    static constexpr int kRatchetItemId = 11;

    ArpTab (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
    ~ArpTab() override;

    void refreshGateButtons();
    void refreshCcLane();
    void refreshSceneStrip();
    void refreshArpControls();
    void refreshFreeRateLabel (double hz);
    void refreshSpiceDangerColor();
    // Runs clearCellsOutsideCompactRows as an undo step joined to the current gesture.
    void enforceCompactInvariant();
    void clearCellsOutsideCompactRows();
    void openCustomCcNumberDialog();
    void openFreeRateDialog();
    // Takes a point in the tab's coordinates, for example from a drag across the lane.
    void paintCcLaneAt (juce::Point<int> point);
    int stepForLoopCell (int cell) const;
    int playingSceneIndexForHalo() const;
    bool isExpanded() const;

    void applyTheme() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    // Reacts only to the Complex parameter. It defers the layout and grid refresh to the message
    // thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // What the timer last drew (tests and the snapshot tool).
    int getPlayheadStep() const noexcept { return playheadStep; }
    int getHaloScene() const noexcept { return haloScene; }
    bool isPlayheadShown() const noexcept { return playheadShown; }
    bool doesPlayheadMatchScene() const noexcept { return playheadMatchesScene; }
    bool areOverridesShown() const noexcept { return overridesShown; }

    // The controls, reachable by tests the way a user reaches them.
    juce::TextButton randomizeButton { "Randomize" }, mutateButton { "Mutate" };
    juce::TextButton copyButton { "Copy" }, pasteButton { "Paste" };
    juce::ComboBox scopeBox;
    juce::TextButton shiftLeftButton { "<" }, shiftRightButton { ">" };
    juce::TextButton reverseButton { "Reverse" }, clearButton { "Clear" };
    juce::Slider spiceKnob;
    juce::Label swingLabel;
    juce::Slider swingSlider;
    StepperControl lengthStepper;
    juce::Label lengthLabel;
    juce::ToggleButton followToggle;
    juce::Label followLabel;

    juce::ToggleButton inputToggle;
    juce::ComboBox voicingBox, bassBox, chordTypeBox;
    juce::Slider octaveKnob;
    juce::Label inputLabel, voicingLabel, bassLabel, chordTypeLabel, octaveLabel;

    juce::ToggleButton arpToggle;
    juce::ComboBox modeBox, chordRowBox;
    ItemPickComboBox rateBox;
    juce::Slider octavesKnob, gateKnob;
    juce::Label arpLabel, modeLabel, rateLabel, octavesLabel, gateLabel, chordLabel;

    // Indexed [row][step]. The entries stay null until buildGateGrid runs, and refreshGateButtons
    // tests [0][0] for that.
    std::array<std::array<std::unique_ptr<GateButton>, kSteps>, kGridRows> gateButtons;
    std::array<std::unique_ptr<CcCellButton>, kSteps> ccCells;
    ItemPickComboBox ccLaneBox;
    std::array<juce::Label, kGridRows> rowLabels;

    std::array<std::unique_ptr<SceneButton>, kScenes> sceneButtons;

private:
    using ParamAttachment = juce::ParameterAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void buildMenuBar();
    void buildInputRow();
    void buildArpRow();
    void buildSceneStrip();
    void buildGateGrid();
    void wireChoiceValueHelp (juce::ComboBox& box, const juce::String& label, const char* parameterId);
    void attachChoice (juce::ComboBox& box, const char* parameterId, std::unique_ptr<ComboAttachment>& attachment);
    void setUpKnob (juce::Slider& knob, const char* parameterId, std::unique_ptr<SliderAttachment>& attachment);
    std::unique_ptr<ParamAttachment> attachParameter (const char* parameterId, std::function<void (float)> onChange);
    void setUpLabel (juce::Label& label, const juce::String& text, juce::Justification justification);

    void cellClicked (int row, int step);
    void ccCellCommitted (CcCellButton& cell);
    void sceneClicked (int scene);
    void followClicked();
    void scopeChanged (float index);
    void ccLaneChanged (float value);
    void afterPatternCommand();
    void showFeedback (const juce::String& message, const juce::String& helpKey);
    // A parameter's change, reported only when the user made it.
    void showUserChange (const char* parameterId, const juce::String& message, const juce::String& helpKey);
    BwkCommands::Feedback feedback();
    // The length stepper's value, rounded and clamped to 1..16.
    int gridLength() const;
    int laneNumber() const;
    // The parameter's denormalised value, or 0 when the id is unknown.
    float parameterValue (const char* parameterId) const;
    void layOut (juce::Component& c, const char* itemName, bool expanded);
    juce::Rectangle<int> playheadColumnBounds (int step) const;
    juce::Rectangle<int> haloBounds (int scene) const;

    BwkPattern::PatternClipboard clipboard;

    // Lane number that the custom item's text was last built for. The -1 start forces the first
    // refresh to set the text.
    int32_t customCcShown = -1;
    // Selected scene index at the last refreshSceneStrip, even when Follow highlights a different
    // scene.
    int32_t shownScene = -1;
    int32_t sceneRevisionSeen = 0;
    int32_t haloScene = -1;
    int32_t playheadStep = -1;
    bool playheadShown = false;
    bool playheadMatchesScene = true;
    int32_t playingMarkerSeen = -1;
    bool overridesShown = false;
    bool ready = false;

    std::unique_ptr<ButtonAttachment> inputAttachment, arpAttachment;
    std::unique_ptr<ComboAttachment> voicingAttachment, bassAttachment, chordTypeAttachment, modeAttachment,
        rateAttachment, chordRowAttachment;
    std::unique_ptr<SliderAttachment> octaveAttachment, octavesAttachment, gateAttachment, spiceAttachment,
        swingAttachment;
    // Plain parameter attachments for controls with no stock attachment; their callbacks receive
    // the new value.
    std::unique_ptr<ParamAttachment> scopeAttachment, lengthAttachment, ccLaneAttachment, freeHzAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ArpTab)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpTab)
};
