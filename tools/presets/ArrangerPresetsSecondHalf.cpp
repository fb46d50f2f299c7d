#include "presets/SystemPresetList.h"

// Definitions are laid out by hand: one grid row, lane or setting group a line.
// clang-format off

// Arranger presets, continued. Bars count from 1; the number after a scene is the
// degree the marker moves the harmony by.
namespace presetgen
{
namespace
{
// C harmonic minor, four bars: i-iv, then the diminished seventh on vii tightening
// its gate halfway through the bar, then V7 made V7b9, under a filter riser.
Definition tensions()
{
    Definition d { .id = "29cfa082", .name = "ARR - Tensions" };
    d.globals = { .root = Key::C, .scale = Scale::harmMinor, .cutoff = 1000.0, .character = 0.6, .envAmount = 0.55,
                  .decay = 0.2, .space = 0.4, .bars = 4, .ccLane = 74, .arranger = true };

    auto grip = Scene().mode (Mode::thirds).rate (Rate::r16).octaves (2).chord (Chord::seventh).bass (Bass::addBass)
                    .gate (0.55f)
                    .roots ("x.......x.......")
                    .steps (".xxxxxxx.xxxxxxx")
                    .lane ("40 . . . . . . . 40 . . . . . . .");
    auto strain = Scene().mode (Mode::upDown).rate (Rate::r16t).octaves (2).chord (Chord::seventh)
                      .voicing (Voicing::drop2).gate (0.5f)
                      .chords ("x.....x.....x...")
                      .steps (".xxxxx.xxxxx.xxx")
                      .lane ("40 45 50 55 60 66 72 78 84 90 96 102 108 114 120 127");
    d.scenes = { grip, strain };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 3), Marker (3).scene (1, 6),
                  Marker (3, 8).scene (1, 6).continuing().setGatePercent (25),
                  Marker (4).scene (1, 4).setChord (Chord::ninth) };
    return d;
}

// D harmonic minor, four bars, fixed velocity: the wheel turns through four
// scenes of random walks at four speeds, i-VI-iv and a thirty-second burst on V.
Definition fortuna()
{
    Definition d { .id = "029e9f43", .name = "ARR - Fortuna" };
    d.globals = { .root = Key::D, .scale = Scale::harmMinor, .fixedVelocity = true, .cutoff = 1100.0,
                  .character = 0.65, .envAmount = 0.5, .decay = 0.18, .space = 0.5, .bars = 4, .arranger = true };

    auto spin = Scene().mode (Mode::random).rate (Rate::r16).octaves (2).chord (Chord::triad).gate (0.45f)
                    .chords ("x...............")
                    .steps (".xxxxxxxxxxxxxxx");
    auto sway = Scene().mode (Mode::random).rate (Rate::r8t).octaves (2).chord (Chord::seventh)
                    .voicing (Voicing::open).gate (0.6f)
                    .chords ("x...")
                    .steps (".xxxxxxxxxxxxxxx");
    auto strike = Scene().mode (Mode::random).rate (Rate::r16).chord (Chord::power).bass (Bass::rootFifth).gate (0.35f)
                      .roots ("x...x...x...x...")
                      .steps ("..xx.xx..xx..xxx");
    auto verdict = Scene().mode (Mode::converge).rate (Rate::r32).octaves (2).chord (Chord::seventh)
                       .voicing (Voicing::drop2).gate (0.5f)
                       .steps ("xxxxxxxxxxxxxxxx");
    d.scenes = { spin, sway, strike, verdict };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 5).transposeOctaves (-1), Marker (3).scene (2, 3),
                  Marker (4).scene (3, 4) };
    return d;
}

// G major, eight bars, two bars a chord: swung eighths of open sus2 chords with
// a pentatonic tune on top, answered by a thumb-picked triad, I-iii-IV-V.
Definition meadows()
{
    Definition d { .id = "b3f74c0a", .name = "ARR - Meadows" };
    d.globals = { .root = Key::G, .scale = Scale::major, .cutoff = 1600.0, .character = 0.3, .envAmount = 0.35,
                  .decay = 0.4, .space = 0.55, .bars = 8, .swing = 0.25, .ccLane = 74, .arranger = true };

    const char* breeze = "40 . . . 55 . . . 70 . . . 55 . . .";
    auto grass = Scene().mode (Mode::upDown).rate (Rate::r8).octaves (2).chord (Chord::sus2).voicing (Voicing::open)
                     .octave (-1).gate (0.7f)
                     .steps ("xxxxxxxxxxxxxxxx")
                     .degrees (0, "5...6...8...6...")
                     .lane (breeze);
    auto lark = Scene().mode (Mode::thumb).rate (Rate::r8).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                    .octave (-1).gate (0.6f)
                    .steps ("xxxxxxxxxxxxxxxx")
                    .lane (breeze);
    d.scenes = { grass, lark };

    d.markers = { Marker (1).scene (0, 0), Marker (3).scene (1, 2), Marker (5).scene (0, 3), Marker (7).scene (1, 4) };
    return d;
}

// A minor, four bars of synth-pop: pumping eighth-note bass under an off-beat
// arpeggio and backbeat stabs, i-VI-III-VII, the filter sweeping up every bar.
Definition eightyThree()
{
    Definition d { .id = "746e0bbd", .name = "ARR - Eighty-three" };
    d.globals = { .root = Key::A, .scale = Scale::minor, .cutoff = 700.0, .character = 0.55, .envAmount = 0.7,
                  .decay = 0.16, .space = 0.3, .bars = 4, .ccLane = 74, .arranger = true };

    const char* sweep = "30 . . . 60 . . . 90 . . . 120 . . .";
    auto verse = Scene().mode (Mode::up).rate (Rate::r16).octaves (2).chord (Chord::triad).voicing (Voicing::drop1)
                     .bass (Bass::addBass).gate (0.35f).chordRow (ChordRow::firstInv)
                     .roots ("x.x.x.x.x.x.x.x.")
                     .steps (".x.x.x.x.x.x.x.x")
                     .chords ("....x.......x...")
                     .lane (sweep);
    auto chorus = Scene (verse).mode (Mode::converge).chordRow (ChordRow::triad)
                      .chords ("..x...x...x...x.");
    d.scenes = { verse, chorus };

    // VI and VII an octave down: the bass walks A-F-C-G within a fifth.
    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 5).transposeOctaves (-1), Marker (3).scene (1, 2),
                  Marker (4).scene (1, 6).transposeOctaves (-1) };
    return d;
}

// E Dorian, two bars: an Em7-A7 vamp that leans across the beat, dotted
// sixteenths then dotted eighths against the straight bar, swung.
Definition italic()
{
    Definition d { .id = "0eacd0fd", .name = "ARR - Italic" };
    d.globals = { .root = Key::E, .scale = Scale::dorian, .cutoff = 1900.0, .character = 0.45, .envAmount = 0.45,
                  .decay = 0.3, .space = 0.5, .bars = 2, .swing = 0.3, .arranger = true };

    auto lean = Scene().mode (Mode::up).rate (Rate::r16d).octaves (2).chord (Chord::seventh).gate (0.6f)
                    .steps ("xxxxxxxxxxxxxxxx");
    auto tilt = Scene().mode (Mode::down).rate (Rate::r8d).octaves (2).chord (Chord::seventh).voicing (Voicing::drop2)
                    .gate (0.7f)
                    .steps ("xxxxxxxxxxxxxxxx");
    d.scenes = { lean, tilt };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 3) };
    return d;
}

// A minor, the Andalusian cadence Am-G-F-E: thumb-picked triads with strummed
// accents, then stuttering triplets, the last bar borrowing harmonic minor for
// its major E.
Definition actress()
{
    Definition d { .id = "94306d12", .name = "ARR - Actress" };
    d.globals = { .root = Key::A, .scale = Scale::minor, .cutoff = 1500.0, .character = 0.55, .envAmount = 0.5,
                  .decay = 0.3, .space = 0.45, .bars = 4, .ccLane = ccVelocity, .arranger = true };

    const char* accents = "120 70 75 95 70 75 115 70 75 95 70 75 118 70 95 80";
    auto guitar = Scene().mode (Mode::thumb).rate (Rate::r16).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                      .bass (Bass::addBass).octave (-1).gate (0.4f).chordRow (ChordRow::triad)
                      .steps (".xxxxx.xxx.xxxxx")
                      .chords ("x.....x...x.....")
                      .lane (accents);
    auto heels = Scene().mode (Mode::stutter).rate (Rate::r16t).chord (Chord::triad).bass (Bass::addBass).octave (-1)
                     .gate (0.35f)
                     .chords ("x..x..x.........")
                     .steps (".xx.xx.xxxxxxxxx")
                     .lane (accents);
    d.scenes = { guitar, heels };

    // The bass steps down A-G-F-E.
    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 6).transposeOctaves (-1),
                  Marker (3).scene (1, 5).transposeOctaves (-1),
                  Marker (4).scene (1, 4).setScale (Scale::harmMinor).transposeOctaves (-1) };
    return d;
}

// D major, swung and sunny: I-vi-IV-V alternating an Add One arpeggio in
// eighths with a ukulele-style strum of first inversions.
Definition beachDay()
{
    Definition d { .id = "fcc9da4b", .name = "ARR - Beach Day" };
    d.globals = { .root = Key::D, .scale = Scale::major, .cutoff = 2600.0, .character = 0.35, .envAmount = 0.5,
                  .decay = 0.22, .space = 0.3, .bars = 4, .swing = 0.3, .arranger = true };

    auto stroll = Scene().mode (Mode::addOne).rate (Rate::r8).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                      .gate (0.55f)
                      .roots ("x...x...")
                      .steps (".xxx.xxx");
    auto strum = Scene().rate (Rate::r16).chord (Chord::triad).chordRow (ChordRow::firstInv).gate (0.4f)
                     .chords ("x...x.x..x.x.x..")
                     .roots ("x.......x.......");
    d.scenes = { stroll, strum };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (1, 5), Marker (3).scene (0, 3), Marker (4).scene (1, 4) };
    return d;
}

// C-sharp minor over a C-sharp pedal, low and closed in: i-VI-ii°-VII-i, and in
// the last half bar the upper chord slips a semitone above the unmoved pedal.
Definition enclave()
{
    Definition d { .id = "9ba3ca88", .name = "ARR - Enclave" };
    d.globals = { .root = Key::Cs, .scale = Scale::minor, .cutoff = 650.0, .character = 0.75, .envAmount = 0.6,
                  .decay = 0.2, .space = 0.35, .bars = 4, .ccLane = 74, .arranger = true };

    const char* throb = "20 . 45 . 20 . 60 . 20 . 45 . 20 . 75 .";
    auto walls = Scene().mode (Mode::converge).rate (Rate::r16).chord (Chord::triad).octave (-1).bass (Bass::pedal)
                     .gate (0.35f)
                     .steps ("xxxxxxxxxxxxxxxx")
                     .lane (throb);
    auto corridor = Scene().mode (Mode::pedal).rate (Rate::r16).octaves (2).chord (Chord::seventh).octave (-1)
                        .bass (Bass::pedal).gate (0.4f)
                        .chords ("x.......x.......")
                        .steps (".xxxxxxx.xxxxxxx")
                        .lane (throb);
    d.scenes = { walls, corridor };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 5), Marker (3).scene (1, 1),
                  Marker (3, 8).scene (1, 6).continuing(), Marker (4).scene (0, 0),
                  Marker (4, 8).scene (0, 0).continuing().transposeSemitones (1) };
    return d;
}

// E-flat major, eight bars: a crowd gathering speed, the same walk in quarters,
// eighths, triplets and sixteenths over I-V-vi-IV, then everyone together in an
// Up-Down of open sevenths, spreading over three octaves from below on V.
Definition gathering()
{
    Definition d { .id = "6f7da8f0", .name = "ARR - Gathering" };
    d.globals = { .root = Key::Ds, .scale = Scale::major, .cutoff = 1250.0, .character = 0.4, .envAmount = 0.45,
                  .decay = 0.35, .space = 0.5, .bars = 8, .arranger = true };

    auto walkers = Scene().mode (Mode::up).rate (Rate::r16).octaves (2).chord (Chord::triad).gate (0.6f)
                       .steps ("xxxxxxxxxxxxxxxx");
    auto crowd = Scene().mode (Mode::upDown).rate (Rate::r16).octaves (2).chord (Chord::seventh).voicing (Voicing::open)
                     .gate (0.5f)
                     .chords ("x.......x.......")
                     .steps (".xxx.xxx.xxx.xxx")
                     .degrees (0, "....5.......8...");
    d.scenes = { walkers, crowd };

    d.markers = { Marker (1).scene (0, 0).setRate (Rate::r4), Marker (2).scene (0, 4).setRate (Rate::r8),
                  Marker (3).scene (0, 5).setRate (Rate::r8t), Marker (4).scene (0, 3).setRate (Rate::r16),
                  Marker (5).scene (1, 0), Marker (7).scene (1, 4).setOctaves (3).setOctave (-1) };
    return d;
}

// A-flat major, eight bars that read the same both ways: I-iii-IV-V walking up
// with a rising tune, then V-IV-iii-I walking down with the tune reversed.
Definition mirror()
{
    Definition d { .id = "5471ec30", .name = "ARR - Mirror" };
    d.globals = { .root = Key::Gs, .scale = Scale::major, .cutoff = 1500.0, .character = 0.5, .envAmount = 0.4,
                  .decay = 0.25, .space = 0.45, .bars = 8, .ccLane = 74, .arranger = true };

    auto rising = Scene().mode (Mode::up).rate (Rate::r16).octaves (2).chord (Chord::triad).gate (0.5f)
                      .steps ("xxxxxxxxxxxxxxxx")
                      .degrees (0, "1...3...5...8...")
                      .lane ("40 . . . 60 . . . 80 . . . 100 . . .");
    auto falling = Scene().mode (Mode::down).rate (Rate::r16).octaves (2).chord (Chord::triad).gate (0.5f)
                       .steps ("xxxxxxxxxxxxxxxx")
                       .degrees (0, "8...5...3...1...")
                       .lane ("100 . . . 80 . . . 60 . . . 40 . . .");
    d.scenes = { rising, falling };

    d.markers = { Marker (1).scene (0, 0), Marker (2).scene (0, 2), Marker (3).scene (0, 3), Marker (4).scene (0, 4),
                  Marker (5).scene (1, 4), Marker (6).scene (1, 3), Marker (7).scene (1, 2), Marker (8).scene (1, 0) };
    return d;
}
} // namespace

std::vector<Definition> arrangerPresetsSecondHalf()
{
    return { tensions(), fortuna(), meadows(), eightyThree(), italic(),
             actress(), beachDay(), enclave(), gathering(), mirror() };
}
} // namespace presetgen
// clang-format on
