/*
 * Builds the plug-in window around one MainView that is laid out at a fixed native size and scaled
 * by a transform, so resizing the window never re-lays out the views. The constructor reads the
 * theme and the expanded-mode flag from processor parameters before any view exists. A listener on
 * the expanded-mode parameter later swaps the native height, the resize limits and the aspect
 * ratio on the message thread. A mouse listener on every child opens one undo gesture per press,
 * and key shortcuts drive the processor's undo history. In-window dialogs are raw children that
 * the editor deletes itself, either on close or in its destructor.
 */
#include "editor/PluginEditor.h"

#include "editor/BwkTheme.h"
#include "editor/EditorClock.h"
#include "editor/InlineDialog.h"
#include "editor/MainView.h"
#include "editor/UserChanges.h"
#include "processor/ParameterSteps.h"
#include "processor/PluginProcessor.h"

#include <cmath>

BrindlewickAudioProcessorEditor::BrindlewickAudioProcessorEditor (BrindlewickAudioProcessor& p)
    : BrindlewickAudioProcessorEditor (p, EditorClock::system())
{
}

BrindlewickAudioProcessorEditor::BrindlewickAudioProcessorEditor (BrindlewickAudioProcessor& p, EditorClock& clock)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    userChanges = std::make_unique<UserChanges> (processor);
    const bool expanded = processor.boolValue (BrindlewickAudioProcessor::Id::arpComplex);
    nativeHeight = expanded ? kExpandedHeight : kCompactHeight;

    // The theme is chosen before any view is built, so every view starts in it.
    lookAndFeel = std::make_unique<BwkLookAndFeel>();
    lookAndFeel->applyPalette (BwkTheme::paletteForThemeIndex (processor.intValue (BrindlewickAudioProcessor::Id::theme)));
    setLookAndFeel (lookAndFeel.get());
    mainView = std::make_unique<MainView> (processor, *this, clock);
    addAndMakeVisible (*mainView);

    setResizable (true, true);
    // The size rules of the current height, without resizing (the height is already in force).
    nativeHeight = 0;
    // With nativeHeight at zero, the early return cannot fire, and as an initial call it sets the
    // aspect ratio and limits but leaves the size to the next line.
    applyNativeHeightForComplex (expanded);
    // Opens at 95% of native size: 828 × 0.95 = 786.6 gives the 786 constant, and a compact height
    // gives 750 × 0.95 = 712.5, cast to 712.
    setSize (kInitialWidth, (int) (nativeHeight * 0.95));

    // Expanded mode can also be switched by the host or a preset; parameterChanged follows it.
    processor.parameters.addParameterListener (BrindlewickAudioProcessor::ARP_COMPLEX_ID, this);
    parameterSteps = std::make_unique<BwkUndo::ParameterSteps> (processor, processor.undoHistory);
    // The second argument delivers presses from every nested child too, so a press on any control
    // starts a gesture.
    addMouseListener (&gestureStarts, true);
    setWantsKeyboardFocus (true);
    setTitle ("Brindlewick");
    applyTheme();

    // A user preset file this version cannot use is worth a word when the window opens.
    mainView->showUserFileNotice();
}

// Order matters here. The listener goes first so no new height change gets queued. Dialogs,
// created with new, are deleted from the last child down so each removal leaves the indices still
// to visit intact. The look-and-feel is detached before the views and the object itself are
// destroyed.
BrindlewickAudioProcessorEditor::~BrindlewickAudioProcessorEditor()
{
    processor.parameters.removeParameterListener (BrindlewickAudioProcessor::ARP_COMPLEX_ID, this);
    removeMouseListener (&gestureStarts);
    parameterSteps.reset();
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<InlineDialog*> (getChildComponent (i)))
            delete dialog;
    setLookAndFeel (nullptr);
    mainView.reset();
    lookAndFeel.reset();
    userChanges.reset();
}

bool BrindlewickAudioProcessorEditor::changedByUser (const juce::String& parameterId) const
{
    // Without a tracker every change counts as the user's, so feedback is shown rather than
    // dropped.
    return userChanges == nullptr || userChanges->byUser (parameterId);
}

void BrindlewickAudioProcessorEditor::showUserChange (const juce::String& parameterId, const juce::String& message,
                                                      const juce::String& helpKey)
{
    if (changedByUser (parameterId))
        showFeedback (message, helpKey);
}

void BrindlewickAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (BwkTheme::of (*this).background); }

float BrindlewickAudioProcessorEditor::getLayoutScale() const noexcept
{
    // The smaller ratio keeps the whole layout visible: a 1000×750 window in compact mode gives
    // min(1.21, 1.0) = 1.0.
    return juce::jmin ((float) getWidth() / (float) kNativeWidth, (float) getHeight() / (float) nativeHeight);
}

void BrindlewickAudioProcessorEditor::resized()
{
    if (mainView == nullptr)
        return;
    const float scale = getLayoutScale();
    // These are the letterbox margins that centre the scaled layout; for that 1000×750 window, dx
    // = (1000 − 828) / 2 = 86 and dy = 0.
    const float dx = juce::jmax (((float) getWidth() - kNativeWidth * scale) / 2.0f, 0.0f);
    const float dy = juce::jmax (((float) getHeight() - (float) nativeHeight * scale) / 2.0f, 0.0f);
    // The view sits in native coordinates, 12 px in from each side of the 828-wide layout (12 +
    // 804 + 12), and the transform scales all of that before shifting it by the margins.
    mainView->setBounds (kMainViewX, 0, kMainViewWidth, nativeHeight);
    mainView->setTransform (juce::AffineTransform::scale (scale).translated (dx, dy));

    for (auto* child : getChildren())
        if (dynamic_cast<InlineDialog*> (child) != nullptr)
            child->setBounds (getLocalBounds());
}

void BrindlewickAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != BrindlewickAudioProcessor::ARP_COMPLEX_ID)
        return;
    // Parameter callbacks may arrive off the message thread, so the change is posted; the
    // SafePointer drops it if the editor is already gone, and any value above 0.5 counts as
    // expanded.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<BrindlewickAudioProcessorEditor> (this),
                                      expanded = newValue > 0.5f] {
        if (safe != nullptr)
            safe->applyNativeHeightForComplex (expanded);
    });
}

void BrindlewickAudioProcessorEditor::applyNativeHeightForComplex (bool expanded)
{
    const int height = expanded ? kExpandedHeight : kCompactHeight;
    if (height == nativeHeight)
        return;
    const bool initial = nativeHeight == 0;
    const int w = getWidth();
    nativeHeight = height;

    // Never taller than the screen's work area (the feedback line at the bottom would
    // go off screen), nor smaller than three quarters of the layout.
    const int minHeight = (int) (0.75 * height);
    // In compact mode on a work area 1000 px high: minHeight is 562, maxHeight is min(1500, 1000)
    // = 1000, and maxWidth is 1000 × 828 / 750 = 1104, which lies inside 621..1656.
    int maxHeight = (int) (2.0 * height);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        maxHeight = juce::jlimit (minHeight, maxHeight, display->userArea.getHeight());
    const int maxWidth = juce::jlimit (kMinWidth, kMaxWidth, (int) (maxHeight * (double) kNativeWidth / height));

    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio ((double) kNativeWidth / (double) height);
    setResizeLimits (kMinWidth, minHeight, maxWidth, maxHeight);

    // A mode switch keeps the width and fits the height to the new ratio: at 786 px wide, going to
    // expanded gives round(830 × 786 / 828) = 788.
    if (! initial)
        setSize (w, juce::roundToInt ((double) height * w / kNativeWidth));
    // This call is needed because setSize does nothing when the size is unchanged, and it is
    // skipped on the initial call, yet the scale must follow the new nativeHeight.
    resized();
}

void BrindlewickAudioProcessorEditor::showThemeIndex (int themeIndex)
{
    lookAndFeel->applyPalette (BwkTheme::paletteForThemeIndex (themeIndex));
    applyTheme();
}

void BrindlewickAudioProcessorEditor::applyTheme()
{
    // Re-applies the palette already held, recolours the main view, then sends lookAndFeelChanged
    // down to every child.
    lookAndFeel->applyPalette (lookAndFeel->palette());
    mainView->applyTheme();
    sendLookAndFeelChange();
}

void BrindlewickAudioProcessorEditor::showFeedback (const juce::String& message) { showFeedback (message, {}); }

void BrindlewickAudioProcessorEditor::showFeedback (const juce::String& message, const juce::String& helpKey)
{
    mainView->showFeedback (message, helpKey);
}

void BrindlewickAudioProcessorEditor::GestureStarts::mouseDown (const juce::MouseEvent&) { processor.undoHistory.startGesture(); }

bool BrindlewickAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    using M = juce::ModifierKeys;
    // Any other key returns false so the next handler gets it; commandModifier means Cmd on macOS
    // and Ctrl elsewhere.
    if (key == juce::KeyPress ('z', M::commandModifier, 0))
        undo();
    else if (key == juce::KeyPress ('z', M::commandModifier | M::shiftModifier, 0) || key == juce::KeyPress ('y', M::commandModifier, 0))
        redo();
    else
        return false;
    return true;
}

// The undo's own parameter changes are quiet; its line is shown regardless.
void BrindlewickAudioProcessorEditor::undo() { mainView->showFeedbackNow (processor.undoHistory.undo()); }
void BrindlewickAudioProcessorEditor::redo() { mainView->showFeedbackNow (processor.undoHistory.redo()); }

InlineDialog* BrindlewickAudioProcessorEditor::showInlineDialog (const juce::String& title, const juce::String& message)
{
    // This raw child is owned by the editor: closeInlineDialog or the destructor deletes it.
    auto* dialog = new InlineDialog (title, message);
    addAndMakeVisible (dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    // Whatever the opening click or menu does with the keyboard afterwards, the
    // dialog has it once the message that opened it is over.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<InlineDialog> (dialog)] {
        if (safe != nullptr && ! safe->hasKeyboardFocus (true))
            safe->takeKeyboard();
    });
    return dialog;
}

void BrindlewickAudioProcessorEditor::closeInlineDialog (InlineDialog* dialog)
{
    // Null is ignored, so the result of getTopInlineDialog can be passed unchecked.
    if (dialog == nullptr)
        return;
    removeChildComponent (dialog);
    delete dialog;
}

InlineDialog* BrindlewickAudioProcessorEditor::getTopInlineDialog() const
{
    // Walks from the last child, which is drawn on top, so the most recently fronted dialog is
    // found first.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<InlineDialog*> (getChildComponent (i)))
            return dialog;
    return nullptr;
}

void registerBrindlewickEditor()
{
    BrindlewickAudioProcessor::editorFactory = [] (BrindlewickAudioProcessor& p) -> juce::AudioProcessorEditor* {
        return new BrindlewickAudioProcessorEditor (p);
    };
}
