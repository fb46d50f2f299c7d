// The preset bar: the list, cycling, and the save / overwrite / delete dialogs.
#include "editor/EditorClock.h"
#include "editor/InlineDialog.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
// Puts a preset name in double quotes for feedback and dialog text.
juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }
} // namespace

void MainView::refreshPresetCombo()
{
    // Clearing without notification keeps the rebuild from firing a selection change, which would
    // load a preset.
    presetBox.clear (juce::dontSendNotification);

    const auto& all = presets.allPresets;
    if (! all.empty())
    {
        // Item ids are list index + 1 because ComboBox id 0 means "nothing selected". The first
        // systemCount entries count as system presets, and systemCount is clamped to the list
        // size: with 3 presets and systemCount 5, all 3 go under "System" and no "User" section
        // appears.
        const int systemCount = juce::jmin (presets.systemCount, (int) all.size());
        if (systemCount > 0)
        {
            presetBox.addSectionHeading ("System");
            for (int i = 0; i < systemCount; ++i)
                presetBox.addItem (all[(size_t) i].name, i + 1);
        }
        if ((int) all.size() > systemCount)
        {
            presetBox.addSeparator();
            presetBox.addSectionHeading ("User");
            for (int i = systemCount; i < (int) all.size(); ++i)
                presetBox.addItem (all[(size_t) i].name, i + 1);
        }
    }

    // Clearing dropped the selection, so the loaded preset is selected again before the button
    // label is worked out from it.
    syncPresetBox();
    updateSaveButtonLabel();
}

void MainView::updateSaveButtonLabel()
{
    const int id = presetBox.getSelectedId();
    // An id of 0 (no selection) or one past the list counts as not a user preset, so the button
    // then reads "Save".
    const bool user = id >= 1 && id <= (int) presets.allPresets.size() && ! presets.allPresets[(size_t) id - 1].isSystem;
    saveButton.setButtonText (user ? "Edit" : "Save");
}

void MainView::presetSelectionChanged()
{
    updateSaveButtonLabel();
    const int id = presetBox.getSelectedId();
    // Nothing loads before the view is ready, or when the id points at no preset; the button label
    // is still updated.
    if (! ready || id < 1 || id > (int) presets.allPresets.size())
        return;
    const auto name = presets.allPresets[(size_t) id - 1].name;
    // The load is an undo step named after the preset. applied is whatever applyByIndex returns.
    const bool applied = processor.undoHistory.perform (BwkUndo::StepNames::loadPreset (name),
                                                        [this, id] { return presets.applyByIndex (id - 1); });
    syncPresetBox();
    if (! applied || ! announceLoads)
        return;
    // The report is delayed past the load's quiet window. The SafePointer skips the message if the
    // view was deleted before the delay ran out.
    clock.callAfterDelay (kPresetLoadedDelayMs, [safe = juce::Component::SafePointer<MainView> (this), name] {
        if (safe != nullptr)
            safe->showFeedback ("Preset loaded: " + quoted (name), {});
    });
}

void MainView::cyclePreset (int delta)
{
    const int n = (int) presets.allPresets.size();
    if (n == 0)
        return;
    const int s = presetBox.getSelectedId();
    int next = 0;
    // The id wraps around the list. With n = 5, forward from 5 gives (5 % 5) + 1 = 1 and back from
    // 1 gives ((5 + 1 - 2) % 5) + 1 = 5. With no selection, forward picks the first preset and
    // back picks the last.
    if (delta > 0)
        next = s == 0 ? 1 : (s % n) + 1;
    else
        next = s == 0 ? n : ((n + s - 2) % n) + 1;
    // The notification is synchronous, so the box's change handling finishes before this returns.
    presetBox.setSelectedId (next, juce::sendNotificationSync);
}

void MainView::promptSavePreset()
{
    const int selected = presetBox.getSelectedId();
    juce::String rememberedId, rememberedName;
    bool userSelected = false;
    // The target's id and name are captured now, so Overwrite and Delete act on the preset
    // selected when the dialog opened, even if the selection changes later.
    if (selected >= 1 && selected <= (int) presets.allPresets.size() && ! presets.allPresets[(size_t) selected - 1].isSystem)
    {
        rememberedId = presets.allPresets[(size_t) selected - 1].id;
        rememberedName = presets.allPresets[(size_t) selected - 1].name;
        userSelected = true;
    }

    auto* dialog = editor.showInlineDialog ("Save Preset", "Name for the preset:");
    dialog->addTextEditor ("name", rememberedName, "Preset name:");
    dialog->addButton ("Save As", 1);
    if (userSelected)
    {
        dialog->addButton ("Overwrite", 2);
        dialog->addButton ("Delete", 3);
    }
    dialog->addButton ("Cancel", 0);

    // The result codes are 1 Save As, 2 Overwrite, 3 Delete and 0 Cancel. Delete closes this
    // dialog before the confirmation opens; finishSave closes it itself, and only on success.
    dialog->onResult = [this, rememberedId, rememberedName, selected] (int result, InlineDialog* d) {
        if (result == 1 || result == 2)
        {
            finishSave (d, result, rememberedId);
        }
        else if (result == 3)
        {
            editor.closeInlineDialog (d);
            confirmDelete (rememberedId, rememberedName, selected);
        }
        else
        {
            editor.closeInlineDialog (d);
        }
    };
}

void MainView::finishSave (InlineDialog* dialog, int result, const juce::String& rememberedId)
{
    // An empty or all-blank name leaves the dialog open without any message.
    const auto name = dialog->getTextEditorContents ("name").trim();
    if (name.isEmpty())
        return;

    juce::String id;
    // Overwrite keeps the remembered id on success. Both paths give an empty id on failure.
    if (result == 2)
        id = presets.overwriteUser (rememberedId, name) ? rememberedId : juce::String();
    else
        id = presets.saveAsUser (name);
    if (id.isEmpty())
    {
        // The dialog stays open with the name, so the user can try again.
        refreshPresetCombo();
        // A failure with no reason text gets no error dialog; the save dialog simply stays open.
        if (presets.lastFailure().isNotEmpty())
            showPresetFileMessage ("Preset not saved", presets.lastFailure());
        return;
    }

    refreshPresetCombo(); // the saved preset is the one loaded now
    // Result 1 was Save As; otherwise the existing preset was overwritten.
    showFeedback ((result == 1 ? "Preset saved: " : "Preset updated: ") + quoted (name), {});
    editor.closeInlineDialog (dialog);
}

void MainView::confirmDelete (const juce::String& id, const juce::String& name, int oldSelectedId)
{
    auto* dialog = editor.showInlineDialog ("Are you sure?", quoted (name) + " will be permanently deleted.");
    dialog->setMessageBold (true);
    dialog->addButton ("Delete", 1);
    dialog->setButtonTextColour (1, juce::Colours::red);
    dialog->addButton ("Cancel", 0);

    dialog->onResult = [this, id, name, oldSelectedId] (int result, InlineDialog* d) {
        if (result == 1)
        {
            // The list is rebuilt before the next selection is made, so the ids below refer to the
            // list after the deletion.
            const bool deleted = presets.deleteUser (id);
            refreshPresetCombo();
            if (! deleted && presets.lastFailure().isNotEmpty())
            {
                editor.closeInlineDialog (d);
                showPresetFileMessage ("Preset not deleted", presets.lastFailure());
                return;
            }
            // The preset selected next loads silently, and the deletion is reported
            // once that load's quiet window has passed (reported at once it would be
            // dropped by it).
            const juce::ScopedValueSetter<bool> silentLoad (announceLoads, false);
            const int count = (int) presets.allPresets.size();
            // The deleted preset's old id now names the preset that took its place. For example,
            // deleting id 4 of 6 leaves 5 presets, and id 4 selects the former 5th. Deleting the
            // last preset (id 6 of 6) fails the test, so the default preset is looked up by id
            // instead; if it is missing, nothing is selected.
            if (oldSelectedId - 1 < count)
            {
                presetBox.setSelectedId (oldSelectedId, juce::sendNotificationSync);
            }
            else if (count > 0)
            {
                for (int i = 0; i < count; ++i)
                    if (presets.allPresets[(size_t) i].id == kDefaultPresetId)
                    {
                        presetBox.setSelectedId (i + 1, juce::sendNotificationSync);
                        break;
                    }
            }
            // The ScopedValueSetter has already restored announceLoads by the time this delayed
            // report runs.
            clock.callAfterDelay (kPresetLoadedDelayMs, [safe = juce::Component::SafePointer<MainView> (this), name] {
                if (safe != nullptr)
                    safe->showFeedback ("Preset deleted: " + quoted (name), {});
            });
        }
        editor.closeInlineDialog (d);
    };
}

void MainView::showPresetFileMessage (const juce::String& title, const juce::String& message)
{
    auto* dialog = editor.showInlineDialog (title, message);
    dialog->addButton ("OK", 0);
    // The single OK button closes the dialog, whatever result it returns.
    dialog->onResult = [this] (int, InlineDialog* d) { editor.closeInlineDialog (d); };
}

void MainView::showUserFileNotice()
{
    // A dialog appears only when the preset manager hands back a non-empty notice.
    if (const auto notice = presets.takeUserFileNotice(); notice.isNotEmpty())
        showPresetFileMessage ("User presets", notice);
}
