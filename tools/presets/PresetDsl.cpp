/*
 * Turns hand-written preset definitions into preset documents. Scene and Marker are fluent
 * builders whose setters write straight into the wrapped snapshot or marker and return themselves,
 * parsing patterns and lanes as they are set. documentFor checks a whole Definition, copies it
 * into fixed slot arrays, derives the complex flag from the grids and hands all of it to the
 * document builder. Malformed input ends the process through fail.
 */
#include "presets/PresetDsl.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetDocument.h"

#include <iostream>

namespace presetgen
{
using BwkMarkers::ActionEntry;
using BwkMarkers::ActionKind;
using BwkMarkers::ParamKind;

// Prints to standard error and exits with status 1, so no document is ever returned for a
// malformed definition.
void fail (const juce::String& message)
{
    std::cerr << "brindlewick-presets: " << message << std::endl;
    std::exit (1);
}

namespace
{
// Reads one character per step; steps past the pattern's end stay 0. Hit rows store 1 for 'x',
// degree rows the digit itself, e.g. "..5" gives row[2] = 5. Any other character, such as 'x' in a
// degree row or a digit in a hit row, fails.
std::array<int32_t, kGridSteps> parseRow (const char* pattern, bool degrees)
{
    const juce::String text (pattern);
    if (text.length() > kGridSteps)
        fail ("pattern longer than sixteen steps: '" + text + "'");

    std::array<int32_t, kGridSteps> row {};
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c == '.')
            continue;
        if (! degrees && c == 'x')
            row[(size_t) i] = 1;
        else if (degrees && c >= '1' && c <= '8')
            row[(size_t) i] = (int32_t) (c - '0');
        else
            fail ("unexpected '" + juce::String::charToString (c) + "' in pattern '" + text + "'");
    }
    return row;
}

// True when some step column has a nonzero cell in more than one row, e.g. a root hit and a step
// hit on the same step.
bool hasStackedSteps (const SceneSnapshot& s)
{
    for (int step = 0; step < kGridSteps; ++step)
    {
        int rows = 0;
        for (int r = 0; r < kGridRows; ++r)
            rows += s.cells[(size_t) r][(size_t) step] != 0 ? 1 : 0;
        if (rows > 1)
            return true;
    }
    return false;
}

// Values are collected by ID first and then emitted in kPresetParamIDs order, so the key order
// does not depend on the order of the set calls.
juce::var paramsFor (const Globals& g, bool complex)
{
    using P = BrindlewickAudioProcessor;
    juce::NamedValueSet values;
    values.set (P::GLOBAL_ROOT_ID, (int) g.root);
    values.set (P::GLOBAL_SCALE_ID, (int) g.scale);
    values.set (P::GLOBAL_VELOCITY_MODE_ID, g.fixedVelocity ? 1 : 0);
    // Stored inverted around 2: transposeOctaves 0 gives 2, +1 gives 1, -2 gives 4.
    values.set (P::GLOBAL_TRANSPOSE_ID, 2 - g.transposeOctaves);
    values.set (P::SYNTH_CUTOFF_ID, g.cutoff);
    values.set (P::SYNTH_CHARACTER_ID, g.character);
    values.set (P::SYNTH_ENV_AMT_ID, g.envAmount);
    values.set (P::SYNTH_AMP_DECAY_ID, g.decay);
    values.set (P::SYNTH_SPACE_ID, g.space);
    // Lengths are stored as indexes from zero: four bars give 3, a sixteen-step grid gives 15.
    values.set (P::ARP_LENGTH_ID, g.bars - 1);
    values.set (P::ARP_GRID_LENGTH_ID, g.gridLength - 1);
    values.set (P::ARP_COMPLEX_ID, complex);
    values.set (P::ARP_SWING_ID, g.swing);
    values.set (P::ARP_CC_LANE_NUMBER_ID, g.ccLane);
    values.set (P::ARP_ARRANGER_ENABLED_ID, g.arranger);

    // Written in the order a captured document has.
    auto* params = new juce::DynamicObject();
    for (const auto* id : P::kPresetParamIDs)
        params->setProperty (id, values[id]);
    return juce::var (params);
}
} // namespace

// The default snapshot is not all empty (baseDocument clears its step row), so every row is zeroed
// and a scene holds only the rows its definition writes.
Scene::Scene()
{
    for (auto& row : snapshot.cells)
        row.fill (0);
}

Scene& Scene::mode (Mode m)
{
    snapshot.mode = (int32_t) m;
    return *this;
}
Scene& Scene::rate (Rate r)
{
    snapshot.rate = (int32_t) r;
    return *this;
}
Scene& Scene::freeHz (float hz)
{
    snapshot.rate = (int32_t) Rate::free;
    snapshot.freeHz = hz;
    return *this;
}
Scene& Scene::octaves (int n)
{
    snapshot.octaves = n;
    return *this;
}
Scene& Scene::gate (float g)
{
    snapshot.gate = g;
    return *this;
}
Scene& Scene::chord (Chord c)
{
    snapshot.chordType = (int32_t) c;
    return *this;
}
Scene& Scene::voicing (Voicing v)
{
    snapshot.voicing = (int32_t) v;
    return *this;
}
Scene& Scene::bass (Bass b)
{
    snapshot.bass = (int32_t) b;
    return *this;
}
Scene& Scene::octave (int o)
{
    snapshot.octave = o;
    return *this;
}
Scene& Scene::chordRow (ChordRow r)
{
    snapshot.chordRowType = (int32_t) r;
    return *this;
}
Scene& Scene::input (bool on)
{
    snapshot.inputEnabled = on;
    return *this;
}

Scene& Scene::degrees (int row, const char* pattern)
{
    // Degree rows are the first kDegreeRowCount grid rows, so the row number indexes cells
    // directly.
    if (row < 0 || row >= kDegreeRowCount)
        fail ("degree row " + juce::String (row) + " does not exist");
    snapshot.cells[(size_t) row] = parseRow (pattern, true);
    return *this;
}

Scene& Scene::chords (const char* pattern)
{
    snapshot.cells[kChordRow] = parseRow (pattern, false);
    return *this;
}
Scene& Scene::steps (const char* pattern)
{
    snapshot.cells[kStepRow] = parseRow (pattern, false);
    return *this;
}
Scene& Scene::roots (const char* pattern)
{
    snapshot.cells[kRootRow] = parseRow (pattern, false);
    return *this;
}

Scene& Scene::lane (const char* values)
{
    // Exactly kGridSteps space-separated values are required, one per step.
    const auto tokens = juce::StringArray::fromTokens (values, " ", "");
    if (tokens.size() != kGridSteps)
        fail ("a lane needs sixteen values: '" + juce::String (values) + "'");

    for (int i = 0; i < kGridSteps; ++i)
    {
        const auto& t = tokens[i];
        // '.' becomes kCcLaneEmpty; anything else must be plain digits, so a minus sign fails, and
        // at most 127.
        const int v = t == "." ? kCcLaneEmpty : t.getIntValue();
        if (t != "." && (! t.containsOnly ("0123456789") || v > 127))
            fail ("lane value '" + t + "' is not 0..127 or '.'");
        snapshot.ccLane[(size_t) i] = v;
    }
    return *this;
}

Marker::Marker (int bar, int step)
{
    marker.active = true;
    // Sixteen steps a bar: bar 2, step 3 gives position 19.
    marker.stepPos = (bar - 1) * 16 + step;
    // A default marker can carry actions (baseDocument edits one), and the checks below take an
    // empty list to mean no scene change has been added yet.
    marker.actions.clear();
    if (bar < 1 || marker.stepPos > BwkMarkers::kMaxStepPos)
        fail ("marker outside the loop: bar " + juce::String (bar) + " step " + juce::String (step));
}

Marker& Marker::scene (int index, int degree)
{
    // The scene change must be the first action, so a second scene change is rejected too; the
    // degree is kept in transposeAmount.
    if (! marker.actions.empty())
        fail ("a marker's scene change comes first");

    ActionEntry a;
    a.action = (int32_t) ActionKind::scene;
    a.sceneTarget = index;
    a.transposeAmount = degree;
    marker.actions.push_back (a);
    return *this;
}

Marker& Marker::continuing()
{
    if (marker.actions.empty())
        fail ("continuing() belongs to a scene change");
    marker.actions.front().sceneContinue = true;
    return *this;
}

Marker& Marker::param (ParamKind kind, int value)
{
    if (marker.actions.empty())
        fail ("a marker starts with its scene change");
    // Values are choice indexes from 0 to numValuesFor(kind) - 1.
    if (value < 0 || value >= BwkMarkers::numValuesFor (kind))
        fail ("value " + juce::String (value) + " is not in the list of " + BwkMarkers::paramKindNames()[(int) kind]);

    ActionEntry a;
    a.action = (int32_t) ActionKind::param;
    a.paramKind = (int32_t) kind;
    a.paramValue = value;
    marker.actions.push_back (a);
    return *this;
}

Marker& Marker::setMode (Mode m) { return param (ParamKind::mode, (int) m); }
Marker& Marker::setRate (Rate r) { return param (ParamKind::rate, (int) r); }
Marker& Marker::setChord (Chord c) { return param (ParamKind::chordType, (int) c); }
Marker& Marker::setVoicing (Voicing v) { return param (ParamKind::voicing, (int) v); }
Marker& Marker::setBass (Bass b) { return param (ParamKind::bass, (int) b); }
// These map readable values to choice indexes: octave -2 gives 0, octaves 1 gives 0, gate 100%
// gives 100/5 - 1 = 19, swing 100% gives 20; integer division turns a 42% gate into index 7.
Marker& Marker::setOctave (int o) { return param (ParamKind::octave, o + 2); }
Marker& Marker::setOctaves (int n) { return param (ParamKind::octaves, n - 1); }
Marker& Marker::setGatePercent (int percent) { return param (ParamKind::gate, percent / 5 - 1); }
Marker& Marker::setSwingPercent (int percent) { return param (ParamKind::swing, percent / 5); }
Marker& Marker::setScale (Scale s) { return param (ParamKind::scale, (int) s); }
Marker& Marker::setRoot (Key k) { return param (ParamKind::root, (int) k); }

Marker& Marker::transposeSemitones (int amount)
{
    if (marker.actions.empty())
        fail ("a marker starts with its scene change");
    ActionEntry a;
    a.action = (int32_t) ActionKind::transpose;
    a.transposeAmount = amount;
    a.transposeUnit = 0;
    marker.actions.push_back (a);
    return *this;
}

Marker& Marker::transposeOctaves (int amount)
{
    // Appends a semitone entry, then switches that same last entry's unit to octaves.
    transposeSemitones (amount);
    marker.actions.back().transposeUnit = 1;
    return *this;
}

juce::var documentFor (const Definition& d)
{
    // A definition needs one to sixteen scenes, one to kNumMarkerSlots markers, and a first marker
    // at step 0.
    if (d.scenes.empty() || d.scenes.size() > 16)
        fail (juce::String (d.name) + ": one to sixteen scenes");
    if (d.markers.empty() || d.markers.size() > (size_t) BwkMarkers::kNumMarkerSlots)
        fail (juce::String (d.name) + ": one to eleven markers");
    if (d.markers.front().marker.stepPos != 0)
        fail (juce::String (d.name) + ": the first marker sits at the loop start");

    // Slots past the definition's scenes keep SceneSnapshot's default.
    BwkPresetDocument::SceneArray scenes {};
    bool complex = false;
    for (size_t i = 0; i < d.scenes.size(); ++i)
    {
        scenes[i] = d.scenes[i].snapshot;
        complex = complex || hasStackedSteps (scenes[i]);
    }

    BwkMarkers::MarkerCollection markers;
    for (size_t slot = 0; slot < d.markers.size(); ++slot)
    {
        const auto& m = d.markers[slot].marker;
        if (m.actions.empty())
            fail (juce::String (d.name) + ": marker " + juce::String ((int) slot + 1) + " has no scene change");
        // Markers must lie inside the loop: with four bars the last allowed position is 63.
        if (m.stepPos >= 16 * d.globals.bars)
            fail (juce::String (d.name) + ": marker " + juce::String ((int) slot + 1) + " lies beyond the loop");
        // Definition order fixes the slot index; later slots keep the collection's default.
        markers[(int) slot] = m;
    }

    return BwkPresetDocument::makeDocument (paramsFor (d.globals, complex), scenes, markers);
}
} // namespace presetgen
