#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

// A list of MIDI notes in fixed storage, big enough for any chord the engine builds:
// up to 128 voiced input notes plus two bass notes. The audio thread builds chords
// into these so that it never allocates.
class ArpChordNotes
{
public:
    static constexpr int kMaxInputNotes = 128;
    static constexpr int kCapacity = kMaxInputNotes + 2;

    ArpChordNotes() noexcept {}

    explicit ArpChordNotes (std::span<const int> source) noexcept { assign (source); }

    // Copies only the notes in use: chords are small and the storage is not.
    ArpChordNotes (const ArpChordNotes& other) noexcept { assign (other.asSpan()); }

    ArpChordNotes& operator= (const ArpChordNotes& other) noexcept
    {
        if (this != &other)
            assign (other.asSpan());
        return *this;
    }

    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    bool full() const noexcept { return count == kCapacity; }

    const int* data() const noexcept { return notes.data(); }
    int* data() noexcept { return notes.data(); }
    const int* begin() const noexcept { return notes.data(); }
    const int* end() const noexcept { return notes.data() + count; }
    int* begin() noexcept { return notes.data(); }
    int* end() noexcept { return notes.data() + count; }

    int operator[] (int index) const noexcept { return notes[(size_t) index]; }
    int& operator[] (int index) noexcept { return notes[(size_t) index]; }

    void clear() noexcept { count = 0; }

    // Drops the note when the list is full.
    void add (int note) noexcept
    {
        if (count < kCapacity)
            notes[(size_t) count++] = note;
    }

    // Copies as many notes as fit.
    void assign (std::span<const int> source) noexcept
    {
        count = (int) std::min (source.size(), (size_t) kCapacity);
        std::copy_n (source.begin(), count, notes.begin());
    }

    void sortAscending() noexcept
    {
        // Chords are mostly a handful of notes, where insertion sort is quickest.
        if (count > 16)
        {
            std::sort (begin(), end());
            return;
        }

        for (int i = 1; i < count; ++i)
        {
            const auto note = notes[(size_t) i];
            auto j = i;

            for (; j > 0 && notes[(size_t) j - 1] > note; --j)
                notes[(size_t) j] = notes[(size_t) j - 1];

            notes[(size_t) j] = note;
        }
    }

    void sortAndRemoveDuplicates() noexcept
    {
        sortAscending();
        count = (int) (std::unique (begin(), end()) - begin());
    }

    std::span<const int> asSpan() const noexcept { return { notes.data(), (size_t) count }; }
    operator std::span<const int>() const noexcept { return asSpan(); }

    std::vector<int> toVector() const { return { begin(), end() }; }

    friend bool operator== (const ArpChordNotes& a, const ArpChordNotes& b) noexcept
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<int, kCapacity> notes; // only the first `count` are meaningful
    int count = 0;
};
