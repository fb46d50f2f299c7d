#pragma once

#include "editor/BwkLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class BrindlewickAudioProcessor;
class EditorClock;
namespace BwkUndo
{
class ParameterSteps;
}
class InlineDialog;
class MainView;
class UserChanges;

// The plug-in window: scales one fixed 828-wide layout (750 high, 830 in the
// expanded grid mode) uniformly into whatever size the host gives it, centred
// with letterbox margins, and offers the feedback bar and in-window dialogs to
// every view.
class BrindlewickAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kNativeWidth = 828;
    static constexpr int kCompactHeight = 750;
    static constexpr int kExpandedHeight = 830;
    static constexpr int kInitialWidth = 786;
    static constexpr int kMinWidth = 621;
    static constexpr int kMaxWidth = 1656;
    static constexpr int kMainViewX = 12;
    static constexpr int kMainViewWidth = 804;

    explicit BrindlewickAudioProcessorEditor (BrindlewickAudioProcessor&);
    BrindlewickAudioProcessorEditor (BrindlewickAudioProcessor&, EditorClock&);
    ~BrindlewickAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override {}
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void applyNativeHeightForComplex (bool expanded);
    void applyTheme();

    // Switches this editor (and no other) to the palette of a theme index, then
    // re-colours every view.
    void showThemeIndex (int themeIndex);

    void showFeedback (const juce::String& message);
    void showFeedback (const juce::String& message, const juce::String& helpKey);
    // The same for the change of a parameter, said only when the user made it:
    // the host's automation is not reported.
    void showUserChange (const juce::String& parameterId, const juce::String& message, const juce::String& helpKey);
    bool changedByUser (const juce::String& parameterId) const;

    // Ctrl+Z (Cmd+Z) undoes, Ctrl+Shift+Z (Cmd+Shift+Z) and Ctrl+Y redo; the
    // feedback bar says what: "Undo: Randomize", "Nothing to undo".
    bool keyPressed (const juce::KeyPress& key) override;
    void undo();
    void redo();

    // Opens a dialog over the whole window. The caller adds fields and buttons and
    // installs onResult, which closes the dialog with closeInlineDialog.
    InlineDialog* showInlineDialog (const juce::String& title, const juce::String& message);
    void closeInlineDialog (InlineDialog* dialog);

    // The dialog on top, if any (views and tests).
    InlineDialog* getTopInlineDialog() const;

    int getNativeHeight() const noexcept { return nativeHeight; }
    float getLayoutScale() const noexcept;
    MainView& getMainView() noexcept { return *mainView; }
    BwkLookAndFeel& getBwkLookAndFeel() noexcept { return *lookAndFeel; }
    BrindlewickAudioProcessor& getProcessor() noexcept { return processor; }

private:
    // Every press anywhere in the window starts a new pointer gesture, so the edits
    // of one drag join into one undo step and the next press starts another.
    struct GestureStarts final : juce::MouseListener
    {
        explicit GestureStarts (BrindlewickAudioProcessor& p) : processor (p) {}
        void mouseDown (const juce::MouseEvent&) override;
        BrindlewickAudioProcessor& processor;
    };

    BrindlewickAudioProcessor& processor;
    GestureStarts gestureStarts { processor };
    std::unique_ptr<UserChanges> userChanges;
    std::unique_ptr<BwkUndo::ParameterSteps> parameterSteps;
    int32_t nativeHeight = kCompactHeight;
    std::unique_ptr<BwkLookAndFeel> lookAndFeel;
    std::unique_ptr<MainView> mainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlewickAudioProcessorEditor)
};

// Installs this editor as the one the processor creates (the plug-in's entry point calls it).
void registerBrindlewickEditor();
