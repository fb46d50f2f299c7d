#pragma once

#include "engine/ArpSequenceState.h"
#include "model/ArpMarkers.h"
#include "model/LoopBuffer.h"
#include "model/SceneData.h"
#include "model/StepRates.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ArpeggiatorProcessor;

// The whole loop rendered ahead of time on the message thread, and its hand-off to
// the audio thread. Loop positions are in grid steps (sixteenths) from the loop start.
namespace BwkTimeline
{
struct RenderInputs
{
    ArpSequenceState live;
    std::array<SceneSnapshot, 16> scenes {};
    int32_t selectedScene = 0;
    BwkMarkers::MarkerCollection markers;
    std::vector<int32_t> heldNotes;
    std::vector<uint8_t> heldVelocities;
    bool useHeldVelocity = true;
    int32_t root = -1;
    int32_t scale = 0;
    double bpm = 120.0;
    int32_t globalTranspose = 0;
    CcLane ccLane = defaultCcLane();
    int32_t ccLaneNumber = -2;
    bool arrangerEnabled = true;
    int32_t sceneOverride = -1;
    uint32_t chanceSeed = 0; // varies the decisions of a chance lane

    // The held notes are only autoplay's root note: each segment then plays the
    // note of its own root (the root in force there, else `root`, else C), as the
    // block pipeline injects it when the loop reaches the segment.
    bool autoplayFollowsRoot = false;
};

// Shifts a note by a marker's degree shift: along the scale with a key, by the
// nearest whole semitones (s x 12 / 7) without one. 0 leaves the note alone.
int applyDegreeShift (int note, int shift, int root, int scale) noexcept;

// One scene's settings as the engine reads them, sharing the loop and grid length
// of `base`.
ArpSequenceState sceneToSequenceState (const SceneSnapshot& scene, const ArpSequenceState& base) noexcept;

// Renders loops and publishes them to one reader.
//
// Three buffers rotate: the published one, the one the reader took last, and one
// free to render into. The reader records which buffer it takes, so a render never
// writes into a buffer that a block may still be reading, however many renders
// follow each other within one block.
//
// The loop for display renders on the message thread into buffers that grow as
// they need. The loop that plays renders on the audio thread: its buffers are given
// their storage up front (fixedCapacity) and never allocate; a render that does not
// fit is not published, and the caller learns so.
class Timeline
{
public:
    Timeline();

    // Buffers of a fixed capacity, for rendering on the audio thread.
    explicit Timeline (const Capacity& fixedCapacity);

    // Renders into a free buffer and publishes it; false (nothing published) when a
    // buffer of fixed capacity could not hold the loop. One thread renders.
    bool render (const ArpeggiatorProcessor& engine, const RenderInputs& inputs);

    // The capacity every buffer was given (zero for growing buffers).
    const Capacity& fixedCapacity() const noexcept { return capacity; }

    // Message thread: publishes an empty loop of the given length.
    void publishEmpty (int loopLength);

    // The last published buffer, or null before the first publish. Only the thread
    // that renders may use this one.
    const Buffer* getPublished() const noexcept;

    // Audio thread (one reader): takes the last published buffer for this block.
    // It stays valid and unchanged until the reader's next call.
    const Buffer* acquireForAudio() noexcept;

    int32_t getPublishCount() const noexcept { return publishCount.load(); }

private:
    Buffer& bufferToWrite() noexcept;
    void publish (Buffer& buffer) noexcept;

    static constexpr int kNumBuffers = 3;
    static constexpr int kNone = -1;

    std::array<Buffer, kNumBuffers> buffers;
    Capacity capacity;
    std::array<int8_t, kMaxLoopSteps> laneScratch {}; // the lane's value for each step: a velocity, chance or strike count
    std::atomic<int> publishedIndex { kNone };
    std::atomic<int> readerIndex { kNone };
    std::atomic<int32_t> publishCount { 0 };
};
} // namespace BwkTimeline
