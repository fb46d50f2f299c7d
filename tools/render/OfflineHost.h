#pragma once

#include "engine/ArpTimeline.h"

#include "render/HostTimeline.h"
#include "render/RenderOptions.h"
#include "render/VoiceSplit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

namespace render
{
// One message the processor emitted: its sample position counted from the
// transport start (messages of the stopped pre-roll are negative), its quarter-note
// position in what was played (0 for the pre-roll) and the voice it belongs to.
struct OutputEvent
{
    juce::int64 sample = 0;
    double ppq = 0.0;
    juce::MidiMessage message;
    Voice voice = Voice::other;
};

// A tempo of the recording from a quarter-note position on.
struct TempoMark
{
    double ppq = 0.0;
    double bpm = 120.0;
};

// A play head that reports what the offline host tells it, with every field a
// host gives: samples, seconds, quarter notes, bar start, tempo, four-four and the
// cycle.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 timeInSamples = 0;
    double ppq = 0.0;
    bool playing = false;
    double loopEndPpq = 0.0; // 0 = no cycle
};

// Drives a processor the way a host does: prepare, then blocks with a play head,
// running the processor's own render refresh after every block in place of the
// message thread.
//
// The run: stopped blocks of silence (at least 60 ms, so the audition synth has
// faded in), then a one-sample stopped block in which the keys go down; the
// transport then plays exactly the requested bars from position 0 (blocks are cut
// at a cycle's end, at tempo changes and at the last bar line); the keys go up
// (after the tail bars, when asked for, the transport playing on) and the
// transport stops. With an audio sink, stopped blocks follow for 1.5 s in which
// the echo and reverb ring out, the last 0.5 s faded to silence.
class OfflineHost
{
public:
    // Receives the audio from the transport start on, block by block. Returns
    // false to stop the run (a failed write).
    using AudioSink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

    static constexpr double ringOutSeconds = 1.5;
    static constexpr double fadeOutSeconds = 0.5;
    static constexpr double fadeInSeconds = 0.06;

    OfflineHost (juce::AudioProcessor& processor, const RenderOptions& options);

    void setAudioSink (AudioSink sink) { audioSink = std::move (sink); }

    // False when the audio sink gave up.
    bool run();

    const std::vector<OutputEvent>& getEvents() const noexcept { return events; }
    const std::vector<TempoMark>& getTempoMarks() const noexcept { return tempoMarks; }

    // Where the recording ends: the last bar line, tail bars included.
    double endPpq() const noexcept { return 4.0 * (options.bars + options.tailBars); }

    // dumpLoop() at the last bar line, before the keys went up.
    const juce::String& getLoopAsPlayed() const noexcept { return heldLoop; }

    // The published main loop and the transport tempo at the last bar line, before
    // the keys went up: what the editor's drag-out would have exported then.
    const std::optional<BwkTimeline::Buffer>& getBufferAsPlayed() const noexcept { return heldBuffer; }
    double getBpmAsPlayed() const noexcept { return heldBpm; }

    // "sample<TAB>kind<TAB>channel<TAB>data1<TAB>data2"
    static juce::String formatEvent (const OutputEvent& event);

    // The published main loop, tab-separated: "length", then one line per note
    // event, controller event and chord segment.
    static juce::String dumpLoop (const juce::AudioProcessor& processor);

private:
    struct BlockPlace
    {
        juce::int64 outputSample = 0;
        juce::int64 hostSample = 0;
        double hostPpq = 0.0; // ppq at hostSample when playing
        const PlaySpan* span = nullptr; // null while stopped
        double stoppedPpq = 0.0; // output ppq of a stopped block's messages
        juce::int64 ringOutPosition = -1; // samples into the ring-out, -1 before it
    };

    bool processBlock (juce::MidiBuffer& midi, int numSamples, const BlockPlace& place);
    bool playSpans (const std::vector<PlaySpan>& spans, juce::MidiBuffer& midi, juce::int64& outputSample);
    void addKeys (juce::MidiBuffer& midi, bool down, int offset) const;
    void noteTempo (double ppq, double bpm);

    juce::AudioProcessor& processor;
    RenderOptions options;
    TempoMap tempoMap;
    ScriptedPlayHead playHead;
    juce::AudioBuffer<float> block;
    std::vector<OutputEvent> events;
    std::vector<TempoMark> tempoMarks;
    std::optional<BwkTimeline::Buffer> heldBuffer;
    double heldBpm = 120.0;
    VoiceTracker voices;
    AudioSink audioSink;
    juce::String heldLoop;
};
} // namespace render
