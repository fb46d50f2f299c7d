/*
 * Measures processBlock during steady playback as a share of the block's real-time budget.
 * runPlayingBlocks is the shared harness: it takes a setUp callback, applies it, prepares the
 * processor, sends one block of note-ons, renders once, then times only the blocks that follow.
 */
#include "bench/BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace
{
// Eight held notes with the transport playing at 48 kHz. Nothing changes between
// blocks, so no render is due and none is run.
void runPlayingBlocks (benchmark::State& state, const std::function<void (BrindlewickAudioProcessor&)>& setUp)
{
    constexpr double sampleRate = 48000.0;
    const int blockSize = (int) state.range (0);

    juce::ScopedJuceInitialiser_GUI juce;
    BrindlewickAudioProcessor processor;
    // setUp runs before prepareToPlay and the first block, so its parameter changes are in place
    // when the one render happens.
    setUp (processor);

    bench::PlayingHead head;
    processor.setPlayHead (&head);
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    for (int note : { 48, 52, 55, 59, 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    // The first block carries the eight note-ons; the render then runs here, outside the timing,
    // so the measured blocks only emit.
    processor.processBlock (audio, midi);
    processor.renderTimelineIfNeeded();

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        // Moves the transport on by one block, so each block reads a later time.
        head.position += blockSize;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    // Example: 512 samples at 48 kHz is a 10.67 ms budget, so a mean block of 53 µs reports about
    // 0.5%.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    // Share of the block's real-time budget, in percent.
    state.counters["budget_%"] = 100.0 * elapsed.count() / (double) state.iterations() / (blockSize / sampleRate);

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

void set (BrindlewickAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void BM_ProcessBlock (benchmark::State& state)
{
    // Default parameters.
    runPlayingBlocks (state, [] (BrindlewickAudioProcessor&) {});
}
BENCHMARK (BM_ProcessBlock)->Arg (512)->Unit (benchmark::kMicrosecond);

// A dense loop: rate 1/32, six octaves, an 11th chord with two bass notes and the
// controller lane on.
void BM_ProcessBlockDense (benchmark::State& state)
{
    runPlayingBlocks (state, [] (BrindlewickAudioProcessor& processor) {
        using P = BrindlewickAudioProcessor;
        set (processor, P::ARP_RATE_ID, 0.0f);
        set (processor, P::ARP_OCTAVES_ID, 6.0f);
        set (processor, P::ARP_TAB_CHORD_TYPE_ID, 9.0f);
        set (processor, P::ARP_TAB_ADD_BASS_ID, 2.0f);
        set (processor, P::ARP_CC_LANE_NUMBER_ID, 74.0f);
        // Controller values 0, 8, ..., 120 across the sixteen steps.
        for (int s = 0; s < 16; ++s)
            processor.liveGrid.setCcValue (s, 8 * s);
    });
}
BENCHMARK (BM_ProcessBlockDense)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
} // namespace
