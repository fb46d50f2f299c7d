#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

// Arranger markers: where on the loop they sit and what they do when playback
// reaches them. Plain values, copied whole into the render inputs and the editor.
namespace BwkMarkers
{

inline constexpr int kNumMarkerSlots = 11;
inline constexpr int kMaxActionsPerMarker = 6; // what the files keep and the editor offers
inline constexpr int kMaxStepPos = 255;
inline constexpr int kSelectedSceneTarget = 16; // "Selected": the currently selected scene

enum class ActionKind : int32_t
{
    scene = 0,
    param = 1,
    transpose = 2,
    degree = 3
};

// The settings a Param action can set, in list order.
enum class ParamKind : int32_t
{
    input = 0,
    bass,
    chordType,
    voicing,
    octave,
    arpOn,
    mode,
    rate,
    octaves,
    gate,
    swing,
    root,
    scale
};

inline constexpr int kNumParamKinds = 13;

struct ActionEntry
{
    int32_t action = 0; // ActionKind
    int32_t sceneTarget = 0; // 0..15 scene 1..16, 16 "Selected"
    bool sceneContinue = false; // walk and grid position carry on instead of restarting
    int32_t paramKind = 2; // ParamKind (Chord Type)
    int32_t paramValue = 4; // index into valueLabelsFor (paramKind)
    int32_t transposeAmount = 0; // Transpose: amount in the unit; Degree: 0..6
    int32_t transposeUnit = 1; // 0 semitones, 1 octaves

    bool operator== (const ActionEntry&) const = default;
};

// A default marker is inactive at the loop start with one default entry, the
// state of every unused slot.
struct ArpMarker
{
    bool active = false;
    int32_t stepPos = 0; // grid steps from the loop start
    std::vector<ActionEntry> actions { ActionEntry {} };

    bool operator== (const ArpMarker&) const = default;
};

class MarkerCollection
{
public:
    // Slot 0 (marker 1) active at the loop start, the rest inactive; every slot
    // holds one default entry.
    MarkerCollection();

    // First inactive slot among 1..10, or -1 when all are in use. Never 0.
    int findFreeSlot() const noexcept;

    // Number of active slots, 0..11.
    int numActive() const noexcept;

    ArpMarker& operator[] (int slot) noexcept { return markers[(size_t) slot]; }
    const ArpMarker& operator[] (int slot) const noexcept { return markers[(size_t) slot]; }

    bool operator== (const MarkerCollection&) const = default;

    std::array<ArpMarker, kNumMarkerSlots> markers;
};

// 1-based number shown for a marker: its rank in (position, slot) order among the
// active markers before `limit`; slot + 1 for markers that are inactive, beyond
// the limit or out of range.
int displayNumberForSlot (const MarkerCollection& collection, int slot, int limit) noexcept;

// "Bar B.S" for a step position, clamped to 0..255.
juce::String formatBarPosition (int step);

// The choice lists shared by the parameters and the marker value lists: one table
// each, read by both. The rate list holds the tempo-synced rates only; the
// parameter adds "Free" after them.
juce::StringArray paramKindNames();
juce::StringArray rootNames();
juce::StringArray scaleNames();
juce::StringArray modeNames();
juce::StringArray syncedRateNames();
juce::StringArray bassNames();
juce::StringArray chordTypeNames();
juce::StringArray voicingNames();

// The value labels a Param action offers for a kind; empty for unknown kinds.
juce::StringArray valueLabelsFor (ParamKind kind);
int numValuesFor (ParamKind kind);
int defaultValueFor (ParamKind kind) noexcept;

// Convenience overloads for the int stored in ActionEntry::paramKind.
juce::StringArray valueLabelsFor (int kind);
int numValuesFor (int kind);
int defaultValueFor (int kind) noexcept;

// Gate and Swing value indexes mapped to their fractions.
inline constexpr int kNumGateChoices = 20;
inline constexpr int kNumSwingChoices = 21;
extern const std::array<float, kNumGateChoices> gateChoiceValues;
extern const std::array<float, kNumSwingChoices> swingChoiceValues;

// The slot of the marker whose segment contains the grid step, or -1: the latest
// active marker with actions at or before the cell, the highest slot on ties.
int playingMarkerSlotAtCell (const MarkerCollection& collection, int cell) noexcept;

// The first action's scene target of the playing marker, or -1.
int playingSceneTargetAtCell (const MarkerCollection& collection, int cell) noexcept;

} // namespace BwkMarkers
