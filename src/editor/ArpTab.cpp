/*
 * Builds the arp tab page: a menu bar of pattern commands and global controls, an input row, an
 * arp row, a scene strip, and a six-row step grid with a modulation lane beneath. Each control is
 * bound to a processor parameter. Pattern commands and grid, lane and scene edits go through
 * processor.undoHistory.perform, so each becomes a named undo step. Bounds come from ArpTabLayout
 * in the compact or expanded form chosen by the arpComplex parameter, which the tab listens to.
 * The constructor builds everything before setting ready, and feedback is dropped until then, so
 * the initial updates from the attachments stay silent.
 */
#include "editor/ArpTab.h"
#include "editor/ValuePopup.h"

#include "processor/ProcessorCommands.h"
#include "editor/ArpTabLayout.h"
#include "editor/BwkTheme.h"
#include "editor/HelpTable.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

using P = BrindlewickAudioProcessor;

namespace
{
// Formats a 0..1 value as a whole percent: 0.42 gives "42%".
juce::String percent (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; }

juce::String signedOctave (double v)
{
    const int n = juce::roundToInt (v);
    // Positive values get an explicit sign: 2 gives "+2", 0 gives "0" and -1 gives "-1".
    return n >= 1 ? "+" + juce::String (n) : juce::String (n);
}
} // namespace

ArpTab::ArpTab (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : TabPage (p, e)
{
    buildMenuBar();
    buildInputRow();
    buildArpRow();
    buildSceneStrip();
    buildGateGrid();
    refreshGateButtons();
    refreshCcLane();
    refreshSceneStrip();
    // The current scene revision is recorded after the strip is refreshed, so the timer starts
    // from the state already shown.
    sceneRevisionSeen = processor.sceneRevision.load();
    applyTheme();

    // The flag stays true for the tab's lifetime, and the destructor clears it after stopping the
    // timer.
    processor.editorServesTriggers = true;
    startTimerHz (kTimerHz);
    // The tab listens to arpComplex, whose value decides between the compact and expanded layouts
    // in resized.
    processor.parameters.addParameterListener (P::ARP_COMPLEX_ID, this);
    // Set last: every showFeedback and showUserChange before this point, including those from
    // initial parameter updates, is ignored.
    ready = true;
}

ArpTab::~ArpTab()
{
    stopTimer();
    processor.parameters.removeParameterListener (P::ARP_COMPLEX_ID, this);
    processor.editorServesTriggers = false;
}

//==============================================================================
void ArpTab::showFeedback (const juce::String& message, const juce::String& helpKey)
{
    if (ready)
        editor.showFeedback (message, helpKey);
}

void ArpTab::showUserChange (const char* parameterId, const juce::String& message, const juce::String& helpKey)
{
    if (ready)
        editor.showUserChange (parameterId, message, helpKey);
}

BwkCommands::Feedback ArpTab::feedback()
{
    // Adapts showFeedback to the callback type the pattern commands take, so their messages obey
    // the same ready guard.
    return [this] (const juce::String& message, const juce::String& helpKey) { showFeedback (message, helpKey); };
}

void ArpTab::setUpLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    addAndMakeVisible (label);
}

std::unique_ptr<juce::ParameterAttachment> ArpTab::attachParameter (const char* parameterId,
                                                                    std::function<void (float)> onChange)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    // A missing parameter gives no attachment, so every caller checks for nullptr before using it.
    if (parameter == nullptr)
        return nullptr;
    auto attachment = std::make_unique<juce::ParameterAttachment> (*parameter, std::move (onChange));
    // This calls onChange with the current value at once, so the control shows it straight after
    // construction.
    attachment->sendInitialUpdate();
    return attachment;
}

void ArpTab::attachChoice (juce::ComboBox& box, const char* parameterId, std::unique_ptr<ComboAttachment>& attachment)
{
    // Only choice parameters fill the box. Items get ids 1..N in choice order, which is how
    // ComboAttachment maps ids to values. Without the parameter the box is still shown, but empty.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId)))
    {
        box.addItemList (choice->choices, 1);
        attachment = std::make_unique<ComboAttachment> (processor.parameters, parameterId, box);
    }
    addAndMakeVisible (box);
}

void ArpTab::wireChoiceValueHelp (juce::ComboBox& box, const juce::String& label, const char* parameterId)
{
    const juce::String id (parameterId);
    // The box is captured by reference, which holds because every box passed in is a member of the
    // tab. The help key is the parameter id, a dot, and the slug of the chosen text.
    box.onChange = [this, &box, label, id] {
        const auto text = box.getText();
        showUserChange (id.toRawUTF8(), label + ": " + text, id + "." + BwkHelp::slug (text));
    };
}

void ArpTab::setUpKnob (juce::Slider& knob, const char* parameterId, std::unique_ptr<SliderAttachment>& attachment)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    if (processor.parameters.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<SliderAttachment> (processor.parameters, parameterId, knob);
    addAndMakeVisible (knob);
}

//==============================================================================
void ArpTab::buildMenuBar()
{
    // Each command is one undo step named after it; copying changes nothing.
    const auto step = [this] (const char* name, std::function<void()> command) {
        // The command runs inside perform, so the named undo step records whatever it changes.
        return [this, name, command] { processor.undoHistory.perform (name, command); };
    };
    namespace Names = BwkUndo::StepNames;

    randomizeButton.onClick = step (Names::randomize, [this] {
        BwkPattern::randomizePattern (processor, processor.getSharedRandom(), feedback());
        afterPatternCommand();
    });
    mutateButton.onClick = step (Names::mutate, [this] {
        BwkPattern::mutatePattern (processor, processor.getSharedRandom(), feedback());
        afterPatternCommand();
    });
    // Copy goes through no undo step, because it only fills the clipboard.
    copyButton.onClick = [this] {
        BwkPattern::copyPattern (processor, clipboard, followToggle.getToggleState(), feedback());
    };
    pasteButton.onClick = step (Names::paste, [this] {
        // Lets pastePattern set the follow state in both the processor and the toggle without
        // triggering followClicked.
        const auto setFollow = [this] (bool follow) {
            processor.followScene = follow;
            followToggle.setToggleState (follow, juce::dontSendNotification);
        };
        // Nothing is refreshed when the paste reports failure.
        if (BwkPattern::pastePattern (processor, clipboard, setFollow, feedback()))
            afterPatternCommand();
    });
    shiftLeftButton.onClick = step (Names::shiftLeft, [this] {
        BwkPattern::shiftPattern (processor, -1, feedback());
        afterPatternCommand();
    });
    shiftRightButton.onClick = step (Names::shiftRight, [this] {
        BwkPattern::shiftPattern (processor, 1, feedback());
        afterPatternCommand();
    });
    reverseButton.onClick = step (Names::reverse, [this] {
        BwkPattern::reversePattern (processor, feedback());
        afterPatternCommand();
    });
    clearButton.onClick = step (Names::clear, [this] {
        BwkPattern::clearGrid (processor, feedback());
        afterPatternCommand();
    });
    for (auto* b : { &randomizeButton, &mutateButton, &copyButton, &pasteButton, &shiftLeftButton, &shiftRightButton,
                     &reverseButton, &clearButton })
        addAndMakeVisible (*b);

    // The scope box has no item 11: "Swing only" is reachable by automation and presets only.
    scopeBox.addItem ("Everything", 1);
    scopeBox.addSeparator();
    // Ids follow the parameter value plus one: Everything 1, the cumulative scopes 2..6, the
    // "only" scopes 7..10, and Root and Scale only 12.
    scopeBox.addItemList ({ "Step Grid", "+ Input and Arp", "+ Modulation", "+ Swing", "+ Root and Scale" }, 2);
    scopeBox.addSeparator();
    scopeBox.addItemList ({ "Step Grid Only", "Input only", "Arp only", "Modulation only" }, 7);
    scopeBox.addItem ("Root and Scale only", 12);
    scopeBox.getProperties().set ("showArrow", true);
    addAndMakeVisible (scopeBox);
    scopeAttachment = attachParameter (P::ARP_RANDOMIZE_SCOPE_ID, [this] (float v) { scopeChanged (v); });
    scopeBox.onChange = [this] {
        const int id = scopeBox.getSelectedId();
        // With no item selected, neither the parameter nor feedback is touched.
        if (id == 0)
            return;
        if (scopeAttachment != nullptr)
            scopeAttachment->setValueAsCompleteGesture ((float) (id - 1));
        // Each scope's help says what it changes.
        const auto label = scopeBox.getText();
        // The "+ " prefix is dropped from the message but kept in the help slug, so "+ Swing"
        // shows "Scope: Swing".
        showFeedback ("Scope: " + (label.startsWith ("+ ") ? label.substring (2) : label),
                      juce::String (P::ARP_RANDOMIZE_SCOPE_ID) + "." + BwkHelp::slug (label));
    };

    setUpKnob (spiceKnob, P::ARP_SPICE_ID, spiceAttachment);
    // The range is set after the attachment, so the knob moves in 0.01 steps over 0..1.
    spiceKnob.setRange (0.0, 1.0, 0.01);
    spiceKnob.setVelocityBasedMode (false);
    spiceKnob.setMouseDragSensitivity (60);
    BwkValuePopup::attach (spiceKnob, *this, percent);
    spiceKnob.onValueChange = [this] {
        refreshSpiceDangerColor();
        const auto v = spiceKnob.getValue();
        // Above 80 percent the help key switches to the danger entry: 0.81 rounds to 81 and picks
        // "arpspice.danger".
        showUserChange (P::ARP_SPICE_ID, "Spice: " + percent (v), juce::roundToInt (v * 100.0) > 80 ? "arpspice.danger" : "arpspice");
    };

    setUpLabel (swingLabel, "Swing", juce::Justification::centredRight);
    swingSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    swingSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    if (processor.parameters.getParameter (P::ARP_SWING_ID) != nullptr)
        swingAttachment = std::make_unique<SliderAttachment> (processor.parameters, P::ARP_SWING_ID, swingSlider);
    BwkValuePopup::attach (swingSlider, *this, percent);
    swingSlider.onValueChange = [this] { showUserChange (P::ARP_SWING_ID, "Swing: " + percent (swingSlider.getValue()), "arpswing"); };
    addAndMakeVisible (swingSlider);

    setUpLabel (lengthLabel, "Length", juce::Justification::centredRight);
    lengthStepper.setRange (1.0, 16.0, 1.0);
    addAndMakeVisible (lengthStepper);
    lengthAttachment = attachParameter (P::ARP_GRID_LENGTH_ID, [this] (float index) {
        // A stored index 0..15 becomes a length of 1..16. The gate buttons and the lane are then
        // refreshed to the new length.
        const int length = juce::jlimit (1, 16, (int) index + 1);
        lengthStepper.setValue (length, juce::dontSendNotification);
        refreshGateButtons();
        refreshCcLane();
        showUserChange (P::ARP_GRID_LENGTH_ID, "Length: " + juce::String (length), "arpgridlength");
    });
    lengthStepper.onValueChange = [this] (double length) {
        if (lengthAttachment != nullptr)
            lengthAttachment->setValueAsCompleteGesture ((float) (juce::roundToInt (length) - 1));
    };

    setUpLabel (followLabel, "Follow", juce::Justification::centredLeft);
    // The toggle starts from the processor's follow state without calling followClicked.
    followToggle.setToggleState (processor.followScene.load(), juce::dontSendNotification);
    followToggle.onClick = [this] { followClicked(); };
    addAndMakeVisible (followToggle);
}

void ArpTab::buildInputRow()
{
    setUpLabel (inputLabel, "Input", juce::Justification::centred);
    setUpLabel (bassLabel, "Bass", juce::Justification::centred);
    setUpLabel (chordTypeLabel, "Chord Type", juce::Justification::centred);
    setUpLabel (voicingLabel, "Voicing", juce::Justification::centred);
    setUpLabel (octaveLabel, "Octave", juce::Justification::centred);

    // When the parameter is missing, the toggle stays unattached but still reports clicks.
    if (processor.parameters.getParameter (P::ARP_INPUT_ENABLED_ID) != nullptr)
        inputAttachment = std::make_unique<ButtonAttachment> (processor.parameters, P::ARP_INPUT_ENABLED_ID, inputToggle);
    inputToggle.onClick = [this] {
        showUserChange (P::ARP_INPUT_ENABLED_ID, inputToggle.getToggleState() ? "Input: On" : "Input: Off", "arpinputenabled");
    };
    addAndMakeVisible (inputToggle);

    attachChoice (bassBox, P::ARP_TAB_ADD_BASS_ID, bassAttachment);
    wireChoiceValueHelp (bassBox, "Bass", P::ARP_TAB_ADD_BASS_ID);
    attachChoice (chordTypeBox, P::ARP_TAB_CHORD_TYPE_ID, chordTypeAttachment);
    wireChoiceValueHelp (chordTypeBox, "Chord Type", P::ARP_TAB_CHORD_TYPE_ID);
    attachChoice (voicingBox, P::ARP_TAB_VOICING_ID, voicingAttachment);
    wireChoiceValueHelp (voicingBox, "Voicing", P::ARP_TAB_VOICING_ID);

    setUpKnob (octaveKnob, P::ARP_TAB_OCTAVE_ID, octaveAttachment);
    BwkValuePopup::attach (octaveKnob, *this, signedOctave);
    octaveKnob.onValueChange = [this] { showUserChange (P::ARP_TAB_OCTAVE_ID, "Octave: " + signedOctave (octaveKnob.getValue()), "arpoctave"); };
}

void ArpTab::buildArpRow()
{
    setUpLabel (arpLabel, "Arp", juce::Justification::centred);
    setUpLabel (modeLabel, "Mode", juce::Justification::centred);
    setUpLabel (rateLabel, "Rate", juce::Justification::centred);
    setUpLabel (octavesLabel, "Octaves", juce::Justification::centred);
    setUpLabel (gateLabel, "Gate", juce::Justification::centred);
    setUpLabel (chordLabel, "Chord", juce::Justification::centred);

    if (processor.parameters.getParameter (P::ARP_TAB_ENABLED_ID) != nullptr)
        arpAttachment = std::make_unique<ButtonAttachment> (processor.parameters, P::ARP_TAB_ENABLED_ID, arpToggle);
    arpToggle.onClick = [this] { showUserChange (P::ARP_TAB_ENABLED_ID, arpToggle.getToggleState() ? "Arp: On" : "Arp: Off", "arpenabled"); };
    addAndMakeVisible (arpToggle);

    attachChoice (modeBox, P::ARP_MODE_ID, modeAttachment);
    wireChoiceValueHelp (modeBox, "Mode", P::ARP_MODE_ID);
    attachChoice (chordRowBox, P::ARP_CHORD_ROW_TYPE_ID, chordRowAttachment);
    wireChoiceValueHelp (chordRowBox, "Chord", P::ARP_CHORD_ROW_TYPE_ID);

    // Free never changes the selection by itself: it asks for the rate in Hz.
    attachChoice (rateBox, P::ARP_RATE_ID, rateAttachment);
    // Picking Free leaves the selection alone and opens the Hz dialog; that dialog sets the rate.
    rateBox.consumesPick = [] (int id) { return id == kFreeRateItemId; };
    rateBox.onItemPicked = [this] (int id) {
        if (id == kFreeRateItemId)
            openFreeRateDialog();
    };
    rateBox.onChange = [this] {
        // Feedback is skipped for Free and for no selection, so only real rate choices are
        // reported.
        if (rateBox.getSelectedId() != kFreeRateItemId && rateBox.getSelectedId() != 0)
            showUserChange (P::ARP_RATE_ID, "Rate: " + rateBox.getText(), "arprate");
    };
    // The label is refreshed whenever the Hz parameter changes, starting with its current value.
    freeHzAttachment = attachParameter (P::ARP_FREE_HZ_ID, [this] (float hz) { refreshFreeRateLabel (hz); });

    setUpKnob (octavesKnob, P::ARP_OCTAVES_ID, octavesAttachment);
    BwkValuePopup::attach (octavesKnob, *this, [] (double v) { return juce::String (juce::roundToInt (v)); });
    octavesKnob.onValueChange = [this] {
        showUserChange (P::ARP_OCTAVES_ID, "Octaves: " + juce::String (juce::roundToInt (octavesKnob.getValue())), "arpoctaves");
    };
    setUpKnob (gateKnob, P::ARP_GATE_ID, gateAttachment);
    BwkValuePopup::attach (gateKnob, *this, percent);
    gateKnob.onValueChange = [this] { showUserChange (P::ARP_GATE_ID, "Gate: " + percent (gateKnob.getValue()), "arpgate"); };
}

void ArpTab::buildSceneStrip()
{
    for (int n = 0; n < kScenes; ++n)
    {
        auto button = std::make_unique<SceneButton>();
        button->setSceneIndex (n);
        // Each scene click is its own undo step, and n is captured by value per button.
        button->onSceneClicked = [this, n] { processor.undoHistory.perform (BwkUndo::StepNames::selectScene, [this, n] { sceneClicked (n); }); };
        addAndMakeVisible (*button);
        sceneButtons[(size_t) n] = std::move (button);
    }
}

void ArpTab::buildGateGrid()
{
    for (int r = 0; r < kGridRows; ++r)
        for (int s = 0; s < kSteps; ++s)
        {
            auto cell = std::make_unique<GateButton>();
            cell->row = r;
            cell->step = s;
            cell->onCellClicked = [this] (GateButton& b) {
                // The cell is captured by reference; each cell lives in gateButtons as long as the
                // tab does.
                processor.undoHistory.perform (BwkUndo::StepNames::editGrid, [this, &b] { cellClicked (b.row, b.step); });
            };
            addAndMakeVisible (*cell);
            gateButtons[(size_t) r][(size_t) s] = std::move (cell);
        }

    for (int s = 0; s < kSteps; ++s)
    {
        auto cell = std::make_unique<CcCellButton>();
        cell->step = s;
        // A drag across the lane is one step.
        cell->onValueCommitted = [this] (CcCellButton& c) {
            // Each commit runs ccCellCommitted inside an edit-lane step that joins others within
            // the same gesture.
            processor.undoHistory.perform (BwkUndo::StepNames::editLane, [this, &c] { ccCellCommitted (c); },
                                           BwkUndo::History::Joining::withinGesture);
        };
        // Drags are forwarded in tab coordinates to paintCcLaneAt, which paints across cells.
        cell->onDragAt = [this] (int x, int y) { paintCcLaneAt ({ x, y }); };
        addAndMakeVisible (*cell);
        ccCells[(size_t) s] = std::move (cell);
    }

    // The labels run top to bottom: row 0 is "Degree 3" and row 5 is "Root".
    const char* labels[] { "Degree 3", "Degree 2", "Degree 1", "Chord", "Step", "Root" };
    for (int r = 0; r < kGridRows; ++r)
        setUpLabel (rowLabels[(size_t) r], labels[r], juce::Justification::centredRight);

    ccLaneBox.addItem ("Modulation: Off", 1);
    ccLaneBox.addItem (BwkVocab::kLaneDestinations[3], 2);
    ccLaneBox.addItem (BwkVocab::kLaneDestinations[1], kChanceItemId);
    ccLaneBox.addItem (BwkVocab::kLaneDestinations[0], kRatchetItemId);
    // These items get ids 3 to 9 in order, from Mod (CC1) to Custom.
    ccLaneBox.addItemList ({ "Mod (CC1)", "Cutoff (CC74)", "Resonance (CC71)", "Attack (CC73)", "Decay (CC75)",
                             "Character (CC70)", "Custom..." },
                           3);
    ccLaneBox.setJustificationType (juce::Justification::centredRight);
    ccLaneBox.getProperties().set ("fontHeight", 12.0f); // the longest controller names fit
    ccLaneBox.consumesPick = [] (int id) { return id == kCustomCcItemId; };
    ccLaneBox.onItemPicked = [this] (int id) {
        if (id == kCustomCcItemId)
            openCustomCcNumberDialog();
    };
    ccLaneBox.onChange = [this] {
        // Indexed by item id, with entry 0 unused. Id 1 (Off) writes -2, id 2 writes -1, ids 3..8
        // write their CC numbers (1, 74, 71, 73, 75, 70), and the last two entries write the
        // chance and ratchet lanes.
        static constexpr int kLaneForItem[] { 0, -2, -1, 1, 74, 71, 73, 75, 70, 0, BwkVocab::kLaneChance, BwkVocab::kLaneRatchet };
        const int id = ccLaneBox.getSelectedId();
        // The custom item is excluded here; its number is chosen through the dialog.
        if (id >= 1 && id <= kRatchetItemId && id != kCustomCcItemId && ccLaneAttachment != nullptr)
            ccLaneAttachment->setValueAsCompleteGesture ((float) kLaneForItem[id]);
    };
    addAndMakeVisible (ccLaneBox);
    // Attached after onChange is set, and the initial update passes the current lane number to
    // ccLaneChanged.
    ccLaneAttachment = attachParameter (P::ARP_CC_LANE_NUMBER_ID, [this] (float v) { ccLaneChanged (v); });
}

//==============================================================================
void ArpTab::applyTheme()
{
    const auto& t = BwkTheme::of (*this);
    // Every label uses the theme's text colour at 80% opacity.
    const auto labelColour = t.text.withAlpha (0.8f);
    for (auto* l : { &inputLabel, &bassLabel, &chordTypeLabel, &voicingLabel, &octaveLabel, &arpLabel, &modeLabel,
                     &rateLabel, &octavesLabel, &gateLabel, &chordLabel, &lengthLabel, &followLabel, &swingLabel })
        l->setColour (juce::Label::textColourId, labelColour);
    for (auto& l : rowLabels)
        l.setColour (juce::Label::textColourId, labelColour);
    swingSlider.setColour (juce::Slider::backgroundColourId, t.cellOff);
    swingSlider.setColour (juce::Slider::trackColourId, t.accent);
    swingSlider.setColour (juce::Slider::thumbColourId, t.accent);
    refreshSpiceDangerColor();
    lengthStepper.refreshColors();
    repaint();
}

void ArpTab::refreshSpiceDangerColor()
{
    spiceKnob.getProperties().set ("dangerMode", spiceKnob.getValue() > 0.8);
    spiceKnob.repaint();
}

// The arpComplex parameter alone decides whether the expanded layout is used.
bool ArpTab::isExpanded() const { return processor.boolValue (P::Id::arpComplex); }

void ArpTab::layOut (juce::Component& c, const char* itemName, bool expanded)
{
    const auto b = ArpTabLayout::boundsFor (itemName, expanded);
    c.setBounds (b.x, b.y, b.w, b.h);
    // Visibility comes from the layout too, which hides items the compact form doesn't show.
    c.setVisible (b.visible);
}

void ArpTab::resized()
{
    const bool x = isExpanded();
    layOut (spiceKnob, "spiceKnob", x);
    layOut (randomizeButton, "randomizeButton", x);
    layOut (mutateButton, "mutateButton", x);
    layOut (scopeBox, "scopeBox", x);
    layOut (swingLabel, "swingLabel", x);
    layOut (swingSlider, "swingSlider", x);
    layOut (copyButton, "copyButton", x);
    layOut (pasteButton, "pasteButton", x);

    layOut (inputLabel, "inputLabel", x);
    layOut (bassLabel, "bassLabel", x);
    layOut (chordTypeLabel, "chordTypeLabel", x);
    layOut (voicingLabel, "voicingLabel", x);
    layOut (octaveLabel, "octaveLabel", x);
    layOut (inputToggle, "inputToggle", x);
    layOut (bassBox, "bassBox", x);
    layOut (chordTypeBox, "chordTypeBox", x);
    layOut (voicingBox, "voicingBox", x);
    layOut (octaveKnob, "octaveKnob", x);

    layOut (arpLabel, "arpLabel", x);
    layOut (modeLabel, "modeLabel", x);
    layOut (rateLabel, "rateLabel", x);
    layOut (octavesLabel, "octavesLabel", x);
    layOut (gateLabel, "gateLabel", x);
    layOut (chordLabel, "chordLabel", x);
    layOut (arpToggle, "arpToggle", x);
    layOut (modeBox, "modeBox", x);
    layOut (rateBox, "rateBox", x);
    layOut (chordRowBox, "chordRowBox", x);
    layOut (octavesKnob, "octavesKnob", x);
    layOut (gateKnob, "gateKnob", x);

    layOut (lengthLabel, "lengthLabel", x);
    layOut (lengthStepper, "lengthStepper", x);
    layOut (followLabel, "followLabel", x);
    layOut (followToggle, "followToggle", x);
    layOut (shiftLeftButton, "shiftLeftButton", x);
    layOut (shiftRightButton, "shiftRightButton", x);
    layOut (reverseButton, "reverseButton", x);
    layOut (clearButton, "clearButton", x);
    layOut (ccLaneBox, "ccLaneBox", x);

    const char* rowLabelItems[] { "rowLabel0", "rowLabel1", "rowLabel2", "rowLabel3", "rowLabel4", "rowLabel5" };
    for (int r = 0; r < kGridRows; ++r)
    {
        layOut (rowLabels[(size_t) r], rowLabelItems[r], x);
        for (int s = 0; s < kSteps; ++s)
        {
            const auto b = ArpTabLayout::cellBounds (r, s, x);
            auto& cell = *gateButtons[(size_t) r][(size_t) s];
            cell.setBounds (b.x, b.y, b.w, b.h);
            cell.setVisible (b.visible);
        }
    }
    // With only one degree row shown in the compact form, its label drops the number.
    rowLabels[2].setText (x ? "Degree 1" : "Degree", juce::dontSendNotification);

    for (int s = 0; s < kSteps; ++s)
    {
        // Row -1 asks the layout for the modulation lane's cells, under the same step columns.
        const auto b = ArpTabLayout::cellBounds (-1, s, x);
        ccCells[(size_t) s]->setBounds (b.x, b.y, b.w, b.h);
    }
    for (int j = 0; j < kScenes; ++j)
    {
        const auto b = ArpTabLayout::sceneButtonBounds (j, x);
        sceneButtons[(size_t) j]->setBounds (b.x, b.y, b.w, b.h);
    }
    repaint();
}
