#include "presets/SystemPresetList.h"

// Definitions are laid out by hand: one grid row, lane or setting group a line.
// clang-format off

// Arranger presets: several scenes, markers that switch them and move the harmony
// by scale degrees (the number after the scene), with parameter overrides and
// transposes where the music asks for them. Bars count from 1.
namespace presetgen
{
namespace
{
// C minor, eight bars: a groove assembled one layer at a time over i-iv-VI-v,
// twice. Bass pulse, then off-beat arpeggio, then sixteenths with stabs, then a
// melody on top, while the filter opens a little more with every layer.
Definition assembly()
{
    Definition d { .id = "bed9ef73", .name = "ARR - Assembly" };
    d.globals = { .root = Key::C, .scale = Scale::minor, .cutoff = 1400.0, .character = 0.45, .envAmount = 0.45,
                  .decay = 0.22, .space = 0.35, .bars = 8, .ccLane = 74, .arranger = true };

    auto pulse = Scene().chord (Chord::triad).bass (Bass::addBass).rate (Rate::r16).gate (0.4f)
                     .roots ("x...x...x...x...")
                     .lane ("45 . . . . . . . . . . . . . . .");
    auto offbeats = Scene (pulse).mode (Mode::up).octaves (2)
                        .steps ("..x...x...x...x.")
                        .lane ("60 . . . . . . . . . . . . . . .");
    auto stabs = Scene (offbeats).gate (0.45f).chordRow (ChordRow::open)
                     .steps (".xxx.xxx.xxx.xxx")
                     .chords ("....x.......x...")
                     .lane ("75 . . . . . . . . . . . . . . .");
    auto melody = Scene (stabs)
                      .degrees (0, "8.....5.....3...")
                      .lane ("95 . . . . . . . . . . . . . . .");
    d.scenes = { pulse, offbeats, stabs, melody };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 3), Marker (3).scene (1, 5), Marker (4).scene (1, 4),
                  Marker (5).scene (2, 0), Marker (6).scene (2, 3), Marker (7).scene (3, 5), Marker (8).scene (3, 4) };
    return d;
}

// E major, eight bars: I-V-vi-IV climbing from a two-octave walk through
// triplets to an Up-Down peak that lifts an octave for its summit bar, then down
// again by IV and V.
Definition mountain()
{
    Definition d { .id = "5506dbea", .name = "ARR - Mountain" };
    d.globals = { .root = Key::E, .scale = Scale::major, .cutoff = 2000.0, .character = 0.35, .envAmount = 0.5,
                  .decay = 0.25, .space = 0.55, .bars = 8, .ccLane = 74, .arranger = true };

    auto foothills = Scene().mode (Mode::up).rate (Rate::r16).octaves (2).chord (Chord::triad).gate (0.5f)
                         .steps ("xxxxxxxxxxxxxxxx")
                         .lane ("50 . . . . . . . . . . . . . . .");
    auto ascent = Scene().mode (Mode::up).rate (Rate::r16t).octaves (2).chord (Chord::triad).gate (0.45f)
                      .steps ("xxxxxxxxxxxxxxxx")
                      .lane ("75 . . . . . . . . . . . . . . .");
    auto summit = Scene().mode (Mode::upDown).rate (Rate::r16).octaves (2).chord (Chord::triad).bass (Bass::rootFifth)
                      .gate (0.55f)
                      .chords ("x...............")
                      .steps (".xxxxxxxxxxxxxxx")
                      .lane ("100 . . . . . . . . . . . . . . .");
    d.scenes = { foothills, ascent, summit };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 4), Marker (3).scene (1, 5), Marker (4).scene (1, 3),
                  Marker (5).scene (2, 0).transposeOctaves (1), Marker (6).scene (2, 4), Marker (7).scene (1, 3),
                  Marker (8).scene (0, 4) };
    return d;
}

// A major, four bars: a lit-up I-vi-ii-V turnaround of seventh chords chasing
// in from both ends, accented by the velocity lane, swinging harder in bar 3 and
// opening to a ninth on the dominant.
Definition marquee()
{
    Definition d { .id = "45119c6e", .name = "ARR - Marquee" };
    d.globals = { .root = Key::A, .scale = Scale::major, .cutoff = 2600.0, .character = 0.4, .envAmount = 0.55,
                  .decay = 0.18, .space = 0.35, .bars = 4, .swing = 0.15, .ccLane = ccVelocity, .arranger = true };

    const char* accents = "118 64 86 100 112 64 86 100 118 64 86 100 112 64 100 90";
    auto chase = Scene().mode (Mode::converge).rate (Rate::r16).octaves (2).chord (Chord::seventh)
                     .voicing (Voicing::drop2).gate (0.4f)
                     .steps ("xxx.xxx.xxx.xx.x")
                     .chords ("...x.......x....")
                     .lane (accents);
    auto spread = Scene().mode (Mode::diverge).rate (Rate::r16).octaves (2).chord (Chord::seventh)
                      .voicing (Voicing::drop2).gate (0.35f)
                      .steps ("x.xxx.xxx.xxx.xx")
                      .chords ("x...............")
                      .lane (accents);
    d.scenes = { chase, spread };

    // vi and V move down rather than up, for a smooth line under the chase.
    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 5).transposeOctaves (-1),
                  Marker (3).scene (0, 1).setSwingPercent (30),
                  Marker (4).scene (1, 4).setChord (Chord::ninth).transposeOctaves (-1) };
    return d;
}

// F major, four bars: hazy ii-V-I-vi of ninth and seventh chords in slow swung
// eighths, long tails and a filter that breathes once per bar; the vi drops an
// octave.
Definition vaporize()
{
    Definition d { .id = "09ed3505", .name = "ARR - Vaporize" };
    d.globals = { .root = Key::F, .scale = Scale::major, .cutoff = 1100.0, .character = 0.75, .envAmount = 0.25,
                  .decay = 0.9, .space = 0.75, .bars = 4, .swing = 0.35, .ccLane = 74, .arranger = true };

    const char* breath = "30 . . . 45 . . . 60 . . . 45 . . .";
    auto haze = Scene().mode (Mode::upDown).rate (Rate::r8).chord (Chord::ninth).voicing (Voicing::drop2).gate (0.95f)
                    .chords ("x.......")
                    .steps (".xx.xx.x")
                    .lane (breath);
    auto drift = Scene().mode (Mode::down).rate (Rate::r8).chord (Chord::seventh).voicing (Voicing::drop2).gate (1.0f)
                     .chords ("x...x...")
                     .steps (".x.x.xx.")
                     .lane (breath);
    d.scenes = { haze, drift };

    d.markers = { Marker (1).scene (0, 1), Marker (2).scene (1, 4), Marker (3).scene (0, 0),
                  Marker (4).scene (1, 5).setOctave (-1) };
    return d;
}

// G Mixolydian, triplet grid of twelve: a banjo-style thumb roll over the bass
// for I-bVII, then a boom-chicka shuffle for IV back to I.
Definition westwards()
{
    Definition d { .id = "b785e5a0", .name = "ARR - Westwards" };
    d.globals = { .root = Key::G, .scale = Scale::mixolydian, .cutoff = 1800.0, .character = 0.2, .envAmount = 0.6,
                  .decay = 0.2, .space = 0.3, .bars = 4, .gridLength = 12, .arranger = true };

    auto roll = Scene().mode (Mode::thumb).rate (Rate::r16t).octaves (2).chord (Chord::triad).bass (Bass::addBass)
                    .gate (0.4f)
                    .steps ("xxxxxxxxxxxx");
    auto shuffle = Scene().mode (Mode::pedal).rate (Rate::r8t).chord (Chord::triad).bass (Bass::rootFifth).gate (0.5f)
                       .roots ("x..x..x..x..")
                       .steps (".xx.xx.xx.xx");
    d.scenes = { roll, shuffle };

    // bVII sits a tone below I, not a seventh above it.
    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 6).transposeOctaves (-1), Marker (3).scene (1, 3),
                  Marker (4).scene (1, 0) };
    return d;
}

// B-flat major in a rowing six-eight (triplet eighths, twelve steps a bar): a
// lilting Up-Down over a bass on each half bar, with sparkles in the second half
// of I-IV-I-V.
Definition paddle()
{
    Definition d { .id = "02a99d08", .name = "ARR - Paddle" };
    d.globals = { .root = Key::As, .scale = Scale::major, .cutoff = 1500.0, .character = 0.3, .envAmount = 0.3,
                  .decay = 0.5, .space = 0.6, .bars = 4, .gridLength = 12, .arranger = true };

    auto stroke = Scene().mode (Mode::upDown).rate (Rate::r8t).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                      .bass (Bass::addBass).octave (-1).gate (0.7f)
                      .roots ("x.....x.....")
                      .steps (".xxxxx.xxxxx");
    auto glint = Scene (stroke).mode (Mode::downUp)
                     .degrees (0, ".....8.....5");
    d.scenes = { stroke, glint };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 3), Marker (3).scene (1, 0), Marker (4).scene (1, 4) };
    return d;
}

// C, eight bars, one chord: the same seventh spoken in eight modes, one per bar
// (Major, Lydian, Mixolydian, Dorian, Minor, Phrygian, Harmonic and Melodic
// minor), with degree cells on the colour notes that tell them apart.
Definition linguist()
{
    Definition d { .id = "aab75a9d", .name = "ARR - Linguist" };
    d.globals = { .root = Key::C, .scale = Scale::major, .cutoff = 1700.0, .character = 0.5, .envAmount = 0.4,
                  .decay = 0.2, .space = 0.45, .bars = 8, .ccLane = 71, .arranger = true };

    auto statement = Scene().mode (Mode::thirds).rate (Rate::r16).octaves (2).chord (Chord::seventh).gate (0.45f)
                         .steps ("xx.xxx.xxx.xxx.x")
                         .degrees (0, "..6...4...7...2.")
                         .lane ("30 . . . 90 . . . 30 . . . 90 . . .");
    auto reply = Scene().mode (Mode::down).rate (Rate::r16).octaves (2).chord (Chord::seventh).voicing (Voicing::drop2)
                     .gate (0.4f)
                     .steps ("x.xxx.xxx.xxx.xx")
                     .degrees (0, ".2...7...4...6..")
                     .lane ("90 . . . 30 . . . 90 . . . 30 . . .");
    d.scenes = { statement, reply };

    d.markers = { Marker (1).scene (0).setScale (Scale::major), Marker (2).scene (1).setScale (Scale::lydian),
                  Marker (3).scene (0).setScale (Scale::mixolydian), Marker (4).scene (1).setScale (Scale::dorian),
                  Marker (5).scene (0).setScale (Scale::minor), Marker (6).scene (1).setScale (Scale::phrygian),
                  Marker (7).scene (0).setScale (Scale::harmMinor), Marker (8).scene (1).setScale (Scale::melMinor) };
    return d;
}

// A minor, eight bars, two bars a chord: unhurried eighths of open sus2 and
// seventh chords unfolding from the middle, i-VI-iv-v, with a slow swell of the
// filter envelope.
Definition heron()
{
    Definition d { .id = "37db60a1", .name = "ARR - Heron" };
    d.globals = { .root = Key::A, .scale = Scale::minor, .cutoff = 1800.0, .character = 0.25, .envAmount = 0.35,
                  .decay = 0.6, .space = 0.65, .bars = 8, .ccLane = 71, .arranger = true };

    const char* swell = "25 . . . . . . . 60 . . . . . . .";
    auto glide = Scene().mode (Mode::diverge).rate (Rate::r8).octaves (2).chord (Chord::sus2).voicing (Voicing::open)
                     .octave (-1).gate (0.85f)
                     .steps ("xxx.xxx.xx.xxxx.")
                     .lane (swell);
    auto wade = Scene().mode (Mode::upDown).rate (Rate::r8).octaves (2).chord (Chord::seventh).voicing (Voicing::open)
                    .octave (-1).gate (0.8f)
                    .roots ("x...............")
                    .steps (".xxx.xxxx.xx.xxx")
                    .lane (swell);
    d.scenes = { glide, wade };

    d.markers = { Marker (1).scene (0, 0), Marker (3).scene (1, 5), Marker (5).scene (0, 3), Marker (7).scene (1, 4) };
    return d;
}

// F-sharp major pentatonic, up high: random sparks in thirty-seconds and
// sixteenths, a scatter of accents in the velocity lane, drifting to the fourth
// and second degrees of the pentatonic.
Definition fireflies()
{
    Definition d { .id = "ce1e0272", .name = "ARR - Fireflies" };
    d.globals = { .root = Key::Fs, .scale = Scale::pentaMajor, .cutoff = 3200.0, .character = 0.3, .envAmount = 0.6,
                  .decay = 0.25, .space = 0.7, .bars = 4, .ccLane = ccVelocity, .arranger = true };

    const char* flicker = "96 40 . 72 . 50 110 . 30 . 84 . 60 . 100 45";
    auto swarm = Scene().mode (Mode::random).rate (Rate::r32).octaves (2).chord (Chord::triad).gate (0.3f)
                     .steps ("x.x...x.....x.x.")
                     .degrees (0, "...8.......5....")
                     .lane (flicker);
    auto drift = Scene().mode (Mode::random).rate (Rate::r16).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                     .gate (0.25f)
                     .steps ("x..x..x...x..x..")
                     .degrees (0, ".....3........2.")
                     .lane (flicker);
    d.scenes = { swarm, drift };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 3), Marker (4).scene (0, 1) };
    return d;
}

// D major over a D pedal, processional: quarter-note seventh and ninth chords
// with arpeggio eighths between them, I-IV-V-I over the held bass, the last bar
// opening up and turning to V for its second half.
Definition vestibule()
{
    Definition d { .id = "0ea47756", .name = "ARR - Vestibule" };
    d.globals = { .root = Key::D, .scale = Scale::major, .cutoff = 1300.0, .character = 0.15, .envAmount = 0.2,
                  .decay = 1.0, .space = 0.75, .bars = 4, .arranger = true };

    auto procession = Scene().mode (Mode::up).rate (Rate::r8).chord (Chord::seventh).voicing (Voicing::drop2)
                          .bass (Bass::pedal).gate (0.9f)
                          .chords ("x.x.x.x.")
                          .steps (".x.x.x.x");
    auto nave = Scene().mode (Mode::upDown).rate (Rate::r8).chord (Chord::ninth).voicing (Voicing::drop2)
                    .bass (Bass::pedal).gate (0.9f)
                    .chords ("x...x...")
                    .steps (".xxx.xxx");
    d.scenes = { procession, nave };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 3), Marker (3).scene (0, 4),
                  Marker (4).scene (1, 0).setVoicing (Voicing::open), Marker (4, 8).scene (1, 4).continuing() };
    return d;
}
} // namespace

std::vector<Definition> arrangerPresetsFirstHalf()
{
    return { assembly(), mountain(), marquee(), vaporize(), westwards(),
             paddle(), linguist(), heron(), fireflies(), vestibule() };
}
} // namespace presetgen
// clang-format on
