// The feedback bar, the help lookup, Root and Scale, marker overrides and the chord display.
#include "editor/ArpTab.h"
#include "editor/EditorHarness.h"
#include "editor/HelpTable.h"
#include "model/Parameters.h"

#include <BinaryData.h>

#include <thread>

namespace
{
using test::EditorFixture;

class MainViewFeedback : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        clock.advance (1000); // past the quiet window of the Default preset loaded at start
    }

    // Returns the whole label text, so a message with a help key reads as the message, " - ", then
    // that key's help text.
    juce::String bar() { return view().getFeedbackLabel().getText(); }
};

// open() showed the welcome and SetUp has already spent 1000 ms of it. 1900 more makes 2900 ms and
// the text stays. 100 more reaches 3000 ms, and the next tick clears both the label and the stored
// feedback text.
TEST_F (MainViewFeedback, WelcomesThenClearsAfterThreeSeconds)
{
    EXPECT_EQ (bar(), "Welcome to Brindlewick. Let's have some fun!");
    clock.advance (1900);
    // Each check follows a tick, the point at which the view compares the fake clock with the
    // message's expiry.
    tick();
    EXPECT_EQ (bar(), "Welcome to Brindlewick. Let's have some fun!");
    clock.advance (100);
    tick();
    EXPECT_EQ (bar(), "");
    EXPECT_TRUE (view().getFeedbackText().isEmpty());
}

TEST_F (MainViewFeedback, AppendsTheHelpTextOfTheKey)
{
    view().showFeedback ("Spice: 90%", "arpspice.danger");
    EXPECT_EQ (bar(), "Spice: 90% - Danger Zone! Expect bolder, more experimental, less predictable results.");
    // The editor's own entry point takes no key, so it shows the bare message and replaces the
    // previous one at once.
    editor->showFeedback ("Copied");
    EXPECT_EQ (bar(), "Copied");
    view().showFeedback ("Something", "no.such.key");
    EXPECT_EQ (bar(), "Something") << "a key without an entry gives the bare message";
}

// The expiry counts from the newest message. "Second" is still shown 2900 ms after it arrived,
// which is 5800 ms after "First", and it clears at 3000 ms.
TEST_F (MainViewFeedback, ANewerMessageRestartsTheExpiry)
{
    view().showFeedback ("First", {});
    clock.advance (2900);
    view().showFeedback ("Second", {});
    clock.advance (2900);
    tick();
    EXPECT_EQ (bar(), "Second");
    clock.advance (100);
    tick();
    EXPECT_EQ (bar(), "");
}

TEST_F (MainViewFeedback, DropsMessagesInsideTheQuietWindow)
{
    // Quiet until now + 200. A message at now is dropped, so the bar keeps whatever it showed
    // before, which is why only inequality is checked. At exactly now + 200 the window no longer
    // drops it.
    processor->feedbackQuietUntilMs = clock.counterMs() + 200;
    view().showFeedback ("Root: D", "root");
    EXPECT_NE (bar(), "Root: D - Anchors the scale; held notes are read relative to it.");
    clock.advance (200);
    view().showFeedback ("Root: D", "root");
    EXPECT_EQ (bar(), "Root: D - Anchors the scale; held notes are read relative to it.");
}

TEST_F (MainViewFeedback, RootOffDisablesScaleAndExplainsItself)
{
    auto& mv = view();
    EXPECT_TRUE (mv.getScaleBox().isEnabled());
    // Combo item IDs are the parameter index plus one, so ID 1 stores root 0 (Off) and ID 4 stores
    // index 3 (D).
    test::pick (mv.getRootBox(), 1); // "Off"
    EXPECT_EQ (processor->intValue (BrindlewickAudioProcessor::GLOBAL_ROOT_ID), 0);
    EXPECT_FALSE (mv.getScaleBox().isEnabled());
    EXPECT_FALSE (mv.getScaleLabel().isEnabled());
    // The Off value has its own help key, root.off, and every other root value uses the plain root
    // key.
    EXPECT_EQ (bar(), "Root: Off - " + BwkHelp::helpFor ("root.off"));
    EXPECT_TRUE (bar().endsWith ("Uncheck Input and you get classic arp behavior."));

    test::pick (mv.getRootBox(), 4); // "D"
    EXPECT_TRUE (mv.getScaleBox().isEnabled());
    EXPECT_EQ (bar(), "Root: D - Anchors the scale; held notes are read relative to it.");

    // A change from elsewhere (a host automating Root) shows up at the next tick.
    setParameter (BrindlewickAudioProcessor::GLOBAL_ROOT_ID, 0.0f);
    // A root written through the parameter, not through the box, disables Scale only once this
    // tick has run.
    tick();
    EXPECT_FALSE (mv.getScaleBox().isEnabled());
}

TEST_F (MainViewFeedback, ScaleMessagesUseTheValueSlug)
{
    auto& box = view().getScaleBox();
    // Searches the items for the "Harm. Minor" label and yields its ID, or 0 when it is absent or
    // the box is empty. The ASSERT then stops the test before picking ID 0.
    const int harmonicMinor = box.getNumItems() > 0 ? [&box] {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == "Harm. Minor")
                return box.getItemId (i);
        return 0;
    }()
                                                    : 0;
    ASSERT_NE (harmonicMinor, 0);
    test::pick (box, harmonicMinor);
    // The help key is the parameter ID, a dot and the slug of the value label. The help table test
    // lists this one as scale.harm.-minor.
    EXPECT_EQ (bar(), "Scale: Harm. Minor - Minor with a raised 7th for a dramatic, exotic sound.");
    // The box's own help text carries the same entry without the message prefix.
    EXPECT_EQ (box.getHelpText(), "Minor with a raised 7th for a dramatic, exotic sound.");
}

TEST_F (MainViewFeedback, ChordDisplayNamesNotesWithMiddleCAsC4)
{
    // An empty note list gives an empty string, without the "Playing:" prefix.
    EXPECT_EQ (MainView::formatChordNotes ({}), "");
    EXPECT_EQ (MainView::formatChordNotes ({ 60, 61, 67 }), "Playing: C4 C#4 G4");
    // The octave is note / 12 - 1 and the name is note % 12. So 0 gives 0 - 1 = -1 (C-1), and 127
    // gives 10 - 1 = 9 with remainder 7 (G9).
    EXPECT_EQ (MainView::formatChordNotes ({ 0, 127 }), "Playing: C-1 G9");
}

// Chords are spelled in their key: flats in flat keys, sharps in sharp keys and
// without a key.
TEST_F (MainViewFeedback, ChordDisplaySpellsNotesInTheKey)
{
    struct Case
    {
        // Root index 1 is C, 6 is F, 3 is D, 8 is G, 5 is E and 11 is A#.
        int root; // the root parameter's index: 1 C .. 12 B, 0 Off
        int scale; // the scale parameter's index
        std::vector<int> notes;
        const char* shown;
    };
    // The notes are printed in the order given, not sorted: 67, 71, 66 prints G B F#. The same 63
    // reads Eb in C minor but D# in C major. The modal scale index 2 takes the spelling of its
    // parent major key.
    const Case cases[] = {
        { 1, 1, { 60, 63, 67 }, "Playing: C4 Eb4 G4" }, // C minor
        { 1, 0, { 60, 63, 67 }, "Playing: C4 D#4 G4" }, // C major: no flats
        { 6, 0, { 65, 69, 70 }, "Playing: F4 A4 Bb4" }, // F major
        { 3, 1, { 62, 65, 70 }, "Playing: D4 F4 Bb4" }, // D minor
        { 8, 0, { 67, 71, 66 }, "Playing: G4 B4 F#4" }, // G major
        { 5, 1, { 64, 67, 66 }, "Playing: E4 G4 F#4" }, // E minor
        { 11, 0, { 70, 62, 65 }, "Playing: Bb4 D4 F4" }, // A# (B flat) major
        { 3, 2, { 62, 65, 69 }, "Playing: D4 F4 A4" }, // D dorian: C major's notes
        { 8, 2, { 67, 70 }, "Playing: G4 Bb4" }, // G dorian: F major's notes
        { 1, 10, { 60, 66 }, "Playing: C4 F#4" }, // whole tone: sharps
        { 0, 1, { 61, 63 }, "Playing: C#4 D#4" }, // no key: sharps
    };
    // Each failure is tagged with the expected string so that the failing case can be seen.
    for (const auto& c : cases)
        EXPECT_EQ (MainView::formatChordNotes (c.notes, c.root, c.scale), c.shown) << c.shown;
}

TEST_F (MainViewFeedback, ChordDisplayShowsTheChordTheProcessorPlays)
{
    // No audio has run yet, so the chord label starts empty.
    tick();
    EXPECT_EQ (view().getChordLabel().getText(), "");

    // Hold C minor and play a block through the processor.
    processor->setPlayConfigDetails (0, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // All three note-ons sit at sample 0 of one buffer, so the whole C minor chord is held at
    // once.
    for (int note : { 60, 63, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    processor->processBlock (audio, midi);
    // The timeline is rendered between the two blocks, so the second block runs with a rendered
    // timeline and the held chord.
    processor->renderTimelineIfNeeded();
    processor->processBlock (audio, midi);

    tick();
    // The Default preset is in C minor: spelled with flats.
    const auto expected = MainView::formatChordNotes (processor->engine.snapshotChordNotes(), 1, 1);
    EXPECT_TRUE (expected.startsWith ("Playing: ")) << expected;
    EXPECT_TRUE (expected.contains ("Eb")) << expected;
    EXPECT_EQ (view().getChordLabel().getText(), expected);
    // Pairs with prepareToPlay above.
    processor->releaseResources();
}

// Markers that set Root and Scale show in the boxes while they are in force.
TEST_F (MainViewFeedback, MarkerOverridesShowAndRelease)
{
    // Overrides need the arranger on; the last part of this test turns it off and sees none.
    setParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, 1.0f);
    auto& markers = processor->markers;
    markers[0].active = true;
    markers[0].stepPos = 0;
    // Slot 0's marker sets the scale to value 4. Slot 3, at step 16, sets root value 3 and scale
    // value 20.
    markers[0].actions = { BwkMarkers::ActionEntry { 1, 0, false, (int) BwkMarkers::ParamKind::scale, 4, 0, 1 } };
    markers[3].active = true;
    markers[3].stepPos = 16;
    markers[3].actions = { BwkMarkers::ActionEntry { 1, 0, false, (int) BwkMarkers::ParamKind::root, 3, 0, 1 },
                           BwkMarkers::ActionEntry { 1, 0, false, (int) BwkMarkers::ParamKind::scale, 20, 0, 1 } };

    const int rootIndex = processor->intValue (BrindlewickAudioProcessor::GLOBAL_ROOT_ID);
    const int scaleIndex = processor->intValue (BrindlewickAudioProcessor::GLOBAL_SCALE_ID);
    auto& mv = view();

    processor->playingCell = 4; // only marker 1 is in force
    tick();
    EXPECT_TRUE (mv.isOverrideShown());
    // Only the scale comes from the marker; the root box still shows the parameter.
    EXPECT_EQ (mv.getScaleBox().getSelectedItemIndex(), 4);
    EXPECT_EQ (mv.getRootBox().getSelectedItemIndex(), rootIndex);

    processor->playingCell = 20; // marker at 16 adds root D (value 3 -> index 3) and clamps scale to 13
    tick();
    EXPECT_EQ (mv.getRootBox().getSelectedItemIndex(), 3);
    // Value 20 is past the box's last item, so the box shows index 13.
    EXPECT_EQ (mv.getScaleBox().getSelectedItemIndex(), 13);
    EXPECT_EQ (processor->intValue (BrindlewickAudioProcessor::GLOBAL_SCALE_ID), scaleIndex) << "parameters are never written";

    // Captured so that it can be shown that neither applying nor releasing the overrides wrote a
    // message.
    const auto before = bar();
    processor->playingCell = -1; // playback stopped
    tick();
    EXPECT_FALSE (mv.isOverrideShown());
    // With playback stopped, both boxes return to the parameter values read at the start.
    EXPECT_EQ (mv.getRootBox().getSelectedItemIndex(), rootIndex);
    EXPECT_EQ (mv.getScaleBox().getSelectedItemIndex(), scaleIndex);
    EXPECT_EQ (bar(), before) << "showing overrides reports nothing";

    // With the arranger off, markers do not override.
    setParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, 0.0f);
    processor->playingCell = 20;
    // The same cell 20 that showed overrides above shows none once the arranger is off.
    tick();
    EXPECT_FALSE (mv.isOverrideShown());
}

TEST_F (MainViewFeedback, RootOverrideBelowOneMeansOff)
{
    setParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, 1.0f);
    processor->markers[0].active = true;
    // A root override of value 0 shows as index 0 and disables Scale, just as the Off parameter
    // does.
    processor->markers[0].actions = { BwkMarkers::ActionEntry { 1, 0, false, (int) BwkMarkers::ParamKind::root, 0, 0, 1 } };
    processor->playingCell = 0;
    tick();
    EXPECT_EQ (view().getRootBox().getSelectedItemIndex(), 0);
    EXPECT_FALSE (view().getScaleBox().isEnabled());
}

// reloadForTesting changes what every later helpFor call returns, so each test restores the
// bundled resource with nullopt.
class HelpTable : public testing::Test
{
protected:
    void TearDown() override { BwkHelp::reloadForTesting (std::nullopt); }
};

TEST_F (HelpTable, HoldsTheCommentAndTheKeysInOrder)
{
    int size = 0;
    // The call fills size with the byte count, and returns null when no resource has that name.
    const auto* data = BinaryData::getNamedResource ("help_json", size);
    ASSERT_NE (data, nullptr);
    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    auto* object = parsed.getDynamicObject();
    ASSERT_NE (object, nullptr);
    const auto& props = object->getProperties();
    // 166 entries are the comment plus 165 help keys. The names checked at fixed positions pin the
    // file's order.
    ASSERT_EQ (props.size(), 166);
    EXPECT_EQ (props.getName (0).toString(), "_comment");
    EXPECT_EQ (props.getName (1).toString(), "root");
    EXPECT_EQ (props.getName (94).toString(), "arpcclanenumber.velocity");
    EXPECT_EQ (props.getName (95).toString(), "arpcclanenumber.chance");
    EXPECT_EQ (props.getName (96).toString(), "arpcclanenumber.ratchet");
    EXPECT_EQ (props.getName (150).toString(), "action.randomize_mode_arp");
    EXPECT_EQ (props.getName (165).toString(), "action.randomize_mode.degrees-only");
    // Starting at 1 skips the comment; every help value must be non-empty and on a single line.
    for (int i = 1; i < props.size(); ++i)
    {
        const auto text = props.getValueAt (i).toString();
        EXPECT_TRUE (text.isNotEmpty() && ! text.containsChar ('\n')) << props.getName (i).toString();
    }

    // The comment entry is never served as help. An empty key or a key in the wrong case also
    // gives "".
    EXPECT_EQ (BwkHelp::helpFor ("_comment"), "");
    EXPECT_EQ (BwkHelp::helpFor (""), "");
    EXPECT_EQ (BwkHelp::helpFor ("ROOT"), "") << "keys are case-sensitive";
}

TEST_F (HelpTable, TellingEntriesAreWordForWord)
{
    const std::pair<const char*, const char*> entries[] {
        { "root", "Anchors the scale; held notes are read relative to it." },
        { "root.off", "No key lock. Notes you play are not snapped to a scale. Uncheck Input and you get classic arp behavior." },
        { "scale.harm.-minor", "Minor with a raised 7th for a dramatic, exotic sound." },
        { "synthenabled", "A preview synth for sketching ideas. Brindlewick is built to send MIDI out." },
        { "arpspice.danger", "Danger Zone! Expect bolder, more experimental, less predictable results." },
        { "arpcclanenumber.cc74", "Controls filter cutoff on your synth." },
        { "action.paste_empty", "Nothing on the clipboard yet - hit Copy first." },
        { "action.panic", "Sends an all-notes-off to the host and connected synths. Use to recover from a stuck note." },
        { "action.play", "Starts and stops playback from bar 1: the arpeggio plays the keys you hold, or the root when you hold none." },
        { "action.marker_full", "Marker collection is full (max 10)." },
        { "action.marker_entry_limit", "Marker is at the per-marker action limit (6)." },
    };
    // Each failure names the key whose text differed.
    for (const auto& [key, text] : entries)
        EXPECT_EQ (BwkHelp::helpFor (key), juce::String (text)) << key;
}

TEST_F (HelpTable, EveryParameterTheTableGivesHelpHasItsEntries)
{
    // The parameter table says which parameters have help under their ID and which
    // under each of their values; the help resource must hold every one of them.
    int checked = 0;
    for (const auto& spec : BwkParams::kTable)
    {
        // byId parameters need an entry under their ID. byValue parameters need one per choice
        // label, under the ID, a dot and the label's slug.
        if (spec.help == BwkParams::Help::byId)
        {
            EXPECT_TRUE (BwkHelp::helpFor (spec.id).isNotEmpty()) << spec.id;
            ++checked;
        }
        else if (spec.help == BwkParams::Help::byValue)
        {
            // A by-value parameter with fewer than two choices stops the test here.
            ASSERT_GT (spec.numChoices(), 1) << spec.id;
            for (const auto* label : spec.labels)
            {
                const auto key = juce::String (spec.id) + "." + BwkHelp::slug (label);
                EXPECT_TRUE (BwkHelp::helpFor (key).isNotEmpty()) << key;
                ++checked;
            }
        }
    }
    // More than 60 checks shows the table still marks many parameters for help, so the loops did
    // not pass by checking nothing.
    EXPECT_GT (checked, 60);
}

// The arranger's randomise modes each say what they change.
TEST_F (HelpTable, EachArrangementModeHasItsOwnHelp)
{
    juce::StringArray texts;
    for (const char* mode : { "Everything", "Scenes only", "Degrees only" })
    {
        // The key is action.randomize_mode plus the slugged label. "Degrees only" becomes the
        // degrees-only key listed at index 165.
        const auto text = BwkHelp::helpFor ("action.randomize_mode." + BwkHelp::slug (mode));
        EXPECT_TRUE (text.isNotEmpty()) << mode;
        texts.addIfNotAlreadyThere (text);
    }
    // addIfNotAlreadyThere keeps only distinct texts, so 3 means no two modes share a help text.
    EXPECT_EQ (texts.size(), 3);
}

TEST_F (HelpTable, BrokenOrMissingResourceLeavesMessagesBare)
{
    // None of these four inputs parses to a JSON object: empty, malformed, a top-level array and a
    // bare number. Each leaves the table empty.
    for (const char* text : { "", "{ not json", "[\"an\", \"array\"]", "42" })
    {
        BwkHelp::reloadForTesting (juce::String (text));
        EXPECT_EQ (BwkHelp::helpFor ("root"), "") << text;
    }

    // Custom table with a duplicated root key, quotes and braces inside a string, a number, a
    // nested object and a boolean.
    BwkHelp::reloadForTesting (juce::String (R"({"_comment": "x", "root": "Custom, with \"quotes\" and {braces}",
        "n": 5, "o": {"a": [1, "}"]}, "root": "Second", "last": true})"));
    EXPECT_EQ (BwkHelp::helpFor ("root"), "Custom, with \"quotes\" and {braces}") << "the first of duplicate keys wins";
    EXPECT_EQ (BwkHelp::helpFor ("n"), "5") << "values are converted to strings";
    // true is converted to "1".
    EXPECT_EQ (BwkHelp::helpFor ("last"), "1");
    EXPECT_EQ (BwkHelp::helpFor ("_comment"), "");
}

// No open() in SetUp: the test reloads a broken table first, so the editor is built with it.
// TearDown restores the bundled table after the base fixture closes.
class BareFeedback : public EditorFixture
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        BwkHelp::reloadForTesting (std::nullopt);
    }
};

TEST_F (BareFeedback, AnUnreadableHelpResourceShowsBareMessages)
{
    BwkHelp::reloadForTesting (juce::String ("{ broken"));
    open();
    // Moves past the startup quiet window, as the other fixture's SetUp does.
    clock.advance (1000);
    test::pick (view().getRootBox(), 1);
    // With no readable table, the message has no " - " suffix.
    EXPECT_EQ (view().getFeedbackLabel().getText(), "Root: Off");
}
} // namespace

namespace
{
// The line reports what the user does. The host's automation of any setting,
// from the message thread or from another thread, says nothing; the same control
// dragged with the mouse says its value.
TEST_F (MainViewFeedback, HostAutomationIsNotReportedButTheUsersDragIs)
{
    // Every parameter is checked on each of the three tabs, whether or not its control is on
    // screen.
    for (int tab = 0; tab < 3; ++tab)
    {
        view().getTabs().setCurrentTabIndex (tab);
        for (const auto& spec : BwkParams::kTable)
        {
            if (spec.has (BwkParams::trigger))
                continue; // the host's Randomize and Mutate are commands, named as such
            SCOPED_TRACE (spec.id);
            auto* parameter = processor->parameters.getParameter (spec.id);
            ASSERT_NE (parameter, nullptr);
            // Each parameter starts from the same known text, so any report from its change would
            // show.
            view().showFeedbackNow ("Before");
            // Picking 0.75 below the midpoint and 0.25 above it makes both writes differ from the
            // current value. From 0.1, for example, it writes 0.75 and then 0.25.
            const float moved = parameter->getValue() < 0.5f ? 0.75f : 0.25f;
            parameter->setValueNotifyingHost (moved);
            // The second write comes from a non-message thread. join() makes sure it has happened
            // before the messages are pumped.
            std::thread host ([parameter, moved] { parameter->setValueNotifyingHost (1.0f - moved); });
            host.join();
            // Delivers any queued asynchronous updates, so a report caused by either write would
            // appear before the check.
            test::pumpMessages();
            EXPECT_EQ (bar(), "Before");
        }
    }

    view().getTabs().setCurrentTabIndex (0);
    // dynamic_cast on a reference throws if page 0 is not an ArpTab.
    auto& gate = dynamic_cast<ArpTab&> (view().getTabPage (0)).gateKnob;
    const auto centre = gate.getLocalBounds().getCentre().toFloat();
    gate.mouseDown (test::mouseAt (gate, centre, centre));
    // A drag 40 pixels up from the centre; each event also carries the centre as its mouse-down
    // position.
    gate.mouseDrag (test::mouseAt (gate, centre.translated (0.0f, -40.0f), centre));
    gate.mouseUp (test::mouseAt (gate, centre.translated (0.0f, -40.0f), centre));
    EXPECT_TRUE (bar().startsWith ("Gate: ")) << bar();
}
} // namespace
