#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace BwkTimeline;

// Chord k: the notes k .. k + n - 1 with n = 1 + k % 8, played as they are.
RenderInputs chordInputs (int k)
{
    RenderInputs in;
    const int n = 1 + k % 8;
    for (int i = 0; i < n; ++i)
        in.heldNotes.push_back (k + i);
    in.heldVelocities.assign ((size_t) n, (uint8_t) (1 + k));
    in.arrangerEnabled = false;
    in.live.inputEnabled = false;
    in.live.mode = k % 4;
    GridCells cells {};
    for (auto& s : cells[kStepRow])
        s = 1;
    in.live.steps = ArpSequenceState::buildSteps (cells);
    return in;
}

// A buffer is whole when every event belongs to one chord k and the onsets agree.
bool isWhole (const Buffer& b)
{
    if (b.events.empty())
        return b.onsetCount == 0;

    int lowest = 128;
    for (const auto& e : b.events)
        lowest = std::min (lowest, (int) e.note);

    const int k = lowest;
    const int n = 1 + k % 8;
    int onset = 0;
    for (size_t i = 0; i < b.events.size(); ++i)
    {
        const auto& e = b.events[i];
        if (e.note < k || e.note >= k + n || e.velocity != (uint8_t) (1 + k))
            return false;
        if (i > 0 && e.startStep < b.events[i - 1].startStep)
            return false;
        if (i > 0 && e.startStep != b.events[i - 1].startStep)
            ++onset;
        if (e.onsetIndex != onset)
            return false;
    }

    return b.onsetCount == onset + 1 && b.lengthSteps >= 2;
}

// The message thread renders as fast as it can while the audio thread takes the
// published buffer once per "block" and reads all of it. Run under ThreadSanitizer
// too, which also reports any write into a buffer while it is being read.
TEST (TimelineStress, RendersNeverTouchTheBufferTheAudioThreadReads)
{
    ArpeggiatorProcessor engine;
    Timeline timeline;
    std::atomic<bool> done { false };
    std::atomic<int> broken { 0 };
    std::atomic<int> blocks { 0 };

    timeline.render (engine, chordInputs (40));

    std::thread audio ([&] {
        int lastGeneration = 0;
        while (! done.load())
        {
            const auto* buffer = timeline.acquireForAudio();
            if (buffer == nullptr || buffer->generation < lastGeneration || ! isWhole (*buffer))
                broken.fetch_add (1);
            else
                lastGeneration = buffer->generation;

            // Read it again later in the "block": it must not have changed.
            std::this_thread::yield();
            if (buffer != nullptr && (buffer->generation != lastGeneration || ! isWhole (*buffer)))
                broken.fetch_add (1);

            blocks.fetch_add (1);
        }
    });

    for (int i = 0; i < 3000; ++i)
    {
        timeline.render (engine, chordInputs (30 + i % 60));
        if (i % 7 == 0)
            timeline.publishEmpty (16);
    }

    // Let the reader see the last publishes before stopping.
    const auto seen = blocks.load();
    while (blocks.load() < seen + 10)
        std::this_thread::yield();

    done = true;
    audio.join();

    EXPECT_EQ (broken.load(), 0);
    EXPECT_GT (blocks.load(), 10);
}
} // namespace
