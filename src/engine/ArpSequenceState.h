#pragma once

#include "model/SceneData.h"

#include <array>
#include <cstdint>

// What each grid step asks the renderer to play, as built from the six rows of the step.
inline constexpr int32_t kStepCodeEnd = 0; // ends a step's list
inline constexpr int32_t kStepCodeArp = 1; // the next note of the arpeggio walk
inline constexpr int32_t kStepCodeRoot = 2; // the lowest chord note
inline constexpr int32_t kStepCodeChord = 3; // the chord-row shape
inline constexpr int32_t kStepCodeDegreeBase = 9; // degree cell v gives code v + 9 (10..17)

// At most five codes per step, followed by kStepCodeEnd.
inline constexpr int kMaxStepCodes = 5;
inline constexpr int kStepCodeSlots = kMaxStepCodes + 1;

using StepCodes = std::array<std::array<int32_t, kStepCodeSlots>, kGridSteps>;

// One scene's musical settings as the engine reads them.
struct ArpSequenceState
{
    int32_t chordType = 4; // 0..9
    int32_t voicing = 0; // 0..6
    int32_t bass = 0; // 0..5
    int32_t octave = 0; // octave shift of the chord, -2..2
    int32_t mode = 0; // arp mode 0..15
    int32_t rate = 3; // rate index 0..14, 14 = free rate
    float freeHz = 2.0f;
    int32_t octaves = 1; // octaves the arp walks, 1..6
    float gate = 0.5f; // note length as a fraction of a step
    int32_t lengthBars = 4; // loop length, shared by every scene
    bool inputEnabled = true; // false: the held notes are the chord
    int32_t chordRowType = 0; // 0..8
    int32_t gridLength = 16; // steps in use, shared by every scene
    StepCodes steps {};

    // The step codes of a grid: in row order the degree rows, then the chord, step
    // and root rows, keeping the first five codes of each step.
    static StepCodes buildSteps (const GridCells& cells) noexcept;

    // True when grid step `step` asks for anything at all.
    bool hasStepCodes (int step) const noexcept
    {
        return step >= 0 && step < kGridSteps && steps[(size_t) step][0] != kStepCodeEnd;
    }

    bool operator== (const ArpSequenceState&) const = default;
};
