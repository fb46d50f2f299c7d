// The window: sizes, aspect and resize limits, letterboxed scaling, header layout.
#include "editor/EditorHarness.h"
#include "editor/BwkTheme.h"
#include "editor/MainViewLayout.h"

namespace
{
using test::EditorFixture;

// An empty subclass of the shared editor fixture, so these tests use its processor, editor, clock
// and preset folder under a suite name of their own.
class EditorShell : public EditorFixture
{
};

TEST_F (EditorShell, OpensAt786By712WithTheCompactLimits)
{
    // The 786-pixel width is the opening size and the height follows the 828:750 layout aspect:
    // 786 × 750 / 828 ≈ 711.96, which becomes 712, while the layout's own height stays 750.
    open();
    EXPECT_EQ (editor->getWidth(), 786);
    EXPECT_EQ (editor->getHeight(), 712);
    EXPECT_EQ (editor->getNativeHeight(), 750);

    auto* rules = editor->getConstrainer();
    ASSERT_NE (rules, nullptr);
    EXPECT_DOUBLE_EQ (rules->getFixedAspectRatio(), 828.0 / 750.0);
    // The minimum is three quarters of the layout: 828 × 0.75 = 621, and 750 × 0.75 = 562.5, which
    // is kept as 562.
    EXPECT_EQ (rules->getMinimumWidth(), 621);
    EXPECT_EQ (rules->getMinimumHeight(), 562);
    // Twice the layout, unless the screen's work area is lower.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // For example, a work area 1040 pixels high gives a maximum height of 1040 and a maximum width
    // of (int) (1040 × 828 / 750) = 1148. A work area of 1500 or more caps the size at 1656 by
    // 1500.
    const int maxHeight = juce::jlimit (562, 1500, display->userArea.getHeight());
    EXPECT_EQ (rules->getMaximumHeight(), maxHeight);
    EXPECT_EQ (rules->getMaximumWidth(), juce::jlimit (621, 1656, (int) (maxHeight * 828.0 / 750.0)));
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorShell, OpensExpandedWhenTheGridIsComplex)
{
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = folder;
    // The processor is built by hand instead of through open(), so the complex switch is already
    // on before any editor exists. The editor therefore has to choose its expanded height while it
    // is being constructed.
    processor = std::make_unique<BrindlewickAudioProcessor> (options);
    setParameter (BrindlewickAudioProcessor::ARP_COMPLEX_ID, 1.0f);
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);

    EXPECT_EQ (editor->getNativeHeight(), 830);
    EXPECT_EQ (editor->getWidth(), 786);
    // The expanded layout is 828 by 830. At the same 786 width the height becomes 786 × 830 / 828
    // ≈ 787.9, hence 788, and the minimum height is 830 × 0.75 = 622.5, kept as 622.
    EXPECT_EQ (editor->getHeight(), 788);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 622);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // The maximum height doubles the expanded layout to 1660, again limited by the primary
    // display's work area.
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), juce::jlimit (622, 1660, display->userArea.getHeight()));
}

TEST_F (EditorShell, TurningComplexOnAndOffKeepsTheWidth)
{
    open();
    struct Case
    {
        int width;
        int expandedHeight;
    };
    // Each case starts from the compact aspect, so 1242 wide is 1242 × 750 / 828 = 1125 high.
    // Turning complex on keeps the width and gives 1242 × 830 / 828 = 1245.
    for (const auto& c : { Case { 828, 830 }, Case { 1242, 1245 } })
    {
        editor->setSize (c.width, c.width * 750 / 828);
        setParameter (BrindlewickAudioProcessor::ARP_COMPLEX_ID, 1.0f);
        test::pumpMessages(); // the listener posts the change to the message thread
        EXPECT_EQ (editor->getNativeHeight(), 830);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.expandedHeight);
        EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), 828.0 / 830.0);

        setParameter (BrindlewickAudioProcessor::ARP_COMPLEX_ID, 0.0f);
        test::pumpMessages();
        EXPECT_EQ (editor->getNativeHeight(), 750);
        // Switching back returns to the compact aspect at the width that was kept; for 1242 that
        // is roundToInt (1125.0) = 1125.
        EXPECT_EQ (editor->getHeight(), juce::roundToInt (750.0 * c.width / 828.0));
    }
}

TEST_F (EditorShell, ScalesUniformlyAndCentresWithLetterboxMargins)
{
    open();
    struct Case
    {
        int w, h;
        float scale, dx, dy;
    };
    // The scale is the smaller of width / 828 and height / 750, and the spare room is split
    // evenly. At 1200 × 750 the scale is 1 and each side gets (1200 - 828) / 2 = 186. At 828 × 900
    // the top and bottom each get (900 - 750) / 2 = 75. At 621 × 562 the height limits the scale
    // to about 0.749, leaving about 0.27 pixels on each side.
    const Case cases[] {
        { 828, 750, 1.0f, 0.0f, 0.0f },
        { 1656, 1500, 2.0f, 0.0f, 0.0f },
        { 1200, 750, 1.0f, 186.0f, 0.0f }, // wider than the aspect: side margins
        { 828, 900, 1.0f, 0.0f, 75.0f }, // taller: top and bottom margins
        { 621, 562, 562.0f / 750.0f, (621.0f - 828.0f * 562.0f / 750.0f) / 2.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        editor->setSize (c.w, c.h);
        EXPECT_FLOAT_EQ (editor->getLayoutScale(), c.scale) << c.w << "x" << c.h;
        auto& mv = view();
        // The main view's own bounds stay the same at every window size. Its scaled position is
        // therefore read back with getLocalArea, which applies the transform between the view and
        // the editor.
        EXPECT_EQ (mv.getBounds(), juce::Rectangle<int> (12, 0, 804, 750));
        const auto area = editor->getLocalArea (&mv, mv.getLocalBounds().toFloat());
        EXPECT_NEAR (area.getX(), (12.0f * c.scale) + c.dx, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getY(), c.dy, 0.01f);
        EXPECT_NEAR (area.getWidth(), 804.0f * c.scale, 0.01f);
        // Equal margins left and right of the 828-wide layout.
        const float left = area.getX() - 12.0f * c.scale;
        // The view is inset 12 layout pixels inside the 828-wide layout, so each margin is
        // measured from the scaled inset rather than from the view's own edge.
        const float right = (float) c.w - (area.getRight() + 12.0f * c.scale);
        EXPECT_NEAR (left, right, 0.01f);
    }
}

TEST_F (EditorShell, HeaderAndFooterFollowTheLayoutTable)
{
    open();
    editor->setSize (828, 750);
    auto& mv = view();
    const std::pair<const char*, juce::Component*> items[] {
        { "saveButton", &mv.getSaveButton() },
        { "nextButton", &mv.getNextButton() },
        { "presetBox", &mv.getPresetBox() },
        { "prevButton", &mv.getPrevButton() },
        { "presetsLabel", &mv.getPresetsLabel() },
        { "scaleBox", &mv.getScaleBox() },
        { "scaleLabel", &mv.getScaleLabel() },
        { "rootBox", &mv.getRootBox() },
        { "rootLabel", &mv.getRootLabel() },
        { "chordLabel", &mv.getChordLabel() },
        { "tabs", &mv.getTabs() },
        { "feedbackLabel", &mv.getFeedbackLabel() },
    };
    for (const auto& [name, component] : items)
    {
        // Each item's expected rectangle comes from the layout table at the compact 750 height, so
        // the table and the laid-out header must agree item by item.
        const auto b = MainViewLayout::boundsFor (MainViewLayout::item (name), 750);
        EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (b.x, b.y, b.w, b.h)) << name;
    }
    // The tabs fill 654 pixels, from y 48 to 702. The feedback label runs from 710 to 742, which
    // is 8 pixels short of the 750 bottom.
    EXPECT_EQ (mv.getTabs().getBounds(), juce::Rectangle<int> (0, 48, 804, 654));
    EXPECT_EQ (mv.getFeedbackLabel().getBounds(), juce::Rectangle<int> (16, 710, 772, 32));
    // Here open() is called without the stand-alone wrapper type, so the view is expected to hand
    // back a null Play button.
    EXPECT_EQ (mv.getPlayButton(), nullptr) << "the Play button exists only stand-alone";

    // Header items do not overlap and keep their gaps (3 px around the preset box).
    EXPECT_EQ (mv.getPrevButton().getRight() + 3, mv.getPresetBox().getX());
    EXPECT_EQ (mv.getPresetBox().getRight() + 3, mv.getNextButton().getX());
    EXPECT_EQ (mv.getNextButton().getRight() + 4, mv.getSaveButton().getX());
    EXPECT_EQ (mv.getRootLabel().getRight() + 4, mv.getRootBox().getX());
}

TEST_F (EditorShell, TabsAreArpArrangerSettings)
{
    open();
    auto& tabs = view().getTabs();
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Arp", "Arranger", "Settings" }));
    // There are three tabs on a 38-pixel bar, and each tab's content must be the same page object
    // that getTabPage returns for its index.
    EXPECT_EQ (tabs.getTabBarDepth(), 38);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tabs.getTabContentComponent (i), &view().getTabPage (i));
}

TEST_F (EditorShell, ThemeFollowsTheThemeParameter)
{
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = folder;
    processor = std::make_unique<BrindlewickAudioProcessor> (options);
    // Theme index 0 is light and 1 is dark. The parameter is set before the editor is built, so
    // the check shows that the editor picks up its palette on construction.
    setParameter (BrindlewickAudioProcessor::GLOBAL_THEME_ID, 0.0f);
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
    EXPECT_EQ (&BwkTheme::of (view()), &BwkTheme::kLight);
    EXPECT_EQ (view().getChordLabel().findColour (juce::Label::textColourId), BwkTheme::kLight.accent);
    EXPECT_EQ (editor->getBwkLookAndFeel().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);

    // The first editor is destroyed before the theme changes, so the next one is built fresh with
    // the dark value.
    editor.reset();
    setParameter (BrindlewickAudioProcessor::GLOBAL_THEME_ID, 1.0f);
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
    EXPECT_EQ (&BwkTheme::of (view()), &BwkTheme::kDark);
    EXPECT_EQ (view().getFeedbackLabel().findColour (juce::Label::textColourId), BwkTheme::kDark.text.withAlpha (0.85f));
    EXPECT_EQ (editor->getBwkLookAndFeel().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::black);
}

// Two instances in different themes, side by side: each editor paints in its own
// palette, and switching one leaves the other as it was.
TEST_F (EditorShell, TwoEditorsInDifferentThemesEachPaintTheirOwn)
{
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = folder;
    // Two processors on the stack, one per theme, each with an editor; both editors share the
    // fixture's clock.
    BrindlewickAudioProcessor lightProcessor (options), darkProcessor (options);
    auto setTheme = [] (BrindlewickAudioProcessor& p, int index) {
        auto& theme = p.parameter (BrindlewickAudioProcessor::Id::theme);
        // convertTo0to1 turns the plain theme index into the parameter's normalised value before
        // it is sent to the host.
        theme.setValueNotifyingHost (theme.convertTo0to1 ((float) index));
    };
    setTheme (lightProcessor, 0);
    setTheme (darkProcessor, 1);

    BrindlewickAudioProcessorEditor light (lightProcessor, clock), dark (darkProcessor, clock);
    // Snapshots the whole editor and reads the pixel 2 in from the left edge and 2 up from the
    // bottom.
    auto backgroundOf = [] (BrindlewickAudioProcessorEditor& e) {
        // A corner of the window shows the editor's own background.
        return e.createComponentSnapshot (e.getLocalBounds()).getPixelAt (2, e.getHeight() - 2);
    };
    EXPECT_EQ (&BwkTheme::of (light), &BwkTheme::kLight);
    EXPECT_EQ (&BwkTheme::of (dark), &BwkTheme::kDark);
    // Every page, also those behind the front tab (which have no parent yet).
    for (int page = 0; page < 3; ++page)
    {
        EXPECT_EQ (&BwkTheme::of (light.getMainView().getTabPage (page)), &BwkTheme::kLight) << page;
        EXPECT_EQ (&BwkTheme::of (dark.getMainView().getTabPage (page)), &BwkTheme::kDark) << page;
    }
    EXPECT_EQ (backgroundOf (light), BwkTheme::kLight.background);
    EXPECT_EQ (backgroundOf (dark), BwkTheme::kDark.background);

    // The light instance switches to dark; the other is untouched, and back.
    light.showThemeIndex (1);
    // showThemeIndex changes the palette of an editor that is already running. The next snapshot
    // must show the new background, while the other editor keeps its own.
    EXPECT_EQ (backgroundOf (light), BwkTheme::kDark.background);
    dark.showThemeIndex (0);
    EXPECT_EQ (backgroundOf (dark), BwkTheme::kLight.background);
    EXPECT_EQ (backgroundOf (light), BwkTheme::kDark.background);
}

TEST_F (EditorShell, DialogsCoverTheWholeWindowAndFollowItsSize)
{
    open();
    auto* d = editor->showInlineDialog ("Save Preset", "Name for the preset:");
    // The dialog is sized to the editor's local bounds when it is shown and again after each
    // resize. It stays the top dialog until closeInlineDialog removes it.
    EXPECT_EQ (d->getBounds(), editor->getLocalBounds());
    editor->setSize (1000, 906);
    EXPECT_EQ (d->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getTopInlineDialog(), d);
    editor->closeInlineDialog (d);
    EXPECT_EQ (editor->getTopInlineDialog(), nullptr);
}

TEST_F (EditorShell, TheProcessorCreatesTheRegisteredEditor)
{
    open();
    // The fixture's editor is destroyed first, so only the one made by createEditor exists for the
    // processor.
    editor.reset();
    registerBrindlewickEditor();
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    EXPECT_NE (dynamic_cast<BrindlewickAudioProcessorEditor*> (created.get()), nullptr);
    created.reset();
    // Clearing the static factory keeps the registration from reaching later tests that run in the
    // same process.
    BrindlewickAudioProcessor::editorFactory = nullptr;
}
} // namespace
