/*
 * Replaces ComboBox's own popup with a PopupMenu built from the box's items. The menu's
 * asynchronous result goes through handlePopupResult, so picking the item already selected still
 * reaches onItemPicked.
 */
#include "editor/ItemPickComboBox.h"

void ItemPickComboBox::showPopup()
{
    if (! isEnabled())
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const int selected = getSelectedId();
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId (i);
        menu.addItem (id, getItemText (i), true, id == selected);
    }

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (selected)
                             .withInitiallySelectedItem (selected)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (getHeight());

    // The menu answers after this call returns; the SafePointer drops the result if the box was
    // deleted meanwhile.
    juce::Component::SafePointer<ItemPickComboBox> safe (this);
    menu.showMenuAsync (options, [safe] (int result) {
        if (safe != nullptr)
            safe->handlePopupResult (result);
    });
}

void ItemPickComboBox::handlePopupResult (int itemId)
{
    hidePopup();
    // An id of 0 means the menu closed without a pick.
    if (itemId == 0)
        return;

    // The box takes the keyboard back from the menu first, so that a dialog the
    // pick opens keeps it.
    if (auto* handler = getAccessibilityHandler())
        handler->grabFocus();

    // When consumesPick accepts the id, the selection and its onChange stay untouched;
    // onItemPicked runs in both cases.
    if (! (consumesPick && consumesPick (itemId)))
        setSelectedId (itemId, juce::sendNotificationAsync);
    if (onItemPicked)
        onItemPicked (itemId);
}
