#include "processor/ProcessorCommands.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// A processor with a full arrangement and a step in its history.
struct UndoSetup
{
    UndoSetup()
    {
        processor.parameters.getParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID)->setValueNotifyingHost (1.0f);
        processor.undoHistory.perform ("Randomize Arrangement", [this] {
            BwkArrangement::randomizeMarkers (processor, BwkArrangement::RandomizeMode::everything, 16, random, {}, {});
        });
    }

    juce::ScopedJuceInitialiser_GUI juce;
    BrindlewickAudioProcessor processor;
    juce::Random random { 7 };
};

// What Ctrl+Z followed by Ctrl+Shift+Z costs the message thread: two captures of
// the whole musical state and two restores (parameters, scenes, grid, markers).
void BM_UndoThenRedo (benchmark::State& state)
{
    UndoSetup setup;
    auto& history = setup.processor.undoHistory;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (history.undo());
        benchmark::DoNotOptimize (history.redo());
    }
}
BENCHMARK (BM_UndoThenRedo)->Unit (benchmark::kMicrosecond);

// What the history adds to one command: a capture before and after, and the
// comparison that decides whether there is a step. Memory per step: two states.
void BM_StepAroundACommand (benchmark::State& state)
{
    UndoSetup setup;
    auto& p = setup.processor;
    for (auto _ : state)
        p.undoHistory.perform ("Reverse", [&p] { BwkPattern::reversePattern (p); });

    const auto captured = BwkUndo::capture (p);
    std::size_t actions = 0;
    for (const auto& marker : captured.markers.markers)
        actions += marker.actions.capacity() * sizeof (BwkMarkers::ActionEntry);
    state.counters["bytes_per_step"] = (double) (2 * (sizeof (captured) + actions));
    state.counters["steps_kept"] = (double) p.undoHistory.numUndoSteps();
}
BENCHMARK (BM_StepAroundACommand)->Unit (benchmark::kMicrosecond);
} // namespace
