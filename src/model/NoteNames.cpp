#include "model/NoteNames.h"

#include <array>

namespace BwkNotes
{
bool keyUsesFlats (int rootIndex, int scaleIndex) noexcept
{
    if (rootIndex < 1 || rootIndex > 12)
        return false;

    // Semitones from the scale's root up to the root of the major key that writes
    // it, in the order of the scale list: Major, Minor, Dorian, Phrygian, Lydian,
    // Mixolydian, Locrian, Harm. Minor, Mel. Minor, Phryg. Dom. (the fifth of a
    // harmonic minor), Whole Tone (written in sharps), Penta Major, Penta Minor, Blues.
    constexpr std::array<int, 14> toRelativeMajor { 0, 3, 10, 8, 7, 5, 1, 3, 3, 8, -1, 0, 3, 3 };
    if (scaleIndex < 0 || scaleIndex >= (int) toRelativeMajor.size() || toRelativeMajor[(size_t) scaleIndex] < 0)
        return false;

    const int major = (rootIndex - 1 + toRelativeMajor[(size_t) scaleIndex]) % 12;
    return major == 5 || major == 10 || major == 3 || major == 8 || major == 1; // F Bb Eb Ab Db
}

juce::String noteName (int note, bool flats)
{
    static const char* const sharpNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const char* const flatNames[] { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    const int pitchClass = ((note % 12) + 12) % 12;
    const int octave = (note - pitchClass) / 12 - 1;
    return juce::String ((flats ? flatNames : sharpNames)[pitchClass]) + juce::String (octave);
}
} // namespace BwkNotes
