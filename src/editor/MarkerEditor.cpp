/*
 * Builds the Arranger's marker list from the processor's markers. rebuild throws away every
 * MarkerRow and creates one for each active marker inside the loop, sorted by step position; each
 * MarkerRow then creates one ActionEntryRow per action in its slot. layoutRows stacks the rows
 * inside a scrolling content component and puts the add button under the last one. The loop length
 * and scale index are kept here rather than read from the parameter tree. A scale change rebuilds
 * at once, while setLoopBars only stores the value. Adding a marker runs as an undo step and is
 * reported through the editor's feedback line and onMarkersChanged.
 */
#include "editor/MarkerEditor.h"

#include "editor/BwkTheme.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/EditCommands.h"

#include <algorithm>

using P = BrindlewickAudioProcessor;

//==============================================================================
MarkerEditor::MarkerRow::MarkerRow (MarkerEditor& o, BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e, int s)
    : owner (o)
    , processor (p)
    , editor (e)
    , slot (s)
{
    // The entry rows exist as soon as the row is constructed, so the owner can size it from
    // getNumEntries straight away.
    rebuildEntryRows();
}

void MarkerEditor::MarkerRow::rebuildEntryRows()
{
    // Old entry rows are destroyed first, so entries never holds rows built for an earlier action
    // list.
    entries.clear();
    const int count = (int) processor.markers[slot].actions.size();
    for (int i = 0; i < count; ++i)
    {
        // Each entry is told whether it is first, whether it is last, and whether the slot still
        // has room for another action (count below kMaxEntries).
        entries.push_back (std::make_unique<ActionEntryRow> (owner, processor, editor, slot, i, i == 0, i == count - 1,
                                                             count < ActionEntryRow::kMaxEntries));
        addAndMakeVisible (*entries.back());
    }
    // Lays the new entries out at once instead of waiting for a size change.
    resized();
}

void MarkerEditor::MarkerRow::resized()
{
    // Entries stack from the top at kRowHeight each, so three actions fill 90 pixels.
    int y = 0;
    for (auto& row : entries)
    {
        row->setBounds (0, y, getWidth(), kRowHeight);
        y += kRowHeight;
    }
}

void MarkerEditor::MarkerRow::paint (juce::Graphics& g)
{
    g.setColour (BwkTheme::of (*this).panelBorder.withAlpha (0.4f));
    // The line sits half a pixel above the bottom edge so a 1-pixel stroke falls on a single pixel
    // row.
    g.drawLine (0.0f, (float) getHeight() - 0.5f, (float) getWidth(), (float) getHeight() - 0.5f, 1.0f);
}

//==============================================================================
MarkerEditor::MarkerEditor (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : processor (p)
    , editor (e)
{
    // Vertical scrolling only. Passing false means the viewport does not own content, which is a
    // member here.
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
    content.addAndMakeVisible (addButton);
    addButton.onClick = [this] { addMarker(); };

    // The arpLength index is clamped to 0..15 and shifted to 1..16 bars; for example, index 3
    // gives 4 bars, so loopSteps is 64.
    loopBars = juce::jlimit (0, 15, processor.intValue (P::Id::arpLength)) + 1;
    scaleIndex = processor.intValue (P::Id::scale);
    if (auto* scale = processor.parameters.getParameter (P::GLOBAL_SCALE_ID))
        scaleAttachment = std::make_unique<juce::ParameterAttachment> (
            *scale,
            [this] (float value) {
                // Takes the scale from the notification value, since the stored parameter may not
                // have it yet, and rebuilds so the rows use it.
                scaleIndex = juce::roundToInt (value);
                rebuild();
            },
            nullptr);

    rebuild();
}

MarkerEditor::~MarkerEditor() { rows.clear(); }

// Only clamps and stores the value to 1..16 bars; the rows change only at the next rebuild.
void MarkerEditor::setLoopBars (int bars) { loopBars = juce::jlimit (1, 16, bars); }

void MarkerEditor::rebuild()
{
    ++rebuildCount;
    rows.clear();
    const int limit = loopSteps();
    std::vector<std::pair<int, int>> order;
    // Markers at or past the loop end are left out of the list but stay active in the model. The
    // pairs sort by position first and then by slot, which breaks ties.
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        if (processor.markers[slot].active && processor.markers[slot].stepPos < limit)
            order.emplace_back (processor.markers[slot].stepPos, slot);
    std::sort (order.begin(), order.end());

    for (const auto& [pos, slot] : order)
    {
        rows.push_back (std::make_unique<MarkerRow> (*this, processor, editor, slot));
        content.addAndMakeVisible (*rows.back());
    }
    // The button counts every active marker, including ones hidden beyond the loop end, so it can
    // be disabled while fewer rows show.
    addButton.setEnabled (processor.markers.numActive() < BwkMarkers::kNumMarkerSlots);
    applyTheme();
    layoutRows();
}

void MarkerEditor::layoutRows()
{
    // The scrollbar's thickness is taken off the width so rows never run under it.
    const int width = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    int y = 0;
    for (auto& row : rows)
    {
        // A marker with no actions still takes one row's height.
        const int h = kRowHeight * juce::jmax (1, row->getNumEntries());
        row->setBounds (0, y, width, h);
        y += h;
    }
    addButton.setBounds (0, y + 4, 120, 26);
    // The 30 covers the add button's 4-pixel gap plus its 26-pixel height. The content is never
    // shorter than the viewport.
    content.setSize (width, juce::jmax (viewport.getHeight(), 30 + y));
}

void MarkerEditor::resized()
{
    // Leaves a 14-pixel margin at each side and 10 pixels at the top and bottom.
    viewport.setBounds (14, 10, juce::jmax (0, getWidth() - 28), juce::jmax (0, getHeight() - 20));
    layoutRows();
}

void MarkerEditor::applyTheme()
{
    addButton.setColour (juce::TextButton::buttonColourId, BwkTheme::of (*this).panel);
    for (auto& row : rows)
    {
        for (int i = 0; i < row->getNumEntries(); ++i)
            row->getEntry (i).applyTheme();
        row->repaint();
    }
    repaint();
}

void MarkerEditor::notifyMarkersChanged()
{
    if (onMarkersChanged)
        onMarkersChanged();
}

void MarkerEditor::addMarker()
{
    // The addition runs inside a named undo step, so one undo removes it.
    processor.undoHistory.perform (BwkUndo::StepNames::addMarker, [this] { addMarkerAfterTheLatest(); });
}

void MarkerEditor::addMarkerAfterTheLatest()
{
    const auto& markers = processor.markers;
    const int length = loopSteps();
    const int slot = BwkEdits::addMarkerAfterTheLatest (processor, length);
    // A negative slot means no marker was added; the user is told and the listeners are not
    // notified.
    if (slot < 0)
    {
        editor.showFeedback ("Markers: full (max 10)", "action.marker_full");
        return;
    }
    const int pos = markers[slot].stepPos;
    // The shown number comes from the marker's place in loop order, not from its slot index.
    editor.showFeedback ("Marker " + juce::String (BwkMarkers::displayNumberForSlot (markers, slot, length)) + ": added at " + BwkMarkers::formatBarPosition (pos),
                         "action.marker_add");
    notifyMarkersChanged();
}
