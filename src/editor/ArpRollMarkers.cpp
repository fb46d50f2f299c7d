// The roll's marker editing, generators and MIDI drag-out.
#include "editor/ArpRollView.h"

#include "processor/ProcessorCommands.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/EditCommands.h"

using BwkMarkers::displayNumberForSlot;
using BwkMarkers::formatBarPosition;

// Returns an empty rectangle when the slot is out of range, the lanes have no size, or the marker
// is inactive, past the loop end or outside the current panel.
juce::Rectangle<int> ArpRollView::markerTagRect (int slot) const
{
    if (slot < 0 || slot >= BwkMarkers::kNumMarkerSlots || layout.lanes.isEmpty())
        return {};
    const auto& marker = processor.markers[slot];
    const int step = marker.stepPos - panelStart();
    if (! marker.active || marker.stepPos >= loopSteps() || step < 0 || step >= Metrics::stepsPerPanel)
        return {};
    // The tag starts at its step's left edge. For example, with a step width of 10 px, step 5 sits
    // 50 px right of the lanes.
    const float sw = (float) layout.lanes.getWidth() / (float) Metrics::stepsPerPanel;
    const int x = juce::roundToInt ((float) layout.lanes.getX() + (float) step * sw);
    // Up to 18 px wide, cut at the strip's right edge and clamped to zero.
    const int w = juce::jmin (18, layout.tags.getRight() - x);
    return { x, layout.tags.getY(), juce::jmax (0, w), layout.tags.getHeight() };
}

int ArpRollView::hitTestMarkerTag (juce::Point<int> point) const
{
    // Searches from the highest slot down; paintMarkers draws higher slots last, so the tag on top
    // is the one hit.
    for (int slot = BwkMarkers::kNumMarkerSlots - 1; slot >= 0; --slot)
        if (markerTagRect (slot).contains (point))
            return slot;
    return -1;
}

int ArpRollView::xToVisibleStep (int x) const
{
    // Returns -1 outside the lanes, while the clamped variant snaps to the first or last visible
    // step.
    if (layout.lanes.isEmpty() || x < layout.lanes.getX() || x >= layout.lanes.getRight())
        return -1;
    return xToVisibleStepClamped (x);
}

int ArpRollView::xToVisibleStepClamped (int x) const
{
    if (layout.lanes.isEmpty())
        return 0;
    const double sw = (double) layout.lanes.getWidth() / Metrics::stepsPerPanel;
    // Floor of the offset over the step width. For example, 25 px into lanes with 10 px steps
    // gives step 2.
    return juce::jlimit (0, Metrics::stepsPerPanel - 1, (int) std::floor ((x - layout.lanes.getX()) / sw));
}

//==============================================================================
void ArpRollView::mouseDown (const juce::MouseEvent& e)
{
    // A context-menu click or Ctrl turns any click into a removal.
    const bool removing = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    const auto pos = e.getPosition();

    if (layout.tags.contains (pos))
    {
        const int slot = hitTestMarkerTag (pos);
        if (slot < 0)
        {
            // An empty spot of the strip adds a marker at the step below it.
            const int step = visibleStepToAbs (xToVisibleStepClamped (pos.x));
            // Requiring pos.x past the lanes' left edge ignores the part of the strip over the
            // label column, where the clamped step would be the panel's first.
            if (! removing && pos.x >= layout.lanes.getX() && step < loopSteps())
                processor.undoHistory.perform (BwkUndo::StepNames::addMarker, [this, step] { addMarkerAt (step); });
            return;
        }
        // Removal is its own undo step, and deleteMarker itself refuses slot 0.
        if (removing)
            processor.undoHistory.perform (BwkUndo::StepNames::deleteMarker, [this, slot] { deleteMarker (slot); });
        else if (slot == 0)
            report ("Marker 1: locked at start", "action.marker_locked");
        else
        {
            // Starts a drag inside the lanes (edge 0); the tag is redrawn fully opaque while
            // dragged.
            dragSlot = slot;
            dragEdge = 0;
            dragX = pos.x;
            repaint();
        }
        return;
    }

    // A click on the lanes adds a marker unless it was a removal click, which does nothing here.
    if (layout.lanes.contains (pos) && ! removing)
    {
        const int step = visibleStepToAbs (xToVisibleStepClamped (pos.x));
        if (step < loopSteps())
            processor.undoHistory.perform (BwkUndo::StepNames::addMarker, [this, step] { addMarkerAt (step); });
    }
}

void ArpRollView::moveDraggedMarkerTo (int x)
{
    const auto& marker = processor.markers[dragSlot];
    // The last reachable step in this panel is limited by both the panel and the loop end. For
    // example, with loopSteps 40 and panelStart 32, limit is 7 (step 39) if the panel holds at
    // least 8 steps. A negative limit means the panel lies past the loop.
    const int limit = juce::jmin (Metrics::stepsPerPanel - 1, loopSteps() - panelStart() - 1);
    if (limit < 0)
        return;
    const double sw = (double) layout.lanes.getWidth() / Metrics::stepsPerPanel;
    const int step = panelStart() + juce::jlimit (0, limit, (int) std::floor ((x - layout.lanes.getX()) / sw));
    // Skipping unchanged steps keeps pointer jitter from adding empty undo steps.
    if (step == marker.stepPos)
        return;
    // The whole drag is one step.
    processor.undoHistory.perform (BwkUndo::StepNames::moveMarker,
                                   [this, slot = dragSlot, step] { BwkEdits::moveMarker (processor, slot, step); },
                                   BwkUndo::History::Joining::withinGesture);
    if (onMarkerDragged)
        onMarkerDragged();
    repaint();
}

void ArpRollView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragSlot < 0)
        return;
    dragX = e.x;
    // -1 left of the lanes, 1 at or past their right edge, 0 inside.
    const int edge = e.x < layout.lanes.getX() ? -1 : (e.x >= layout.lanes.getRight() ? 1 : 0);
    if (edge != dragEdge)
    {
        // Entering or leaving an edge restarts the timer, so a hop waits a full edgeHopMs from
        // arrival.
        dragEdge = edge;
        lastHopMs = nowMs();
    }
    moveDraggedMarkerTo (e.x);
}

void ArpRollView::maybeEdgeHopDuringDrag()
{
    // Hops at most once per edgeHopMs, and only while dragging at an edge.
    if (dragSlot < 0 || dragEdge == 0 || nowMs() - lastHopMs < (juce::uint32) Metrics::edgeHopMs)
        return;
    const int target = activePanel + dragEdge;
    // The target panel must exist and start before the loop end.
    if (target >= 0 && target < panelCount && Metrics::stepsPerPanel * target < loopSteps())
    {
        setActivePanel (target);
        moveDraggedMarkerTo (dragX);
        repaint();
    }
    // The timer restarts even when no hop was possible.
    lastHopMs = nowMs();
}

void ArpRollView::mouseUp (const juce::MouseEvent&)
{
    if (dragSlot < 0)
        return;
    const int slot = dragSlot;
    const auto& marker = processor.markers[slot];
    report ("Marker " + juce::String (displayNumberForSlot (processor.markers, slot, loopSteps())) + ": " + formatBarPosition (marker.stepPos),
            "action.marker_move");
    dragSlot = -1;
    // Listeners hear about the move once, at release; during the drag only onMarkerDragged fires.
    notifyMarkersChanged();
    repaint();
}

//==============================================================================
void ArpRollView::addMarkerAt (int step)
{
    const int slot = BwkEdits::addMarker (processor, step, loopSteps());
    // A negative slot means addMarker found no free slot.
    if (slot < 0)
    {
        report ("Markers: full (max 10)", "action.marker_full");
        return;
    }
    const auto& marker = processor.markers[slot];
    notifyMarkersChanged();
    report ("Marker " + juce::String (displayNumberForSlot (processor.markers, slot, loopSteps())) + ": added at " + formatBarPosition (marker.stepPos),
            "action.marker_add");
    repaint();
}

void ArpRollView::deleteMarker (int slot)
{
    if (slot < 0 || slot >= BwkMarkers::kNumMarkerSlots || ! processor.markers[slot].active)
        return;
    if (slot == 0)
    {
        report ("Marker 1: cannot be removed", "action.marker_locked");
        return;
    }
    // Read before deletion, because the display number depends on which markers exist.
    const int number = displayNumberForSlot (processor.markers, slot, loopSteps());
    BwkEdits::deleteMarker (processor, slot);
    notifyMarkersChanged();
    report ("Marker " + juce::String (number) + ": removed", "action.marker_remove");
    repaint();
}

void ArpRollView::showMidiDragHint() { report ("Drag MIDI to your DAW", "action.drag_midi_hint"); }

void ArpRollView::notifyMarkersChanged()
{
    if (onMarkersChanged)
        onMarkersChanged();
}

int ArpRollView::randomizeModeIndex() const
{
    // Id 2 maps to mode 1 and id 3 to mode 2; any other id, including none selected (0), maps to
    // mode 0.
    const int id = modeBox.getSelectedId();
    return id == 2 ? 1 : (id == 3 ? 2 : 0);
}

void ArpRollView::randomizeMarkers()
{
    // The whole generator run, with all the marker changes it makes, is one undo step.
    processor.undoHistory.perform (BwkUndo::StepNames::randomizeArrangement, [this] {
        BwkArrangement::randomizeMarkers (
            processor, (BwkArrangement::RandomizeMode) randomizeModeIndex(), lengthBars, juce::Random::getSystemRandom(),
            [this] (const juce::String& m, const juce::String& k) { report (m, k); }, [this] { notifyMarkersChanged(); });
    });
    repaint();
}

void ArpRollView::mutateArrangement()
{
    processor.undoHistory.perform (BwkUndo::StepNames::mutateArrangement, [this] {
        BwkArrangement::mutateArrangement (
            processor, (BwkArrangement::RandomizeMode) randomizeModeIndex(), lengthBars, juce::Random::getSystemRandom(),
            [this] (const juce::String& m, const juce::String& k) { report (m, k); }, [this] { notifyMarkersChanged(); });
    });
    repaint();
}

void ArpRollView::beginMidiDragOut()
{
    const auto file = midiDragFile();
    const auto outcome = writeLoopForDrag (activeBuffer(), processor.transport.getBpm(), file);
    // The drag starts only when the file was written and a drag callback is set; the outcome is
    // reported in every case.
    if (outcome.written && startExternalDrag)
        startExternalDrag (file);
    report (outcome.message, outcome.helpKey);
}
