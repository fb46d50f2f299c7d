#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// Hands a small set of values from one writer thread to readers without either
// side ever blocking the writer. The guarded values are themselves atomics: the
// writer stores them with release between beginWrite() and endWrite(), and the
// reader loads them with acquire inside read(). A reader that saw any value of a
// newer write also sees the sequence number move, and copies again.
class SequenceLock
{
public:
    void beginWrite() noexcept
    {
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed); // odd while writing
    }

    void endWrite() noexcept
    {
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_release);
    }

    // Runs copy() until it ran with no write in between.
    template <typename Copy>
    void read (Copy&& copy) const
    {
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if ((before & 1u) != 0)
            {
                std::this_thread::yield();
                continue;
            }

            copy();

            if (sequence.load (std::memory_order_relaxed) == before)
                return;
        }
    }

private:
    std::atomic<uint32_t> sequence { 0 };
};
