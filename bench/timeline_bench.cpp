#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BwkTimeline;

GridCells busyGrid (int variant)
{
    GridCells cells {};
    for (int s = 0; s < kGridSteps; ++s)
    {
        cells[kStepRow][(size_t) s] = 1;
        cells[0][(size_t) s] = (s + variant) % 3 == 0 ? 1 + (s + variant) % 7 : 0;
        cells[kChordRow][(size_t) s] = (s + variant) % 4 == 0 ? 1 : 0;
        cells[kRootRow][(size_t) s] = (s + variant) % 5 == 0 ? 1 : 0;
    }
    return cells;
}

// The heaviest arranged loop: 16 bars, eleven markers switching between sixteen
// distinct scenes, eight held notes, an 11th chord with two bass notes over six
// octaves at 1/32.
RenderInputs heavyArrangement()
{
    RenderInputs in;
    in.heldNotes = { 48, 52, 55, 59, 60, 64, 67, 71 };
    in.heldVelocities.assign (8, 100);
    in.root = 0;
    in.scale = 1;
    in.ccLaneNumber = 74;
    in.ccLane.fill (64);
    in.live.lengthBars = 16;
    in.live.chordType = 9;
    in.live.bass = 2;
    in.live.octaves = 6;
    in.live.rate = 0;
    in.live.steps = ArpSequenceState::buildSteps (busyGrid (0));

    for (int i = 0; i < 16; ++i)
    {
        auto& scene = in.scenes[(size_t) i];
        scene.chordType = 9;
        scene.bass = 2;
        scene.octaves = 6;
        scene.rate = 0;
        scene.mode = i;
        scene.voicing = i % 7;
        scene.cells = busyGrid (i);
    }

    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        auto& marker = in.markers[slot];
        marker.active = true;
        marker.stepPos = slot * 23;
        marker.actions[0].sceneTarget = (slot * 5) % 16;
        BwkMarkers::ActionEntry degree;
        degree.action = 3;
        degree.transposeAmount = slot % 7;
        marker.actions.push_back (degree);
    }
    return in;
}

void BM_RenderHeavyArrangement (benchmark::State& state)
{
    ArpeggiatorProcessor engine;
    Timeline timeline;
    const auto in = heavyArrangement();

    for (auto _ : state)
    {
        timeline.render (engine, in);
        benchmark::DoNotOptimize (timeline.getPublished()->events.size());
    }
    state.counters["events"] = (double) timeline.getPublished()->events.size();
}
BENCHMARK (BM_RenderHeavyArrangement)->Unit (benchmark::kMillisecond);

// Without the arranger, "Up-Down" never returns to its start, so the loop-length
// probe walks all 4096 steps before it falls back to the grid length.
void BM_RenderWorstCaseProbe (benchmark::State& state)
{
    ArpeggiatorProcessor engine;
    Timeline timeline;
    auto in = heavyArrangement();
    in.arrangerEnabled = false;
    in.live.mode = 2;

    for (auto _ : state)
    {
        timeline.render (engine, in);
        benchmark::DoNotOptimize (timeline.getPublished()->lengthSteps);
    }
}
BENCHMARK (BM_RenderWorstCaseProbe)->Unit (benchmark::kMillisecond);
} // namespace
