/*
 * Builds the arranger roll's component: a header strip of generator, length and panel controls
 * above a roll area, with each control bound to a processor parameter. layoutFor computes every
 * rectangle from the bounds alone, and resized applies it by looking up each control's
 * kHeaderItems name, then works out how many 64-step panels the loop reaches. A 20 Hz timer polls
 * the markers revision, the shown timeline's publish count and the playing cell. It refreshes the
 * lane cache or repaints only when one of them has moved. The follow toggle chooses which of the
 * processor's two timelines is shown and sets rootPreviewEnabled to the opposite.
 */
#include "editor/ArpRollView.h"
#include "editor/ValuePopup.h"
#include "editor/HelpTable.h"

#include "processor/ProcessorCommands.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
using P = BrindlewickAudioProcessor;

// Labels for the panel box, one per 64-step panel of four 16-step bars; the constructor reads
// Metrics::maxPanels (4) entries from this array.
const char* const kPanelNames[] = { "1-4", "5-8", "9-12", "13-16" };
} // namespace

//==============================================================================
ArpRollView::Layout ArpRollView::layoutFor (juce::Rectangle<int> bounds)
{
    using M = Metrics;
    Layout l;
    auto area = bounds;
    // If the bounds are shorter than headerHeight, the whole height becomes the header, so the
    // header never has a negative size.
    l.header = area.removeFromTop (juce::jmin (area.getHeight(), M::headerHeight));

    // Header controls: vertically centred in the strip, a little below the middle.
    int left = l.header.getX() + M::headerMargin;
    int right = l.header.getRight() - M::headerMargin;
    // Left items advance `left` past themselves, while right items first move `right` leftwards
    // and then sit there. The right items therefore stack inwards in array order: panel at the
    // edge, then bars, length and lengthLabel.
    for (size_t i = 0; i < std::size (kHeaderItems); ++i)
    {
        const auto& item = kHeaderItems[i];
        // A height of 0 stretches the item to the strip: with a 40-pixel header the spice knob is
        // 32 tall.
        const int h = item.height > 0 ? item.height : juce::jmax (0, l.header.getHeight() - 8);
        // Example: a header spanning y 0..40 has centre 20, so a 26-tall item gets y = 20 - 13 + 2
        // = 9.
        const int y = l.header.getCentreY() - h / 2 + M::headerDrop / 2;
        if (item.fromRight)
        {
            // Example: with right at 586, panel takes x 510..586, and bars then moves right to 510
            // - 4 - 36 = 470.
            right -= item.gapBefore + item.width;
            l.items[i] = { right, y, item.width, h };
        }
        else
        {
            left += item.gapBefore;
            l.items[i] = { left, y, item.width, h };
            left += item.width;
        }
    }

    area.removeFromTop (M::rollGap);
    // The roll rectangle keeps the margin; only the inner parts are reduced.
    l.roll = area;
    auto inner = area.reduced (M::margin);
    l.tags = inner.removeFromTop (M::tagRow).withTrimmedLeft (M::labelColumn);
    inner.removeFromTop (M::tagGap);

    // The bottom row is kept only if the lanes keep at least minLaneHeight afterwards. With an
    // inner height of 100, 100 - 14 - 26 - 12 = 48 keeps it, while 99 drops it. When it is
    // dropped, bottom, follow and drag stay empty and resized hides both controls.
    if (inner.getHeight() - M::bottomGap - M::bottomRow - M::barNumberRow >= M::minLaneHeight)
    {
        l.bottom = inner.removeFromBottom (M::bottomRow);
        inner.removeFromBottom (M::bottomGap);
        auto row = l.bottom;
        // Follow takes the right end, an 8-pixel gap follows, and the drag button sits to its
        // left, inset to bottomRow - 4 = 22 pixels tall.
        l.follow = row.removeFromRight (juce::jmin (M::followWidth, row.getWidth()));
        row.removeFromRight (8);
        l.drag = row.removeFromRight (juce::jmin (M::dragWidth, row.getWidth())).withSizeKeepingCentre (juce::jmin (M::dragWidth, row.getWidth()), M::bottomRow - 4);
    }

    // Bar numbers and lanes are both trimmed by labelColumn, like the tags, so the three rows
    // share one step axis.
    l.barNumbers = inner.removeFromTop (juce::jmin (M::barNumberRow, inner.getHeight())).withTrimmedLeft (M::labelColumn);
    l.lanes = inner.withTrimmedLeft (M::labelColumn);
    return l;
}

// A name not in kHeaderItems yields an empty rectangle, and the control placed with it gets zero
// size.
juce::Rectangle<int> ArpRollView::headerItemBounds (const Layout& layout, const char* name)
{
    for (size_t i = 0; i < std::size (kHeaderItems); ++i)
        if (juce::String (kHeaderItems[i].name) == name)
            return layout.items[i];
    return {};
}

//==============================================================================
ArpRollView::ArpRollView (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : processor (p)
    , editor (e)
{
    // Item ids start at 1 because a ComboBox uses 0 for no selection, so panel n has id n + 1.
    for (int i = 0; i < Metrics::maxPanels; ++i)
        panelBox.addItem (kPanelNames[i], i + 1);
    panelBox.setSelectedId (1, juce::dontSendNotification);
    panelBox.onChange = [this] {
        const int id = panelBox.getSelectedId();
        // Id 0 (nothing selected) leaves activePanel as it was.
        if (id > 0)
            activePanel = juce::jmin (id, Metrics::maxPanels) - 1;
        repaint();
    };
    addAndMakeVisible (panelBox);

    lengthLabel.setJustificationType (juce::Justification::centredRight);
    barsLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (lengthLabel);
    addAndMakeVisible (barsLabel);

    lengthStepper.setRange (1.0, 16.0, 1.0);
    lengthStepper.setFormat ("%.0f");
    addAndMakeVisible (lengthStepper);
    // The parameter stores a bar index 0..15 and the stepper shows bars 1..16, so one is
    // subtracted going out and added back in lengthParameterChanged. Without the parameter, the
    // stepper drives nothing.
    if (auto* lengthParam = processor.parameters.getParameter (P::ARP_LENGTH_ID))
    {
        lengthAttachment = std::make_unique<juce::ParameterAttachment> (
            *lengthParam, [this] (float index) { lengthParameterChanged (index); }, nullptr);
        lengthStepper.onValueChange = [this] (double bars) {
            lengthAttachment->setValueAsCompleteGesture ((float) (juce::roundToInt (bars) - 1));
        };
    }
    // The attachment sends no initial update here, so lengthBars and the stepper are seeded from
    // the parameter directly.
    lengthBars = juce::jlimit (0, 15, processor.intValue (P::Id::arpLength)) + 1;
    lengthStepper.setValue (lengthBars, juce::dontSendNotification);

    arrangerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.parameters, P::ARP_ARRANGER_ENABLED_ID, arrangerToggle);
    arrangerToggle.onClick = [this] {
        const bool on = arrangerToggle.getToggleState();
        editor.showUserChange (P::ARP_ARRANGER_ENABLED_ID, juce::String ("Arranger: ") + (on ? "On" : "Off"),
                               on ? "arparrangerenabled.on" : "arparrangerenabled.off");
    };
    arrangerToggle.setButtonText ("Arranger");
    arrangerToggle.setTitle ("Arranger");
    addAndMakeVisible (arrangerToggle);
    spiceLabel.setJustificationType (juce::Justification::centredRight);
    spiceLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (spiceLabel);
    spiceKnob.setTitle ("Arrangement Spice");
    // The popup shows the value as a whole percent: 0.37 reads "37%".
    BwkValuePopup::attach (spiceKnob, *this, [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; });

    spiceKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    spiceKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    spiceKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    spiceKnob.setVelocityBasedMode (false);
    spiceKnob.setMouseDragSensitivity (60);
    spiceAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.parameters, P::ARP_SPICE_ID, spiceKnob);
    // Setting the range after the attachment fixes 0..1 in steps of 0.01.
    spiceKnob.setRange (0.0, 1.0, 0.01);
    spiceKnob.onValueChange = [this] { refreshSpiceDangerColor(); };
    addAndMakeVisible (spiceKnob);
    // The attachment set the knob's value before onValueChange existed, so the danger flag is
    // computed once here.
    refreshSpiceDangerColor();

    randomizeButton.onClick = [this] { randomizeMarkers(); };
    mutateButton.onClick = [this] { mutateArrangement(); };
    addAndMakeVisible (randomizeButton);
    addAndMakeVisible (mutateButton);

    modeBox.addItem ("Everything", 1);
    modeBox.addItem ("Scenes only", 2);
    modeBox.addItem ("Degrees only", 3);
    modeBox.setSelectedId (1, juce::dontSendNotification);
    modeBox.getProperties().set ("showArrow", true);
    modeBox.onChange = [this] { report ("Randomize: " + modeBox.getText(), "action.randomize_mode." + BwkHelp::slug (modeBox.getText())); };
    addAndMakeVisible (modeBox);

    followToggle.setToggleState (false, juce::dontSendNotification);
    // seenGeneration = -1 makes the next timer tick treat the newly chosen timeline as changed,
    // even when its publish count equals the old one's.
    followToggle.onClick = [this] {
        followPitch = followToggle.getToggleState();
        processor.rootPreviewEnabled = ! followPitch;
        processor.renderDirty = true;
        seenGeneration = -1;
        refreshLaneCache();
        repaint();
        report (juce::String ("Follow pitch: ") + (followPitch ? "On" : "Off"), "action.follow_pitch");
    };
    addAndMakeVisible (followToggle);
    // Follow starts off, so the processor renders the root preview until the toggle is turned on.
    processor.rootPreviewEnabled = true;
    processor.renderDirty = true;

    dragButton.onBeginDrag = [this] { beginMidiDragOut(); };
    dragButton.onClickHint = [this] { showMidiDragHint(); };
    addAndMakeVisible (dragButton);

    startExternalDrag = [this] (const juce::File& file) {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this, nullptr);
    };

    // This does nothing while the parameter is on, because arrangerActive already starts true;
    // when it is off, it disables the arranger controls.
    setArrangerActive (processor.boolValue (P::Id::arpArrangerEnabled));
    refreshLaneCache();
    startTimerHz (20);
}

// Stopping the timer first keeps timerCallback from running on a view being destroyed.
ArpRollView::~ArpRollView() { stopTimer(); }

void ArpRollView::report (const juce::String& message, const juce::String& helpKey) { editor.showFeedback (message, helpKey); }

//==============================================================================
void ArpRollView::resized()
{
    layout = layoutFor (getLocalBounds());
    const std::pair<const char*, juce::Component*> placed[] = {
        { "arranger", &arrangerToggle },
        { "spiceLabel", &spiceLabel },
        { "spice", &spiceKnob },
        { "randomize", &randomizeButton },
        { "mutate", &mutateButton },
        { "mode", &modeBox },
        { "panel", &panelBox },
        { "bars", &barsLabel },
        { "length", &lengthStepper },
        { "lengthLabel", &lengthLabel },
    };
    for (const auto& [name, component] : placed)
        component->setBounds (headerItemBounds (layout, name));

    followToggle.setBounds (layout.follow);
    dragButton.setBounds (layout.drag);
    // Hidden when layoutFor dropped the bottom row for lack of lane height.
    followToggle.setVisible (! layout.follow.isEmpty());
    dragButton.setVisible (! layout.drag.isEmpty());

    // The panel choice offers the panels the loop reaches.
    panelCount = displayActivePanels();
    for (int i = 0; i < Metrics::maxPanels; ++i)
        panelBox.setItemEnabled (i + 1, i < panelCount);
    // Keeps the shown panel inside the reached ones: if the loop shrinks to 2 panels while panel 4
    // is shown, activePanel becomes 1.
    activePanel = juce::jlimit (0, panelCount - 1, activePanel);
    panelBox.setSelectedId (activePanel + 1, juce::dontSendNotification);
}

void ArpRollView::applyTheme()
{
    lengthStepper.refreshColors();
    repaint();
}

void ArpRollView::setArrangerActive (bool active)
{
    // An unchanged state skips the re-layout and repaint.
    if (active == arrangerActive)
        return;
    arrangerActive = active;
    // Drag MIDI stays: with the arranger off it exports the selected scene's loop.
    for (auto* c : std::initializer_list<juce::Component*> { &spiceKnob, &spiceLabel, &randomizeButton, &mutateButton, &modeBox,
                                                             &lengthLabel, &lengthStepper, &barsLabel, &followToggle })
        c->setEnabled (active);
    resized();
    repaint();
}

void ArpRollView::setActivePanel (int panel)
{
    panel = juce::jlimit (0, Metrics::maxPanels - 1, panel);
    if (panel == activePanel)
        return;
    activePanel = panel;
    panelBox.setSelectedId (panel + 1, juce::dontSendNotification);
    repaint();
}

void ArpRollView::refreshLaneCache()
{
    laneScale = processor.intValue (P::Id::scale);
    const int root = processor.intValue (P::Id::root);
    // Root values 1..12 name a pitch class directly. Any other value takes the lowest held chord
    // note's pitch class: notes {64, 60, 67} give 60 % 12 = 0, and no notes give 0.
    if (root >= 1 && root <= 12)
        laneRoot = root - 1;
    else
    {
        const auto notes = processor.engine.snapshotChordNotes();
        laneRoot = notes.empty() ? 0 : (*std::min_element (notes.begin(), notes.end())) % 12;
    }
    lengthBars = juce::jlimit (0, 15, processor.intValue (P::Id::arpLength)) + 1;
}

void ArpRollView::refreshSpiceDangerColor()
{
    // Values above 0.8 set the "dangerMode" property on the knob, and the repaint shows the
    // change.
    spiceKnob.getProperties().set ("dangerMode", spiceKnob.getValue() > 0.8);
    spiceKnob.repaint();
}

void ArpRollView::lengthParameterChanged (float indexValue)
{
    // The stepper is resynced even when the bar count is unchanged, so a rounded or clamped index
    // still shows correctly.
    const int b = juce::jlimit (0, 15, juce::roundToInt (indexValue));
    const int bars = b + 1;
    lengthStepper.setValue (bars, juce::dontSendNotification);
    if (bars == lengthBars)
        return;
    lengthBars = bars;
    // b / 4 is the last panel the loop reaches: 1..4 bars give panel 0 and 5..8 give panel 1.
    // Shrinking to 6 bars (b = 5) while on panel 3 moves the view to panel 1.
    if (activePanel > b / 4)
    {
        activePanel = b / 4;
        panelBox.setSelectedId (activePanel + 1, juce::dontSendNotification);
        repaint();
    }
    // resized re-derives panelCount from the new lengthBars, so lengthBars must be set first.
    resized();
    if (onLoopLengthChanged)
        onLoopLengthChanged();
    editor.showUserChange (P::ARP_LENGTH_ID, "Length: " + juce::String (bars) + (bars == 1 ? " bar" : " bars"), "arplength");
}

//==============================================================================
const BwkTimeline::Buffer* ArpRollView::activeBuffer() const
{
    // Either timeline may have nothing published yet, in which case this is null.
    return followPitch ? processor.timeline.getPublished() : processor.previewTimeline.getPublished();
}

int ArpRollView::displayLoopCells() const
{
    // With the arranger on, the loop is 16 steps per bar. With it off, the published buffer's
    // length is clamped to 1..256, the four 64-step panels, and with no buffer it falls back to
    // bars again.
    if (arrangerActive)
        return 16 * lengthBars;
    if (const auto* buffer = activeBuffer())
        return juce::jlimit (1, 256, (int) buffer->lengthSteps);
    return 16 * lengthBars;
}

int ArpRollView::displayActivePanels() const
{
    const int cells = displayLoopCells();
    // Rounds up to whole panels: 100 cells give (100 + 63) / 64 = 2, clamped to 1..4.
    return juce::jlimit (1, Metrics::maxPanels, (cells + Metrics::stepsPerPanel - 1) / Metrics::stepsPerPanel);
}

void ArpRollView::timerCallback()
{
    const int revision = processor.markersRevision.load();
    if (revision != seenMarkersRevision)
    {
        seenMarkersRevision = revision;
        notifyMarkersChanged();
    }

    // Runs on every tick, so a drag held at an edge still hops when the mouse doesn't move.
    maybeEdgeHopDuringDrag();

    const int generation = followPitch ? processor.timeline.getPublishCount() : processor.previewTimeline.getPublishCount();
    // A stopped transport reports cell -1, so the playhead is repainted away once.
    const int cell = processor.transport.load().isPlaying ? processor.playingCell.load() : -1;
    if (generation != seenGeneration)
    {
        seenGeneration = generation;
        refreshLaneCache();
        // Only with the arranger off does the loop length depend on the buffer, so only then can a
        // new publish change the panel count.
        if (! arrangerActive && displayActivePanels() != panelCount)
            resized();
        repaint();
    }
    else if (cell != seenPlayingCell)
        repaint();
    // Updated on every tick, including those that repainted for a new generation.
    seenPlayingCell = cell;
}
