/*
 * Times the engine calls behind each arp step: building a chord into fixed storage, the preview
 * variant that returns a vector, and picking the next note for each arp mode. Each benchmark
 * builds its sequence state once with chordState and then either cycles through the six held-note
 * sets or reuses a single input, so only the call itself is timed.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

using AP = ArpeggiatorProcessor;

namespace
{
// Sets of one, two or three notes, so successive calls see chords of different sizes.
const std::vector<std::vector<int>> kHeldSets { { 60 }, { 65, 69 }, { 67 }, { 57, 60, 64 }, { 62, 71 }, { 64 } };

// Sets only these four fields; every other field keeps ArpSequenceState's defaults.
ArpSequenceState chordState (int chordType, int voicing, int bass, bool inputEnabled = true)
{
    ArpSequenceState s;
    s.chordType = chordType;
    s.voicing = voicing;
    s.bass = bass;
    s.inputEnabled = inputEnabled;
    return s;
}

// The audio thread's call, once per block: the held chord into fixed storage.
void BM_ComputeChordNotes (benchmark::State& state)
{
    AP engine;
    const auto s = chordState ((int) state.range (0), (int) state.range (1), AP::bassRootFifth);
    ArpChordNotes chord;
    size_t i = 0;

    for (auto _ : state)
    {
        // The counter cycles 0..5 through the held sets.
        engine.computeChordNotes (kHeldSets[i++ % kHeldSets.size()], s, 0, 1, chord);
        benchmark::DoNotOptimize (chord);
    }
}
BENCHMARK (BM_ComputeChordNotes)
    ->ArgNames ({ "type", "voicing" })
    ->Args ({ AP::chordTriad, AP::voicingClose })
    ->Args ({ AP::chordEleventh, AP::voicingDrop2 })
    ->Args ({ AP::chordEleventh, AP::voicingAuto });

// Input off: twelve held notes voiced as they are.
void BM_ComputeChordNotesHeldAsChord (benchmark::State& state)
{
    AP engine;
    // Input disabled, with no bass added, so the twelve held notes are passed to the voicing as
    // they are.
    const auto s = chordState (AP::chordTriad, (int) state.range (0), AP::bassNone, false);
    const std::vector<int> held { 48, 52, 55, 59, 60, 62, 64, 67, 69, 71, 72, 76 };
    ArpChordNotes chord;

    for (auto _ : state)
    {
        engine.computeChordNotes (held, s, 0, 0, chord);
        benchmark::DoNotOptimize (chord);
    }
}
BENCHMARK (BM_ComputeChordNotesHeldAsChord)->ArgName ("voicing")->Arg (AP::voicingWide)->Arg (AP::voicingAuto);

// The renderer's variant that returns a vector (allocates).
void BM_PreviewChordNotesVector (benchmark::State& state)
{
    const auto s = chordState (AP::chordSeventh, AP::voicingOpen, AP::bassAdd);
    size_t i = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (AP::previewChordNotes (kHeldSets[i++ % kHeldSets.size()], s, 2, 1));
}
BENCHMARK (BM_PreviewChordNotesVector);

// One arp step over a seventh chord walked across three octaves.
void BM_NextArpNote (benchmark::State& state)
{
    const std::vector<int> chord { 60, 64, 67, 71 };
    const auto mode = (int) state.range (0);
    // The cursor lives across iterations, so each call advances one step; the seed 42 makes the
    // modeRandom sequence repeat between runs.
    ArpStepCursor cursor;
    juce::Random random (42);
    int index = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (AP::nextArpNote (cursor, chord, mode, 3, random, &index));
        benchmark::DoNotOptimize (index);
    }
}
BENCHMARK (BM_NextArpNote)
    ->ArgName ("mode")
    ->Arg (AP::modeUp)
    ->Arg (AP::modeUpDown)
    ->Arg (AP::modeConverge)
    ->Arg (AP::modeSkip)
    ->Arg (AP::modeAddOne)
    ->Arg (AP::modeRandom);
} // namespace
