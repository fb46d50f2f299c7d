/*
 * Tests InlineDialog's layout and answers inside a plain host the size of the 828 by 750 layout.
 * HostedDialog adds the dialog to its host with the requested text fields, named f0, f1 and so on,
 * and with buttons whose result codes start at 1. It records each code that onResult reports. The
 * panel is 390 wide and centred in the host; its height adds a part for the title or message, 52
 * per field and a 44-pixel button row.
 */
#include "editor/BwkTheme.h"
#include "editor/EditorHarness.h"
#include "editor/BwkLookAndFeel.h"
#include "editor/InlineDialog.h"

namespace
{
// expectedHeight is written as the sum of its parts, so each case shows which parts it adds.
struct DialogCase
{
    const char* what;
    const char* message;
    int fields;
    int expectedHeight;
};

// A dialog inside a host component the size of the unscaled layout.
struct HostedDialog
{
    HostedDialog (const char* message, int fields, int buttons)
    {
        host.setSize (828, 750);
        dialog = std::make_unique<InlineDialog> ("Title", message);
        for (int i = 0; i < fields; ++i)
            dialog->addTextEditor ("f" + juce::String (i), {}, "Field");
        // Codes start at 1 because the tests below expect 0 as the answer for dismissing the
        // dialog.
        for (int i = 0; i < buttons; ++i)
            dialog->addButton ("B" + juce::String (i), i + 1);
        host.addAndMakeVisible (*dialog);
        dialog->onResult = [this] (int code, InlineDialog*) { results.push_back (code); };
    }

    juce::Component host;
    std::unique_ptr<InlineDialog> dialog;
    std::vector<int> results;
};

TEST (InlineDialog, PanelHeightFollowsMessageAndFields)
{
    // Traced: a title alone is 46 + 44 = 90. A one-line message with a field is 17 + 53 + 52 + 44
    // = 166, and the same without a field uses 67 in place of 53 + 52, giving 128. Two fields
    // under a title give 46 + 104 + 44 = 194.
    const DialogCase cases[] {
        { "title only", "", 0, 46 + 44 },
        { "one-line message, one field", "Name for the preset:", 1, 17 + 53 + 52 + 44 },
        { "one-line message, no field", "Name for the preset:", 0, 17 + 67 + 44 },
        { "title and two fields", "", 2, 46 + 2 * 52 + 44 },
    };
    for (const auto& c : cases)
    {
        HostedDialog d (c.message, c.fields, 1);
        EXPECT_EQ (d.dialog->calculatePanelHeight(), c.expectedHeight) << c.what;
        const auto panel = d.dialog->getPanelBounds();
        EXPECT_EQ (panel.getWidth(), 390) << c.what;
        EXPECT_EQ (panel.getHeight(), c.expectedHeight) << c.what;
        // The panel is centred: x = 414 - 195 = 219, and for the 166-high case y = (750 - 166) / 2
        // = 292.
        EXPECT_EQ (panel.getX(), 414 - 195) << c.what;
        EXPECT_EQ (panel.getY(), (750 - c.expectedHeight) / 2) << c.what;
    }
}

TEST (InlineDialog, LongMessageWrapsAndGrowsThePanel)
{
    const auto longMessage = juce::String::repeatedString ("\"A preset with a rather long name\" will be permanently deleted. ", 3);
    HostedDialog d (longMessage.toRawUTF8(), 0, 2);
    const int h = d.dialog->messageTextHeight();
    EXPECT_GT (h, 2 * 17) << "the message should wrap onto several lines";
    // A wrapped message adds its measured height, less one pixel, on top of the 67-pixel block and
    // the 44-pixel button row.
    EXPECT_EQ (d.dialog->calculatePanelHeight(), (h - 1) + 67 + 44);
}

TEST (InlineDialog, EmptyMessageHasNoHeight)
{
    HostedDialog d ("", 0, 1);
    EXPECT_EQ (d.dialog->messageTextHeight(), 0);
}

TEST (InlineDialog, FieldsAndButtonsSitWhereTheLayoutSays)
{
    HostedDialog d ("Name for the preset:", 1, 3);
    const auto panel = d.dialog->getPanelBounds();
    auto* editor = d.dialog->findTextEditor ("f0");
    ASSERT_NE (editor, nullptr);
    // The field is 358 wide, 16 pixels in from each side of the 390 panel, starting at x = 414 -
    // 179 = 235. It sits 18 pixels below the 17 + 53 message block.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (414 - 179, panel.getY() + 17 + 53 + 18, 358, 28));

    // Three buttons: right-aligned 16 px from the panel's edge, 90 px apart.
    for (int i = 0; i < 3; ++i)
    {
        auto* b = d.dialog->findButton (i + 1);
        ASSERT_NE (b, nullptr);
        // With 80-pixel buttons 90 apart, the row spans 90 × 2 + 80 = 260. The first button
        // therefore starts at right - 276 and the third ends at right - 16.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (panel.getRight() - 16 - 260 + 90 * i, panel.getBottom() - 44, 80, 28));
    }

    HostedDialog single ("", 0, 1);
    const auto p1 = single.dialog->getPanelBounds();
    // A single button is centred instead, so its 80-pixel width starts 40 left of the panel's
    // centre.
    EXPECT_EQ (single.dialog->findButton (1)->getX(), p1.getCentreX() - 40);
}

TEST (InlineDialog, CoversItsParent)
{
    HostedDialog d ("", 0, 1);
    EXPECT_EQ (d.dialog->getBounds(), d.host.getLocalBounds());
}

TEST (InlineDialog, AnswersFromButtonsKeysAndClicks)
{
    HostedDialog d ("Message", 1, 2);
    test::click (*d.dialog->findButton (2));
    test::pressKey (*d.dialog, juce::KeyPress::escapeKey);
    test::pressKey (*d.dialog, juce::KeyPress::returnKey); // the first button's code

    const auto panel = d.dialog->getPanelBounds().toFloat();
    d.dialog->mouseDown (test::mouseAt (*d.dialog, panel.getCentre()));
    d.dialog->mouseDown (test::mouseAt (*d.dialog, { 2.0f, 2.0f }));

    // Button 2 gives 2, Escape gives 0 and Return gives 1. The click inside the panel gives
    // nothing, and the click at (2, 2), outside the panel, gives 0.
    EXPECT_EQ (d.results, (std::vector<int> { 2, 0, 1, 0 })) << "a click inside the panel answers nothing";
}

TEST (InlineDialog, ReturnInATextFieldAnswersWithTheFirstButton)
{
    HostedDialog d ("Message", 1, 2);
    auto* editor = d.dialog->findTextEditor ("f0");
    editor->setText ("My preset");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::pumpMessages(); // the text editor reports Return through the message queue
    EXPECT_EQ (d.results, (std::vector<int> { 1 }));
    EXPECT_EQ (d.dialog->getTextEditorContents ("f0"), "My preset");
    // A name with no matching field gives an empty string rather than failing.
    EXPECT_EQ (d.dialog->getTextEditorContents ("missing"), "");
}

TEST (InlineDialog, KeysWithoutACallbackOrButtons)
{
    juce::Component host;
    host.setSize (828, 750);
    InlineDialog dialog ("Title", "");
    host.addAndMakeVisible (dialog);
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "Escape is handled without onResult";
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "Return cannot answer without buttons";
}

TEST (InlineDialog, ButtonTextColourAndBoldMessage)
{
    HostedDialog d ("Gone", 0, 2);
    // Setting a button's text colour sets both its off and on colours and leaves the other buttons
    // alone.
    d.dialog->setButtonTextColour (2, juce::Colours::red);
    EXPECT_EQ (d.dialog->findButton (2)->findColour (juce::TextButton::textColourOffId), juce::Colours::red);
    EXPECT_EQ (d.dialog->findButton (2)->findColour (juce::TextButton::textColourOnId), juce::Colours::red);
    EXPECT_NE (d.dialog->findButton (1)->findColour (juce::TextButton::textColourOffId), juce::Colours::red);

    d.dialog->setMessageBold (true);
    EXPECT_TRUE (d.dialog->isMessageBold());
}
} // namespace

namespace
{
// The initial text of a field is drawn in the theme's text colour (text keeps the
// colour it was inserted with, so a field filled before its colours were set was
// unreadable in the light theme).
TEST (InlineDialog, InitialFieldTextUsesTheThemeTextColour)
{
    for (const auto* palette : { &BwkTheme::kLight, &BwkTheme::kDark })
    {
        // Each palette gets a fresh look and feel and host. Both are declared before the dialog,
        // so the dialog is destroyed first.
        BwkLookAndFeel lookAndFeel;
        lookAndFeel.applyPalette (*palette);
        juce::Component host;
        host.setLookAndFeel (&lookAndFeel);
        host.setSize (828, 750);
        // As the editor shows one: in the window first, then its fields.
        InlineDialog dialog ("Save Preset", "Name for the preset:");
        host.addAndMakeVisible (dialog);
        dialog.addTextEditor ("name", "WWWWWWWW", "Preset name:");

        auto* editor = dialog.findTextEditor ("name");
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        int textPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // A pixel counts as text if its brightness is within 0.1 of the palette's text
                // colour and more than 0.3 away from the cellOff colour, so pixels close to
                // cellOff are left out.
                if (std::abs (c.getBrightness() - palette->text.getBrightness()) < 0.1f && std::abs (c.getBrightness() - palette->cellOff.getBrightness()) > 0.3f)
                    ++textPixels;
            }
        // More than 20 such pixels shows that the eight initial characters were drawn in the text
        // colour.
        EXPECT_GT (textPixels, 20) << (palette->dark ? "dark" : "light");
        host.removeChildComponent (&dialog);
        // The dialog is detached and the look and feel cleared, so nothing still refers to the
        // look and feel when it is destroyed at the end of the iteration.
        host.setLookAndFeel (nullptr);
    }
}
} // namespace
