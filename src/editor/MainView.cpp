/*
 * Builds the editor's main view. The header holds root and scale boxes bound to parameters, a
 * preset box with previous, next and save buttons, and in the stand-alone application a play
 * button. Below come the tabbed pages and a footer feedback line. A timer polls the processor: it
 * expires feedback, shows the chord being played, shows marker overrides of root and scale, and
 * keeps the preset box in step. Every position comes from MainViewLayout by item name, and the
 * ready flag keeps the onChange handlers quiet until construction ends.
 */
#include "editor/MainView.h"

#include "model/NoteNames.h"

#include "editor/BwkTheme.h"
#include "editor/EditorClock.h"
#include "editor/HelpTable.h"
#include "editor/JuceCompat.h"
#include "editor/MainViewLayout.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace
{
// Title and help for screen readers. JUCE's buttons and combo boxes read their
// help from the tooltip and a combo box announces its value as its title, so the
// name goes into the description too.
void describe (juce::Component& c, const juce::String& title, const juce::String& help)
{
    c.setTitle (title);
    c.setDescription (title);
    c.setHelpText (help);
    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (&c))
        tooltipClient->setTooltip (help);
}
} // namespace

MainView::MainView (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e, EditorClock& c)
    : processor (p)
    , editor (e)
    , clock (c)
    , presets (p.presets)
{
    isStandalone = processor.isStandaloneWrapper();

    chordLabel.setFont (BwkCompat::font (15.0f, true));
    chordLabel.setJustificationType (juce::Justification::centredLeft);
    // A horizontal scale of 1 stops the label squeezing its text; fittedChordText shortens the
    // text instead.
    chordLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (chordLabel);
    feedbackLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (feedbackLabel);

    setUpChoiceBox (rootLabel, "Root", rootBox, BrindlewickAudioProcessor::GLOBAL_ROOT_ID, rootAttachment);
    setUpChoiceBox (scaleLabel, "Scale", scaleBox, BrindlewickAudioProcessor::GLOBAL_SCALE_ID, scaleAttachment);
    rootBox.onChange = [this] {
        if (! ready)
            return;
        syncScaleEnabledToRoot();
        const auto text = rootBox.getText();
        // The help key is "root.off" when the root is Off, and plain "root" for any note.
        editor.showUserChange (BrindlewickAudioProcessor::GLOBAL_ROOT_ID, "Root: " + text, text == "Off" ? "root." + BwkHelp::slug (text) : juce::String ("root"));
    };
    scaleBox.onChange = [this] {
        if (! ready)
            return;
        const auto text = scaleBox.getText();
        editor.showUserChange (BrindlewickAudioProcessor::GLOBAL_SCALE_ID, "Scale: " + text, "scale." + BwkHelp::slug (text));
        // The box's help text follows the scale now selected.
        describe (scaleBox, "Scale", BwkHelp::helpFor ("scale." + BwkHelp::slug (text)));
    };
    // Scale starts disabled when root begins at index 0.
    syncScaleEnabledToRoot();

    presetsLabel.setText ("Presets", juce::dontSendNotification);
    presetsLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (presetsLabel);
    presetBox.setTextWhenNothingSelected ("Preset");
    presetBox.setTextWhenNoChoicesAvailable ("Preset");
    presetBox.getProperties().set ("scrollToSelected", true);
    presetBox.onChange = [this] { presetSelectionChanged(); };
    addAndMakeVisible (presetBox);
    editedMark.setText ("*", juce::dontSendNotification);
    editedMark.setJustificationType (juce::Justification::centred);
    editedMark.setBorderSize ({});
    editedMark.setFont (BwkCompat::font (16.0f, true));
    editedMark.setInterceptsMouseClicks (false, false);
    editedMark.setTooltip ("Changed since the preset was loaded or saved");
    // Added hidden; syncPresetBox shows it while the loaded preset has unsaved edits.
    addChildComponent (editedMark);
    refreshPresetCombo();

    prevButton.onClick = [this] { cyclePreset (-1); };
    nextButton.onClick = [this] { cyclePreset (1); };
    saveButton.onClick = [this] { promptSavePreset(); };
    for (auto* b : { &prevButton, &nextButton, &saveButton })
        addAndMakeVisible (*b);

    feedbackText = kWelcome;
    // The welcome text expires after kFeedbackLifetimeMs like any other feedback, counted from
    // construction.
    feedbackTimeMs = clock.wallMs();
    feedbackLabel.setText (feedbackText, juce::dontSendNotification);

    if (isStandalone)
    {
        playButton = std::make_unique<juce::TextButton> ("Play");
        playButton->setClickingTogglesState (true);
        // Starts in the processor's current play state, so an editor opened during playback shows
        // Stop.
        playButton->setToggleState (processor.isStandalonePlaying(), juce::dontSendNotification);
        playButton->setButtonText (playButton->getToggleState() ? "Stop" : "Play");
        playButton->onClick = [this] { togglePlay(); };
        addAndMakeVisible (*playButton);
    }

    pages = createTabPages (processor, editor);
    tabs.setTabBarDepth (MainViewLayout::kTabBarDepth);
    tabs.setOutline (0);
    for (auto& tab : pages)
        tabs.addTab (tab.name, BwkTheme::of (*this).background, tab.page.get(), false);
    addAndMakeVisible (tabs);

    setDescriptions();
    startTimerHz (kTimerHz);
    // Set last, so changes made while building the view report nothing.
    ready = true;
}

MainView::~MainView() { stopTimer(); }

void MainView::setUpChoiceBox (juce::Label& label, const char* text, juce::ComboBox& box, const char* parameterId,
                               std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);

    // Only a choice parameter fills the box, with item ids starting at 1, since id 0 means nothing
    // is selected in a ComboBox.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId)))
        box.addItemList (choice->choices, 1);
    addAndMakeVisible (box);
    // Created after the items exist, so the attachment can select the parameter's current value.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters,
                                                                                           parameterId, box);
}

// Titles and help texts for screen readers, from the same help table the
// feedback bar uses where it has an entry.
void MainView::setDescriptions()
{
    chordLabel.setTitle ("Playing chord");
    feedbackLabel.setTitle ("Feedback");
    describe (rootBox, "Root", BwkHelp::helpFor ("root"));
    describe (scaleBox, "Scale", BwkHelp::helpFor ("scale." + BwkHelp::slug (scaleBox.getText())));
    describe (presetBox, "Presets", "Choose a preset to load it.");
    describe (prevButton, "Previous preset", "Loads the previous preset in the list.");
    describe (nextButton, "Next preset", "Loads the next preset in the list.");
    describe (saveButton, "Save preset", "Saves, updates or deletes a user preset.");
    if (playButton != nullptr)
        describe (*playButton, "Play", BwkHelp::helpFor ("action.play"));
}

void MainView::showFeedback (const juce::String& message, const juce::String& helpKey)
{
    // Feedback is held back while the processor's quiet deadline, measured on the millisecond
    // counter, is still ahead; showFeedbackNow ignores it.
    if (clock.counterMs() < processor.feedbackQuietUntilMs.load())
        return;
    showFeedbackNow (message, helpKey);
}

void MainView::showFeedbackNow (const juce::String& message, const juce::String& helpKey)
{
    const auto help = BwkHelp::helpFor (helpKey);
    // The help text found for the key follows the message after " - "; an unknown or empty key
    // leaves the message alone.
    feedbackText = help.isNotEmpty() ? message + " - " + help : message;
    feedbackTimeMs = clock.wallMs();
    feedbackLabel.setText (feedbackText, juce::dontSendNotification);
}

juce::String MainView::formatChordNotes (const std::vector<int>& notes, int rootIndex, int scaleIndex)
{
    if (notes.empty())
        return {};
    // Whether to use sharps or flats follows the key, so the same note numbers are named for the
    // current root and scale.
    const bool flats = BwkNotes::keyUsesFlats (rootIndex, scaleIndex);
    juce::StringArray names;
    for (const int n : notes)
        names.add (BwkNotes::noteName (n, flats));
    return "Playing: " + names.joinIntoString (" ");
}

void MainView::timerCallback()
{
    // Expiry is measured on wall-clock time from the last shown message.
    if (feedbackText.isNotEmpty() && clock.wallMs() - feedbackTimeMs >= kFeedbackLifetimeMs)
    {
        feedbackText.clear();
        feedbackLabel.setText ({}, juce::dontSendNotification);
    }
    // Also clears any text the label holds while feedbackText is empty.
    if (feedbackText.isEmpty() && feedbackLabel.getText().isNotEmpty())
        feedbackLabel.setText ({}, juce::dontSendNotification);

    // Label::setText repaints only when the text differs.
    chordLabel.setText (fittedChordText (formatChordNotes (processor.engine.snapshotChordNotes(),
                                                           processor.intValue (BrindlewickAudioProcessor::Id::root),
                                                           processor.intValue (BrindlewickAudioProcessor::Id::scale))),
                        juce::dontSendNotification);
    // Overrides are applied first, so the scale's enabled state follows the root the boxes then
    // show.
    refreshGlobalControls();
    syncScaleEnabledToRoot();
    // The preset box is checked only every kPresetSyncTicks ticks.
    if (++ticks % kPresetSyncTicks == 0)
        syncPresetBox();

    // The stand-alone application says once, when it knows, that without an audio
    // device nothing will be heard.
    if (isStandalone && ! silenceAnnounced && processor.standaloneOutput.known)
    {
        silenceAnnounced = true;
        if (processor.standaloneOutput.audioDevice.isEmpty())
            showFeedbackNow (kNoAudioDevice);
    }
}

juce::String MainView::fittedChordText (const juce::String& text) const
{
    // A long chord drops the "Playing: " before it rather than shrink the type.
    const auto room = (float) (chordLabel.getWidth() - chordLabel.getBorderSize().getLeftAndRight());
    // A label with no room yet, before it is laid out, keeps the full text.
    if (room <= 0.0f || BwkCompat::textWidth (chordLabel.getFont(), text) <= room)
        return text;
    // Example: "Playing: C E G" that does not fit becomes "C E G".
    return text.fromFirstOccurrenceOf ("Playing: ", false, false);
}

void MainView::syncPresetBox()
{
    // The box's item id is the list index + 1, or 0 when no listed preset has the loaded id; with
    // repeated ids the last match wins.
    int loaded = 0;
    for (int i = 0; i < (int) presets.allPresets.size(); ++i)
        if (presets.allPresets[(size_t) i].id == processor.loadedPresetId)
            loaded = i + 1;
    if (loaded != presetBox.getSelectedId())
    {
        presetBox.setSelectedId (loaded, juce::dontSendNotification);
        updateSaveButtonLabel();
    }

    // The edited mark appears only while a listed preset is loaded.
    const bool edited = loaded != 0 && processor.presetEditedSinceTaken();
    if (edited != editedMark.isVisible())
    {
        editedMark.setVisible (edited);
        // The property is set and the box laid out again so its text can leave room for the mark.
        presetBox.getProperties().set ("reserveMark", edited);
        presetBox.resized();
        presetBox.setTitle (edited ? "Presets (changed since loaded)" : "Presets");
    }
}

void MainView::refreshGlobalControls()
{
    const auto* arrangerParam = processor.parameters.getRawParameterValue (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID);
    // A missing arranger parameter counts as on.
    const bool arranger = arrangerParam == nullptr || arrangerParam->load() > 0.5f;
    const int cell = processor.playingCell.load();

    int scaleOverride = -1;
    // Scale -1 and root -2 mean no override; root -1 is an override to Off, shown as box index 0.
    int rootOverride = -2;
    if (arranger && cell >= 0)
    {
        struct OrderedMarker
        {
            int32_t slot;
            int32_t position;
        };
        std::vector<OrderedMarker> ordered;
        // Only active markers at or before the playing cell count; the stable sort orders them by
        // step and keeps slot order among markers on the same step.
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        {
            const auto& m = processor.markers[slot];
            if (m.active && m.stepPos <= cell)
                ordered.push_back ({ slot, m.stepPos });
        }
        std::stable_sort (ordered.begin(), ordered.end(),
                          [] (const OrderedMarker& a, const OrderedMarker& b) { return a.position < b.position; });

        // Each param action overwrites the one before, so the last marker reached decides. A root
        // value below 1 means Off; others become note index value - 1, capped at 11 (3 gives 2,
        // box index 3). Scale is clamped to 0 through 13.
        for (const auto& om : ordered)
            for (const auto& entry : processor.markers[om.slot].actions)
            {
                if (entry.action != (int) BwkMarkers::ActionKind::param)
                    continue;
                if (entry.paramKind == (int) BwkMarkers::ParamKind::scale)
                    scaleOverride = juce::jlimit (0, 13, entry.paramValue);
                else if (entry.paramKind == (int) BwkMarkers::ParamKind::root)
                    rootOverride = entry.paramValue < 1 ? -1 : juce::jmin (entry.paramValue - 1, 11);
            }
    }

    const bool active = scaleOverride != -1 || rootOverride != -2;
    // Nothing is done while no override is active and none is shown; once an override ends, the
    // boxes return once to the parameter values.
    if (! active && ! overrideShown)
        return;

    rootBox.setSelectedItemIndex (rootOverride != -2 ? rootOverride + 1 : processor.intValue (BrindlewickAudioProcessor::Id::root),
                                  juce::dontSendNotification);
    scaleBox.setSelectedItemIndex (scaleOverride != -1 ? scaleOverride : processor.intValue (BrindlewickAudioProcessor::Id::scale),
                                   juce::dontSendNotification);
    overrideShown = active;
}

void MainView::syncScaleEnabledToRoot()
{
    // Index 0, which a root override uses for Off, disables scale.
    const bool enabled = rootBox.getSelectedItemIndex() != 0;
    scaleBox.setEnabled (enabled);
    scaleLabel.setEnabled (enabled);
}

void MainView::togglePlay()
{
    // The click has already flipped the toggle, so this is the new state.
    const bool on = playButton->getToggleState();
    processor.setStandalonePlay (on);
    playButton->setButtonText (on ? "Stop" : "Play");
    showFeedback (on ? "Play: On" : "Play: Off", "action.play");
}

void MainView::applyTheme()
{
    const auto& t = BwkTheme::of (*this);
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        tabs.setTabBackgroundColour (i, t.background);
    // The tab bar is repainted so the new tab colours show at once.
    tabs.getTabbedButtonBar().repaint();
    chordLabel.setColour (juce::Label::textColourId, t.accent);
    for (auto* l : { &feedbackLabel, &rootLabel, &scaleLabel, &presetsLabel })
        l->setColour (juce::Label::textColourId, t.text.withAlpha (0.85f));
    for (auto& tab : pages)
        tab.page->applyTheme();
    repaint();
}

void MainView::paint (juce::Graphics& g)
{
    const auto& t = BwkTheme::of (*this);
    const int h = getHeight();
    g.setColour (t.background);
    // Only the header and footer strips are filled here.
    g.fillRect (0, 0, getWidth(), MainViewLayout::kStripHeight);
    g.fillRect (0, h - MainViewLayout::kStripHeight, getWidth(), MainViewLayout::kStripHeight);

    for (const auto& item : { MainViewLayout::kHeaderPanel, MainViewLayout::item ("footerPanel") })
    {
        // boundsFor takes the view's height, so footer items follow it.
        const auto b = MainViewLayout::boundsFor (item, h);
        const juce::Rectangle<float> r ((float) b.x, (float) b.y, (float) b.w, (float) b.h);
        g.setColour (t.panel);
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (t.panelBorder);
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }
}

void MainView::layOut (juce::Component& c, const char* itemName)
{
    const auto b = MainViewLayout::boundsFor (MainViewLayout::item (itemName), getHeight());
    c.setBounds (b.x, b.y, b.w, b.h);
}

void MainView::resized()
{
    layOut (saveButton, "saveButton");
    layOut (nextButton, "nextButton");
    // Laid out before the edited mark, which takes its bounds from this box: 12 wide, ending 3
    // pixels inside its right edge.
    layOut (presetBox, "presetBox");
    // The unsaved mark sits inside the box at its right end, where the box's text
    // leaves room for it.
    editedMark.setBounds (presetBox.getRight() - 15, presetBox.getY(), 12, presetBox.getHeight());
    layOut (prevButton, "prevButton");
    layOut (presetsLabel, "presetsLabel");
    layOut (scaleBox, "scaleBox");
    layOut (scaleLabel, "scaleLabel");
    layOut (rootBox, "rootBox");
    layOut (rootLabel, "rootLabel");
    // The chord label uses another layout item when a play button shares the header.
    layOut (chordLabel, playButton != nullptr ? "chordLabelStandalone" : "chordLabel");
    if (playButton != nullptr)
        layOut (*playButton, "playButton");
    layOut (tabs, "tabs");
    layOut (feedbackLabel, "feedbackLabel");
}
