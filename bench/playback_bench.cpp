#include "bench/BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The block that has to render the whole loop because the keys changed in it: the
// worst case of playback, on the heaviest system preset, as a share of the block's
// real-time budget.
namespace
{
constexpr double kSampleRate = 48000.0;

const std::vector<std::vector<int>> kChords { { 48, 55, 60, 64, 67, 71 }, { 50, 57, 62, 65, 69, 72 } };

// The system preset whose loop, for these chords, has the most events.
juce::String heaviestPreset (BrindlewickAudioProcessor& processor, size_t& events)
{
    juce::String heaviest;
    events = 0;
    for (const auto& preset : PresetManager::sharedSystemPresets())
    {
        processor.presets.applyById (preset.id);
        auto inputs = processor.captureRenderInputs (false);
        inputs.heldNotes.assign (kChords[0].begin(), kChords[0].end());
        inputs.heldVelocities.assign (kChords[0].size(), 100);
        BwkTimeline::Timeline timeline;
        timeline.render (processor.engine, inputs);
        if (const auto* loop = timeline.getPublished(); loop != nullptr && loop->events.size() > events)
        {
            events = loop->events.size();
            heaviest = preset.id;
        }
    }
    return heaviest;
}

void BM_BlockThatRendersTheHeaviestLoop (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    BrindlewickAudioProcessor processor;

    size_t events = 0;
    processor.presets.applyById (heaviestPreset (processor, events));

    bench::PlayingHead head;
    head.sampleRateForPpq = kSampleRate;
    processor.setPlayHead (&head);
    processor.setPlayConfigDetails (0, 2, kSampleRate, blockSize);
    processor.prepareToPlay (kSampleRate, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Every measured block changes the chord, so every one renders the loop.
    size_t chord = 0;
    auto changeChord = [&] {
        midi.clear();
        for (int note : kChords[chord])
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        chord = 1 - chord;
        for (int note : kChords[chord])
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    };
    for (int i = 0; i < 16; ++i)
    {
        changeChord();
        processor.processBlock (audio, midi);
        head.position += blockSize;
    }

    double seconds = 0.0;
    for (auto _ : state)
    {
        changeChord();
        const auto started = std::chrono::steady_clock::now();
        processor.processBlock (audio, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        head.position += blockSize;
    }

    state.counters["loop_events"] = (double) events;
    state.counters["budget_%"] = 100.0 * seconds / (double) state.iterations() / (blockSize / kSampleRate);
    processor.setPlayHead (nullptr);
}
BENCHMARK (BM_BlockThatRendersTheHeaviestLoop)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
} // namespace
