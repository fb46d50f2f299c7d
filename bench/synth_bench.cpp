#include "synth/AuditionSynth.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// The audition synthesiser at full load: sixteen voices sounding, echo and reverb on, at
// 48 kHz. Every eighth of a second all sixteen notes are struck again, so the filter
// envelopes keep sweeping (the costliest part of a voice), as in a busy arpeggio.
void BM_AuditionSynth (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    const int blockSize = (int) state.range (0);

    AuditionSynth synth;
    synth.prepare (sampleRate, blockSize);
    synth.setArpOffLevel (1.0f); // held chord notes keep all sixteen voices busy

    AuditionSynthSettings settings;
    settings.enabled = true;
    settings.space = 0.5f;

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer strike, none;

    for (int i = 0; i < AuditionSynth::numVoices; ++i)
    {
        strike.addEvent (juce::MidiMessage::noteOff (1, 48 + i), 0);
        strike.addEvent (juce::MidiMessage::noteOn (1, 48 + i, (juce::uint8) 100), 0);
    }

    const int strikeEvery = std::max (1, 6000 / blockSize);
    long block = 0;

    // Past the fade-in, with every voice sounding.
    for (; block < strikeEvery; ++block)
    {
        audio.clear();
        synth.render (audio, block == 0 ? strike : none, settings, 120.0);
    }

    if (synth.getNumSoundingVoices() != AuditionSynth::numVoices)
        state.SkipWithError ("not every voice is sounding");

    const auto started = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        audio.clear();
        synth.render (audio, block % strikeEvery == 0 ? strike : none, settings, 120.0);
        benchmark::DoNotOptimize (audio.getReadPointer (0)[blockSize - 1]);
        ++block;
    }

    const double budgetSeconds = blockSize / sampleRate;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    // Share of one core's real time, in percent.
    state.counters["budget_%"] = 100.0 * elapsed.count() / (double) state.iterations() / budgetSeconds;
}
BENCHMARK (BM_AuditionSynth)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
} // namespace
