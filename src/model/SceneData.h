#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Shape of the step grid: three Degree rows, the Chord row, the Step row and the
// Root row, sixteen steps each.
inline constexpr int kGridRows = 6;
inline constexpr int kGridSteps = 16;

inline constexpr int kDegreeRowCount = 3; // rows 0, 1, 2
inline constexpr int kChordRow = 3;
inline constexpr int kStepRow = 4;
inline constexpr int kRootRow = 5;

// Degree cell values: 0 off, 1..7 scale degree, 8 the root an octave above.
inline constexpr int kDegreeOctave = 8;

// A controller-lane step without a value.
inline constexpr int kCcLaneEmpty = -1;

using GridCells = std::array<std::array<int32_t, kGridSteps>, kGridRows>;
using CcLane = std::array<int32_t, kGridSteps>;

// The default grid plays one arpeggio note on every step.
constexpr GridCells defaultGridCells() noexcept
{
    GridCells cells {};
    for (auto& step : cells[kStepRow])
        step = 1;
    return cells;
}

constexpr CcLane defaultCcLane() noexcept
{
    CcLane lane {};
    for (auto& v : lane)
        v = kCcLaneEmpty;
    return lane;
}

// One complete scene: the twelve per-scene settings, its grid and its lane.
struct SceneSnapshot
{
    bool inputEnabled = true;
    int32_t bass = 0;
    int32_t chordType = 4;
    int32_t voicing = 0;
    int32_t octave = 0;
    bool arpEnabled = true;
    int32_t mode = 0;
    int32_t chordRowType = 0;
    int32_t rate = 3;
    float freeHz = 2.0f;
    int32_t octaves = 1;
    float gate = 0.5f;
    GridCells cells = defaultGridCells();
    CcLane ccLane = defaultCcLane();

    bool operator== (const SceneSnapshot&) const = default;
};

// The live grid and lane of the selected scene.
struct ArpSceneData
{
    GridCells cells = defaultGridCells();
    CcLane ccLane = defaultCcLane();

    bool operator== (const ArpSceneData&) const = default;
};
