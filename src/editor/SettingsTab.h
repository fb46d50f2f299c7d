#pragma once

#include "editor/StepperControl.h"
#include "editor/TabPage.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string_view>

// The global settings that belong to no scene: theme, stand-alone tempo or
// autoplay, MIDI channel, latch, velocity, transpose, the expanded grid, panic,
// the audition synth, and a panel with the manual link and the version.
class SettingsTab : public TabPage, public juce::AudioProcessorValueTreeState::Listener, private juce::Timer
{
public:
    SettingsTab (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
    ~SettingsTab() override;

    void refreshThemeButtonText();
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void applyTheme() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the user manual is looked for: "manual.md" in the manual folder beside
    // the running binary, or beside one of its parent folders (plug-in bundles).
    static juce::File findManual();
    static constexpr const char* kManualFolder = "Brindlewick-manual";

    // The control or label of a layout item by its name (tests and layout).
    juce::Component* componentFor (std::string_view itemName);

    bool isStandaloneLayout() const noexcept { return standalone; }
    juce::TextButton& getThemeButton() noexcept { return themeButton; }
    juce::ToggleButton& getAutoplayToggle() noexcept { return autoplayToggle; }
    StepperControl& getTempoStepper() noexcept { return tempoStepper; }
    juce::ComboBox& getMidiChannelBox() noexcept { return midiChannelBox; }
    juce::ToggleButton& getLatchToggle() noexcept { return latchToggle; }
    juce::TextButton& getPanicButton() noexcept { return panicButton; }
    juce::ComboBox& getVelocityBox() noexcept { return velocityBox; }
    juce::ComboBox& getTransposeBox() noexcept { return transposeBox; }
    juce::ToggleButton& getExpandedToggle() noexcept { return expandedToggle; }
    juce::ToggleButton& getSynthToggle() noexcept { return synthToggle; }
    juce::Slider& getCutoffKnob() noexcept { return cutoffKnob; }
    juce::Slider& getCharacterKnob() noexcept { return characterKnob; }
    juce::Slider& getEnvAmtKnob() noexcept { return envAmtKnob; }
    juce::Slider& getDecayKnob() noexcept { return decayKnob; }
    juce::Slider& getSpaceKnob() noexcept { return spaceKnob; }
    juce::HyperlinkButton& getManualLink() noexcept { return manualLink; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getManualNoteLabel() noexcept { return manualPathLabel; }
    juce::Label& getSoundLabel() noexcept { return soundLabel; }

    // What the information panel says about sound: where the music goes and, in
    // the stand-alone application without an audio device, that nothing is heard.
    static juce::String soundText (bool standalone, const BrindlewickAudioProcessor::StandaloneOutput& output);
    void refreshSoundText();

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void setUpLabel (juce::Label& label, const juce::String& text);
    void setUpToggle (juce::ToggleButton& toggle, const char* parameterId, const juce::String& name,
                      const char* helpKey, std::unique_ptr<ButtonAttachment>& attachment);
    void setUpChoice (juce::ComboBox& box, const char* parameterId, const juce::String& name, const char* helpKey,
                      std::unique_ptr<ComboBoxAttachment>& attachment);
    void setUpKnob (juce::Slider& knob, const char* parameterId, const juce::String& name, const char* helpKey,
                    const juce::String& suffix, int decimals, std::unique_ptr<SliderAttachment>& attachment);
    void cycleTheme();
    void report (const juce::String& message, const juce::String& helpKey);
    void timerCallback() override { refreshSoundText(); }

    // Global panel
    juce::Label themeLabel, autoplayLabel, tempoLabel, expandedLabel, latchLabel, velocityLabel, transposeLabel,
        midiChannelLabel, panicLabel, presetHeading, globalHeading;
    juce::TextButton themeButton;
    juce::ToggleButton autoplayToggle;
    bool autoplayVisible = true;
    StepperControl tempoStepper;
    bool standalone = false;
    juce::ToggleButton expandedToggle, latchToggle;
    juce::ComboBox velocityBox, transposeBox, midiChannelBox;
    juce::TextButton panicButton { "Panic" };

    // Information panel
    juce::HyperlinkButton manualLink;
    juce::Label infoHeading, manualPathLabel, versionLabel, hintLabel, soundLabel, stateLabel;

    // Audition synth panel
    juce::Label synthHeading;
    juce::ToggleButton synthToggle;
    juce::Slider cutoffKnob, characterKnob, envAmtKnob, decayKnob, spaceKnob;
    juce::Label cutoffLabel, characterLabel, envAmtLabel, decayLabel, spaceLabel;
    bool synthVisible = true;

    std::unique_ptr<ButtonAttachment> synthAttachment, autoplayAttachment, expandedAttachment, latchAttachment;
    std::unique_ptr<ComboBoxAttachment> velocityAttachment, transposeAttachment, midiChannelAttachment;
    std::unique_ptr<SliderAttachment> cutoffAttachment, characterAttachment, envAmtAttachment, decayAttachment,
        spaceAttachment;

    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};
