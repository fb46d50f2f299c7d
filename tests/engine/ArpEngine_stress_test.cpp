/*
 * Checks that the const calls a renderer makes on a shared engine give the same results while
 * another thread keeps calling computeChordNotes on that engine. Every expected value is worked
 * out on the main thread before either thread starts. The audio thread's chord sequence is also
 * hashed, and the hash must equal the one from a second engine that no other thread touches. Both
 * threads spin on one atomic flag so that their calls overlap as much as possible.
 */
#include "engine/ArpeggiatorProcessor.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using AP = ArpeggiatorProcessor;
using Notes = std::vector<int>;

namespace
{
// Root and scale index passed to every call below, both 0.
constexpr int C = 0, Major = 0;

// Auto voicing makes computeChordNotes read and rewrite the engine's remembered voicing, which is
// the shared state this test stresses.
ArpSequenceState autoSeventh()
{
    ArpSequenceState state;
    state.chordType = AP::chordSeventh;
    state.voicing = AP::voicingAuto;
    state.bass = AP::bassRootFifth;
    state.chordRowType = AP::chordRowOpenBass;
    state.octaves = 2;
    return state;
}

// The audio thread computes chords (and so rewrites the "Auto" memory) while the
// renderer uses the same engine object for everything it may call. The renderer's
// results must never depend on what the audio thread is doing.
TEST (ArpEngineStress, RendererCallsStayPureWhileTheAudioThreadComputesChords)
{
    // The audio thread computes this many chords, and the renderer runs a tenth as many rounds.
    constexpr int iterations = 20000;
    const auto state = autoSeventh();
    // The held sets are cycled by index, and set 3 gives the chord that nextArpNote walks.
    const std::vector<Notes> heldSets { { 60 }, { 65, 69 }, { 67 }, { 57, 60, 64 }, { 62 } };

    AP engine;

    // What the renderer must see, worked out before any thread runs.
    std::vector<Notes> expectedPreview, expectedRow;
    // These are static calls, so the expectations come from no engine's memory at all.
    for (const auto& held : heldSets)
    {
        expectedPreview.push_back (AP::previewChordNotes (held, state, C, Major));
        expectedRow.push_back (AP::buildChordRowTriad (held, state, C, Major));
    }

    Notes expectedWalk;
    {
        ArpStepCursor cursor;
        // The renderer rebuilds a fresh cursor and a generator seeded 42 each round, so it must
        // reproduce these 64 notes exactly.
        juce::Random random (42);
        for (int i = 0; i < 64; ++i)
            expectedWalk.push_back (AP::nextArpNote (cursor, expectedPreview[3], AP::modeConverge, 2, random));
    }

    // The audio thread's own sequence of chords, from an engine nobody else touches.
    const auto checksum = [&] (AP& e) {
        // The hash sum * 31 + note wraps modulo 2^64, so both the order and the content of all
        // 20000 chords count.
        uint64_t sum = 0;
        ArpChordNotes chord;
        for (int i = 0; i < iterations; ++i)
        {
            e.computeChordNotes (heldSets[(size_t) i % heldSets.size()], state, C, Major, chord);
            for (const auto note : chord)
                sum = sum * 31 + (uint64_t) note;
        }
        return sum;
    };

    // Auto results follow the memory, so the shared engine's hash matches this one only if the
    // renderer never moved that memory.
    AP reference;
    const auto expectedChecksum = checksum (reference);

    // Both threads busy-wait on this flag so that they start together.
    std::atomic<bool> start { false };
    std::atomic<uint64_t> audioChecksum { 0 };
    std::atomic<int> rendererMismatches { 0 };

    std::thread audio ([&] {
        while (! start.load())
        {}
        audioChecksum.store (checksum (engine));
    });

    std::thread renderer ([&] {
        while (! start.load())
        {}
        // The renderer reaches the engine only through this const reference.
        const AP& shared = engine;
        ArpChordNotes chord;

        for (int i = 0; i < iterations / 10; ++i)
        {
            const auto k = (size_t) i % heldSets.size();
            shared.previewChordNotes (heldSets[k], state, C, Major, chord);
            if (chord.toVector() != expectedPreview[k])
                rendererMismatches.fetch_add (1);

            shared.buildChordRowTriad (heldSets[k], state, C, Major, chord);
            if (chord.toVector() != expectedRow[k])
                rendererMismatches.fetch_add (1);

            ArpStepCursor cursor;
            juce::Random random (42);
            for (const auto expected : expectedWalk)
                if (shared.nextArpNote (cursor, expectedPreview[3], AP::modeConverge, 2, random) != expected)
                    rendererMismatches.fetch_add (1);

            // This is a loose range check: shifts of -7..7 degrees from 60, and the unique-degree
            // count of each scale index in turn.
            if (shared.shiftMidiByScaleDegrees (60, C, Major, i % 15 - 7) < 0 || shared.numUniqueScaleDegrees (i % AP::kNumScales) < 5)
                rendererMismatches.fetch_add (1);
        }
    });

    // The joins happen before any atomic is read, so both results are final.
    start.store (true);
    audio.join();
    renderer.join();

    EXPECT_EQ (audioChecksum.load(), expectedChecksum);
    EXPECT_EQ (rendererMismatches.load(), 0);
}
} // namespace
