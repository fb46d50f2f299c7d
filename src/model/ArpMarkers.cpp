/*
 * Manages the marker slots, the display number and bar text for a marker, and the label lists that
 * each Param kind offers. It also finds which marker is playing at a grid cell. Each label list is
 * a function-local static built on first use from a vocabulary table or a numeric range. The
 * public name functions return copies of those lists. Value indexes, counts and labels for a kind
 * all come from the same list, so numValuesFor always agrees with valueLabelsFor.
 */
#include "model/ArpMarkers.h"

#include "model/Vocabulary.h"

#include <algorithm>

namespace BwkMarkers
{

// Index i maps to (i + 1) × 0.05, so index 9 is 0.50. This lines up with gateLabels, which runs
// from 5% to 100%.
const std::array<float, kNumGateChoices> gateChoiceValues {
    0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f,
    0.55f, 0.60f, 0.65f, 0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 0.95f, 1.00f
};

// Index i maps to i × 0.05, lining up with swingLabels, which runs from 0% to 100%.
const std::array<float, kNumSwingChoices> swingChoiceValues {
    0.00f, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f,
    0.55f, 0.60f, 0.65f, 0.70f, 0.75f, 0.80f, 0.85f, 0.90f, 0.95f, 1.00f
};

//==============================================================================
MarkerCollection::MarkerCollection()
{
    markers[0].active = true;
}

int MarkerCollection::findFreeSlot() const noexcept
{
    // The scan starts at 1, so slot 0 is never offered as free.
    for (int slot = 1; slot < kNumMarkerSlots; ++slot)
        if (! markers[(size_t) slot].active)
            return slot;

    return -1;
}

int MarkerCollection::numActive() const noexcept
{
    return (int) std::count_if (markers.begin(), markers.end(),
                                [] (const ArpMarker& m) { return m.active; });
}

//==============================================================================
int displayNumberForSlot (const MarkerCollection& collection, int slot, int limit) noexcept
{
    // An out-of-range slot returns before the array is indexed.
    if (slot < 0 || slot >= kNumMarkerSlots)
        return slot + 1;

    const auto& marker = collection[slot];

    if (! marker.active || marker.stepPos >= limit)
        return slot + 1;

    int number = 1;

    for (int j = 0; j < kNumMarkerSlots; ++j)
    {
        const auto& other = collection[j];

        if (j == slot || ! other.active || other.stepPos >= limit)
            continue;

        // Ties on position go to the lower slot. Example: with a limit of 64, slot 0 at step 0,
        // slot 3 at step 16 and slot 5 at step 16 give slot 5 the number 1 + 1 + 1 = 3.
        if (other.stepPos < marker.stepPos || (other.stepPos == marker.stepPos && j < slot))
            ++number;
    }

    return number;
}

juce::String formatBarPosition (int step)
{
    const int s = std::clamp (step, 0, kMaxStepPos);
    // Sixteen steps per bar. Step 37 gives "Bar 3.6", and -5 clamps to "Bar 1.1".
    return "Bar " + juce::String (s / 16 + 1) + "." + juce::String (s % 16 + 1);
}

//==============================================================================
namespace
{
// The first `count` labels of a vocabulary table.
template <size_t N>
juce::StringArray fromTable (const std::array<BwkVocab::Label, N>& table, size_t count)
{
    juce::StringArray labels;
    // A count larger than the table is cut to the table's size.
    for (size_t i = 0; i < std::min (count, N); ++i)
        labels.add (table[i]);
    return labels;
}

juce::StringArray rangeLabels (int lo, int hi, bool isSigned)
{
    juce::StringArray labels;

    for (int v = lo; v <= hi; ++v)
        labels.add ((isSigned && v > 0 ? "+" : "") + juce::String (v));

    return labels;
}

juce::StringArray percentLabels (int from, int to)
{
    juce::StringArray labels;

    // (5, 100) gives 20 labels and (0, 100) gives 21, matching kNumGateChoices and
    // kNumSwingChoices.
    for (int p = from; p <= to; p += 5)
        labels.add (juce::String (p) + "%");

    return labels;
}

const juce::StringArray& boolLabels()
{
    // Built once on the first call; C++ makes that first initialisation thread-safe.
    static const juce::StringArray labels { "Off", "On" };
    return labels;
}

const juce::StringArray& bassLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kBasses, BwkVocab::kBasses.size());
    return labels;
}

const juce::StringArray& chordTypeLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kChordTypes, BwkVocab::kChordTypes.size());
    return labels;
}

const juce::StringArray& voicingLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kVoicings, BwkVocab::kVoicings.size());
    return labels;
}

const juce::StringArray& modeLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kModes, BwkVocab::kModes.size());
    return labels;
}

// The tempo-synced rates only: a marker cannot switch to the free rate.
const juce::StringArray& rateLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kRates, BwkVocab::kNumSyncedRates);
    return labels;
}

const juce::StringArray& gateLabels()
{
    static const juce::StringArray labels = percentLabels (5, 100);
    return labels;
}

const juce::StringArray& swingLabels()
{
    static const juce::StringArray labels = percentLabels (0, 100);
    return labels;
}

const juce::StringArray& octaveLabels()
{
    static const juce::StringArray labels = rangeLabels (-2, 2, true);
    return labels;
}

const juce::StringArray& octavesLabels()
{
    static const juce::StringArray labels = rangeLabels (1, 6, false);
    return labels;
}

const juce::StringArray& rootLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kRoots, BwkVocab::kRoots.size());
    return labels;
}

const juce::StringArray& scaleLabels()
{
    static const juce::StringArray labels = fromTable (BwkVocab::kScales, BwkVocab::kScales.size());
    return labels;
}

// Default value index for each ParamKind in enum order. Chord Type 4 matches ActionEntry's default
// paramValue. Octave 2 picks "0" from -2..+2, Octaves 0 picks "1", Gate 9 picks "50%", Swing 0
// picks "0%", and Input 1 picks "On".
constexpr std::array<int, kNumParamKinds> kDefaultValues { 1, 0, 4, 0, 2, 1, 0, 2, 0, 9, 0, 1, 1 };
} // namespace

juce::StringArray paramKindNames()
{
    // Listed in ParamKind order, one name per kind, 13 in all.
    static const juce::StringArray names { "Input", "Bass", "Chord Type", "Voicing", "Octave", "Arp On", "Mode",
                                           "Rate", "Octaves", "Gate", "Swing", "Root", "Scale" };
    return names;
}

juce::StringArray rootNames() { return rootLabels(); }
juce::StringArray scaleNames() { return scaleLabels(); }
juce::StringArray modeNames() { return modeLabels(); }
juce::StringArray syncedRateNames() { return rateLabels(); }
juce::StringArray bassNames() { return bassLabels(); }
juce::StringArray chordTypeNames() { return chordTypeLabels(); }
juce::StringArray voicingNames() { return voicingLabels(); }

juce::StringArray valueLabelsFor (ParamKind kind)
{
    switch (kind)
    {
        case ParamKind::input: return boolLabels();
        case ParamKind::bass: return bassLabels();
        case ParamKind::chordType: return chordTypeLabels();
        case ParamKind::voicing: return voicingLabels();
        case ParamKind::octave: return octaveLabels();
        case ParamKind::arpOn: return boolLabels();
        case ParamKind::mode: return modeLabels();
        case ParamKind::rate: return rateLabels();
        case ParamKind::octaves: return octavesLabels();
        case ParamKind::gate: return gateLabels();
        case ParamKind::swing: return swingLabels();
        case ParamKind::root: return rootLabels();
        case ParamKind::scale: return scaleLabels();
    }

    // Reached only by a value cast from an int outside the enumerators, giving an empty list.
    return {};
}

int numValuesFor (ParamKind kind)
{
    // Builds the list just to count it, so unknown kinds give 0.
    return valueLabelsFor (kind).size();
}

int defaultValueFor (ParamKind kind) noexcept
{
    const auto k = static_cast<int> (kind);
    // An out-of-range kind gives index 0 instead of reading past the table.
    return (k >= 0 && k < kNumParamKinds) ? kDefaultValues[(size_t) k] : 0;
}

juce::StringArray valueLabelsFor (int kind) { return valueLabelsFor (static_cast<ParamKind> (kind)); }
int numValuesFor (int kind) { return numValuesFor (static_cast<ParamKind> (kind)); }
int defaultValueFor (int kind) noexcept { return defaultValueFor (static_cast<ParamKind> (kind)); }

//==============================================================================
int playingMarkerSlotAtCell (const MarkerCollection& collection, int cell) noexcept
{
    if (cell < 0)
        return -1;

    int bestSlot = -1;
    int bestPos = -1;

    for (int slot = 0; slot < kNumMarkerSlots; ++slot)
    {
        const auto& m = collection[slot];

        // Markers without actions never play. `>=` combined with the ascending scan lets the
        // higher slot win ties. Example: slots 2 and 4 both at step 8, with cell 10, give slot 4.
        // bestPos starts at -1 so a marker at step 0 still qualifies.
        if (m.active && ! m.actions.empty() && m.stepPos <= cell && m.stepPos >= bestPos)
        {
            bestSlot = slot;
            bestPos = m.stepPos;
        }
    }

    return bestSlot;
}

int playingSceneTargetAtCell (const MarkerCollection& collection, int cell) noexcept
{
    const int slot = playingMarkerSlotAtCell (collection, cell);

    if (slot < 0)
        return -1;

    const auto& actions = collection[slot].actions;
    // The first action's sceneTarget is returned whatever that action's kind is.
    return actions.empty() ? -1 : actions.front().sceneTarget;
}

} // namespace BwkMarkers
