#pragma once

#include "model/Vocabulary.h"

#include <array>
#include <cstdint>
#include <string_view>

// Every parameter of the plug-in, declared once. The host's parameter list, the
// preset and undo lists, the listeners, the tools' parameter list and units, the
// LV2 scale points and the help check are all derived from this table; the ID
// constants of ParameterIDs are names for its rows.
namespace BwkParams
{
enum class Kind
{
    choice,
    integer,
    real,
    boolean
};

// How a float shows as text besides the framework's plain number.
enum class TextForm
{
    plain,
    hertz, // "2.0 Hz"
    percent // "30%"
};

// Which help entries a parameter has: none, one under its ID, or one for each of
// its choices under "<id>.<slug of the label>".
enum class Help
{
    none,
    byId,
    byValue
};

enum Flag : uint32_t
{
    perScene = 1u << 0, // one of a scene's settings
    listened = 1u << 1, // the processor acts on every change
    trigger = 1u << 2, // acts on its rising edge only
    playerSetting = 1u << 3, // a setting of the player or host, never a preset's
};

// The Param action of a marker that sets the parameter, or none.
inline constexpr int kNoMarkerKind = -1;

struct Spec
{
    const char* id;
    const char* name;
    Kind kind;
    float start = 0.0f; // int: the range; real: the normalisable range
    float end = 1.0f;
    float interval = 0.0f;
    float skew = 1.0f;
    float defaultValue = 0.0f; // choice: the index; bool: 0 or 1
    BwkVocab::Labels labels {}; // choice: the labels; int: names of its lowest values, from `start`
    uint32_t flags = 0;
    int presetOrder = 0; // 1..15: place in a preset document's "params"; 0 not stored
    int markerKind = kNoMarkerKind;
    const char* unit = "-";
    TextForm text = TextForm::plain;
    Help help = Help::none;
    int versionHint = 0;

    constexpr bool has (Flag f) const noexcept { return (flags & f) != 0; }
    constexpr int numChoices() const noexcept { return labels.size; }
    // An integer's name for a value, or null when the value has none.
    constexpr const char* nameOf (int value) const noexcept
    {
        const int i = value - (int) start;
        return kind == Kind::integer && i >= 0 && i < labels.size ? labels[i] : nullptr;
    }
    // The highest raw value: the last choice index, the range's end, or 1.
    constexpr float maxValue() const noexcept
    {
        return kind == Kind::choice ? (float) (labels.size - 1) : (kind == Kind::boolean ? 1.0f : end);
    }
    constexpr float minValue() const noexcept { return kind == Kind::choice || kind == Kind::boolean ? 0.0f : start; }
};

// The rows, in the order the host lists them.
enum class Id : int
{
    arpMode,
    arpRate,
    arpFreeHz,
    arpOctaves,
    arpGate,
    arpChordRowType,
    arpEnabled,
    arpAddBass,
    arpChordType,
    arpVoicing,
    arpOctave,
    arpInputEnabled,
    root,
    scale,
    arpSwing,
    arpSpice,
    arpRandomize,
    arpMutate,
    arpRandomizeScope,
    arpGridLength,
    arpComplex,
    arpArrangerEnabled,
    arpLength,
    autoplay,
    latch,
    velocityMode,
    globalTranspose,
    arpCcLaneNumber,
    midiChannel,
    synthCutoff,
    synthCharacter,
    synthEnvAmt,
    synthAmpDecay,
    synthSpace,
    synthEnabled,
    theme,
    arpSceneIndex,
    count
};

inline constexpr int kNumParameters = (int) Id::count;
inline constexpr int kNumScenes = 16;

namespace detail
{
using namespace BwkVocab;
using K = Kind;

constexpr Spec choice (const char* id, const char* name, Labels l, int def, uint32_t flags = 0)
{
    Spec s { id, name, K::choice };
    s.labels = l;
    s.defaultValue = (float) def;
    s.flags = flags;
    return s;
}

constexpr Spec integer (const char* id, const char* name, int lo, int hi, int def, uint32_t flags = 0)
{
    Spec s { id, name, K::integer, (float) lo, (float) hi, 1.0f };
    s.defaultValue = (float) def;
    s.flags = flags;
    return s;
}

constexpr Spec real (const char* id, const char* name, float lo, float hi, float interval, float skew, float def,
                     uint32_t flags = 0)
{
    Spec s { id, name, K::real, lo, hi, interval, skew };
    s.defaultValue = def;
    s.flags = flags;
    return s;
}

constexpr Spec boolean (const char* id, const char* name, bool def, uint32_t flags = 0)
{
    Spec s { id, name, K::boolean };
    s.defaultValue = def ? 1.0f : 0.0f;
    s.flags = flags;
    return s;
}

constexpr Spec with (Spec s, int presetOrder, int markerKind, const char* unit, Help help,
                     TextForm text = TextForm::plain)
{
    s.presetOrder = presetOrder;
    s.markerKind = markerKind;
    s.unit = unit;
    s.help = help;
    s.text = text;
    return s;
}

// An integer whose lowest values have names ("Off" for -2), which the tools and
// the editor show and read for those values.
constexpr Spec named (Spec s, Labels names)
{
    s.labels = names;
    return s;
}

constexpr Spec hinted (Spec s, int versionHint)
{
    s.versionHint = versionHint;
    return s;
}

constexpr uint32_t scene = perScene | listened;

// Marker kinds, in the order of BwkMarkers::ParamKind.
enum Marker : int { mInput, mBass, mChordType, mVoicing, mOctave, mArpOn, mMode, mRate, mOctaves, mGate, mSwing, mRoot, mScale };

constexpr std::array<Spec, kNumParameters> table {
    with (choice ("arpmode", "Mode", labels (kModes), 0, scene), 0, mMode, "-", Help::byValue),
    with (choice ("arprate", "Rate", labels (kRates), 3, scene), 0, mRate, "-", Help::byId),
    with (real ("arpfreehz", "Free Rate", 0.1f, 50.0f, 0.01f, 0.3f, 2.0f, scene), 0, kNoMarkerKind, "Hz", Help::none,
          TextForm::hertz),
    with (integer ("arpoctaves", "Octaves", 1, 6, 1, scene), 0, mOctaves, "octaves", Help::byId),
    with (real ("arpgate", "Gate", 0.05f, 1.0f, 0.01f, 1.0f, 0.5f, scene), 0, mGate, "of a step", Help::byId),
    with (choice ("arpchordrowtype", "Chord Row", labels (kChordRowTypes), 0, scene), 0, kNoMarkerKind, "-", Help::byValue),
    with (boolean ("arpenabled", "Arp On", true, scene), 0, mArpOn, "-", Help::byId),
    with (choice ("arpaddbass", "Bass", labels (kBasses), 0, scene), 0, mBass, "-", Help::byValue),
    with (choice ("arpchordtype", "Chord Type", labels (kChordTypes), 4, scene), 0, mChordType, "-", Help::byValue),
    with (choice ("arpvoicing", "Voicing", labels (kVoicings), 0, scene), 0, mVoicing, "-", Help::byValue),
    with (integer ("arpoctave", "Octave", -2, 2, 0, scene), 0, mOctave, "octaves", Help::byId),
    with (boolean ("arpinputenabled", "Input", true, scene), 0, mInput, "-", Help::byId),
    with (choice ("root", "Root", labels (kRoots), 1, listened), 1, mRoot, "-", Help::byId),
    with (choice ("scale", "Scale", labels (kScales), 1, listened), 2, mScale, "-", Help::byValue),
    with (real ("arpswing", "Swing", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, listened), 13, mSwing, "of a half step", Help::byId),
    with (real ("arpspice", "Spice", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, playerSetting), 0, kNoMarkerKind, "-", Help::byId),
    boolean ("arprandomize", "Randomize", false, trigger),
    boolean ("arpmutate", "Mutate", false, trigger),
    with (choice ("arprandomizescope", "Randomize Scope", labels (kRandomizeScopes), 0), 0, kNoMarkerKind, "-", Help::byValue),
    with (choice ("arpgridlength", "Step Length", labels (kOneToSixteen), 15, listened), 11, kNoMarkerKind, "-", Help::byId),
    with (boolean ("arpcomplex", "Complex", false), 12, kNoMarkerKind, "-", Help::byId),
    with (boolean ("arparrangerenabled", "Arranger", true, listened), 15, kNoMarkerKind, "-", Help::none),
    with (choice ("arplength", "Length", labels (kOneToSixteen), 3, listened), 10, kNoMarkerKind, "-", Help::byId),
    with (boolean ("autoplay", "Autoplay", false, playerSetting), 0, kNoMarkerKind, "-", Help::byId),
    with (boolean ("latch", "Latch", false, playerSetting), 0, kNoMarkerKind, "-", Help::byId),
    with (choice ("velocitymode", "Velocity", labels (kVelocityModes), 0, listened), 3, kNoMarkerKind, "-", Help::byId),
    with (choice ("globaltranspose", "Transpose", labels (kTransposes), 2, listened), 4, kNoMarkerKind, "-", Help::byId),
    with (named (integer ("arpcclanenumber", "CC Number", kLaneRatchet, 127, kLaneOff, listened), labels (kLaneDestinations)),
          14, kNoMarkerKind, "controller (-4 ratchet, -3 chance, -2 off, -1 velocity)", Help::none),
    with (choice ("midichannel", "MIDI Channel", labels (kMidiChannels), 1), 0, kNoMarkerKind, "-", Help::byId),
    with (real ("synthcutoff", "Synth Cutoff", 80.0f, 18000.0f, 1.0f, 0.3f, 920.0f), 5, kNoMarkerKind, "Hz", Help::byId),
    with (real ("synthcharacter", "Synth Character", 0.0f, 1.0f, 0.01f, 1.0f, 0.3f), 6, kNoMarkerKind, "-", Help::byId,
          TextForm::percent),
    with (real ("synthenvamt", "Synth Env Amt", 0.0f, 1.0f, 0.01f, 1.0f, 0.4f), 7, kNoMarkerKind, "-", Help::byId,
          TextForm::percent),
    with (real ("synthampdecay", "Synth Decay", 0.05f, 2.0f, 0.001f, 0.4f, 0.15f), 8, kNoMarkerKind, "s", Help::byId),
    with (real ("synthspace", "Synth Space", 0.0f, 1.0f, 0.01f, 1.0f, 0.3f), 9, kNoMarkerKind, "-", Help::byId,
          TextForm::percent),
    with (boolean ("synthenabled", "Audition Synth", false), 0, kNoMarkerKind, "-", Help::byId),
    with (choice ("theme", "Theme", labels (kThemes), 1, playerSetting), 0, kNoMarkerKind, "-", Help::byId),
    with (hinted (integer ("arpsceneindex", "Scene", 1, kNumScenes, 1, listened | playerSetting), 2), 0, kNoMarkerKind,
          "scene", Help::none),
};
} // namespace detail

inline constexpr const std::array<Spec, kNumParameters>& kTable = detail::table;

constexpr const Spec& spec (Id id) noexcept { return kTable[(size_t) id]; }
constexpr const char* idOf (Id id) noexcept { return spec (id).id; }

// The row of an ID, or -1.
constexpr int indexOf (std::string_view id) noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
        if (id == kTable[(size_t) i].id)
            return i;
    return -1;
}

constexpr int countWhere (bool (*predicate) (const Spec&)) noexcept
{
    int n = 0;
    for (const auto& s : kTable)
        n += predicate (s) ? 1 : 0;
    return n;
}

// The global parameters a preset stores, in document order.
inline constexpr int kNumPresetParameters = countWhere ([] (const Spec& s) { return s.presetOrder > 0; });
inline constexpr std::array<const char*, kNumPresetParameters> kPresetIds = [] {
    std::array<const char*, kNumPresetParameters> ids {};
    for (const auto& s : kTable)
        if (s.presetOrder > 0)
            ids[(size_t) s.presetOrder - 1] = s.id;
    return ids;
}();

// The parameters the processor listens to, in table order.
inline constexpr int kNumListened = countWhere ([] (const Spec& s) { return s.has (listened); });
inline constexpr std::array<const char*, kNumListened> kListenedIds = [] {
    std::array<const char*, kNumListened> ids {};
    size_t n = 0;
    for (const auto& s : kTable)
        if (s.has (listened))
            ids[n++] = s.id;
    return ids;
}();

// The parameter a marker's Param action of the given kind sets, or -1.
constexpr int indexOfMarkerKind (int kind) noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
        if (kTable[(size_t) i].markerKind == kind)
            return i;
    return -1;
}

// A value read from a state or document as this version means it. Below an
// integer's named values nothing was ever stored but what was always read as the
// default ("Off" for the lane, whose range once began at -2), so such a value keeps
// that meaning rather than becoming the lowest name. Anything else is unchanged
// (and limited to the range by the parameter).
constexpr double storedValueMeaning (std::string_view id, double value) noexcept
{
    const int row = indexOf (id);
    if (row < 0)
        return value;
    const auto& s = kTable[(size_t) row];
    return s.kind == Kind::integer && s.labels.size > 0 && value < (double) s.start ? (double) s.defaultValue : value;
}

static_assert (kNumParameters == 37);
static_assert (kNumPresetParameters == 15);
static_assert (spec (Id::arpSceneIndex).versionHint == 2);
static_assert (std::string_view (spec (Id::arpCcLaneNumber).nameOf (BwkVocab::kLaneOff)) == "Off");
static_assert (std::string_view (spec (Id::arpCcLaneNumber).nameOf (BwkVocab::kLaneChance)) == "Chance");
} // namespace BwkParams
