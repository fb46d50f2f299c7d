#pragma once

#include "render/RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace render
{
// One message the processor emitted, at its sample position counted from the
// transport start (the pre-roll block's messages are negative).
struct OutputEvent
{
    juce::int64 sample = 0;
    juce::MidiMessage message;
};

// A play head that reports what the offline host tells it.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 timeInSamples = 0;
    bool playing = false;
};

// Drives a processor the way a host does: prepare, then blocks with a play head,
// running the processor's own render refresh after every block in place of the
// message thread. Keys go down in a pre-roll block with the transport stopped,
// the transport then plays whole blocks from position 0 for the given bars, and
// one more stopped block lets every note that started end.
class OfflineHost
{
public:
    OfflineHost (juce::AudioProcessor& processor, const RenderOptions& options);

    // Applies the --set values; returns an error message, empty on success.
    juce::String applyParameterSets();

    void run();

    const std::vector<OutputEvent>& getEvents() const noexcept { return events; }
    const juce::AudioBuffer<float>& getAudio() const noexcept { return audio; }

    // "sample<TAB>kind<TAB>channel<TAB>data1<TAB>data2"
    static juce::String formatEvent (const OutputEvent& event);

    // The published main loop, tab-separated: "length", then one line per note
    // event, controller event and chord segment.
    static juce::String dumpLoop (const juce::AudioProcessor& processor);

    // The audio output as a stereo 24-bit WAV file. Returns false when the file
    // could not be written; nothing partial is left.
    static bool writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file);

    // A Standard MIDI File: 480 ticks per quarter, a tempo event, one track.
    // Returns false when the file could not be written; nothing partial is left.
    static bool writeMidiFile (const std::vector<OutputEvent>& events, double bpm, double sampleRate,
                               const juce::File& file);

private:
    void processBlock (juce::MidiBuffer& midi, juce::int64 blockStart, bool playing);

    juce::AudioProcessor& processor;
    RenderOptions options;
    ScriptedPlayHead playHead;
    juce::AudioBuffer<float> block;
    juce::AudioBuffer<float> audio;
    std::vector<OutputEvent> events;
};
} // namespace render
