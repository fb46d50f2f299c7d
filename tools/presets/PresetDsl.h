#pragma once

#include "model/ArpMarkers.h"
#include "model/SceneData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// A small vocabulary for writing the system presets as readable definitions.
// Enum values are the parameters' choice indexes.
namespace presetgen
{
// clang-format off
enum class Mode { up, down, upDown, downUp, converge, diverge, thirds, skip, pedal, thumb, spiral, addOne, twice, stutter, random, asPlayed };
enum class Rate { r32, r16t, r32d, r16, r8t, r16d, r8, r4t, r8d, r4, r4d, r2, r2d, r1, free };
enum class Chord { off, root, octave, power, triad, seventh, sus4, sus2, ninth, eleventh };
enum class Voicing { close, open, drop1, drop2, drop3, wide, autoVoice };
enum class Bass { none, addBass, twoBass, fifthBelow, rootFifth, pedal };
enum class ChordRow { matchChord, octave, power, triad, triadBass, open, openBass, firstInv, secondInv };
enum class Key { off, C, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };
enum class Scale { major, minor, dorian, phrygian, lydian, mixolydian, locrian, harmMinor, melMinor, phrygDom, wholeTone, pentaMajor, pentaMinor, blues };
// clang-format on

inline constexpr int ccVelocity = -1; // the lane sets note velocities
inline constexpr int ccOff = -2;

// One scene. The grid starts empty: every row a definition wants is written out.
// Patterns are read left to right, one character per step (shorter patterns end
// with empty steps): hit rows take 'x' or '.', degree rows '1'..'7' (scale
// degree), '8' (the octave) or '.'. A lane is sixteen space-separated values,
// '.' for a step without one.
class Scene
{
public:
    Scene();

    Scene& mode (Mode m);
    Scene& rate (Rate r);
    Scene& freeHz (float hz); // also selects the free rate
    Scene& octaves (int n);
    Scene& gate (float g);
    Scene& chord (Chord c);
    Scene& voicing (Voicing v);
    Scene& bass (Bass b);
    Scene& octave (int o);
    Scene& chordRow (ChordRow r);
    Scene& input (bool on);

    Scene& degrees (int row, const char* pattern); // row 0..2
    Scene& chords (const char* pattern);
    Scene& steps (const char* pattern);
    Scene& roots (const char* pattern);
    Scene& lane (const char* values);

    SceneSnapshot snapshot;
};

// One marker: its position, the scene it switches to with the degree it shifts the
// harmony by, then the extra actions in order.
class Marker
{
public:
    Marker (int bar, int step = 0); // bar counts from 1, step from 0 within the bar

    Marker& scene (int index, int degree = 0);
    Marker& continuing(); // the walk and the grid carry on from the last marker

    Marker& setMode (Mode m);
    Marker& setRate (Rate r);
    Marker& setChord (Chord c);
    Marker& setVoicing (Voicing v);
    Marker& setBass (Bass b);
    Marker& setOctave (int o);
    Marker& setOctaves (int n);
    Marker& setGatePercent (int percent); // 5..100 in steps of 5
    Marker& setSwingPercent (int percent); // 0..100 in steps of 5
    Marker& setScale (Scale s);
    Marker& setRoot (Key k);
    Marker& transposeSemitones (int amount);
    Marker& transposeOctaves (int amount);

    BwkMarkers::ArpMarker marker;

private:
    Marker& param (BwkMarkers::ParamKind kind, int value);
};

// The global half of a preset.
struct Globals
{
    Key root = Key::C;
    Scale scale = Scale::minor;
    bool fixedVelocity = false;
    int transposeOctaves = 0; // -2..2
    double cutoff = 920.0;
    double character = 0.5;
    double envAmount = 0.4;
    double decay = 0.15;
    double space = 0.4;
    int bars = 4; // loop length with the arranger on
    int gridLength = 16;
    double swing = 0.0;
    int ccLane = ccOff; // controller number, ccVelocity or ccOff
    bool arranger = false;
};

struct Definition
{
    const char* id = "";
    const char* name = "";
    Globals globals;
    std::vector<Scene> scenes; // scene 0 first; the rest of the sixteen stay default
    std::vector<Marker> markers; // slot order; the first sits at the loop start
};

// The document a definition stands for. "arpcomplex" is on exactly when some
// step of some scene has more than one row set, so the editor keeps the stacks.
juce::var documentFor (const Definition& definition);

// Stops the generator with a message when a definition is malformed.
[[noreturn]] void fail (const juce::String& message);
} // namespace presetgen
