/*
 * Times a host restoring a saved state and counts the heap allocations it makes. largeState fills
 * one processor with random scenes and every marker slot, then serialises it; a second processor
 * restores those bytes on each iteration.
 */
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace
{
// The largest state a musician can make: all sixteen scenes filled, every marker
// slot in use with a full list of actions.
juce::MemoryBlock largeState (BrindlewickAudioProcessor& p)
{
    juce::Random r (11);
    // The seed 11 makes the filled state the same on every run.
    for (auto& scene : p.scenes)
    {
        for (int row = 0; row < kGridRows; ++row)
            for (auto& cell : scene.cells[(size_t) row])
                cell = row < kDegreeRowCount ? r.nextInt (kDegreeOctave + 1) : r.nextInt (2);
        for (auto& value : scene.ccLane)
            value = r.nextInt (128);
        scene.mode = r.nextInt (16);
        // Gives gates from 0.05 to 1.00 in steps of 0.01.
        scene.gate = 0.05f + 0.01f * (float) r.nextInt (96);
    }
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        auto& marker = p.markers[slot];
        marker.active = true;
        // Markers sit 16 steps apart: 0, 16, 32 and so on.
        marker.stepPos = slot * 16;
        marker.actions.assign (6, BwkMarkers::ActionEntry {});
        for (size_t i = 1; i < marker.actions.size(); ++i)
            marker.actions[i] = { (int32_t) (1 + i % 3), (int32_t) i, false, (int32_t) i, 2, (int32_t) i - 3, 0 };
    }
    juce::MemoryBlock data;
    p.getStateInformation (data);
    return data;
}

// A project opening: the host hands the saved state back (message thread).
void BM_RestoreLargeState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("bwk-bench");
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = folder;
    auto source = std::make_unique<BrindlewickAudioProcessor> (options);
    const auto data = largeState (*source);
    // A separate processor restores the state, so the source is never written while its bytes are
    // read.
    auto p = std::make_unique<BrindlewickAudioProcessor> (options);

    std::size_t allocations = 0;
    for (auto _ : state)
    {
        // The count covers only this scope; the counter keeps the last iteration's count.
        const test::AllocationScope counting;
        p->setStateInformation (data.getData(), (int) data.getSize());
        allocations = counting.count();
    }
    folder.deleteRecursively();
    state.counters["stateBytes"] = (double) data.getSize();
    state.counters["allocations"] = (double) allocations;
}
BENCHMARK (BM_RestoreLargeState)->Unit (benchmark::kMicrosecond);
} // namespace
