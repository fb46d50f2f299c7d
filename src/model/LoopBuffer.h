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
} // namespace BwkTimeline
