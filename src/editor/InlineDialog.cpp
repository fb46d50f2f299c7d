/*
 * Lays out and paints a centred panel inside its parent, holding a title, a wrapped message,
 * labelled text fields and a button row, and sends every answer through onResult. Fields and
 * buttons are added after construction. Each addition lays the dialog out again once it has a
 * parent, and parentHierarchyChanged sizes the dialog to fill that parent. Heights come from
 * measuring the message with layoutMessage, so paint, resized and calculatePanelHeight depend on
 * the same spacing numbers.
 */
#include "editor/InlineDialog.h"

#include "editor/BwkTheme.h"
#include "editor/JuceCompat.h"

InlineDialog::InlineDialog (const juce::String& titleText, const juce::String& messageText)
    : title (titleText)
    , message (messageText)
{
    // Taking focus and intercepting all clicks lets keys and clicks outside the panel reach this
    // component instead of the views beneath it.
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);
    setTitle (titleText);
    setDescription (messageText);
    setAccessible (true);
}

void InlineDialog::addTextEditor (const juce::String& fieldName, const juce::String& initialText, const juce::String& labelText)
{
    const auto& t = BwkTheme::of (*this);
    auto* entry = textFields.add (new TextFieldEntry());
    entry->name = fieldName;
    entry->labelText = labelText;

    entry->label.setText (labelText, juce::dontSendNotification);
    entry->label.setColour (juce::Label::textColourId, t.text.withAlpha (0.85f));
    entry->label.setBorderSize ({});
    addAndMakeVisible (entry->label);

    auto& editor = entry->editor;
    editor.setColour (juce::TextEditor::backgroundColourId, t.cellOff);
    editor.setColour (juce::TextEditor::textColourId, t.text);
    editor.setColour (juce::CaretComponent::caretColourId, t.text);
    editor.setColour (juce::TextEditor::outlineColourId, t.outline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, t.outline);
    editor.setFont (BwkCompat::font (15.0f));
    // Text keeps the colour and font it was inserted with: set both first.
    editor.setText (initialText, false);
    editor.setTitle (labelText);
    // Inside a field, Return answers with the first button's code and Escape cancels with 0,
    // matching keyPressed for the dialog itself.
    editor.onReturnKey = [this] { answerWithFirstButton(); };
    editor.onEscapeKey = [this] { answer (0); };
    addAndMakeVisible (editor);

    layoutIfShown();
}

juce::String InlineDialog::getTextEditorContents (const juce::String& fieldName) const
{
    for (const auto* entry : textFields)
        if (entry->name == fieldName)
            return entry->editor.getText();
    return {};
}

void InlineDialog::addButton (const juce::String& text, int resultCode)
{
    auto* entry = buttons.add (new ButtonEntry());
    entry->resultCode = resultCode;
    entry->button.setButtonText (text);
    entry->button.setTitle (text);
    // The code is captured by value, so each button keeps answering with its own code.
    entry->button.onClick = [this, resultCode] { answer (resultCode); };
    addAndMakeVisible (entry->button);
    layoutIfShown();
}

void InlineDialog::setButtonTextColour (int resultCode, juce::Colour colour)
{
    if (auto* b = findButton (resultCode))
    {
        b->setColour (juce::TextButton::textColourOffId, colour);
        b->setColour (juce::TextButton::textColourOnId, colour);
    }
}

void InlineDialog::setMessageBold (bool bold)
{
    messageBold = bold;
    repaint();
}

juce::TextButton* InlineDialog::findButton (int resultCode)
{
    for (auto* entry : buttons)
        if (entry->resultCode == resultCode)
            return &entry->button;
    return nullptr;
}

juce::TextEditor* InlineDialog::findTextEditor (const juce::String& fieldName)
{
    for (auto* entry : textFields)
        if (entry->name == fieldName)
            return &entry->editor;
    return nullptr;
}

juce::TextLayout InlineDialog::layoutMessage (int width) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setLineSpacing (4.0f);
    s.append (message, BwkCompat::font (15.0f, messageBold), BwkTheme::of (*this).text.withAlpha (0.85f));

    juce::TextLayout layout;
    layout.createLayout (s, (float) width);
    return layout;
}

int InlineDialog::messageTextHeight() const
{
    if (message.isEmpty())
        return 0;
    // The message is measured at kMessageWidth, given at least 17 pixels, plus 1; paint uses this
    // as the height of the message's box.
    return juce::jmax ((int) layoutMessage (kMessageWidth).getHeight(), 17) + 1;
}

int InlineDialog::topPartHeight() const
{
    if (message.isEmpty())
        return kTitleTop;
    const int h = juce::jmax ((int) layoutMessage (kMessageWidth).getHeight(), 17);
    // Message height plus spacing: 53 when fields follow (they start at that offset in resized),
    // 67 without fields. For example, a 17-pixel message with no fields gives 84, and the panel is
    // 84 + 44 = 128.
    return h + (textFields.isEmpty() ? 67 : 53);
}

int InlineDialog::calculatePanelHeight() const
{
    // Example: a one-line message (17) and two fields give 17 + 53 + 2 × 52 + 44 = 218.
    return topPartHeight() + kFieldPitch * textFields.size() + kButtonRow;
}

void InlineDialog::resized()
{
    const int panelHeight = calculatePanelHeight();
    const int cx = getWidth() / 2;
    // Centred in the dialog's own bounds, which parentHierarchyChanged sets to the parent's whole
    // area.
    panel = { cx - kPanelWidth / 2, (getHeight() - panelHeight) / 2, kPanelWidth, panelHeight };

    // Fields follow the message; with a message the top part's extra gap above
    // the buttons only applies when there are no fields.
    int y = panel.getY() + (message.isEmpty() ? kTitleTop : juce::jmax ((int) layoutMessage (kMessageWidth).getHeight(), 17) + 53);
    for (auto* entry : textFields)
    {
        // cx - 179 is the left edge of a kMessageWidth-wide column centred on cx (358 / 2 = 179).
        entry->label.setBounds (cx - 179, y, kMessageWidth, 18);
        entry->editor.setBounds (cx - 179, y + 18, kMessageWidth, 28);
        y += kFieldPitch;
    }

    const int buttonTop = panel.getBottom() - kButtonRow;
    // A single button is centred; two or more are right-aligned with a 16-pixel margin.
    if (buttons.size() == 1)
    {
        buttons[0]->button.setBounds (panel.getCentreX() - kButtonWidth / 2, buttonTop, kButtonWidth, kButtonHeight);
    }
    else if (buttons.size() > 1)
    {
        // Example: three buttons span 3 × 80 + 2 × 10 = 260 pixels, starting 276 pixels left of
        // the panel's right edge.
        const int rowWidth = buttons.size() * kButtonWidth + (buttons.size() - 1) * kButtonGap;
        int x = panel.getRight() - 16 - rowWidth;
        for (auto* entry : buttons)
        {
            entry->button.setBounds (x, buttonTop, kButtonWidth, kButtonHeight);
            x += kButtonWidth + kButtonGap;
        }
    }

    // Focus is taken again on every layout once the dialog is on screen.
    if (isShowing())
        takeKeyboard();
}

void InlineDialog::takeKeyboard()
{
    // The first field gets the keyboard so typing goes straight into it; its Return and Escape
    // handlers then do what keyPressed would.
    if (! textFields.isEmpty())
        textFields[0]->editor.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void InlineDialog::paint (juce::Graphics& g)
{
    const auto& t = BwkTheme::of (*this);
    const auto p = panel.toFloat();
    g.setColour (t.panel);
    g.fillRoundedRectangle (p, 8.0f);
    g.setColour (t.panelBorder);
    g.drawRoundedRectangle (p, 8.0f, 1.5f);

    g.setColour (t.text);
    g.setFont (BwkCompat::font (17.0f, true));
    // The title band is 30 pixels tall from 16 below the panel top, so the message starts at 46,
    // the same offset as kTitleTop.
    g.drawText (title, panel.getX() + 16, panel.getY() + 16, panel.getWidth() - 32, 30,
                juce::Justification::centredLeft, true);

    if (message.isNotEmpty())
        layoutMessage (panel.getWidth() - 32)
            .draw (g, juce::Rectangle<float> ((float) panel.getX() + 16.0f, (float) panel.getY() + 46.0f,
                                              (float) panel.getWidth() - 32.0f, (float) messageTextHeight()));
}

void InlineDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! panel.contains (e.getPosition()))
        answer (0);
}

bool InlineDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        answer (0);
        return true;
    }
    // Return answers only when there is a button; otherwise the key passes on.
    if (key == juce::KeyPress::returnKey && ! buttons.isEmpty())
    {
        answerWithFirstButton();
        return true;
    }
    return false;
}

void InlineDialog::parentHierarchyChanged()
{
    // Each time the dialog gets a parent it covers all of it, and setBounds lays it out through
    // resized when the size changes.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void InlineDialog::answer (int code)
{
    // The callback usually deletes this dialog: run a copy, so its captures
    // outlive the dialog until it returns.
    if (auto callback = onResult)
        callback (code, this);
}

void InlineDialog::answerWithFirstButton()
{
    // With no buttons, Return in a field does nothing.
    if (! buttons.isEmpty())
        answer (buttons[0]->resultCode);
}

void InlineDialog::layoutIfShown()
{
    // Without a parent the layout waits; parentHierarchyChanged does it later.
    if (getParentComponent() != nullptr)
        resized();
}
