#pragma once

#include <array>
#include <cstddef>

// The words of the product: every choice list a parameter, a marker action or a
// view offers, in index order. One table each; the parameters, the marker value
// lists and the views all read them, and every count comes from their sizes.
namespace BwkVocab
{
using Label = const char*;

inline constexpr std::array<Label, 16> kModes {
    "Up", "Down", "Up-Down", "Down-Up", "Converge", "Diverge", "Thirds", "Skip",
    "Pedal", "Thumb", "Spiral", "Add One", "Double", "Stutter", "Random", "As Played"
};

// The rates by length, then "Free": the arpeggio runs at its own rate in Hz.
inline constexpr std::array<Label, 15> kRates {
    "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4", "1/4.", "1/2", "1/2.", "1/1", "Free"
};
inline constexpr int kFreeRateIndex = (int) kRates.size() - 1;
inline constexpr int kNumSyncedRates = kFreeRateIndex;

inline constexpr std::array<Label, 9> kChordRowTypes {
    "Match Chord Type", "Octave", "Power", "Triad", "Triad + Bass", "Open", "Open + Bass", "1st Inv", "2nd Inv"
};

inline constexpr std::array<Label, 6> kBasses { "None", "Add bass", "Two bass", "Fifth below", "Root+Fifth", "Pedal" };

inline constexpr std::array<Label, 10> kChordTypes {
    "Off", "Root", "Octave", "Power", "Triad", "7th", "Sus4", "Sus2", "9th", "11th"
};

inline constexpr std::array<Label, 7> kVoicings { "Close", "Open", "Drop 1", "Drop 2", "Drop 3", "Wide", "Auto" };

// Index 0 is "Off" (no key); 1..12 are the pitch classes C..B.
inline constexpr std::array<Label, 13> kRoots { "Off", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

inline constexpr std::array<Label, 14> kScales {
    "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Harm. Minor",
    "Mel. Minor", "Phryg. Dom.", "Whole Tone", "Penta Major", "Penta Minor", "Blues"
};

inline constexpr std::array<Label, 12> kRandomizeScopes {
    "Everything", "Step Grid", "+ Input and Arp", "+ Modulation", "+ Swing", "+ Root and Scale",
    "Step Grid Only", "Input only", "Arp only", "Modulation only", "Swing only", "Root and Scale only"
};

// The lane's destinations that are not a controller number, by value from -4: a
// lane value is the strike count of its step, the probability that the step plays,
// nothing, or the step's velocity. 0..127 are controller numbers.
inline constexpr std::array<Label, 4> kLaneDestinations { "Ratchet", "Chance", "Off", "Velocity" };
inline constexpr int kLaneRatchet = -4;
inline constexpr int kLaneChance = -3;
inline constexpr int kLaneOff = -2;
inline constexpr int kLaneVelocity = -1;

inline constexpr std::array<Label, 2> kVelocityModes { "Input", "Fixed" };
inline constexpr std::array<Label, 5> kTransposes { "+2 oct", "+1 oct", "0", "-1 oct", "-2 oct" };
inline constexpr std::array<Label, 2> kThemes { "Light", "Dark" };

// "1".."16" (step and loop lengths) and "Off", "1".."16" (MIDI channels).
inline constexpr std::array<Label, 16> kOneToSixteen {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"
};
inline constexpr std::array<Label, 17> kMidiChannels {
    "Off", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"
};

// The highest index of a table.
template <size_t N>
constexpr int lastIndex (const std::array<Label, N>&) noexcept
{
    return (int) N - 1;
}

// A view of one of the tables above, as the parameter table holds it.
struct Labels
{
    const Label* items = nullptr;
    int size = 0;

    constexpr Label operator[] (int i) const noexcept { return items[i]; }
    constexpr const Label* begin() const noexcept { return items; }
    constexpr const Label* end() const noexcept { return items + size; }
};

template <size_t N>
constexpr Labels labels (const std::array<Label, N>& table) noexcept
{
    return { table.data(), (int) N };
}
} // namespace BwkVocab
