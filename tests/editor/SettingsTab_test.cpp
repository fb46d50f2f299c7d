// The Settings page: bindings, messages and help keys of every control, the
// theme both ways, the stand-alone tempo and its settings file, panic, layout.
#include "editor/BwkTheme.h"
#include "editor/EditorHarness.h"
#include "editor/HelpTable.h"
#include "editor/SettingsTab.h"
#include "editor/SettingsTabLayout.h"

#include <functional>
#include <map>
#include <set>

namespace
{
using P = BrindlewickAudioProcessor;
using test::EditorFixture;

class SettingsPage : public EditorFixture
{
protected:
    // Opens the editor for the given wrapper type and switches to tab index 2, the Settings page;
    // page points into the view and is valid only while this editor lives.
    void openPage (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        open (wrapper);
        processor->feedbackQuietUntilMs = 0; // the start-up preset's quiet window is over
        view().getTabs().setCurrentTabIndex (2);
        page = dynamic_cast<SettingsTab*> (&view().getTabPage (2));
        ASSERT_NE (page, nullptr);
    }

    juce::String bar() { return view().getFeedbackLabel().getText(); }
    float value (const char* id) { return processor->rawValue (id); }

    static juce::String withHelp (const juce::String& message, const juce::String& key)
    {
        // The feedback line is the message, a spaced dash, then the help text for the key, for
        // example "Latch: On - " followed by helpFor("latch").
        return message + " - " + BwkHelp::helpFor (key);
    }

    SettingsTab* page = nullptr;
};

// One row of the table below: what a control does, the raw value it must leave, and the message
// and help key it reports with.
struct ControlCase
{
    const char* what;
    std::function<void (SettingsTab&)> act;
    const char* parameterId;
    float expected; // raw value after the action
    const char* message;
    const char* helpKey;
};

// The rows run in order on one page and share state: the second autoplay click toggles back to
// off. The box item ids are offset from the values they write, so item 4 sets MIDI channel 3 and
// item 1 sets Off, that is 0; velocity item 2 writes 1 and transpose item 1 writes 0.
TEST_F (SettingsPage, EveryControlWritesItsParameterAndReportsWithItsHelpKey)
{
    openPage();
    const std::vector<ControlCase> cases {
        { "autoplay on", [] (SettingsTab& t) { test::click (t.getAutoplayToggle()); }, P::GLOBAL_AUTOPLAY_ID, 1.0f,
          "Autoplay: On", "autoplay" },
        { "autoplay off", [] (SettingsTab& t) { test::click (t.getAutoplayToggle()); }, P::GLOBAL_AUTOPLAY_ID, 0.0f,
          "Autoplay: Off", "autoplay" },
        { "midi channel 3", [] (SettingsTab& t) { test::pick (t.getMidiChannelBox(), 4); }, P::GLOBAL_MIDI_CHANNEL_ID,
          3.0f, "MIDI Channel: 3", "midichannel" },
        { "midi channel off", [] (SettingsTab& t) { test::pick (t.getMidiChannelBox(), 1); },
          P::GLOBAL_MIDI_CHANNEL_ID, 0.0f, "MIDI Channel: Off", "midichannel" },
        { "latch", [] (SettingsTab& t) { test::click (t.getLatchToggle()); }, P::GLOBAL_LATCH_ID, 1.0f, "Latch: On",
          "latch" },
        { "velocity", [] (SettingsTab& t) { test::pick (t.getVelocityBox(), 2); }, P::GLOBAL_VELOCITY_MODE_ID, 1.0f,
          "Velocity: Fixed", "velocitymode" },
        { "transpose", [] (SettingsTab& t) { test::pick (t.getTransposeBox(), 1); }, P::GLOBAL_TRANSPOSE_ID, 0.0f,
          "Transpose: +2 oct", "globaltranspose" },
        { "expanded", [] (SettingsTab& t) { test::click (t.getExpandedToggle()); }, P::ARP_COMPLEX_ID, 1.0f,
          "Expanded: On", "arpcomplex" },
        { "synth", [] (SettingsTab& t) { test::click (t.getSynthToggle()); }, P::SYNTH_ENABLED_ID, 1.0f,
          "Audition Synth: On", "synthenabled" },
        { "cutoff", [this] (SettingsTab& t) { test::turn (t.getCutoffKnob(), *processor->parameters.getParameter (P::SYNTH_CUTOFF_ID), 1000.0); },
          P::SYNTH_CUTOFF_ID, 1000.0f, "Cutoff: 1000 Hz", "synthcutoff" },
        { "character", [this] (SettingsTab& t) { test::turn (t.getCharacterKnob(), *processor->parameters.getParameter (P::SYNTH_CHARACTER_ID), 0.62); },
          P::SYNTH_CHARACTER_ID, 0.62f, "Character: 62%", "synthcharacter" },
        { "env amt", [this] (SettingsTab& t) { test::turn (t.getEnvAmtKnob(), *processor->parameters.getParameter (P::SYNTH_ENV_AMT_ID), 0.71); },
          P::SYNTH_ENV_AMT_ID, 0.71f, "Env Amt: 71%", "synthenvamt" },
        { "decay", [this] (SettingsTab& t) { test::turn (t.getDecayKnob(), *processor->parameters.getParameter (P::SYNTH_AMP_DECAY_ID), 1.25); },
          P::SYNTH_AMP_DECAY_ID, 1.25f, "Decay: 1.250 s", "synthampdecay" },
        { "space", [this] (SettingsTab& t) { test::turn (t.getSpaceKnob(), *processor->parameters.getParameter (P::SYNTH_SPACE_ID), 0.04); },
          P::SYNTH_SPACE_ID, 0.04f, "Space: 4%", "synthspace" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Without help text the expected line would end in a bare dash and could still match, so
        // an empty key is fatal here.
        ASSERT_TRUE (BwkHelp::helpFor (c.helpKey).isNotEmpty());
        c.act (*page);
        // Raw values are compared within 1e-3, since knob values pass through a float parameter.
        EXPECT_NEAR (value (c.parameterId), c.expected, 1e-3f);
        EXPECT_EQ (bar(), withHelp (c.message, c.helpKey));
    }
}

TEST_F (SettingsPage, ScreenReadersHearEachControlsNameAndHelp)
{
    // Stand-alone, because only that layout gives the tempo stepper a parent.
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    const std::pair<const char*, const char*> controls[] {
        { "themeButton", "theme" },
        { "tempoStepper", "tempo" },
        { "midiChannelBox", "midichannel" },
        { "latchToggle", "latch" },
        { "panicButton", "action.panic" },
        { "velocityBox", "velocitymode" },
        { "transposeBox", "globaltranspose" },
        { "expandedToggle", "arpcomplex" },
        { "synthToggle", "synthenabled" },
        { "cutoffKnob", "synthcutoff" },
        { "spaceKnob", "synthspace" },
    };
    for (const auto& [name, key] : controls)
    {
        // Controls are found by the names the layout table uses; each must have a title and carry
        // exactly its help key's text.
        auto* c = page->componentFor (name);
        ASSERT_NE (c, nullptr) << name;
        EXPECT_TRUE (c->getTitle().isNotEmpty()) << name;
        EXPECT_EQ (c->getHelpText(), BwkHelp::helpFor (key)) << name;
    }
}

// Parameters set from outside the page; pumpMessages lets the queued updates reach the controls.
TEST_F (SettingsPage, ControlsFollowTheirParametersWhenChangedElsewhere)
{
    openPage();
    setParameter (P::GLOBAL_LATCH_ID, 1.0f);
    setParameter (P::GLOBAL_MIDI_CHANNEL_ID, 9.0f);
    setParameter (P::GLOBAL_TRANSPOSE_ID, 4.0f);
    setParameter (P::SYNTH_AMP_DECAY_ID, 0.5f);
    test::pumpMessages();
    EXPECT_TRUE (page->getLatchToggle().getToggleState());
    EXPECT_EQ (page->getMidiChannelBox().getText(), "9");
    // Raw transpose 4 shows "-2 oct", while raw 0 showed "+2 oct" in the control table.
    EXPECT_EQ (page->getTransposeBox().getText(), "-2 oct");
    EXPECT_NEAR (page->getDecayKnob().getValue(), 0.5, 1e-6);
}

TEST_F (SettingsPage, KnobsAreRotaryWithoutTextBoxOverTheirArc)
{
    openPage();
    for (auto* knob : { &page->getCutoffKnob(), &page->getCharacterKnob(), &page->getEnvAmtKnob(),
                        &page->getDecayKnob(), &page->getSpaceKnob() })
    {
        SCOPED_TRACE (knob->getTitle().toStdString());
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        const auto rotary = knob->getRotaryParameters();
        // In JUCE angles start at 12 o'clock and run clockwise: 1.2 pi is 216 degrees and 2.8 pi
        // is 504, that is 144, so the arc sweeps 288 degrees over the top and leaves a 72-degree
        // gap centred at the bottom.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.2f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.8f);
        EXPECT_TRUE (rotary.stopAtEnd);
    }
    // Cutoff is shown in whole hertz and decay with two decimals.
    EXPECT_EQ (page->getCutoffKnob().getNumDecimalPlacesToDisplay(), 0);
    EXPECT_EQ (page->getDecayKnob().getNumDecimalPlacesToDisplay(), 2);
}

TEST_F (SettingsPage, ThemeButtonSwitchesBothWaysAndRethemesTheEditor)
{
    openPage();
    // The editor starts dark, and the theme parameter is 1 for Dark and 0 for Light.
    ASSERT_EQ (&BwkTheme::of (*editor), &BwkTheme::kDark);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Dark");
    auto* themeLabel = dynamic_cast<juce::Label*> (page->componentFor ("themeLabel"));
    ASSERT_NE (themeLabel, nullptr);

    test::click (page->getThemeButton());
    EXPECT_EQ (processor->intValue (P::GLOBAL_THEME_ID), 0);
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kLight);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Light");
    EXPECT_EQ (bar(), withHelp ("Theme: Light", "theme"));
    // Labels take the theme's text colour at 80 percent alpha, so the label's colour proves it was
    // rethemed.
    EXPECT_EQ (themeLabel->findColour (juce::Label::textColourId), BwkTheme::kLight.text.withAlpha (0.8f));
    EXPECT_EQ (view().getChordLabel().findColour (juce::Label::textColourId), BwkTheme::kLight.accent);

    test::click (page->getThemeButton());
    EXPECT_EQ (processor->intValue (P::GLOBAL_THEME_ID), 1);
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kDark);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Dark");
    EXPECT_EQ (bar(), withHelp ("Theme: Dark", "theme"));
    EXPECT_EQ (themeLabel->findColour (juce::Label::textColourId), BwkTheme::kDark.text.withAlpha (0.8f));
    // The click also reaches the tab's parameter listener; after that call runs, the theme is
    // still dark.
    test::pumpMessages(); // the tab's own listener call changes nothing more
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kDark);
}

TEST_F (SettingsPage, AutomatedThemeRethemesOnTheMessageThreadWithoutAMessage)
{
    openPage();
    const auto before = bar();

    // A change that does not come from the page: the retheme is posted to the message thread and
    // shows no feedback message.
    setParameter (P::GLOBAL_THEME_ID, 0.0f);
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kDark) << "nothing happens before the message thread runs the call";
    test::pumpMessages();
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kLight);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Light");
    EXPECT_EQ (page->getManualLink().findColour (juce::HyperlinkButton::textColourId), BwkTheme::kLight.accent);
    // An automated theme change leaves the feedback line as it was.
    EXPECT_EQ (bar(), before);

    // From a thread that is not the message thread, as a host's automation may.
    std::thread automation ([this] { setParameter (P::GLOBAL_THEME_ID, 1.0f); });
    // The other thread is joined before pumping, so its posted call is already queued when
    // pumpMessages runs.
    automation.join();
    test::pumpMessages();
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kDark);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Dark");
    EXPECT_EQ (bar(), before);
}

TEST_F (SettingsPage, ThemeCallPostedForAClosedEditorDoesNothing)
{
    openPage();
    // A retheme is posted, and the editor is closed before it runs.
    setParameter (P::GLOBAL_THEME_ID, 0.0f);
    closeEditor();
    test::pumpMessages(); // the posted call finds no tab and does nothing
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
    // The parameter still holds 0, and a new editor reads it to open in Light.
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kLight) << "a new editor opens in the parameter's theme";
}

// In a plug-in autoplay is shown, the tempo stepper is never added to the page, and the MIDI box
// sits 110 px further left than in the stand-alone.
TEST_F (SettingsPage, PluginShowsAutoplayAndNoTempo)
{
    openPage();
    EXPECT_FALSE (page->isStandaloneLayout());
    EXPECT_TRUE (page->getAutoplayToggle().isVisible());
    EXPECT_EQ (page->getTempoStepper().getParentComponent(), nullptr);
    EXPECT_EQ (page->getMidiChannelBox().getBounds(), juce::Rectangle<int> (242, 62, 100, 26));
}

TEST_F (SettingsPage, StandaloneTempoStepsTo121ReportsAndPersists)
{
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    // settings.xml in the fixture's folder holds the stand-alone's own settings.
    const auto settingsFile = folder.getChildFile ("settings.xml");
    EXPECT_TRUE (page->isStandaloneLayout());
    EXPECT_EQ (page->getAutoplayToggle().getParentComponent(), nullptr);
    EXPECT_TRUE (page->getTempoStepper().isVisible());
    EXPECT_EQ (page->getTempoStepper().getDisplayedText(), "120");
    EXPECT_EQ (page->getMidiChannelBox().getBounds(), juce::Rectangle<int> (352, 62, 100, 26));
    EXPECT_FALSE (settingsFile.existsAsFile()) << "the file is written on the first change only";

    auto& plus = page->getTempoStepper().getPlusButton();
    // Press and release at (5, 5) are given relative to the plus button, so the stepper has to map
    // them onto its own child.
    page->getTempoStepper().mouseDown (test::mouseAt (plus, { 5.0f, 5.0f }));
    page->getTempoStepper().mouseUp (test::mouseAt (plus, { 5.0f, 5.0f }));
    EXPECT_DOUBLE_EQ (processor->getInternalBpm(), 121.0);
    EXPECT_EQ (bar(), withHelp ("Tempo: 121 BPM", "tempo"));
    ASSERT_TRUE (settingsFile.existsAsFile());
    // The file is written at once, and a fresh read of it gives 121.
    EXPECT_DOUBLE_EQ (StandaloneSettings (settingsFile).internalBpm(), 121.0);

    // The next launch reads it back.
    closeEditor();
    // A new processor stands for the next launch and must read the tempo back from the file.
    processor.reset();
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (page->getTempoStepper().getDisplayedText(), "121");
    EXPECT_DOUBLE_EQ (processor->getInternalBpm(), 121.0);
}

TEST_F (SettingsPage, StandaloneThemeIsRememberedInTheSettingsFile)
{
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    // One click moves from Dark to Light, which is stored as 0 in the settings file.
    test::click (page->getThemeButton());
    EXPECT_EQ (StandaloneSettings (folder.getChildFile ("settings.xml")).themeIndex(), 0);
    closeEditor();
    processor.reset();
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    // A new processor starts in the stored theme, not the default Dark.
    EXPECT_EQ (processor->intValue (P::GLOBAL_THEME_ID), 0);
    EXPECT_EQ (page->getThemeButton().getButtonText(), "Light");
    EXPECT_EQ (&BwkTheme::of (*editor), &BwkTheme::kLight);
}

// Holds a chord while the stand-alone transport plays, then presses Panic: the very
// next block ends every note that sounds and nothing is left on.
TEST_F (SettingsPage, PanicSilencesSoundingNotesWithinOneBlock)
{
    openPage (juce::AudioProcessor::wrapperType_Standalone);
    processor->setPlayConfigDetails (0, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    // Latch keeps the chord playing after the keys are sent in the first block only.
    setParameter (P::GLOBAL_LATCH_ID, 1.0f);
    processor->setStandalonePlay (true);

    juce::AudioBuffer<float> audio (2, 512);
    std::set<int> sounding;
    // Runs one 512-sample block, optionally with the C-major chord at sample 0, and returns the
    // MIDI the processor left in the buffer.
    auto runBlock = [&] (bool keys) {
        juce::MidiBuffer midi;
        if (keys)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor->processBlock (audio, midi);
        processor->renderTimelineIfNeeded();
        return midi;
    };
    // Notes are keyed by channel times 128 plus note number, so channel 1 note 60 is 188; notes
    // stay below 128, so keys never collide. All-notes-off removes every key whose quotient by 128
    // is that channel.
    auto track = [&sounding] (const juce::MidiBuffer& midi) {
        for (const auto m : midi)
        {
            const auto msg = m.getMessage();
            if (msg.isNoteOn())
                sounding.insert (msg.getChannel() * 128 + msg.getNoteNumber());
            else if (msg.isNoteOff())
                sounding.erase (msg.getChannel() * 128 + msg.getNoteNumber());
            else if (msg.isAllNotesOff())
                for (auto it = sounding.begin(); it != sounding.end();)
                    it = (*it / 128 == msg.getChannel()) ? sounding.erase (it) : std::next (it);
        }
    };

    track (runBlock (true));
    // Up to 400 blocks, about 4.3 s at 48 kHz, to wait for the arpeggio's first note-on.
    for (int b = 0; b < 400 && sounding.empty(); ++b)
        track (runBlock (false));
    ASSERT_FALSE (sounding.empty()) << "the held chord plays";

    test::click (page->getPanicButton());
    // The click only sets a flag; the audio thread acts on it in the next block.
    EXPECT_TRUE (processor->panicRequested.load());
    EXPECT_EQ (bar(), withHelp ("Panic", "action.panic"));

    const auto panicBlock = runBlock (false);
    track (panicBlock);
    EXPECT_TRUE (sounding.empty()) << "every sounding note ends in the panic block";
    // The panic block clears the flag, so one click ends notes only once.
    EXPECT_FALSE (processor->panicRequested.load());
    processor->releaseResources();
}

TEST_F (SettingsPage, LayoutFollowsTheTableForEachWrapper)
{
    // Each pass rebuilds editor and processor so the layout is made fresh for that wrapper type.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Undefined, juce::AudioProcessor::wrapperType_Standalone })
    {
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "stand-alone" : "plug-in");
        editor.reset();
        processor.reset();
        openPage (wrapper);
        const auto pageBounds = page->getLocalBounds();
        EXPECT_EQ (pageBounds.getWidth(), 804);

        std::vector<juce::Rectangle<int>> controls;
        // Only the table rows for this wrapper are checked; every row must fit inside the 804 px
        // page and, when it names a component, sit exactly at its table bounds as a visible child
        // of the page.
        for (const auto& item : SettingsTabLayout::kItems)
        {
            if (! SettingsTabLayout::appliesTo (item, standalone))
                continue;
            const juce::Rectangle<int> expected (item.x, item.y, item.w, item.h);
            EXPECT_TRUE (pageBounds.contains (expected)) << item.name;
            if (auto* c = page->componentFor (item.name))
            {
                EXPECT_EQ (c->getBounds(), expected) << item.name;
                EXPECT_TRUE (c->isVisible()) << item.name;
                EXPECT_EQ (c->getParentComponent(), page) << item.name;
                controls.push_back (expected);
            }
            else
            {
                // Rows with no component must be panels, named ending in "Panel".
                EXPECT_TRUE (item.name.ends_with ("Panel")) << item.name << " has no component";
            }
        }
        // Controls are checked pairwise so none overlaps another; panels are left out because
        // controls sit on them.
        for (size_t a = 0; a < controls.size(); ++a)
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE (controls[a].intersects (controls[b])) << controls[a].toString() << " / " << controls[b].toString();

        // The information panel's bounds come from the page height, and each of its rows must fall
        // inside them.
        const auto info = SettingsTabLayout::infoPanelFor (page->getHeight());
        EXPECT_GT (info.h, 100);
        for (const char* row : { "infoHeading", "manualLink", "manualPathLabel", "versionLabel", "hintLabel", "soundLabel", "stateLabel" })
        {
            const auto b = page->componentFor (row)->getBounds();
            EXPECT_TRUE (juce::Rectangle<int> (info.x, info.y, info.w, info.h).contains (b)) << row;
        }
    }
}

TEST_F (SettingsPage, InformationPanelShowsTheVersionAndLinksTheManual)
{
    openPage();
    // The version label is pinned to this exact text.
    EXPECT_EQ (page->getVersionLabel().getText(), "Version: 1.0.7");
    // Not installed, the build finds the manual in its source tree.
    const auto manual = SettingsTab::findManual();
    ASSERT_TRUE (manual.existsAsFile());
    EXPECT_EQ (manual.getFileName(), "manual.md");
    EXPECT_TRUE (page->getManualLink().isEnabled());
    // The link opens the local manual file, and its tooltip names the full path.
    EXPECT_EQ (page->getManualLink().getURL().getLocalFile(), manual);
    EXPECT_TRUE (page->getManualLink().getTooltip().contains (manual.getFullPathName()));
    // No path of the machine that built it is shown on the page.
    for (auto* child : page->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_FALSE (label->getText().contains ("/")) << label->getText();
        }
    }
}

// What the panel says about sound: the plug-in plays into its track; the
// stand-alone names its device or says that nothing is heard without one.
TEST (SettingsSound, TheSoundLineSaysWhereTheMusicGoes)
{
    using Output = BrindlewickAudioProcessor::StandaloneOutput;
    // The first argument chooses plug-in (false) or stand-alone (true); the plug-in text always
    // speaks of the track.
    EXPECT_TRUE (SettingsTab::soundText (false, {}).contains ("track"));
    // A default output means the application does not yet know its device, so the text is empty.
    EXPECT_TRUE (SettingsTab::soundText (true, {}).isEmpty()) << "nothing said before the application knows";
    EXPECT_EQ (SettingsTab::soundText (true, Output { "Built-in Audio", "", true }),
               "Sound: Built-in Audio. Hold keys on your MIDI keyboard, or press Play.");
    // An empty first field means no device: the text begins with the no-device warning and names
    // the second field.
    const auto silent = SettingsTab::soundText (true, Output { "", "Brindlewick Out", true });
    EXPECT_TRUE (silent.startsWith ("No audio device: nothing is heard"));
    EXPECT_TRUE (silent.contains ("Brindlewick Out"));
}
} // namespace
