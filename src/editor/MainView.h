#pragma once

#include "editor/TabPages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class BrindlewickAudioProcessor;
class BrindlewickAudioProcessorEditor;
class EditorClock;
class InlineDialog;
class PresetManager;

// The window's content: header (chord display, Root and Scale, preset bar, the
// stand-alone Play button), the tabbed pages and the feedback bar. It holds no
// musical state: every control reads and writes the processor.
class MainView : public juce::Component, public juce::Timer
{
public:
    static constexpr int kTimerHz = 20;
    static constexpr juce::int64 kFeedbackLifetimeMs = 3000;
    static constexpr int kPresetLoadedDelayMs = 250;
    static constexpr const char* kWelcome = "Welcome to Brindlewick. Let's have some fun!";
    static constexpr const char* kNoAudioDevice =
        "No audio device: nothing will be heard. Choose one in Options > Audio/MIDI Settings... (top left).";
    static constexpr const char* kDefaultPresetId = "0ea384eb";
    static constexpr int kPresetSyncTicks = 4; // the preset box follows undo and edits 5 times a second

    MainView (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&, EditorClock&);
    ~MainView() override;

    void showFeedback (const juce::String& message, const juce::String& helpKey);
    // Shows the line even inside the quiet window that follows a bulk change.
    void showFeedbackNow (const juce::String& message, const juce::String& helpKey = {});
    // "Playing: C4 Eb4 G4", spelled in the key of the root and scale indexes (sharps
    // without a key).
    static juce::String formatChordNotes (const std::vector<int>& notes, int rootIndex = 0, int scaleIndex = 0);

    void refreshPresetCombo();
    // Names the preset the processor says is loaded, and marks changes made since.
    void syncPresetBox();
    // The chord display's text as it fits its label at one type size.
    juce::String fittedChordText (const juce::String& text) const;
    bool isPresetMarkedEdited() const noexcept { return editedMark.isVisible(); }
    void updateSaveButtonLabel();
    void cyclePreset (int delta);
    void promptSavePreset();

    // Says once, in a dialog, what is wrong with the user preset file (it cannot be
    // read, or a newer version wrote it) and where it is kept.
    void showUserFileNotice();
    void refreshGlobalControls();
    void syncScaleEnabledToRoot();
    void applyTheme();

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::String& getFeedbackText() const noexcept { return feedbackText; }
    bool isOverrideShown() const noexcept { return overrideShown; }
    bool isStandaloneView() const noexcept { return isStandalone; }

    juce::Label& getChordLabel() noexcept { return chordLabel; }
    juce::Label& getFeedbackLabel() noexcept { return feedbackLabel; }
    juce::Label& getRootLabel() noexcept { return rootLabel; }
    juce::Label& getScaleLabel() noexcept { return scaleLabel; }
    juce::Label& getPresetsLabel() noexcept { return presetsLabel; }
    juce::ComboBox& getRootBox() noexcept { return rootBox; }
    juce::ComboBox& getScaleBox() noexcept { return scaleBox; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getPrevButton() noexcept { return prevButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    juce::TextButton* getPlayButton() noexcept { return playButton.get(); }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    TabPage& getTabPage (int index) noexcept { return *pages[(size_t) index].page; }

private:
    void setUpChoiceBox (juce::Label& label, const char* text, juce::ComboBox& box, const char* parameterId,
                         std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);
    void presetSelectionChanged();
    void finishSave (InlineDialog* dialog, int result, const juce::String& rememberedId);
    void confirmDelete (const juce::String& id, const juce::String& name, int oldSelectedId);
    void showPresetFileMessage (const juce::String& title, const juce::String& message);
    void togglePlay();
    void setDescriptions();
    void layOut (juce::Component& c, const char* itemName);

    bool overrideShown = false;
    juce::String feedbackText;
    juce::int64 feedbackTimeMs = 0;
    BrindlewickAudioProcessor& processor;
    BrindlewickAudioProcessorEditor& editor;
    EditorClock& clock;
    juce::Label chordLabel;
    juce::Label feedbackLabel;
    juce::Label rootLabel, scaleLabel;
    juce::ComboBox rootBox, scaleBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rootAttachment, scaleAttachment;
    PresetManager& presets;
    juce::Label presetsLabel;
    juce::ComboBox presetBox;
    juce::Label editedMark;
    int ticks = 0;
    juce::TextButton saveButton { "Save" };
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    std::unique_ptr<juce::TextButton> playButton;
    bool isStandalone = false;
    bool silenceAnnounced = false;
    bool ready = false;
    bool announceLoads = true; // a loaded preset is reported after its quiet window
    std::vector<TabPageSpec> pages;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
