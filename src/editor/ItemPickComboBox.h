#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A combo box whose popup reports every pick, even of the item already selected.
// A pick the predicate consumes leaves the selection alone (the owner acts on it,
// e.g. by opening a dialog).
class ItemPickComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::function<void (int itemId)> onItemPicked;
    std::function<bool (int itemId)> consumesPick;

    void showPopup() override;

    // What a popup result does; public so tests can pick without a menu.
    void handlePopupResult (int itemId);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemPickComboBox)
};
