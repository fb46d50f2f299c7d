#pragma once

#include "arrange/ArpMarkers.h"
#include "engine/ArpSequenceState.h"
#include "processor/SceneData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ArpeggiatorProcessor;

// The whole loop rendered ahead of time on the message thread, and its hand-off to
// the audio thread. Loop positions are in grid steps (sixteenths) from the loop start.
namespace BwkTimeline
{
inline constexpr int kMaxLoopSteps = 4096;
inline constexpr int kMaxSegmentNotes = 32;

// Beats per arp step for the rate indexes 0..13 ("1/32" .. "1/1"). The triplet
// entries are the rounded decimals, not exact thirds.
inline constexpr std::array<double, 14> kRateDivisions {
    0.125, 0.167, 0.1875, 0.25, 0.333, 0.375, 0.5, 0.667, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0
};

// Length of one arp step in grid steps; the free rate (14) follows the tempo.
double stepLengthInGridSteps (int rate, float freeHz, double bpm) noexcept;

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

    // The held notes are only autoplay's root note: each segment then plays the
    // note of its own root (the root in force there, else `root`, else C), as the
    // block pipeline injects it when the loop reaches the segment.
    bool autoplayFollowsRoot = false;
};

struct ArpEvent
{
    double startStep = 0.0;
    double length = 0.0;
    double lengthLong = 0.0;
    int32_t note = 0;
    uint8_t velocity = 100;
    int32_t bassIndex = -1;
    int32_t stepIndex = 0;
    int32_t markerSlot = -1;
    int32_t onsetIndex = 0;

    bool operator== (const ArpEvent&) const = default;
};

struct CcEvent
{
    double time = 0.0;
    int32_t controller = 7;
    uint8_t value = 0;
    int32_t stepIndex = 0;

    bool operator== (const CcEvent&) const = default;
};

struct DisplayChordSegment
{
    int32_t startStep = 0;
    int32_t endStep = 0;
    int32_t noteCount = 0;
    std::array<int32_t, kMaxSegmentNotes> notes {};
    int32_t root = -1;
    float swing = -1.0f;

    bool operator== (const DisplayChordSegment&) const = default;
};

struct Buffer
{
    std::vector<ArpEvent> events;
    std::vector<CcEvent> ccEvents;
    std::vector<DisplayChordSegment> chordSegments;
    int32_t lengthSteps = 64;
    int32_t onsetCount = 0;
    int32_t generation = 0;
};

// Shifts a note by a marker's degree shift: along the scale with a key, by the
// nearest whole semitones (s x 12 / 7) without one. 0 leaves the note alone.
int applyDegreeShift (int note, int shift, int root, int scale) noexcept;

// One scene's settings as the engine reads them, sharing the loop and grid length
// of `base`.
ArpSequenceState sceneToSequenceState (const SceneSnapshot& scene, const ArpSequenceState& base) noexcept;

// Renders loops and publishes them to one audio-thread reader.
//
// Three buffers rotate: the published one, the one the audio thread took last, and
// one free to render into. The audio thread records which buffer it takes, so a
// render never writes into a buffer that a block may still be reading, however
// many renders follow each other within one block.
class Timeline
{
public:
    Timeline();

    // Message thread: renders into a free buffer and publishes it.
    void render (const ArpeggiatorProcessor& engine, const RenderInputs& inputs);

    // Message thread: publishes an empty loop of the given length.
    void publishEmpty (int loopLength);

    // Message thread: the last published buffer, or null before the first publish.
    // Only the thread that renders may use this one.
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
    std::atomic<int> publishedIndex { kNone };
    std::atomic<int> readerIndex { kNone };
    std::atomic<int32_t> publishCount { 0 };
};
} // namespace BwkTimeline
