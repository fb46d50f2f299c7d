#pragma once

#include "model/SceneData.h"

#include <atomic>

// The live grid and lane of the selected scene. The message thread edits it while
// the audio thread reads it every block; each cell is an atomic, so a reader sees
// every cell either before or after an edit, never half-written, and neither side
// ever waits. A block may see a multi-cell edit partly applied and catch up on the
// next block, as it would see an edit that arrived one block later. Every edit
// bumps `revision` after its cells, so a reader that took the revision before the
// cells notices any edit it may have missed.
class LiveSceneData
{
public:
    LiveSceneData() noexcept { store (ArpSceneData {}); }

    int32_t cell (int row, int step) const noexcept
    {
        return cells[(size_t) row][(size_t) step].load (std::memory_order_relaxed);
    }

    void setCell (int row, int step, int32_t value) noexcept
    {
        cells[(size_t) row][(size_t) step].store (value, std::memory_order_relaxed);
        bump();
    }

    int32_t ccValue (int step) const noexcept { return ccLane[(size_t) step].load (std::memory_order_relaxed); }
    void setCcValue (int step, int32_t value) noexcept
    {
        ccLane[(size_t) step].store (value, std::memory_order_relaxed);
        bump();
    }

    // Changes with every edit.
    uint32_t revision() const noexcept { return edits.load (std::memory_order_acquire); }

    ArpSceneData load() const noexcept
    {
        ArpSceneData data;
        data.cells = loadCells();
        data.ccLane = loadCcLane();
        return data;
    }

    GridCells loadCells() const noexcept
    {
        GridCells out;
        for (size_t r = 0; r < (size_t) kGridRows; ++r)
            for (size_t s = 0; s < (size_t) kGridSteps; ++s)
                out[r][s] = cells[r][s].load (std::memory_order_relaxed);
        return out;
    }

    CcLane loadCcLane() const noexcept
    {
        CcLane out;
        for (size_t s = 0; s < (size_t) kGridSteps; ++s)
            out[s] = ccLane[s].load (std::memory_order_relaxed);
        return out;
    }

    void store (const ArpSceneData& data) noexcept
    {
        storeCells (data.cells);
        storeCcLane (data.ccLane);
    }

    void storeCells (const GridCells& in) noexcept
    {
        for (size_t r = 0; r < (size_t) kGridRows; ++r)
            for (size_t s = 0; s < (size_t) kGridSteps; ++s)
                cells[r][s].store (in[r][s], std::memory_order_relaxed);
        bump();
    }

    void storeCcLane (const CcLane& in) noexcept
    {
        for (size_t s = 0; s < (size_t) kGridSteps; ++s)
            ccLane[s].store (in[s], std::memory_order_relaxed);
        bump();
    }

private:
    void bump() noexcept { edits.fetch_add (1, std::memory_order_release); }

    std::atomic<uint32_t> edits { 0 };
    std::array<std::array<std::atomic<int32_t>, kGridSteps>, kGridRows> cells;
    std::array<std::atomic<int32_t>, kGridSteps> ccLane;
};
