#pragma once

#include "engine/ArpTimeline.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace render
{
// What an output message belongs to, for the multi-track MIDI file and the picture.
enum class Voice
{
    bass,
    chord,
    controller,
    other
};

// The voice of an emitted note: a bass voice when the loop's event for that pitch
// at that loop step (in grid steps; negative when unknown) is one. With several
// events of the pitch, the one that started last at or just before the step wins.
// Notes the loop does not hold are chord notes.
Voice voiceOfNote (const BwkTimeline::Buffer* loop, int note, double step);

// Classifies a stream of messages: a note-off takes the voice of its note-on.
class VoiceTracker
{
public:
    VoiceTracker() { sounding.fill (Voice::chord); }

    Voice classify (const juce::MidiMessage& message, const BwkTimeline::Buffer* loop, double step);

private:
    std::array<Voice, 16 * 128> sounding {};
};
} // namespace render
