#include "processor/ProcessorCommands.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// A randomise of the whole arrangement at spice 1 on a 16-bar loop, with the
// render of the loop it asks for: what the user waits for after one click.
void BM_RandomizeMarkersAndRender (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BrindlewickAudioProcessor processor;
    processor.parameters.getParameter (BrindlewickAudioProcessor::ARP_SPICE_ID)->setValueNotifyingHost (1.0f);
    auto* length = processor.parameters.getParameter (BrindlewickAudioProcessor::ARP_LENGTH_ID);
    length->setValueNotifyingHost (length->convertTo0to1 (15.0f));
    processor.parameters.getParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID)->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter (BrindlewickAudioProcessor::GLOBAL_AUTOPLAY_ID)->setValueNotifyingHost (1.0f);

    juce::Random random (42);
    for (auto _ : state)
    {
        BwkArrangement::randomizeMarkers (processor, BwkArrangement::RandomizeMode::everything, 16, random, {}, {});
        processor.renderTimelineIfNeeded();
        benchmark::DoNotOptimize (processor.timeline.getPublishCount());
    }
}
BENCHMARK (BM_RandomizeMarkersAndRender)->Unit (benchmark::kMillisecond);
} // namespace
