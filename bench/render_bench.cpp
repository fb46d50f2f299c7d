#include "render/MidiFiles.h"
#include "render/OfflineHost.h"
#include "render/StateFiles.h"

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// What `brindlewick-render --preset ID --notes C3 --bars 8 --midi FILE` does for each
// of the 39 system presets, in one process: a fresh processor, the preset, eight
// bars played in 512-sample blocks at 48 kHz, and the MIDI file built in memory.
void renderSystemPresetsToMidi (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("bwk-render-bench");
    folder.createDirectory();

    juce::StringArray ids;
    {
        BrindlewickAudioProcessor::Options options;
        options.userPresetsFolder = folder;
        BrindlewickAudioProcessor processor (options);
        for (const auto& preset : processor.presets.systemPresets)
            ids.add (preset.id);
    }

    render::RenderOptions options;
    options.notes = { 48 };
    options.bars = 8;

    std::size_t bytes = 0;
    for (auto _ : state)
    {
        for (const auto& id : ids)
        {
            BrindlewickAudioProcessor::Options processorOptions;
            processorOptions.userPresetsFolder = folder;
            BrindlewickAudioProcessor processor (processorOptions);
            if (! render::applyPreset (processor, id).ok())
                state.SkipWithError ("a system preset did not apply");

            render::OfflineHost host (processor, options);
            host.run();

            juce::MemoryOutputStream out;
            render::midifiles::singleTrack (host.getEvents(), host.getTempoMarks(), host.endPpq()).writeTo (out, 1);
            bytes += out.getDataSize();
        }
    }

    state.counters["presets"] = (double) ids.size();
    // Seconds per preset (shown in the time unit of the counter's rate, inverted).
    state.counters["per_preset"] = benchmark::Counter ((double) ids.size(),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize (bytes);
    folder.deleteRecursively();
}
BENCHMARK (renderSystemPresetsToMidi)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
