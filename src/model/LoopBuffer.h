#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The rendered loop as the renderer writes it and its readers (the emission, the
// editor, the MIDI export) take it. Loop positions are in grid steps (sixteenths)
// from the loop start.
namespace BwkTimeline
{
inline constexpr int kMaxLoopSteps = 4096;
inline constexpr int kMaxSegmentNotes = 32;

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

    // The arp step the note belongs to: where it starts, how long it lasts (grid
    // steps) and the scene that plays it. Ratchets and chance are decided per step.
    double stepStart = 0.0;
    double stepLength = 0.0;
    int32_t scene = 0;
    // Lane "Chance": the step's probability 0..127 of playing on a pass; -1 always plays.
    int32_t chance = -1;
    // Lane "Ratchet": this note is strike `strike` of `strikes` spread over its step.
    int32_t strike = 0;
    int32_t strikes = 1;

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

// How much a buffer holds without growing.
struct Capacity
{
    size_t events = 0;
    size_t ccEvents = 0;
    size_t segments = 0;

    bool covers (const Capacity& other) const noexcept
    {
        return events >= other.events && ccEvents >= other.ccEvents && segments >= other.segments;
    }
};

struct Buffer
{
    std::vector<ArpEvent> events;
    std::vector<CcEvent> ccEvents;
    std::vector<DisplayChordSegment> chordSegments;
    int32_t lengthSteps = 64;
    int32_t onsetCount = 0;
    int32_t generation = 0;
    uint32_t chanceSeed = 0; // varies the chance lane's decisions
    int32_t laneDestination = -2; // what the lane did to this loop: -4..-1 or a controller

    // A buffer rendered on the audio thread keeps the storage it was given: it never
    // grows, and a render that needs more marks it overflowed instead.
    bool fixedCapacity = false;
    bool overflowed = false;

    void reserve (const Capacity& c)
    {
        events.reserve (c.events);
        ccEvents.reserve (c.ccEvents);
        chordSegments.reserve (c.segments);
    }

    Capacity capacity() const noexcept { return { events.capacity(), ccEvents.capacity(), chordSegments.capacity() }; }
    Capacity size() const noexcept { return { events.size(), ccEvents.size(), chordSegments.size() }; }

    void addEvent (const ArpEvent& e) { add (events, e); }
    void addCc (const CcEvent& c) { add (ccEvents, c); }
    void addSegment (const DisplayChordSegment& s) { add (chordSegments, s); }

private:
    template <typename T>
    void add (std::vector<T>& list, const T& item)
    {
        if (fixedCapacity && list.size() == list.capacity())
            overflowed = true;
        else
            list.push_back (item);
    }
};

// Whether a note's step plays on the given pass of the loop (passes counted from
// the transport start). A pure function of the scene, the step, the pass and the
// seed, so the same position always decides the same way, whoever plays the loop:
// a lane value v plays v times in 127 (127 always, 0 never).
constexpr bool stepPlays (const ArpEvent& e, uint32_t seed, long long pass) noexcept
{
    if (e.chance < 0 || e.chance >= 127)
        return true;
    if (e.chance == 0)
        return false;

    // splitmix64 over the step's identity: every input bit moves every output bit.
    auto mix = [] (uint64_t z) {
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    // The step by where it starts, to a 65536th of a sixteenth: steps faster than a
    // sixteenth decide apart, a ratchet's strikes together.
    const double scaled = e.stepStart * 65536.0;
    const auto step = (int64_t) (scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    auto h = mix ((uint64_t) seed);
    h = mix (h ^ (uint64_t) (uint32_t) e.scene);
    h = mix (h ^ (uint64_t) step);
    h = mix (h ^ (uint64_t) pass);
    return (int) (h % 127u) < e.chance;
}

// The strike count a ratchet lane value asks for: 1 to 4, by quarters of 0..127.
constexpr int ratchetStrikes (int laneValue) noexcept
{
    return laneValue < 0 ? 1 : (laneValue > 127 ? 4 : laneValue / 32 + 1);
}
} // namespace BwkTimeline
