#include "presets/SystemPresetList.h"

// Definitions are laid out by hand: one grid row, lane or setting group a line.
// clang-format off

// Scene presets: the arranger off and one designed scene that loops on its own.
namespace presetgen
{
namespace
{
Definition single (const char* id, const char* name, Globals globals, const Scene& scene)
{
    Definition d { .id = id, .name = name, .globals = globals };
    d.scenes = { scene };
    d.markers = { Marker (1).scene (0) };
    return d;
}

// E blues, low and snappy: a one-bar riff of power chords skipping over a bass
// that bites off the beat, the flat five and minor third dropped in, filter snaps.
Definition crocodile()
{
    return single ("1b9e38f9", "SCENE - Crocodile",
                   { .root = Key::E, .scale = Scale::blues, .cutoff = 800.0, .character = 0.6, .envAmount = 0.65,
                     .decay = 0.12, .space = 0.2, .ccLane = 74 },
                   Scene().mode (Mode::skip).rate (Rate::r16).octaves (2).chord (Chord::power).bass (Bass::addBass)
                       .octave (-1).gate (0.3f)
                       .roots ("x..x..x...x..x..")
                       .steps (".x..x..xx..x..x.")
                       .degrees (0, ".......4....2...")
                       .lane ("110 . . 60 . . 100 . . . 50 . . 90 . ."));
}

// D minor, a race: a seventh chord over two octaves converging from both ends
// in thirty-seconds, two rests shifting it against the beat over two bars,
// hammered accents on every beat.
Definition contest()
{
    return single ("4d40146c", "SCENE - Contest",
                   { .root = Key::D, .scale = Scale::minor, .cutoff = 2200.0, .character = 0.55, .envAmount = 0.5,
                     .decay = 0.12, .space = 0.25, .ccLane = ccVelocity },
                   Scene().mode (Mode::converge).rate (Rate::r32).octaves (2).chord (Chord::seventh)
                       .voicing (Voicing::drop3).gate (0.5f)
                       .steps ("xxxxxxx.xxxxxx.x")
                       .lane ("127 60 80 60 110 60 80 60 127 60 80 60 110 60 90 100"));
}

// G minor pentatonic, scattered: random dots of quartal triads with
// short gates, two pentatonic notes placed by hand, uneven velocities.
Definition freckles()
{
    return single ("2bb56217", "SCENE - Freckles",
                   { .root = Key::G, .scale = Scale::pentaMinor, .cutoff = 2400.0, .character = 0.35,
                     .envAmount = 0.55, .decay = 0.18, .space = 0.55, .ccLane = ccVelocity },
                   Scene().mode (Mode::random).rate (Rate::r16).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                       .gate (0.15f)
                       .steps ("x..x.x...x..x.x.")
                       .degrees (0, "..5.......3.....")
                       .degrees (1, "..............2.")
                       .lane ("90 . 60 100 . 70 . . 80 110 . . 65 . 95 50"));
}

// F Dorian house piano: minor-seventh stabs on the off-beats and a syncopated
// push, the bass on every beat, lightly swung.
Definition housey()
{
    return single ("4f252bbe", "SCENE - Housey",
                   { .root = Key::F, .scale = Scale::dorian, .cutoff = 1700.0, .character = 0.4, .envAmount = 0.45,
                     .decay = 0.28, .space = 0.3, .swing = 0.12, .ccLane = ccVelocity },
                   Scene().rate (Rate::r16).chord (Chord::seventh).voicing (Voicing::drop2).bass (Bass::addBass)
                       .gate (0.3f)
                       .roots ("x...x...x...x...")
                       .chords ("..x...x...x..x..")
                       .lane ("95 . 115 . 90 . 110 . 95 . 115 . 90 120 . ."));
}

// C-sharp Phrygian, a low one-bar ostinato: power chord and fifth-rooted bass
// walked in Pedal mode, the flat second stabbing through, a filter that creeps
// open over the bar.
Definition menace()
{
    return single ("ef10238a", "SCENE - Menace",
                   { .root = Key::Cs, .scale = Scale::phrygian, .cutoff = 600.0, .character = 0.8, .envAmount = 0.7,
                     .decay = 0.18, .space = 0.3, .ccLane = 74 },
                   Scene().mode (Mode::pedal).rate (Rate::r16).octaves (2).chord (Chord::power).bass (Bass::rootFifth)
                       .octave (-1).gate (0.45f)
                       .steps ("xxxxxxxxxxxxxxx.")
                       .degrees (0, "......2.......2.")
                       .lane ("20 28 36 44 52 60 68 76 84 92 100 108 116 122 127 127"));
}

// D Mixolydian, mellow: open sus4 chords rising and falling in long eighths,
// grounded at the top of each bar.
Definition olive()
{
    return single ("c1f96a42", "SCENE - Olive",
                   { .root = Key::D, .scale = Scale::mixolydian, .cutoff = 1000.0, .character = 0.25,
                     .envAmount = 0.3, .decay = 0.45, .space = 0.5 },
                   Scene().mode (Mode::upDown).rate (Rate::r8).octaves (2).chord (Chord::sus4).voicing (Voicing::open)
                       .gate (0.8f)
                       .roots ("x.......x.......")
                       .steps (".xxxxx.x.xxxxx.x"));
}

// C whole tone, mechanical: an augmented chord stuttering in jerky sixteenths
// at a fixed velocity, the timbre switching back and forth through controller 70.
Definition robot()
{
    return single ("9f4c4bf2", "SCENE - Robot",
                   { .root = Key::C, .scale = Scale::wholeTone, .fixedVelocity = true, .cutoff = 1200.0,
                     .character = 0.5, .envAmount = 0.8, .decay = 0.1, .space = 0.15, .ccLane = 70 },
                   Scene().mode (Mode::stutter).rate (Rate::r16).chord (Chord::seventh).gate (0.25f)
                       .chordRow (ChordRow::power)
                       .chords ("x.......x.......")
                       .steps (".xxx.xx..xxx.xx.")
                       .lane ("10 . 110 . 10 . 110 . 60 . 60 . 10 . 127 ."));
}

// F Lydian, shimmering: an open eleventh chord (the raised fourth on top)
// unfolding from its middle in sixteenth triplets, long tails, wide space.
Definition mirage()
{
    return single ("582f0aca", "SCENE - Mirage",
                   { .root = Key::F, .scale = Scale::lydian, .cutoff = 2200.0, .character = 0.7, .envAmount = 0.3,
                     .decay = 0.9, .space = 0.85, .ccLane = 71 },
                   Scene().mode (Mode::diverge).rate (Rate::r16t).chord (Chord::eleventh).voicing (Voicing::open)
                       .gate (0.7f)
                       .steps ("xxxxxxxxxxxxxxxx")
                       .lane ("20 . . . 50 . . . 80 . . . 50 . . ."));
}

// B-flat major, a march: bass on one and three, triads on two and four, a
// snare-like figure of single notes in between.
Definition wellington()
{
    return single ("64d311ee", "SCENE - Wellington",
                   { .root = Key::As, .scale = Scale::major, .cutoff = 1400.0, .character = 0.3, .envAmount = 0.45,
                     .decay = 0.16, .space = 0.3, .ccLane = ccVelocity },
                   Scene().mode (Mode::thumb).rate (Rate::r16).chord (Chord::triad).bass (Bass::rootFifth).gate (0.35f)
                       .chordRow (ChordRow::triad)
                       .roots ("x.......x.......")
                       .chords ("....x.......x...")
                       .steps ("..x...x.x.x...x.")
                       .lane ("120 . 80 . 100 . 80 . 115 . 80 85 100 . 80 90"));
}

// A major pentatonic at a free rate of 7.5 steps a second, whatever the tempo:
// a small Add One wriggle up high.
Definition tadpole()
{
    return single ("7aca080d", "SCENE - Tadpole",
                   { .root = Key::A, .scale = Scale::pentaMajor, .cutoff = 2800.0, .character = 0.3,
                     .envAmount = 0.6, .decay = 0.1, .space = 0.35 },
                   Scene().mode (Mode::addOne).freeHz (7.5f).octaves (2).chord (Chord::triad).octave (1).gate (0.4f)
                       .steps ("xxxxxxxxxxxxxxxx"));
}

// A minor, a gallop: doubled notes over the bass in a da-da-dum rhythm, the
// velocity lane putting the weight on each hoof-fall.
Definition horses()
{
    return single ("2ec8bca5", "SCENE - Horses",
                   { .root = Key::A, .scale = Scale::minor, .cutoff = 1300.0, .character = 0.45, .envAmount = 0.5,
                     .decay = 0.14, .space = 0.3, .ccLane = ccVelocity },
                   Scene().mode (Mode::twice).rate (Rate::r16).octaves (2).chord (Chord::triad).bass (Bass::addBass)
                       .gate (0.4f)
                       .steps ("x.xxx.xxx.xxx.xx")
                       .lane ("120 . 70 90 120 . 70 90 120 . 70 90 120 . 70 90"));
}

// E-flat major, a slow wash: ninth chords in legato eighths over two octaves,
// the filter rising and falling like water every bar.
Definition tide()
{
    return single ("53c2f31d", "SCENE - Tide",
                   { .root = Key::Ds, .scale = Scale::major, .cutoff = 900.0, .character = 0.5, .envAmount = 0.3,
                     .decay = 1.2, .space = 0.8, .ccLane = 74 },
                   Scene().mode (Mode::upDown).rate (Rate::r8).octaves (2).chord (Chord::ninth).voicing (Voicing::drop2)
                       .gate (1.0f)
                       .steps ("xxxxxxxxxxxxxxxx")
                       .lane ("30 40 50 60 70 80 90 100 100 90 80 70 60 50 40 30"));
}

// A Dorian, call and response: a falling three-note call on the degree rows
// over the octave, answered by a descending seventh arpeggio.
Definition calling()
{
    return single ("b8b6b978", "SCENE - Calling",
                   { .root = Key::A, .scale = Scale::dorian, .cutoff = 1600.0, .character = 0.4, .envAmount = 0.4,
                     .decay = 0.35, .space = 0.55 },
                   Scene().mode (Mode::down).rate (Rate::r16).chord (Chord::seventh).gate (0.6f)
                       .roots ("x...............")
                       .degrees (0, "5..4..3.........")
                       .degrees (1, "8...............")
                       .steps ("........x.xx.xxx"));
}

// B minor, a crowd's chant: open chords with their bass on a three-three-two
// pulse, answered by an arpeggio in thirds.
Definition populi()
{
    return single ("a17806ab", "SCENE - Populi",
                   { .root = Key::B, .scale = Scale::minor, .cutoff = 1500.0, .character = 0.6, .envAmount = 0.35,
                     .decay = 0.3, .space = 0.6, .ccLane = ccVelocity },
                   Scene().mode (Mode::thirds).rate (Rate::r16).octaves (2).chord (Chord::triad).voicing (Voicing::open)
                       .gate (0.5f).chordRow (ChordRow::openBass)
                       .chords ("x..x..x.........")
                       .steps ("........x.xxx.xx")
                       .lane ("110 . . 95 . . 100 . 80 . 85 90 80 . 85 95"));
}

// C melodic minor, one line: a single-note sequence on the degree rows (the
// chord is just the root) over a low anchor, its decay changing note by note.
Definition object()
{
    return single ("6dc26f04", "SCENE - Object",
                   { .root = Key::C, .scale = Scale::melMinor, .cutoff = 1800.0, .character = 0.2, .envAmount = 0.5,
                     .decay = 0.25, .space = 0.45, .ccLane = 75 },
                   Scene().rate (Rate::r16).chord (Chord::root).bass (Bass::addBass).gate (0.3f)
                       .roots ("x.......x.......")
                       .degrees (0, "1.3.5.7.8.7.6.4.")
                       .lane ("20 . 60 . 20 . 100 . 20 . 60 . 20 . 127 ."));
}

// G Lydian, delicate: an open sus2 chord over two octaves leaping in thirds,
// sixteenth triplets, bright and short.
Definition primrose()
{
    return single ("c8167f42", "SCENE - Primrose",
                   { .root = Key::G, .scale = Scale::lydian, .cutoff = 3200.0, .character = 0.3, .envAmount = 0.45,
                     .decay = 0.3, .space = 0.6 },
                   Scene().mode (Mode::thirds).rate (Rate::r16t).octaves (2).chord (Chord::sus2).voicing (Voicing::open)
                       .gate (0.4f)
                       .steps ("xxxxxxxxxxxxxxxx"));
}

// F-sharp minor, cascading: a minor seventh falling through two octaves twice a
// bar, each cascade starting loud and fading as it falls.
Definition falling()
{
    return single ("5b034ace", "SCENE - Falling",
                   { .root = Key::Fs, .scale = Scale::minor, .cutoff = 1400.0, .character = 0.45, .envAmount = 0.4,
                     .decay = 0.3, .space = 0.5, .ccLane = ccVelocity },
                   Scene().mode (Mode::down).rate (Rate::r16).octaves (2).chord (Chord::seventh).voicing (Voicing::drop3)
                       .gate (0.5f)
                       .steps ("xxxxxxxxxxxxxxxx")
                       .lane ("122 110 98 86 74 62 50 40 122 110 98 86 74 62 50 40"));
}
} // namespace

std::vector<Definition> scenePresets()
{
    return { crocodile(), contest(), freckles(), housey(), menace(), olive(), robot(), mirage(), wellington(),
             tadpole(), horses(), tide(), calling(), populi(), object(), primrose(), falling() };
}
} // namespace presetgen
// clang-format on
