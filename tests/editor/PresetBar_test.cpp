// The preset bar: list, cycling, and the save / overwrite / delete dialogs.
#include "editor/EditorHarness.h"
#include "presets/AtomicFile.h"

namespace
{
using test::EditorFixture;

// Each test starts with the editor already open and talks to one processor's preset list, the
// preset box, the feedback line and the current inline dialog; the fixture's clock only moves when
// a test advances it, so every delay below is exact.
class PresetBar : public EditorFixture
{
protected:
    using P = BrindlewickAudioProcessor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        // The start-up preset's quiet window ends without advancing the clock, so
        // the quiet windows of the loads a test makes still hold.
        processor->feedbackQuietUntilMs = 0;
    }

    // The box shows one item per entry of allPresets, so item counts and ids are compared against
    // this list throughout.
    PresetManager& presets() { return processor->presets; }
    juce::ComboBox& box() { return view().getPresetBox(); }
    juce::String bar() { return view().getFeedbackLabel().getText(); }
    int count() { return (int) presets().allPresets.size(); }

    // Box item ids are the preset index plus one, so the first preset is id 1 and the third is id
    // 3; a name not in the list gives 0, which for a ComboBox means nothing selected, and with
    // duplicate names the first entry wins.
    int idOf (const juce::String& name)
    {
        for (int i = 0; i < count(); ++i)
            if (presets().allPresets[(size_t) i].name == name)
                return i + 1;
        return 0;
    }

    // Opens the save dialog, types the name and presses the button with this code.
    InlineDialog* answerSaveDialog (const juce::String& name, int code)
    {
        // EXPECT rather than ASSERT here, because a googletest fatal assertion can only be used in
        // a function returning void; the null check below does the early return instead.
        test::click (view().getSaveButton());
        auto* d = dialog();
        EXPECT_NE (d, nullptr);
        if (d == nullptr)
            return nullptr;
        // The text editor is found by its name "name" and the button by the code it closes the
        // dialog with: 0 Cancel, 1 save as a new entry, 2 Overwrite, 3 Delete.
        d->findTextEditor ("name")->setText (name);
        test::click (*d->findButton (code));
        // Null means the pressed button closed every dialog; non-null is either the same dialog
        // kept open or another one shown over it, as the failure notice is.
        return dialog();
    }

    void saveAs (const juce::String& name)
    {
        // Code 1 saves a new entry, and a good save must close the dialog.
        EXPECT_EQ (answerSaveDialog (name, 1), nullptr);
        // The clock moves well past the 250 ms after which load and delete messages appear, so
        // nothing pending from this save reaches the next check.
        clock.advance (1000);
    }
};

// System presets come first and Default is selected at start; the button reads Save for a system
// preset and Edit once a user preset is selected.
TEST_F (PresetBar, ListsSystemThenUserWithDefaultSelected)
{
    ASSERT_GT (presets().systemCount, 0);
    EXPECT_EQ (box().getNumItems(), count());
    EXPECT_EQ (box().getText(), "Default");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Save");
    EXPECT_TRUE ((bool) box().getProperties()["scrollToSelected"]);

    saveAs ("Mine");
    EXPECT_EQ (box().getNumItems(), count());
    // The new user entry is the last item, so its id equals the preset count, for example 6 with
    // five system presets.
    EXPECT_EQ (box().getItemId (box().getNumItems() - 1), count());
    EXPECT_EQ (box().getText(), "Mine");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Edit");
}

// The box names what is loaded: an undone load brings back the name before it, an
// edit marks the name until a save, and undoing the edit takes the mark away.
TEST_F (PresetBar, TheBoxFollowsUndoAndMarksChanges)
{
    // The key press goes through the editor's own keyPressed, the path a Cmd+Z typed in the window
    // takes.
    const auto undo = juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
    // Any preset other than Default: id 2 when Default is first, else id 1, so the pick really
    // changes the loaded preset.
    const int other = idOf ("Default") == 1 ? 2 : 1;
    // With the history empty, the one undo below can only undo this pick.
    processor->undoHistory.clear();
    test::pick (box(), other);
    EXPECT_EQ (box().getSelectedId(), other);
    EXPECT_FALSE (view().isPresetMarkedEdited());

    ASSERT_TRUE (editor->keyPressed (undo));
    // Each check calls syncPresetBox first so the box reflects the processor's state at that
    // moment.
    view().syncPresetBox();
    EXPECT_EQ (box().getText(), "Default") << "the undone preset's name stays in the box";

    processor->undoHistory.startGesture();
    // The edit goes through undoHistory so the next Cmd+Z can take it back.
    processor->undoHistory.perform ("Octaves", [this] {
        processor->parameter (P::Id::arpOctaves).setValueNotifyingHost (0.75f);
    });
    view().syncPresetBox();
    EXPECT_EQ (box().getText(), "Default");
    EXPECT_TRUE (view().isPresetMarkedEdited());
    EXPECT_TRUE (view().getPresetBox().getTitle().contains ("changed"));

    ASSERT_TRUE (editor->keyPressed (undo));
    view().syncPresetBox();
    EXPECT_FALSE (view().isPresetMarkedEdited()) << "undoing the edit is back to the preset as loaded";

    // This change bypasses undoHistory and still marks the name as edited.
    processor->parameter (P::Id::arpOctaves).setValueNotifyingHost (0.75f);
    view().syncPresetBox();
    ASSERT_TRUE (view().isPresetMarkedEdited());
    saveAs ("Mine");
    view().syncPresetBox();
    EXPECT_EQ (box().getText(), "Mine");
    EXPECT_FALSE (view().isPresetMarkedEdited()) << "saved: nothing unsaved";

    // Another scene shown is not a change of the music.
    processor->selectScene (3);
    // A scene switch alone must not mark the preset as changed.
    view().syncPresetBox();
    EXPECT_FALSE (view().isPresetMarkedEdited());
}

// Ids run from 1 to n and 0 means nothing selected; setSelectedId with dontSendNotification clears
// the box without loading anything, so only the buttons' wrap logic is tested.
TEST_F (PresetBar, CyclingWrapsBothWays)
{
    const int n = count();
    box().setSelectedId (0, juce::dontSendNotification);
    test::click (view().getNextButton());
    EXPECT_EQ (box().getSelectedId(), 1) << "> with nothing selected picks the first";
    test::click (view().getPrevButton());
    EXPECT_EQ (box().getSelectedId(), n) << "< from the first wraps to the last";
    test::click (view().getNextButton());
    EXPECT_EQ (box().getSelectedId(), 1) << "> from the last wraps to the first";

    box().setSelectedId (0, juce::dontSendNotification);
    test::click (view().getPrevButton());
    EXPECT_EQ (box().getSelectedId(), n) << "< with nothing selected picks the last";
}

TEST_F (PresetBar, LoadingIsQuietThenReportedAfter250Ms)
{
    // A preset other than Default, so the pick actually loads something new.
    const int id = idOf ("Default") == 1 ? 2 : 1;
    const auto name = presets().allPresets[(size_t) id - 1].name;
    // Known text in the bar before the load, to see whether the load's parameter changes write
    // over it.
    view().showFeedback ("Before", {});
    test::pick (box(), id);
    EXPECT_EQ (bar(), "Before") << "the parameter changes of the load are not reported";
    // At 249 ms the old text still stands and at 250 ms the loaded message appears, pinning the
    // delay to exactly 250 ms.
    clock.advance (249);
    EXPECT_EQ (bar(), "Before");
    clock.advance (1);
    EXPECT_EQ (bar(), "Preset loaded: \"" + name + "\"");
}

TEST_F (PresetBar, TheLoadedMessageIsDroppedWhenTheViewIsGone)
{
    // The pick schedules the loaded message; the editor is closed before it falls due.
    test::pick (box(), 2);
    closeEditor();
    clock.advance (300); // must not touch the destroyed view
    // Reaching this line without a crash is the whole test.
    SUCCEED();
}

// Default is a system preset, so only Save as (code 1) and Cancel (code 0) are offered; Overwrite
// (2) and Delete (3) are absent.
TEST_F (PresetBar, SaveDialogOffersOnlySaveAsForSystemPresets)
{
    test::click (view().getSaveButton());
    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getTitle(), "Save Preset");
    EXPECT_EQ (d->getMessage(), "Name for the preset:");
    EXPECT_EQ (d->getTextEditorContents ("name"), "");
    EXPECT_NE (d->findButton (1), nullptr);
    EXPECT_EQ (d->findButton (2), nullptr);
    EXPECT_EQ (d->findButton (3), nullptr);
    EXPECT_EQ (d->findButton (0)->getButtonText(), "Cancel");
    // The panel height is pinned for this three-line dialog with one text field.
    EXPECT_EQ (d->calculatePanelHeight(), 166);

    test::click (*d->findButton (0));
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (PresetBar, AnEmptyNameKeepsTheDialogOpen)
{
    const int before = count();
    // A name of spaces only counts as empty: nothing is saved and the dialog stays open.
    auto* d = answerSaveDialog ("   ", 1);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (count(), before);
    // Escape closes the dialog just as Cancel does.
    test::pressKey (*d, juce::KeyPress::escapeKey);
    EXPECT_EQ (dialog(), nullptr);
}

// Names need not be unique: a second save under "Twin" adds an entry, and idOf would return the
// first of the two.
TEST_F (PresetBar, SaveAsUnderAnExistingNameAddsAnotherEntry)
{
    saveAs ("Twin");
    const int after = count();
    EXPECT_EQ (bar(), "Preset saved: \"Twin\"");
    saveAs ("Twin");
    EXPECT_EQ (count(), after + 1);
    EXPECT_EQ (box().getSelectedId(), count()) << "the new entry is selected";
}

TEST_F (PresetBar, OverwriteReplacesTheSelectedUserPreset)
{
    saveAs ("First");
    const int n = count();
    // id is the stored preset's own id, distinct from its box item id; overwriting must keep it.
    const auto id = presets().allPresets.back().id;

    test::click (view().getSaveButton());
    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    // With a user preset selected, the dialog starts filled with its name and offers Overwrite and
    // Delete.
    EXPECT_EQ (d->getTextEditorContents ("name"), "First");
    EXPECT_EQ (d->findButton (2)->getButtonText(), "Overwrite");
    EXPECT_EQ (d->findButton (3)->getButtonText(), "Delete");
    // The trailing spaces are trimmed on save, as the name checks below show.
    d->findTextEditor ("name")->setText ("Renamed  ");
    test::click (*d->findButton (2));

    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (count(), n);
    EXPECT_EQ (presets().allPresets.back().id, id);
    EXPECT_EQ (presets().allPresets.back().name, "Renamed");
    EXPECT_EQ (box().getText(), "Renamed");
    EXPECT_EQ (bar(), "Preset updated: \"Renamed\"");
}

TEST_F (PresetBar, DeleteAsksThenDeletesAndLoadsTheNextEntry)
{
    // Two user presets, so One is second to last and Two is last.
    saveAs ("One");
    saveAs ("Two");
    test::pick (box(), idOf ("One"));
    // The load of One settles before the dialogs are opened.
    clock.advance (1000);
    const int oneId = box().getSelectedId();

    test::click (view().getSaveButton());
    // Delete opens a confirmation dialog in place of the save dialog.
    test::click (*dialog()->findButton (3));
    auto* confirm = dialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->getTitle(), "Are you sure?");
    EXPECT_EQ (confirm->getMessage(), "\"One\" will be permanently deleted.");
    EXPECT_TRUE (confirm->isMessageBold());
    // Code 1 in the confirmation is the delete button, drawn with red text.
    EXPECT_EQ (confirm->findButton (1)->findColour (juce::TextButton::textColourOffId), juce::Colours::red);

    test::click (*confirm->findButton (1));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (idOf ("One"), 0);
    // The selected id stays the same while the list shifts: with five system presets One had id 6
    // and Two id 7; after the delete Two has id 6, so the next entry is what gets loaded.
    EXPECT_EQ (box().getSelectedId(), oneId);
    EXPECT_EQ (box().getText(), "Two");
    // The deleted message uses the same 250 ms delay as a load.
    clock.advance (250);
    EXPECT_EQ (bar(), "Preset deleted: \"One\"");
}

TEST_F (PresetBar, DeletingTheLastUserPresetReloadsDefault)
{
    saveAs ("Only");
    // Swing moved away from Default's value so the reload can be seen in the parameter.
    setParameter (BrindlewickAudioProcessor::ARP_SWING_ID, 0.6f); // away from Default
    test::click (view().getSaveButton());
    test::click (*dialog()->findButton (3));
    test::click (*dialog()->findButton (1));

    // Only system presets remain, and the box falls back to Default with the Save label.
    EXPECT_EQ (count(), presets().systemCount);
    EXPECT_EQ (box().getText(), "Default");
    EXPECT_EQ (view().getSaveButton().getButtonText(), "Save");
    EXPECT_NEAR (processor->rawValue (BrindlewickAudioProcessor::ARP_SWING_ID), 0.0f, 1.0e-6f)
        << "Default was loaded again";
}

TEST_F (PresetBar, CancellingTheConfirmationKeepsThePreset)
{
    saveAs ("Keep");
    test::click (view().getSaveButton());
    test::click (*dialog()->findButton (3));
    // Code 0 in the confirmation cancels, and the preset survives.
    test::click (*dialog()->findButton (0));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_NE (idOf ("Keep"), 0);
}

// A save the disk cannot take is not a silent no: a dialog says why, over the
// save dialog, which keeps the name for another try.
TEST_F (PresetBar, AFailedSaveSaysWhyAndKeepsTheDialog)
{
    const int before = count();
    InlineDialog* failure = nullptr;
    {
        // The write fault lasts only for this block, so the first save attempt fails and the retry
        // after the block can succeed.
        const BwkFiles::ScopedWriteFaults diskFull ({ 0, false });
        failure = answerSaveDialog ("Lost?", 1);
    }
    ASSERT_NE (failure, nullptr);
    EXPECT_EQ (failure->getTitle(), "Preset not saved");
    // The dialog names the reason the disk gave, here the out-of-space message.
    EXPECT_TRUE (failure->getMessage().contains ("No space left on device")) << failure->getMessage();
    EXPECT_EQ (count(), before);

    // Closing the notice brings back the save dialog beneath it, with the typed name kept.
    test::click (*failure->findButton (0));
    auto* save = dialog();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->findTextEditor ("name")->getText(), "Lost?");
    test::click (*save->findButton (1));
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (count(), before + 1);
}

// A user file this version cannot read is explained once, when the window opens.
TEST_F (PresetBar, AnUnreadableUserFileIsExplainedOnceWhenTheWindowOpens)
{
    closeEditor();
    // With the processor destroyed, open() below builds a new one that reads the broken file.
    processor.reset();
    // Truncated JSON that cannot be parsed.
    ASSERT_TRUE (folder.getChildFile ("UserPresets.json").replaceWithText ("{\"presets\": [ {\"name\": "));
    open();
    auto* notice = dialog();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "User presets");
    // The notice names the file the unreadable contents went to.
    EXPECT_TRUE (notice->getMessage().contains ("UserPresets-unreadable.json")) << notice->getMessage();
    test::click (*notice->findButton (0));
    EXPECT_EQ (dialog(), nullptr);

    // Opening the window again says nothing more.
    closeEditor();
    // A second editor on the same processor shows no notice, so it appears once per processor and
    // not once per window.
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
    EXPECT_EQ (dialog(), nullptr);
}

// No SetUp of its own: each test calls open with the stand-alone wrapper type.
class StandalonePlay : public EditorFixture
{
};

TEST_F (StandalonePlay, PlayButtonStartsTheInternalTransportAndHeldKeysPlay)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    // The clock moves past the start-up quiet window before anything is checked.
    clock.advance (1000);
    auto* play = view().getPlayButton();
    ASSERT_NE (play, nullptr);
    EXPECT_EQ (play->getBounds(), juce::Rectangle<int> (22, 15, 48, 26));
    EXPECT_EQ (view().getChordLabel().getBounds(), juce::Rectangle<int> (82, 12, 178, 32));
    EXPECT_EQ (play->getButtonText(), "Play");

    // No inputs, two outputs, 48 kHz, 512-sample blocks.
    processor->setPlayConfigDetails (0, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    // Runs blocks and counts note-ons left in the MIDI buffer after processing; when holdFirst is
    // set, the C-major chord is sent in the first block only.
    auto countNoteOns = [&] (int blocks, bool holdFirst) {
        int notes = 0;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (holdFirst && b == 0)
                for (int note : { 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor->processBlock (audio, midi);
            processor->renderTimelineIfNeeded();
            for (const auto m : midi)
                notes += m.getMessage().isNoteOn() ? 1 : 0;
        }
        return notes;
    };
    // Keys are pressed while stopped; this count is ignored, since the check is what happens once
    // Play starts.
    countNoteOns (4, true); // keys down while stopped

    test::click (*play);
    EXPECT_TRUE (processor->isStandalonePlaying());
    EXPECT_EQ (play->getButtonText(), "Stop");
    EXPECT_EQ (view().getFeedbackLabel().getText(),
               "Play: On - Starts and stops playback from bar 1: the arpeggio plays the keys you hold, or the root when you hold none.");
    // 200 blocks of 512 samples at 48 kHz are about 2.13 s, and more than four note-ons show the
    // arpeggio keeps playing.
    EXPECT_GT (countNoteOns (200, false), 4) << "two seconds of playing emit the arpeggio";

    test::click (*play);
    EXPECT_FALSE (processor->isStandalonePlaying());
    EXPECT_EQ (play->getButtonText(), "Play");
    EXPECT_TRUE (view().getFeedbackLabel().getText().startsWith ("Play: Off - "));
    processor->releaseResources();
}
} // namespace

namespace
{
// Without an audio device the stand-alone says once that nothing will be heard;
// with one it says nothing of the kind.
TEST_F (StandalonePlay, WithoutAnAudioDeviceTheLineSaysNothingWillBeHeard)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    // An output with a device name: the no-device line must not appear.
    processor->standaloneOutput = { "Built-in Audio", "", true };
    tick();
    EXPECT_FALSE (view().getFeedbackText().contains ("No audio device"));

    closeEditor();
    open (juce::AudioProcessor::wrapperType_Standalone);
    tick();
    EXPECT_FALSE (view().getFeedbackText().contains ("No audio device")) << "not said before the application knows";
    // The first field now empty: the fixed no-device text must appear on the next tick.
    processor->standaloneOutput = { "", "Brindlewick Out", true };
    tick();
    EXPECT_EQ (view().getFeedbackText(), MainView::kNoAudioDevice);
    // Once other feedback has replaced it, the next tick must not bring the no-device line back.
    view().showFeedbackNow ("Something else");
    tick();
    EXPECT_EQ (view().getFeedbackText(), "Something else") << "said once";
}
} // namespace
