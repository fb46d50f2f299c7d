/*
 * Builds the settings page: global options, per-preset options, the audition synth controls and an
 * about panel with a link to the manual. Most controls are bound to processor parameters through
 * attachments. Each control reports its change to the editor's feedback line only once
 * construction is done, and only when the user made the change. The standalone app shows a tempo
 * stepper and runs a one-second timer, while the plug-in shows Autoplay instead. Positions come
 * from SettingsTabLayout by name and are matched to members through componentFor. Theme changes
 * arrive from the theme button or, through a parameter listener, from elsewhere, and both recolour
 * the whole editor.
 */
#include "editor/SettingsTab.h"
#include "editor/ValuePopup.h"

#include "editor/BwkTheme.h"
#include "editor/HelpTable.h"
#include "editor/JuceCompat.h"
#include "editor/PluginEditor.h"
#include "editor/SettingsTabLayout.h"
#include "processor/PluginProcessor.h"

#ifndef BWK_VERSION_STRING
// Builds without a version define show "unknown" in the about panel.
#define BWK_VERSION_STRING "unknown"
#endif

namespace
{
using P = BrindlewickAudioProcessor;

juce::String onOff (bool on) { return on ? "On" : "Off"; }

// Title and help for screen readers, from the help table the feedback line uses.
void describe (juce::Component& c, const juce::String& title, const juce::String& helpKey)
{
    // The description repeats the title, and the help text is the same text the feedback line
    // shows for that key.
    c.setTitle (title);
    c.setDescription (title);
    c.setHelpText (BwkHelp::helpFor (helpKey));
}
} // namespace

SettingsTab::SettingsTab (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : TabPage (p, e)
{
    standalone = processor.isStandaloneWrapper();
    // Exactly one of Autoplay and Tempo is built: Autoplay inside a host, the tempo stepper in the
    // standalone app.
    autoplayVisible = ! standalone;

    setUpLabel (globalHeading, "Global");
    setUpLabel (presetHeading, "Preset");
    setUpLabel (themeLabel, "Theme");
    setUpLabel (midiChannelLabel, "MIDI Channel");
    setUpLabel (latchLabel, "Latch");
    setUpLabel (panicLabel, "Hung Notes");
    setUpLabel (velocityLabel, "Velocity");
    setUpLabel (transposeLabel, "Transpose");
    setUpLabel (expandedLabel, "Expanded");
    setUpLabel (synthHeading, "Audition Synth");
    setUpLabel (characterLabel, "Character");
    setUpLabel (cutoffLabel, "Cutoff");
    setUpLabel (envAmtLabel, "Env Amt");
    setUpLabel (decayLabel, "Decay");
    setUpLabel (spaceLabel, "Space");
    // Headings start at the panel's 14-px inset exactly, without the label's own border.
    for (auto* heading : { &globalHeading, &presetHeading, &synthHeading })
    {
        heading->setFont (BwkCompat::font (13.0f, true));
        heading->setJustificationType (juce::Justification::centredLeft);
        heading->setBorderSize ({});
    }

    themeButton.onClick = [this] { cycleTheme(); };
    describe (themeButton, "Theme", "theme");
    addAndMakeVisible (themeButton);

    if (autoplayVisible)
    {
        setUpLabel (autoplayLabel, "Autoplay");
        setUpToggle (autoplayToggle, P::GLOBAL_AUTOPLAY_ID, "Autoplay", "autoplay", autoplayAttachment);
    }
    else
    {
        setUpLabel (tempoLabel, "Tempo");
        // The range is 20 to 300 BPM in whole steps; the starting value is set without
        // notification, so opening the page neither changes nor reports the tempo.
        tempoStepper.setRange (20.0, 300.0, 1.0);
        tempoStepper.setFormat ("%.0f");
        tempoStepper.setValue (processor.getInternalBpm(), juce::dontSendNotification);
        tempoStepper.onValueChange = [this] (double bpm) {
            // Every callback on this page does nothing until the constructor sets ready, so values
            // pushed during setup stay silent.
            if (! ready)
                return;
            processor.setInternalBpm (bpm);
            report ("Tempo: " + juce::String ((int) bpm) + " BPM", "tempo");
        };
        describe (tempoStepper, "Tempo", "tempo");
        addAndMakeVisible (tempoStepper);
    }

    setUpChoice (midiChannelBox, P::GLOBAL_MIDI_CHANNEL_ID, "MIDI Channel", "midichannel", midiChannelAttachment);
    setUpToggle (latchToggle, P::GLOBAL_LATCH_ID, "Latch", "latch", latchAttachment);

    panicButton.onClick = [this] {
        if (! ready)
            return;
        // Only sets the processor's flag and reports it; nothing else happens here.
        processor.panicRequested = true;
        report ("Panic", "action.panic");
    };
    describe (panicButton, "Panic", "action.panic");
    addAndMakeVisible (panicButton);

    setUpChoice (velocityBox, P::GLOBAL_VELOCITY_MODE_ID, "Velocity", "velocitymode", velocityAttachment);
    setUpChoice (transposeBox, P::GLOBAL_TRANSPOSE_ID, "Transpose", "globaltranspose", transposeAttachment);
    setUpToggle (expandedToggle, P::ARP_COMPLEX_ID, "Expanded", "arpcomplex", expandedAttachment);

    // When synthVisible is false, the synth controls get no attachment and are never added, and
    // paint skips their panel.
    if (synthVisible)
    {
        setUpToggle (synthToggle, P::SYNTH_ENABLED_ID, "Audition Synth", "synthenabled", synthAttachment);
        setUpKnob (characterKnob, P::SYNTH_CHARACTER_ID, "Character", "synthcharacter", {}, 2, characterAttachment);
        setUpKnob (cutoffKnob, P::SYNTH_CUTOFF_ID, "Cutoff", "synthcutoff", " Hz", 0, cutoffAttachment);
        setUpKnob (envAmtKnob, P::SYNTH_ENV_AMT_ID, "Env Amt", "synthenvamt", {}, 2, envAmtAttachment);
        setUpKnob (decayKnob, P::SYNTH_AMP_DECAY_ID, "Decay", "synthampdecay", " s", 2, decayAttachment);
        setUpKnob (spaceKnob, P::SYNTH_SPACE_ID, "Space", "synthspace", {}, 2, spaceAttachment);
    }

    // Information panel.
    setUpLabel (infoHeading, "About Brindlewick");
    infoHeading.setFont (BwkCompat::font (13.0f, true));
    const auto manual = findManual();
    manualLink.setButtonText ("Open the user manual");
    manualLink.setFont (BwkCompat::font (14.0f), false, juce::Justification::centredLeft);
    // A missing manual leaves the link disabled and without a URL, and the label below says where
    // the manual would be installed instead.
    if (manual.existsAsFile())
        manualLink.setURL (juce::URL (manual));
    manualLink.setEnabled (manual.existsAsFile());
    manualLink.setTooltip ("Opens the user manual (manual.md) in your browser or editor.");
    addAndMakeVisible (manualLink);
    // When the manual is found, this tooltip replaces the generic one set above.
    if (manual.existsAsFile())
        manualLink.setTooltip ("Opens " + manual.getFullPathName());
    setUpLabel (manualPathLabel, manual.existsAsFile()
                                     ? juce::String ("It explains every control, scenes and the arranger, presets and the command line.")
                                     : juce::String ("The manual is installed beside the application, in ") + kManualFolder + ".");
    setUpLabel (versionLabel, juce::String ("Version: ") + BWK_VERSION_STRING);
    setUpLabel (hintLabel, "Change any control and the line at the bottom of the window explains it.");
    // In the standalone app this text stays empty until the output is known; refreshSoundText
    // rebuilds it.
    setUpLabel (soundLabel, soundText (standalone, processor.standaloneOutput));
    setUpLabel (stateLabel, standalone ? "Your work is kept when you quit. Options > \"Save current state...\" keeps a copy in a file."
                                       : "Your work is saved with your project; presets keep it for other projects.");
    for (auto* l : { &infoHeading, &manualPathLabel, &versionLabel, &hintLabel, &soundLabel, &stateLabel })
    {
        l->setJustificationType (juce::Justification::centredLeft);
        l->setBorderSize ({});
    }

    // Theme changes from a preset or the host reach parameterChanged, which keeps the button text
    // and colours in step.
    processor.parameters.addParameterListener (P::GLOBAL_THEME_ID, this);
    refreshThemeButtonText();
    applyTheme();
    ready = true;
    // Only the standalone app runs the one-second timer; the destructor stops it.
    if (standalone)
        startTimer (1000);
}

// Chooses the text case by case. Inside a host it is always routing advice. In the standalone app
// it is empty while the output is unknown, names the audio device when there is one, and otherwise
// warns that nothing is heard and names the MIDI output, or says "no output yet".
juce::String SettingsTab::soundText (bool isStandalone, const BrindlewickAudioProcessor::StandaloneOutput& output)
{
    if (! isStandalone)
        return "Brindlewick plays MIDI into its track: route it to an instrument, or turn on the Audition Synth to hear it here.";
    if (! output.known)
        return {};
    if (output.audioDevice.isNotEmpty())
        return "Sound: " + output.audioDevice + ". Hold keys on your MIDI keyboard, or press Play.";
    return "No audio device: nothing is heard. Choose one in Options > \"Audio/MIDI Settings...\"; MIDI goes to "
           + (output.midiOutput.isNotEmpty() ? output.midiOutput : juce::String ("no output yet")) + ".";
}

void SettingsTab::refreshSoundText() { soundLabel.setText (soundText (standalone, processor.standaloneOutput), juce::dontSendNotification); }

SettingsTab::~SettingsTab()
{
    // Stopping the timer and dropping the listener first means no callback reaches a tab that is
    // being destroyed.
    stopTimer();
    processor.parameters.removeParameterListener (P::GLOBAL_THEME_ID, this);
}

void SettingsTab::setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (BwkCompat::font (13.0f));
    // Labels let clicks fall through to whatever lies beneath them.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void SettingsTab::setUpToggle (juce::ToggleButton& toggle, const char* parameterId, const juce::String& name,
                               const char* helpKey, std::unique_ptr<ButtonAttachment>& attachment)
{
    describe (toggle, name, helpKey);
    addAndMakeVisible (toggle);
    // The attachment is made before onClick is set, so the value it pushes into the toggle on
    // creation carries no report.
    attachment = std::make_unique<ButtonAttachment> (processor.parameters, parameterId, toggle);
    // The IDs are kept as raw pointers, so they must outlive the tab. changedByUser keeps host
    // automation, which also moves the toggle through the attachment, out of the feedback line.
    toggle.onClick = [this, &toggle, name, helpKey, parameterId] {
        if (ready && editor.changedByUser (parameterId))
            report (name + ": " + onOff (toggle.getToggleState()), helpKey);
    };
}

void SettingsTab::setUpChoice (juce::ComboBox& box, const char* parameterId, const juce::String& name,
                               const char* helpKey, std::unique_ptr<ComboBoxAttachment>& attachment)
{
    // Items follow the choice parameter's own order, so item index equals choice index; IDs start
    // at 1 because JUCE's ComboBox reserves 0. A parameter that is not a choice leaves the box
    // empty.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId)))
        box.addItemList (choice->choices, 1);
    describe (box, name, helpKey);
    addAndMakeVisible (box);
    attachment = std::make_unique<ComboBoxAttachment> (processor.parameters, parameterId, box);
    box.onChange = [this, &box, name, helpKey, parameterId] {
        if (ready && editor.changedByUser (parameterId))
            report (name + ": " + box.getText(), helpKey);
    };
}

void SettingsTab::setUpKnob (juce::Slider& knob, const char* parameterId, const juce::String& name, const char* helpKey,
                             const juce::String& suffix, int decimals, std::unique_ptr<SliderAttachment>& attachment)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The arc runs clockwise from 1.2π to 2.8π radians, measured from 12 o'clock (216° to 504°).
    // That is a 288° sweep with the gap at the bottom, and true stops a drag at the ends instead
    // of wrapping.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setTextValueSuffix (suffix);
    describe (knob, name, helpKey);
    addAndMakeVisible (knob);
    attachment = std::make_unique<SliderAttachment> (processor.parameters, parameterId, knob);
    knob.setNumDecimalPlacesToDisplay (decimals);
    BwkValuePopup::attach (knob, *this);
    knob.onValueChange = [this, &knob, name, helpKey, parameterId] {
        if (ready && editor.changedByUser (parameterId))
            report (name + ": " + knob.getTextFromValue (knob.getValue()), helpKey);
    };
}

void SettingsTab::report (const juce::String& message, const juce::String& helpKey)
{
    // Every report on this page goes to the editor's feedback line along with its help key.
    editor.showFeedback (message, helpKey);
}

void SettingsTab::refreshThemeButtonText()
{
    if (auto* theme = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (P::GLOBAL_THEME_ID)))
    {
        // The index is clamped to the choice list: with three themes, a stored index of 5 shows
        // the third name instead of reading past the list.
        const int index = juce::jlimit (0, theme->choices.size() - 1, processor.intValue (P::Id::theme));
        themeButton.setButtonText (theme->choices[index]);
    }
}

void SettingsTab::cycleTheme()
{
    if (! ready)
        return;
    auto* theme = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (P::GLOBAL_THEME_ID));
    if (theme == nullptr)
        return;
    // Wraps around: with three themes, index 2 goes to 0.
    const int next = (theme->getIndex() + 1) % theme->choices.size();
    // The gesture brackets the write so the host records the step as one change.
    theme->beginChangeGesture();
    *theme = next;
    theme->endChangeGesture();
    // Recolours at once; the posted parameterChanged call later applies the same index again.
    editor.showThemeIndex (next);
    refreshThemeButtonText();
    report ("Theme: " + theme->choices[next], "theme");
}

void SettingsTab::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID != P::GLOBAL_THEME_ID)
        return;
    // Posted because parameter listeners can be called from other threads, and the SafePointer
    // drops the call if the tab is gone. The index is read when the message runs, so several quick
    // changes end on the latest one.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SettingsTab> (this)] {
        if (safe == nullptr)
            return;
        const int index = safe->processor.intValue (P::Id::theme);
        safe->editor.showThemeIndex (index);
        safe->refreshThemeButtonText();
    });
}

void SettingsTab::applyTheme()
{
    const auto& t = BwkTheme::of (*this);
    // Labels of controls not built in this mode are recoloured too; all of them use 80% of the
    // theme's text colour.
    for (auto* l : { &themeLabel, &autoplayLabel, &tempoLabel, &expandedLabel, &latchLabel, &velocityLabel,
                     &transposeLabel, &midiChannelLabel, &panicLabel, &presetHeading, &globalHeading, &synthHeading,
                     &cutoffLabel, &characterLabel, &envAmtLabel, &decayLabel, &spaceLabel, &infoHeading,
                     &manualPathLabel, &versionLabel, &hintLabel, &soundLabel, &stateLabel })
        l->setColour (juce::Label::textColourId, t.text.withAlpha (0.8f));
    tempoStepper.refreshColors();
    manualLink.setColour (juce::HyperlinkButton::textColourId, t.accent);
    repaint();
}

void SettingsTab::paint (juce::Graphics& g)
{
    const auto& t = BwkTheme::of (*this);
    g.fillAll (t.background);

    auto drawPanel = [&g, &t] (int x, int y, int w, int h) {
        // Panels with no width or height are skipped.
        if (w <= 0 || h <= 0)
            return;
        const juce::Rectangle<float> r ((float) x, (float) y, (float) w, (float) h);
        g.setColour (t.panel);
        g.fillRoundedRectangle (r, (float) SettingsTabLayout::kPanelCorner);
        g.setColour (t.panelBorder);
        g.drawRoundedRectangle (r, (float) SettingsTabLayout::kPanelCorner, 1.0f);
    };
    for (const char* name : { "globalPanel", "presetPanel", "synthPanel" })
    {
        if (std::string_view (name) == "synthPanel" && ! synthVisible)
            continue;
        // Panel rectangles depend on the mode, as the item positions do.
        const auto i = SettingsTabLayout::find (name, standalone);
        drawPanel (i.x, i.y, i.w, i.h);
    }
    // The info panel is placed from the page's height rather than from a fixed item.
    const auto info = SettingsTabLayout::infoPanelFor (getHeight());
    drawPanel (info.x, info.y, info.w, info.h);
}

// Maps layout names to members with a linear search; an unknown name returns null, and resized
// then skips that item.
juce::Component* SettingsTab::componentFor (std::string_view name)
{
    struct Entry
    {
        std::string_view name;
        juce::Component* component;
    };
    const Entry entries[] {
        { "globalHeading", &globalHeading },
        { "themeLabel", &themeLabel },
        { "themeButton", &themeButton },
        { "midiChannelLabel", &midiChannelLabel },
        { "midiChannelBox", &midiChannelBox },
        { "autoplayLabel", &autoplayLabel },
        { "autoplayToggle", &autoplayToggle },
        { "tempoLabel", &tempoLabel },
        { "tempoStepper", &tempoStepper },
        { "latchLabel", &latchLabel },
        { "latchToggle", &latchToggle },
        { "panicLabel", &panicLabel },
        { "panicButton", &panicButton },
        { "presetHeading", &presetHeading },
        { "velocityLabel", &velocityLabel },
        { "velocityBox", &velocityBox },
        { "transposeLabel", &transposeLabel },
        { "transposeBox", &transposeBox },
        { "expandedLabel", &expandedLabel },
        { "expandedToggle", &expandedToggle },
        { "synthHeading", &synthHeading },
        { "synthToggle", &synthToggle },
        { "characterLabel", &characterLabel },
        { "characterKnob", &characterKnob },
        { "cutoffLabel", &cutoffLabel },
        { "cutoffKnob", &cutoffKnob },
        { "envAmtLabel", &envAmtLabel },
        { "envAmtKnob", &envAmtKnob },
        { "decayLabel", &decayLabel },
        { "decayKnob", &decayKnob },
        { "spaceLabel", &spaceLabel },
        { "spaceKnob", &spaceKnob },
        { "infoHeading", &infoHeading },
        { "manualLink", &manualLink },
        { "manualPathLabel", &manualPathLabel },
        { "versionLabel", &versionLabel },
        { "hintLabel", &hintLabel },
        { "soundLabel", &soundLabel },
        { "stateLabel", &stateLabel },
    };
    for (const auto& e : entries)
        if (e.name == name)
            return e.component;
    return nullptr;
}

void SettingsTab::resized()
{
    // Only items that apply to the current mode are placed.
    for (const auto& item : SettingsTabLayout::kItems)
        if (SettingsTabLayout::appliesTo (item, standalone))
            if (auto* c = componentFor (item.name))
                c->setBounds (item.x, item.y, item.w, item.h);
}

juce::File SettingsTab::findManual()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    // Looks for manual.md inside kManualFolder in the executable's folder and up to three parents
    // above it, four folders in all, and stops early at a folder that does not exist.
    for (int up = 0; up < 4 && folder.exists(); ++up, folder = folder.getParentDirectory())
    {
        const auto candidate = folder.getChildFile (kManualFolder).getChildFile ("manual.md");
        if (candidate.existsAsFile())
            return candidate;
    }
#ifdef BWK_SOURCE_MANUAL
    // A build that was never installed opens the manual in its source tree.
    if (const juce::File source (BWK_SOURCE_MANUAL); source.existsAsFile())
        return source;
#endif
    // An empty File has existsAsFile() false, which leaves the link disabled.
    return {};
}
