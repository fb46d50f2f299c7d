#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A modal dialog drawn inside the plug-in window: a centred panel with a title,
// an optional wrapped message, labelled text fields and a row of buttons. Every
// answer goes to onResult with the button's code; 0 means cancel (a click outside
// the panel, Escape). The dialog never closes itself: its owner removes it in onResult.
class InlineDialog : public juce::Component
{
public:
    struct TextFieldEntry
    {
        juce::String name;
        juce::String labelText;
        juce::Label label;
        juce::TextEditor editor;
    };

    struct ButtonEntry
    {
        int resultCode = 0;
        juce::TextButton button;
    };

    // Geometry in unscaled layout pixels.
    static constexpr int kPanelWidth = 390;
    static constexpr int kMessageWidth = 358;
    static constexpr int kTitleTop = 46;
    static constexpr int kFieldPitch = 52;
    static constexpr int kButtonRow = 44;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 28;
    static constexpr int kButtonGap = 10;

    InlineDialog (const juce::String& title, const juce::String& message);

    std::function<void (int, InlineDialog*)> onResult;

    void addTextEditor (const juce::String& fieldName, const juce::String& initialText, const juce::String& labelText);
    juce::String getTextEditorContents (const juce::String& fieldName) const;
    void addButton (const juce::String& text, int resultCode);
    void setButtonTextColour (int resultCode, juce::Colour colour);
    void setMessageBold (bool bold);

    juce::TextLayout layoutMessage (int width) const;
    int messageTextHeight() const;
    int calculatePanelHeight() const;

    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    bool isMessageBold() const noexcept { return messageBold; }

    // For views and tests: the button with this code, the field with this name.
    juce::TextButton* findButton (int resultCode);
    juce::TextEditor* findTextEditor (const juce::String& fieldName);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Gives the keyboard to the first text field, or to the dialog itself, so that
    // typing, Return and Escape reach it.
    void takeKeyboard();
    void parentHierarchyChanged() override;

private:
    void answer (int code);
    void answerWithFirstButton();
    void layoutIfShown();
    int topPartHeight() const;

    juce::String title;
    juce::String message;
    juce::OwnedArray<TextFieldEntry> textFields;
    juce::OwnedArray<ButtonEntry> buttons;
    bool messageBold = false;
    juce::Rectangle<int> panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineDialog)
};
