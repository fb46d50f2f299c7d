// The Arranger page's roll: layout, markers added, dragged (with edge hops),
// removed, the header controls and their messages.
#include "editor/ArrangerTab.h"
#include "editor/EditorHarness.h"

#include "presets/MidiExport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using test::EditorFixture;
using P = BrindlewickAudioProcessor;

// Opens the full editor, takes tab page 1 as the ArrangerTab, routes the roll's time source and
// external drags into the test, gives the tab its real size and starts each test from a default
// marker collection.
class ArrangerRoll : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        clock.advance (1000);
        // The ASSERT inside SetUp stops the test if page 1 is not an ArrangerTab, before any use
        // of `tab`.
        tab = dynamic_cast<ArrangerTab*> (&view().getTabPage (1));
        ASSERT_NE (tab, nullptr);
        // The hop delay runs on the test's time alone, never on the real counter.
        roll().nowMs = [this] { return (juce::uint32) clock.wallMs(); };
        // Drags record the file here instead of starting a system drag, so tests count exports
        // through `dragged`.
        roll().startExternalDrag = [this] (const juce::File& f) { dragged.add (f); };
        // The roll's layout, and so every stepPoint, comes from these bounds.
        tab->setBounds (0, 0, 804, 560);
        setParameter (P::ARP_ARRANGER_ENABLED_ID, 1.0f);
        // A default collection holds one active marker, in locked slot 0. That is why the first
        // added marker brings the count to 2.
        resetMarkers();
    }

    ArpRollView& roll() { return tab->getRoll(); }
    // The feedback text up to " - ", which drops the help suffix so messages compare exactly.
    juce::String bar() { return view().getFeedbackLabel().getText().upToFirstOccurrenceOf (" - ", false, false); }

    void resetMarkers()
    {
        processor->markers = BwkMarkers::MarkerCollection {};
        // The roll is told so that its cached marker state matches the replaced collection.
        roll().notifyMarkersChanged();
    }

    // Centre of a step column of the visible panel, in roll coordinates.
    juce::Point<float> stepPoint (int step, int row = 6)
    {
        // The lanes are split into 64 columns and 12 rows. `step` is a column of the visible
        // panel, not a loop step: with panel 2 showing, column 20 lands on loop step 84 (64 + 20).
        const auto lanes = roll().getLayout().lanes.toFloat();
        const float sw = lanes.getWidth() / 64.0f;
        return { lanes.getX() + ((float) step + 0.5f) * sw, lanes.getY() + ((float) row + 0.5f) * lanes.getHeight() / 12.0f };
    }

    juce::Point<float> tagPoint (int slot) { return roll().markerTagRect (slot).toFloat().getCentre(); }

    // Unlike mouseAt, this carries modifiers, so it is used for left, right and ctrl clicks. It
    // gives a single click with no drag.
    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        roll().mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                            juce::MouseInputSource::defaultTiltY, &roll(), &roll(), now, at, now, 1, false));
    }
    // `from` is the down position, so mouseAt marks the event as dragged whenever `at` differs
    // from it.
    void dragTo (juce::Point<float> at, juce::Point<float> from) { roll().mouseDrag (test::mouseAt (roll(), at, from)); }
    void release (juce::Point<float> at) { roll().mouseUp (test::mouseAt (roll(), at, at)); }

    int activeCount() { return processor->markers.numActive(); }

    ArrangerTab* tab = nullptr;
    // Files passed to the roll's startExternalDrag, one entry per export.
    juce::Array<juce::File> dragged;
};

TEST_F (ArrangerRoll, LayoutTableKeepsControlsInsideTheHeaderWithoutOverlap)
{
    // The header check is made on a fixed 788 x 292 roll, independent of the fixture's tab size.
    const auto layout = ArpRollView::layoutFor ({ 0, 0, 788, 292 });
    // Each header item must lie inside the header, and no pair may overlap; every pair is checked
    // once.
    for (size_t i = 0; i < std::size (ArpRollView::kHeaderItems); ++i)
    {
        EXPECT_TRUE (layout.header.contains (layout.items[i])) << ArpRollView::kHeaderItems[i].name;
        for (size_t j = i + 1; j < std::size (ArpRollView::kHeaderItems); ++j)
            EXPECT_FALSE (layout.items[i].intersects (layout.items[j]))
                << ArpRollView::kHeaderItems[i].name << " / " << ArpRollView::kHeaderItems[j].name;
    }
    // The lanes are the roll width less 28 px on each side: 788 - 56 = 732.
    EXPECT_EQ (layout.lanes.getWidth(), 788 - 28 - 28);
    EXPECT_EQ (layout.tags.getX(), layout.lanes.getX());
    EXPECT_FALSE (layout.follow.intersects (layout.lanes));
    EXPECT_FALSE (layout.drag.intersects (layout.follow));
    EXPECT_EQ (layout.drag.getHeight(), 22);
    EXPECT_EQ (layout.roll.getY(), 50);

    // The page's real size shows the bottom row; a squeezed roll gives it up for the lanes.
    EXPECT_FALSE (roll().getLayout().follow.isEmpty());
    // At 150 px high the follow row is given up, leaving an empty rectangle.
    EXPECT_TRUE (ArpRollView::layoutFor ({ 0, 0, 788, 150 }).follow.isEmpty());
}

TEST_F (ArrangerRoll, ClickingTheLanesAddsMarkersUntilTheCollectionIsFull)
{
    // There are 16 steps to a bar and positions are one-based, so step 20 reads as Bar 2.5 (20 -
    // 16 + 1).
    press (stepPoint (20));
    EXPECT_EQ (activeCount(), 2);
    EXPECT_EQ (processor->markers[1].stepPos, 20);
    EXPECT_EQ (bar(), "Marker 2: added at Bar 2.5");

    // This lands in slot 2 but is the second marker in loop order, so it reads "Marker 2" at Bar
    // 1.9. Slot 1, at step 20, now displays as 3.
    press (stepPoint (8));
    EXPECT_EQ (processor->markers[2].stepPos, 8);
    EXPECT_EQ (bar(), "Marker 2: added at Bar 1.9") << "display numbers follow loop order";
    EXPECT_EQ (BwkMarkers::displayNumberForSlot (processor->markers, 1, 64), 3);

    // Starting at step 30 and spacing by 3, presses add markers until slot 0 plus ten added ones
    // are active.
    for (int step = 30; activeCount() < 11; step += 3)
        press (stepPoint (step));
    // A further press is refused: the count stays 11 and the bar reports full.
    press (stepPoint (63));
    EXPECT_EQ (activeCount(), 11);
    EXPECT_EQ (bar(), "Markers: full (max 10)");
}

TEST_F (ArrangerRoll, MarkerOneIsLockedAndOthersAreRemovedByRightClick)
{
    // Tag 0 answers with the locked message and starts no drag (drag slot -1).
    press (tagPoint (0));
    EXPECT_EQ (bar(), "Marker 1: locked at start");
    EXPECT_EQ (roll().getDragSlot(), -1);
    press (tagPoint (0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (bar(), "Marker 1: cannot be removed");
    EXPECT_TRUE (processor->markers[0].active);

    press (stepPoint (40));
    press (stepPoint (16));
    ASSERT_EQ (activeCount(), 3);
    // A ctrl left-click removes just as a right-click does. The message uses the display number 3,
    // because slot 1 (step 40) comes after slot 2 (step 16).
    press (tagPoint (1), juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (bar(), "Marker 3: removed") << "the number the tag showed";
    EXPECT_FALSE (processor->markers[1].active);
    // A removed slot is reset to a default marker, not just flagged inactive.
    EXPECT_EQ (processor->markers[1], BwkMarkers::ArpMarker {});
    EXPECT_EQ (activeCount(), 2);
}

TEST_F (ArrangerRoll, AddingDraggingAndRemovingMarkersAreOneUndoStepEach)
{
    auto& history = processor->undoHistory;
    history.clear();
    const auto before = processor->markers;

    // Each gesture here is opened by hand, and the history gives one undo step per gesture.
    history.startGesture();
    press (stepPoint (10));
    ASSERT_EQ (processor->markers[1].stepPos, 10);
    const auto added = processor->markers;

    // One press, many moves: one step, however far the drag went.
    history.startGesture();
    press (tagPoint (1));
    // Four moves within one press give a single Move step.
    for (const int step : { 14, 20, 27, 33 })
        dragTo (stepPoint (step), tagPoint (1));
    release (stepPoint (33));
    ASSERT_EQ (processor->markers[1].stepPos, 33);
    const auto moved = processor->markers;

    history.startGesture();
    press (tagPoint (1), juce::ModifierKeys::rightButtonModifier);
    ASSERT_FALSE (processor->markers[1].active);

    // Undo walks back in reverse order, restoring each snapshot taken above.
    ASSERT_EQ (history.numUndoSteps(), 3);
    EXPECT_EQ (history.undo(), "Undo: Delete Marker");
    EXPECT_EQ (processor->markers, moved);
    EXPECT_EQ (history.undo(), "Undo: Move Marker");
    EXPECT_EQ (processor->markers, added);
    EXPECT_EQ (history.undo(), "Undo: Add Marker");
    EXPECT_EQ (processor->markers, before);
}

TEST_F (ArrangerRoll, DraggingAMarkerHopsPanelsAtTheEdgeAfterHalfASecond)
{
    // Length index 5 gives 6 bars, or 96 steps. Panels hold 64 steps (4 bars), so there are two
    // panels.
    setParameter (P::ARP_LENGTH_ID, 5.0f); // 6 bars: panels 1-4 and 5-8
    ASSERT_EQ (roll().getLengthBars(), 6);
    press (stepPoint (10));
    ASSERT_EQ (processor->markers[1].stepPos, 10);

    press (tagPoint (1));
    ASSERT_EQ (roll().getDragSlot(), 1);
    dragTo (stepPoint (30), tagPoint (1));
    EXPECT_EQ (processor->markers[1].stepPos, 30);

    // A point past the lanes' right edge clamps the marker to step 63, the last step of panel 0.
    const auto beyond = juce::Point<float> ((float) roll().getLayout().lanes.getRight() + 5.0f, tagPoint (1).y);
    dragTo (beyond, tagPoint (1));
    EXPECT_EQ (processor->markers[1].stepPos, 63);

    // Time reaches the roll only through the nowMs hook, so 499 ms of fake clock is not yet enough
    // to hop.
    clock.advance (499);
    roll().timerCallback();
    EXPECT_EQ (roll().getActivePanel(), 0) << "not before half a second";
    clock.advance (1);
    roll().timerCallback();
    EXPECT_EQ (roll().getActivePanel(), 1);
    EXPECT_EQ (roll().getPanelBox().getSelectedId(), 2);
    // After the hop the clamp follows the loop's end: 6 x 16 - 1 = 95.
    EXPECT_EQ (processor->markers[1].stepPos, 95) << "the last step of the 6-bar loop, never beyond";

    // Panel 2 is the last one in a 6-bar loop, so holding at the edge longer moves nothing.
    clock.advance (600);
    roll().timerCallback();
    EXPECT_EQ (roll().getActivePanel(), 1) << "no third panel in a 6-bar loop";

    release (beyond);
    EXPECT_EQ (roll().getDragSlot(), -1);
    // Step 95 is bar 6, step 16 (95 - 80 + 1).
    EXPECT_EQ (bar(), "Marker 2: Bar 6.16");
}

TEST_F (ArrangerRoll, ShortLoopsLimitPanelsAndClicks)
{
    // The stepper is in bars. Six bars fill only panels 1 and 2, so items 3 and 4 are disabled.
    roll().getLengthStepper().setValue (6.0, juce::sendNotificationSync);
    EXPECT_TRUE (roll().getPanelBox().isItemEnabled (2));
    EXPECT_FALSE (roll().getPanelBox().isItemEnabled (3));
    EXPECT_FALSE (roll().getPanelBox().isItemEnabled (4));
    EXPECT_EQ (bar(), "Length: 6 bars");

    test::pick (roll().getPanelBox(), 2);
    EXPECT_EQ (roll().getActivePanel(), 1);
    // Panel 2 covers bars 5 to 6: (6 - 4) x 16 = 32 steps.
    EXPECT_EQ (roll().visibleSteps(), 32) << "only bars 5 and 6 are drawn";
    // Column 40 of panel 2 would be step 104, past the 96-step loop, so no marker is added.
    press (stepPoint (40)); // bar 8: beyond the loop
    EXPECT_EQ (activeCount(), 1);
    press (stepPoint (20));
    EXPECT_EQ (processor->markers[1].stepPos, 84);

    // Once the loop is 4 bars, panel 2 no longer exists, so the view falls back to panel 1 (index
    // 0).
    roll().getLengthStepper().setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (roll().getActivePanel(), 0) << "the panel beyond the new end gives way";
    EXPECT_EQ (bar(), "Length: 4 bars");
    roll().getLengthStepper().setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (bar(), "Length: 1 bar");

    // The host's automation moves the view along but says nothing.
    test::pumpMessages();
    roll().getPanelBox().setSelectedId (1, juce::sendNotificationSync);
    setParameter (P::ARP_LENGTH_ID, 7.0f);
    // Parameter index 7 shows as 8 bars, while the bar keeps the last user message.
    EXPECT_EQ (roll().getLengthStepper().getValue(), 8.0);
    EXPECT_EQ (bar(), "Length: 1 bar");

    roll().getLengthStepper().setValue (9.0, juce::sendNotificationSync);
    // Going the other way, 9 bars is stored as index 8.
    EXPECT_EQ (processor->intValue (P::ARP_LENGTH_ID), 8);
}

TEST_F (ArrangerRoll, HeaderControlsReportTheirMessages)
{
    ASSERT_TRUE (roll().isArrangerActive());
    // Item 3 of the mode box is "Degrees only" and item 1 is "Everything"; only the latter places
    // markers.
    test::pick (roll().getModeBox(), 3);
    EXPECT_EQ (bar(), "Randomize: Degrees only");

    test::click (roll().getRandomizeButton());
    EXPECT_TRUE (bar().isNotEmpty());
    EXPECT_NE (bar(), "Randomize: Degrees only") << "the generator reports its own message";

    test::pick (roll().getModeBox(), 1);
    test::click (roll().getRandomizeButton());
    EXPECT_GT (activeCount(), 1) << "Everything places markers";
    const auto before = processor->markers;
    test::click (roll().getMutateButton());
    EXPECT_TRUE (bar().startsWith ("Mutate")) << bar();

    // The Follow toggle and rootPreviewEnabled move in opposite directions: Follow on turns the
    // preview off.
    test::click (roll().getFollowToggle());
    EXPECT_EQ (bar(), "Follow pitch: On");
    EXPECT_FALSE (processor->rootPreviewEnabled.load());
    test::click (roll().getFollowToggle());
    EXPECT_EQ (bar(), "Follow pitch: Off");
    EXPECT_TRUE (processor->rootPreviewEnabled.load());

    // With the arranger off, randomising is disabled, but the drag button stays enabled.
    test::click (roll().getArrangerToggle());
    EXPECT_EQ (bar(), "Arranger: Off");
    EXPECT_FALSE (roll().isArrangerActive());
    EXPECT_FALSE (roll().getRandomizeButton().isEnabled());
    EXPECT_TRUE (roll().getDragButton().isEnabled()) << "the selected scene's loop can still be dragged out";
    EXPECT_EQ (roll().getArrangerToggle().getButtonText(), "Arranger");
    test::click (roll().getArrangerToggle());
    EXPECT_EQ (bar(), "Arranger: On");
    EXPECT_TRUE (roll().getModeBox().isEnabled());

    // A spice of 0.9 sets the dangerMode property and 0.5 clears it, so the property follows the
    // knob both ways.
    roll().getSpiceKnob().setValue (0.9, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) roll().getSpiceKnob().getProperties()["dangerMode"]);
    roll().getSpiceKnob().setValue (0.5, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) roll().getSpiceKnob().getProperties()["dangerMode"]);
}

TEST_F (ArrangerRoll, RootOffShowsTheChordsLowestPitchClassOnTheBottomRow)
{
    // Root index 0 is Off, so index 3 is pitch class 2.
    setParameter (P::GLOBAL_ROOT_ID, 3.0f); // D
    roll().refreshLaneCache();
    EXPECT_EQ (roll().getLaneRoot(), 2);
    // With the root off and no chord yet, the bottom row falls back to pitch class 0.
    setParameter (P::GLOBAL_ROOT_ID, 0.0f); // Off: the engine's chord, none yet
    roll().refreshLaneCache();
    EXPECT_EQ (roll().getLaneRoot(), 0);
}

TEST_F (ArrangerRoll, DragButtonExportsOncePerPressAndHintsOnAClick)
{
    auto& button = roll().getDragButton();
    ASSERT_FALSE (button.getBounds().isEmpty());
    const juce::Point<float> centre = button.getLocalBounds().toFloat().getCentre();

    // A press and release without movement counts as a click. It shows the hint and exports
    // nothing.
    button.mouseDown (test::mouseAt (button, centre, centre));
    button.mouseUp (test::mouseAt (button, centre, centre));
    EXPECT_EQ (bar(), "Drag MIDI to your DAW");
    EXPECT_TRUE (dragged.isEmpty());

    button.mouseDown (test::mouseAt (button, centre, centre));
    // A 4 px move is below the drag threshold and 5 px crosses it. Later moves and the release in
    // the same press export nothing more.
    button.mouseDrag (test::mouseAt (button, centre + juce::Point<float> (4.0f, 0.0f), centre));
    EXPECT_TRUE (dragged.isEmpty()) << "4 px is not yet a drag";
    button.mouseDrag (test::mouseAt (button, centre + juce::Point<float> (5.0f, 0.0f), centre));
    button.mouseDrag (test::mouseAt (button, centre + juce::Point<float> (40.0f, 9.0f), centre));
    button.mouseUp (test::mouseAt (button, centre + juce::Point<float> (40.0f, 9.0f), centre));
    ASSERT_EQ (dragged.size(), 1) << "one export per press";
    EXPECT_EQ (dragged[0].getFileName(), "Brindlewick.mid");
    EXPECT_EQ (dragged[0], midiDragFile());

    const auto* shown = roll().activeBuffer();
    juce::MemoryBlock written;
    ASSERT_TRUE (dragged[0].loadFileAsData (written));
    // The file must match the roll's active buffer exported at the transport's current tempo.
    EXPECT_EQ (written, BwkMidiExport::toBytes (BwkMidiExport::bufferToMidiFile (shown, processor->transport.getBpm())));
    const bool hasNotes = shown != nullptr && ! shown->events.empty();
    EXPECT_EQ (bar(), hasNotes ? "Exported MIDI" : "Exported MIDI (empty)");
}

// With the arranger off the drag exports what the roll shows then: the selected
// scene's loop, not the arrangement.
TEST_F (ArrangerRoll, WithTheArrangerOffTheDragExportsTheSelectedScenesLoop)
{
    // Performs a 40 px press-drag-release and returns the file's bytes, or an empty block if
    // nothing was exported.
    const auto exported = [this] {
        auto& button = roll().getDragButton();
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        dragged.clear();
        button.mouseDown (test::mouseAt (button, centre, centre));
        button.mouseDrag (test::mouseAt (button, centre + juce::Point<float> (40.0f, 0.0f), centre));
        button.mouseUp (test::mouseAt (button, centre + juce::Point<float> (40.0f, 0.0f), centre));
        juce::MemoryBlock written;
        if (dragged.size() == 1)
            dragged[0].loadFileAsData (written);
        return written;
    };

    int arrangement = -1;
    // Every match overwrites `arrangement`, so the last preset named "ARR - " is used.
    for (int i = 0; i < (int) processor->presets.allPresets.size(); ++i)
        if (processor->presets.allPresets[(size_t) i].name.startsWith ("ARR - "))
            arrangement = i;
    ASSERT_GE (arrangement, 0);
    ASSERT_TRUE (processor->presets.applyByIndex (arrangement));
    // The timeline is rendered again after loading, so the roll's active buffer holds the preset
    // before exporting.
    processor->renderTimelineIfNeeded();
    const auto whole = exported();
    ASSERT_FALSE (whole.isEmpty());

    // Turning the arranger off switches the roll's buffer to the selected scene's loop, so
    // different bytes are expected.
    test::click (roll().getArrangerToggle());
    ASSERT_FALSE (roll().isArrangerActive());
    processor->renderTimelineIfNeeded();
    const auto scene = exported();
    ASSERT_FALSE (scene.isEmpty());
    EXPECT_NE (scene, whole);
    EXPECT_EQ (scene, BwkMidiExport::toBytes (BwkMidiExport::bufferToMidiFile (roll().activeBuffer(), processor->transport.getBpm())));
    EXPECT_EQ (bar(), "Exported MIDI");
}

TEST (MidiDragOut, OutcomesAndTheirMessages)
{
    // createTempFile only gives an unused path; the next line turns it into a folder.
    const auto folder = juce::File::createTempFile ("bwk-drag");
    ASSERT_TRUE (folder.createDirectory());
    BwkTimeline::Buffer withNotes;
    // One default event is enough for the buffer to count as having notes.
    withNotes.events.push_back ({});
    const BwkTimeline::Buffer empty;

    const auto ok = writeLoopForDrag (&withNotes, 120.0, folder.getChildFile ("a.mid"));
    EXPECT_TRUE (ok.written);
    EXPECT_EQ (ok.message, "Exported MIDI");
    EXPECT_EQ (ok.helpKey, "action.midi_export_ok");

    // Both an empty buffer and a null one still write a file, and both give the empty message.
    for (const auto* buffer : { &empty, static_cast<const BwkTimeline::Buffer*> (nullptr) })
    {
        const auto none = writeLoopForDrag (buffer, 120.0, folder.getChildFile ("b.mid"));
        EXPECT_TRUE (none.written);
        EXPECT_EQ (none.message, "Exported MIDI (empty)");
        EXPECT_EQ (none.helpKey, "action.midi_export_empty");
    }

    // A directory at the target path makes the write fail.
    ASSERT_TRUE (folder.getChildFile ("c.mid").createDirectory()); // something in the way
    const auto failed = writeLoopForDrag (&withNotes, 120.0, folder.getChildFile ("c.mid"));
    EXPECT_FALSE (failed.written);
    EXPECT_EQ (failed.message, "MIDI export: write failed");
    EXPECT_EQ (failed.helpKey, "action.midi_export_failed");

    // The drag file lives in a folder only this user can open, never in the shared
    // temporary folder where anyone could plant a link by its name.
    const auto dragFile = midiDragFile();
    const auto own = dragFile.getParentDirectory();
    EXPECT_EQ (dragFile.getFileName(), "Brindlewick.mid");
    EXPECT_NE (own, juce::File::getSpecialLocation (juce::File::tempDirectory));
    EXPECT_FALSE (own.isSymbolicLink());
    struct stat info {};
    // The folder's permission bits must be exactly 0700, and its owner must be the running user.
    ASSERT_EQ (::stat (own.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, ::getuid());

    // Button heights 18, 22 and 30 map to font sizes 10, 12 and 14.
    EXPECT_EQ (MidiDragButton::fontHeightFor (18), 10.0f);
    EXPECT_EQ (MidiDragButton::fontHeightFor (22), 12.0f);
    EXPECT_EQ (MidiDragButton::fontHeightFor (30), 14.0f);
    folder.deleteRecursively();
}
} // namespace
