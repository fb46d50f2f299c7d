#pragma once

#include "render/OfflineHost.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The Standard MIDI Files the tool writes: 480 ticks per quarter, the recording's
// tempo map and four-four, ending exactly at the last bar line. Messages of the
// stopped pre-roll land on the first tick; note-offs after the end land on it,
// anything else after it is left out, as are note-offs without a note-on. A note
// struck again while it still sounds is ended just before (a file cannot tell
// overlapping notes of one key apart); --events shows the output as it was.
namespace render::midifiles
{
inline constexpr int ticksPerQuarter = 480;

// One track with the tempo map and every message.
juce::MidiFile singleTrack (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq);

// Format 1: a tempo track, then "Bass", "Chords" (with any other message) and
// "Controllers", always in that order, so each can go to its own instrument.
juce::MidiFile splitTracks (const std::vector<OutputEvent>& events, const std::vector<TempoMark>& tempos, double endPpq);

// Replaces the file whole or not at all; false when it could not be written.
juce::Result write (const juce::MidiFile& midi, const juce::File& file);
} // namespace render::midifiles
