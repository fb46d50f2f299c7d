#pragma once

#include "model/Parameters.h"
#include "model/SceneData.h"

// A scene's twelve settings, each with the parameter it is live in and the key it
// is stored under in the host state and in preset documents. One visitor walks
// them in that order for every copy of a scene: capture and apply, limiting, the
// render inputs, both file formats and the pattern clipboard. A new per-scene
// setting is a parameter row, a member of SceneSnapshot and one line here.
namespace BwkSceneFields
{
struct Field
{
    BwkParams::Id param;
    const char* key;

    constexpr const BwkParams::Spec& spec() const noexcept { return BwkParams::spec (param); }
};

inline constexpr int kNumSettings = 12;

// Calls visit (field, member) for each setting of `scene` (a SceneSnapshot or
// anything with the same members); a member is a bool, an int32_t or a float.
template <typename Scene, typename Visit>
constexpr void forEach (Scene& scene, Visit&& visit)
{
    using Id = BwkParams::Id;
    visit (Field { Id::arpInputEnabled, "inputEnabled" }, scene.inputEnabled);
    visit (Field { Id::arpAddBass, "bass" }, scene.bass);
    visit (Field { Id::arpChordType, "chordType" }, scene.chordType);
    visit (Field { Id::arpVoicing, "voicing" }, scene.voicing);
    visit (Field { Id::arpOctave, "octave" }, scene.octave);
    visit (Field { Id::arpEnabled, "arpEnabled" }, scene.arpEnabled);
    visit (Field { Id::arpMode, "mode" }, scene.mode);
    visit (Field { Id::arpChordRowType, "chordRowType" }, scene.chordRowType);
    visit (Field { Id::arpRate, "rate" }, scene.rate);
    visit (Field { Id::arpFreeHz, "freeHz" }, scene.freeHz);
    visit (Field { Id::arpOctaves, "octaves" }, scene.octaves);
    visit (Field { Id::arpGate, "gate" }, scene.gate);
}

// Every per-scene parameter has its field, and a scene's defaults are its parameters'.
static_assert (SceneSnapshot {}.freeHz == BwkParams::spec (BwkParams::Id::arpFreeHz).defaultValue);
static_assert (SceneSnapshot {}.gate == BwkParams::spec (BwkParams::Id::arpGate).defaultValue);
static_assert (BwkParams::countWhere ([] (const BwkParams::Spec& s) { return s.has (BwkParams::perScene); }) == kNumSettings);
} // namespace BwkSceneFields
