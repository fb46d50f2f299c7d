#pragma once

#include "model/LoopBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The rendered loop as a Standard MIDI File, for dragging into a host's track.
namespace BwkMidiExport
{
inline constexpr int kTicksPerQuarter = 480;
inline constexpr int kTicksPerStep = 120; // a grid step is a sixteenth
inline constexpr int kEmptyLoopSteps = 16; // one silent 4/4 bar without a buffer

// Two tracks: the tempo at `bpm` (at least 1), then every note and controller of
// the buffer on channel 1, as positioned in the buffer (no swing). Notes end no
// later than the loop end; both tracks end exactly there. Without a buffer the
// file holds one silent bar.
juce::MidiFile bufferToMidiFile (const BwkTimeline::Buffer* buffer, double bpm);

// The file's bytes as written to disk (format 1); empty when writing failed.
juce::MemoryBlock toBytes (const juce::MidiFile& file);

// Replaces `target` with the MIDI file (format 1), as every file is written
// (AtomicFile.h): on failure the target is as it was and the result says why.
juce::Result writeMidiFile (const juce::MidiFile& file, const juce::File& target);
} // namespace BwkMidiExport
