// The Arp tab following playback: the 20 Hz timer, the playing column, the scene
// halo, marker overrides on the Input and Arp rows, and the host's pattern requests.

#include "model/ArpMarkers.h"
#include "processor/ProcessorCommands.h"
#include "editor/ArpTab.h"
#include "editor/ArpTabLayout.h"
#include "editor/BwkTheme.h"
#include "editor/PluginEditor.h"
#include "engine/ArpTimeline.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using P = BrindlewickAudioProcessor;

// Maps a loop cell to the arp grid step that plays there, or returns -1 when the cell is negative
// or the step length is unusable. The count restarts at the latest active marker at or before the
// cell. Example: step length 2 cells, grid length 8, a scene-continuing marker at cell 20, cell
// 27: phase 20 % 16 = 4, r = floor(7 / 2) = 3, result (4 + 3) % 8 = 7; without the continue flag
// the result is 3.
int ArpTab::stepForLoopCell (int cell) const
{
    if (cell < 0)
        return -1;

    const int rateIndex = processor.intValue (P::Id::arpRate);
    // Length of one arp step in grid cells, from the rate choice, the free-running Hz value and
    // the host tempo.
    const double stepCells = BwkTimeline::stepLengthInGridSteps (rateIndex, processor.rawValue (P::Id::arpFreeHz),
                                                                 processor.transport.getBpm());
    // Written as a negated comparison so that a NaN length also returns -1; this also guards the
    // division below.
    if (! (stepCells > 0.0))
        return -1;

    // A marker that continues the scene carries the step phase over; any other restarts it.
    int origin = 0;
    int phase = 0;
    int bestSlot = -1;
    // Picks the active marker with actions whose position is the latest at or before the cell; on
    // equal positions the higher slot wins because of >=.
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        const auto& m = processor.markers[slot];
        if (! m.active || m.stepPos > cell || m.actions.empty())
            continue;
        if (bestSlot < 0 || m.stepPos >= processor.markers[bestSlot].stepPos)
            bestSlot = slot;
    }
    if (bestSlot >= 0)
    {
        const auto& m = processor.markers[bestSlot];
        origin = m.stepPos;
        // Only the first action's flag decides the phase.
        phase = m.actions.front().sceneContinue ? m.stepPos % 16 : 0;
    }

    // The parameter holds the length minus one; the clamp keeps the modulus between 1 and 16.
    const int length = juce::jlimit (1, 16, processor.intValue (P::Id::arpGridLength) + 1);
    const int r = (int) std::floor ((double) (cell - origin) / stepCells);
    // The double modulus keeps the result in 0..length-1 even if phase + r were negative.
    return ((phase + r) % length + length) % length;
}

// Returns -1 whenever the transport is stopped or the arp is off, whatever scene the processor
// reports, so no halo is drawn.
int ArpTab::playingSceneIndexForHalo() const
{
    if (! processor.transport.getIsPlaying() || ! processor.boolValue (P::Id::arpEnabled))
        return -1;
    return processor.playingSceneIndex();
}

// The areas the playing column and the halo cover; empty for none.
juce::Rectangle<int> ArpTab::playheadColumnBounds (int step) const
{
    // Out-of-range steps, including -1, give an empty rectangle, so the timer can repaint a
    // previous or absent column without extra checks.
    if (step < 0 || step >= kSteps)
        return {};
    const auto grid = ArpTabLayout::boundsFor ("gridArea", isExpanded());
    const int pitch = ArpTabLayout::kCellPitch;
    // The column spans the whole grid height and overhangs the cell by 3 px on every side; step 2
    // starts two cell pitches right of the grid's left edge, less 3 px.
    return { grid.x + step * pitch - 3, grid.y - 3, pitch + 6, grid.h + 6 };
}

juce::Rectangle<int> ArpTab::haloBounds (int scene) const
{
    if (scene < 0 || scene >= kScenes)
        return {};
    // Out-of-range scenes give an empty rectangle; any other scene gets its button's bounds grown
    // by 4 px on each side.
    return sceneButtons[(size_t) scene]->getBounds().expanded (4);
}

//==============================================================================
void ArpTab::timerCallback()
{
    // Read once at the start so every step of this tick works from the same transport state and
    // playing cell.
    const bool playing = processor.transport.getIsPlaying();
    const bool follow = followToggle.getToggleState();
    const int cell = processor.playingCell.load();

    // 1. Follow the playing scene.
    if (follow && playing)
    {
        const int playingScene = processor.playingSceneIndex();
        // Skipped when the scene already matches, so the same scene is not selected again on every
        // tick.
        if (playingScene >= 0 && playingScene != processor.currentSceneIndex)
            processor.selectScene (playingScene);
    }

    // 2. Playing column and scene halo: repaint only when they moved.
    int step = -1;
    bool shown = false;
    bool matches = true;
    if (playing && processor.boolValue (P::Id::arpEnabled))
    {
        step = stepForLoopCell (cell);
        shown = true;
        // Stored so that a switch between matching and not matching repaints the column in its
        // full or greyed colour even when the step stays the same.
        matches = follow || processor.currentSceneIndex == processor.playingSceneIndex();
    }
    const int halo = playingSceneIndexForHalo();
    if (step != playheadStep || shown != playheadShown || matches != playheadMatchesScene)
    {
        // The old area is repainted to erase the previous column and the new one to draw it; paint
        // works out the column again itself.
        repaint (playheadColumnBounds (playheadStep));
        repaint (playheadColumnBounds (step));
        playheadStep = step;
        playheadShown = shown;
        playheadMatchesScene = matches;
    }
    if (halo != haloScene)
    {
        repaint (haloBounds (haloScene));
        repaint (haloBounds (halo));
        haloScene = halo;
    }

    // 3. Scene switches and bulk scene changes made elsewhere.
    if (processor.currentSceneIndex != shownScene)
    {
        // Runs whenever the processor's scene differs from shownScene.
        refreshGateButtons();
        refreshCcLane();
        refreshSceneStrip();
    }
    // A counter the processor changes on bulk scene edits; any change in its value triggers a
    // refresh.
    const int revision = processor.sceneRevision.load();
    if (revision != sceneRevisionSeen)
    {
        sceneRevisionSeen = revision;
        refreshGateButtons();
        refreshCcLane();
    }

    // 4. With Follow on, a new marker segment may change the highlighted scene.
    if (follow)
    {
        const int slot = BwkMarkers::playingMarkerSlotAtCell (processor.markers, cell);
        if (slot != playingMarkerSeen)
        {
            playingMarkerSeen = slot;
            refreshGateButtons();
            refreshCcLane();
            refreshSceneStrip();
        }
    }
    else
    {
        // Resetting makes the next tick with Follow on compare against -1, so a marker playing at
        // that moment causes a refresh.
        playingMarkerSeen = -1;
    }

    // 5. The host's trigger parameters, served here while the editor is open. They
    //    are the host's automation, not undo steps.
    {
        // The guard lasts only to the end of this block, so only the trigger servicing runs
        // unrecorded.
        const BwkUndo::History::Unrecorded hostTriggers (processor.undoHistory);
        // afterPatternCommand runs only when a request was served.
        if (BwkPattern::serviceTriggerRequests (processor, processor.getSharedRandom(), feedback()))
            afterPatternCommand();
    }

    // 6. Marker overrides on the Input and Arp rows.
    refreshArpControls();
}

// Shows on the Input and Arp rows the values imposed by the playing marker's param actions, and
// shows the parameter values again once the override ends. An override applies only when the
// arranger is on or its parameter is missing, a marker is playing, and the scene shown is the
// scene playing.
void ArpTab::refreshArpControls()
{
    const auto* arranger = processor.parameters.getRawParameterValue (P::ARP_ARRANGER_ENABLED_ID);
    bool overriding = false;
    int slot = -1;
    if (arranger == nullptr || arranger->load() > 0.5f)
    {
        slot = BwkMarkers::playingMarkerSlotAtCell (processor.markers, processor.playingCell.load());
        if (slot >= 0 && processor.currentSceneIndex == processor.playingSceneIndex())
            for (const auto& a : processor.markers[slot].actions)
                overriding = overriding || a.action == (int) BwkMarkers::ActionKind::param;
    }
    // With no override now and none shown before, the controls are left alone; overridesShown
    // makes the tick after an override ends write the plain parameter values back once.
    if (! overriding && ! overridesShown)
        return;

    // Starts from the parameters so that kinds no action sets keep their stored values.
    bool input = processor.boolValue (P::Id::arpInputEnabled);
    int bass = processor.intValue (P::Id::arpAddBass);
    int chordType = processor.intValue (P::Id::arpChordType);
    int voicing = processor.intValue (P::Id::arpVoicing);
    double octave = processor.rawValue (P::Id::arpOctave);
    bool arpOn = processor.boolValue (P::Id::arpEnabled);
    int mode = processor.intValue (P::Id::arpMode);
    int rate = processor.intValue (P::Id::arpRate);
    double octaves = processor.rawValue (P::Id::arpOctaves);
    double gate = processor.rawValue (P::Id::arpGate);

    if (overriding)
    {
        using K = BwkMarkers::ParamKind;
        // Actions are applied in order, so a later action of the same kind wins.
        for (const auto& a : processor.markers[slot].actions)
        {
            if (a.action != (int) BwkMarkers::ActionKind::param)
                continue;
            const int v = a.paramValue;
            switch ((K) a.paramKind)
            {
                case K::input: input = v != 0; break;
                case K::bass: bass = juce::jlimit (0, 5, v); break;
                case K::chordType: chordType = juce::jlimit (0, 9, v); break;
                case K::voicing: voicing = juce::jlimit (0, 6, v); break;
                // Marker values are indices: here 0..4 become octave -2..+2, and for octaves below
                // 0..5 become 1..6.
                case K::octave: octave = juce::jlimit (0, 4, v) - 2; break;
                case K::arpOn: arpOn = v != 0; break;
                case K::mode: mode = juce::jlimit (0, BwkVocab::lastIndex (BwkVocab::kModes), v); break;
                case K::rate: rate = juce::jlimit (0, BwkVocab::kNumSyncedRates - 1, v); break;
                case K::octaves: octaves = juce::jlimit (0, 5, v) + 1; break;
                // The index is clamped to 0..19 before it reads the gate table.
                case K::gate: gate = BwkMarkers::gateChoiceValues[(size_t) juce::jlimit (0, 19, v)]; break;
                default: break;
            }
        }
    }

    // Set without notifying listeners, so showing an override does not trigger the controls'
    // change callbacks.
    inputToggle.setToggleState (input, juce::dontSendNotification);
    // Combo IDs are index + 1 because JUCE uses ID 0 for no selection.
    bassBox.setSelectedId (bass + 1, juce::dontSendNotification);
    chordTypeBox.setSelectedId (chordType + 1, juce::dontSendNotification);
    voicingBox.setSelectedId (voicing + 1, juce::dontSendNotification);
    octaveKnob.setValue (octave, juce::dontSendNotification);
    arpToggle.setToggleState (arpOn, juce::dontSendNotification);
    modeBox.setSelectedId (mode + 1, juce::dontSendNotification);
    rateBox.setSelectedId (rate + 1, juce::dontSendNotification);
    octavesKnob.setValue (octaves, juce::dontSendNotification);
    gateKnob.setValue (gate, juce::dontSendNotification);
    overridesShown = overriding;
}

//==============================================================================
void ArpTab::paint (juce::Graphics& g)
{
    const auto& t = BwkTheme::of (*this);
    const bool expanded = isExpanded();
    g.fillAll (t.background);

    // The panels are drawn first so the playing column and the halo sit on top of them; child
    // components paint over all of it.
    for (const char* name : { "panel1", "panel2", "panel3", "panel4" })
    {
        const auto b = ArpTabLayout::boundsFor (name, expanded);
        const juce::Rectangle<float> r ((float) b.x, (float) b.y, (float) b.w, (float) b.h);
        g.setColour (t.panel);
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (t.panelBorder);
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }

    const bool playing = processor.transport.getIsPlaying() && processor.boolValue (P::Id::arpEnabled);
    // Nothing more is drawn when the transport is stopped or the arp is off, the same states in
    // which the timer tracks -1.
    if (! playing)
        return;

    // The playing column, behind the cells; greyed when the grid shown is not the one playing.
    const int s = stepForLoopCell (processor.playingCell.load());
    if (s >= 0 && s < kSteps)
    {
        auto colour = t.accent;
        // This is the same test as matches in the timer: the column is desaturated when Follow is
        // off and the grid shown is not the playing scene.
        if (! followToggle.getToggleState() && processor.currentSceneIndex != processor.playingSceneIndex())
            colour = colour.withMultipliedSaturation (0.25f);
        g.setColour (colour.withAlpha (0.35f));
        g.fillRoundedRectangle (playheadColumnBounds (s).toFloat(), 5.0f);
    }

    // The playing and arp-on test above matches playingSceneIndexForHalo; indexes outside the
    // scene range draw nothing.
    const int p = processor.playingSceneIndex();
    if (p >= 0 && p < kScenes)
    {
        g.setColour (t.accent.withAlpha (0.35f));
        g.fillRoundedRectangle (haloBounds (p).toFloat(), 5.0f);
    }
}
