#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{
using namespace BwkTimeline;

// The emission block of a dense loop (1/32, eight held notes over three octaves,
// the chord row on every fourth step) with the modulation lane as a plain lane,
// as a chance on every step, or as ratchets of four strikes on every step.
void BM_EmissionBlockByLane (benchmark::State& state)
{
    const int destination = (int) state.range (0);
    const int blockSize = (int) state.range (1);

    RenderInputs in;
    in.heldNotes = { 48, 52, 55, 59, 60, 64, 67, 71 };
    in.heldVelocities.assign (in.heldNotes.size(), 100);
    in.live.rate = 0;
    in.live.octaves = 3;
    in.live.lengthBars = 4;
    auto cells = defaultGridCells();
    for (int s = 0; s < kGridSteps; s += 4)
        cells[kChordRow][(size_t) s] = 1;
    in.live.steps = ArpSequenceState::buildSteps (cells);
    in.ccLaneNumber = destination;
    in.ccLane.fill (destination == BwkVocab::kLaneChance ? 64 : 127);

    ArpeggiatorProcessor engine;
    Timeline timeline;
    timeline.render (engine, in);
    const auto& buffer = *timeline.getPublished();

    const double samplesPerStep = 6000.0;
    double position = 0.0;
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    for (auto _ : state)
    {
        midi.clear();
        const double end = position + blockSize / samplesPerStep;
        engine.emitFromTimeline (buffer, position, end, position, samplesPerStep, 0.3f, blockSize, 1, true, midi);
        position = end;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    state.counters["loop_events"] = (double) buffer.events.size();
}
BENCHMARK (BM_EmissionBlockByLane)
    ->ArgNames ({ "lane", "block" })
    ->Args ({ BwkVocab::kLaneOff, 64 })
    ->Args ({ BwkVocab::kLaneChance, 64 })
    ->Args ({ BwkVocab::kLaneRatchet, 64 })
    ->Args ({ BwkVocab::kLaneOff, 512 })
    ->Args ({ BwkVocab::kLaneChance, 512 })
    ->Args ({ BwkVocab::kLaneRatchet, 512 })
    ->Unit (benchmark::kMicrosecond);
} // namespace
