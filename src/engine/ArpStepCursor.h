#pragma once

#include <cstdint>

// Where the arpeggio walk stands. Owned by whoever walks (the renderer), which resets
// it at the loop start and at markers that restart the walk.
struct ArpStepCursor
{
    int32_t noteIndex = 0; // position within the chord (Up, Down, Up-Down, Down-Up, As Played)
    int32_t octaveIndex = 0; // octave of the walk (same modes)
    int32_t counter = 0; // step counter of the pattern modes
    int32_t passLength = 0; // "Add One": index of the last note of the current pass
    bool ascending = true; // direction of "Up-Down" and "Down-Up"

    void reset() noexcept { *this = {}; }

    bool isReset() const noexcept { return *this == ArpStepCursor {}; }

    bool operator== (const ArpStepCursor&) const = default;
};
