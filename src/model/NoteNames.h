#pragma once

#include <juce_core/juce_core.h>

// Note names spelled the way the key writes them: flats in flat keys (C minor plays
// C4 Eb4 G4, not C4 D#4 G4), sharps otherwise, middle C as C4.
namespace BwkNotes
{
// Whether the key of `rootIndex` (0 Off, 1..12 C..B) and the scale index (the
// `scale` list) is written with flats: its relative major (the major scale with the
// same notes, for the seven-note modes; the parent minor for the others) is F, Bb,
// Eb, Ab or Db. Without a key, sharps.
bool keyUsesFlats (int rootIndex, int scaleIndex) noexcept;

// "Eb4", "C#3", "C-1".
juce::String noteName (int note, bool flats);
} // namespace BwkNotes
