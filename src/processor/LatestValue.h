#pragma once

#include <array>
#include <atomic>

// The latest of a value that one side writes and one reader takes, without locks:
// three copies rotate (the published one, the one the reader holds, one to write).
// The writer may allocate (the message side); the reader never does, never waits,
// and what it took stays valid and unchanged until its next take.
template <typename T>
class LatestValue
{
public:
    // Writer: fills a free copy through fill (T&), then publishes it.
    template <typename Fill>
    void publish (Fill&& fill)
    {
        const auto published = publishedIndex.load();
        const auto reading = readerIndex.load();
        int free = 0;
        while (free == published || free == reading)
            ++free;

        fill (copies[(size_t) free]);
        publishedIndex.store (free);
    }

    // Reader: the last published copy, or null before the first publish.
    const T* take() noexcept
    {
        for (;;)
        {
            const auto index = publishedIndex.load();
            readerIndex.store (index);
            if (publishedIndex.load() == index)
                return index < 0 ? nullptr : &copies[(size_t) index];
        }
    }

private:
    std::array<T, 3> copies {};
    std::atomic<int> publishedIndex { -1 };
    std::atomic<int> readerIndex { -1 };
};
