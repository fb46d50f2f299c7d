#include "engine/ArpeggiatorProcessor.h"
#include "engine/ArpPitchMath.h"

#include <juce_core/juce_core.h>

#include <limits>

using namespace BwkPitch;
using AP = ArpeggiatorProcessor;

// The walk runs over b = octaves x n virtual positions: position c is chord note c mod n
// raised by c div n octaves. Each mode picks a position and advances the cursor.
namespace
{
// Longest walk whose counters (up to 3b) still fit the cursor's 32-bit fields.
constexpr int64_t kMaxWalkLength = std::numeric_limits<int32_t>::max() / 3;

int64_t linearPosition (const ArpStepCursor& cursor, int64_t n) noexcept
{
    return n * cursor.octaveIndex + cursor.noteIndex;
}

void advanceLinear (ArpStepCursor& cursor, int64_t n, int64_t octaves) noexcept
{
    if ((int64_t) cursor.noteIndex + 1 < n)
    {
        ++cursor.noteIndex;
        return;
    }

    cursor.noteIndex = 0;
    const auto octave = (int64_t) cursor.octaveIndex + 1;
    cursor.octaveIndex = octave >= octaves ? 0 : (int32_t) octave;
}

void storeLinear (ArpStepCursor& cursor, int64_t next, int64_t n, int64_t octaves) noexcept
{
    cursor.noteIndex = (int32_t) positiveMod (next, n);
    cursor.octaveIndex = (int32_t) std::clamp<int64_t> (next / n, 0, octaves - 1);
}

// Counts up and starts again at 0 once it gets to `limit` (at once for a limit of 0 or
// less). "At or beyond" rather than "at": a counter carried over from a larger chord
// wraps instead of running away.
void advanceCounter (ArpStepCursor& cursor, int64_t limit) noexcept
{
    const auto next = (int64_t) cursor.counter + 1;
    cursor.counter = (limit <= 0 || next >= limit) ? 0 : (int32_t) next;
}

void advanceModulo (ArpStepCursor& cursor, int64_t b) noexcept
{
    cursor.counter = (int32_t) positiveMod ((int64_t) cursor.counter + 1, b);
}

int64_t patternStep (const ArpStepCursor& cursor, int64_t b) noexcept
{
    return positiveMod (cursor.counter, b);
}
} // namespace

int ArpeggiatorProcessor::nextArpNote (ArpStepCursor& cursor, std::span<const int> chord, int mode, int octaves,
                                       juce::Random& random, int* chosenIndex) noexcept
{
    if (chord.empty() || octaves <= 0 || chord.size() > (size_t) kMaxWalkLength)
        return -1;

    const auto n = (int64_t) chord.size();
    const auto b = n * octaves;

    if (b > kMaxWalkLength)
        return -1;

    const auto mid = b / 2;
    const int64_t one = b > 1 ? 1 : 0;
    int64_t c = 0;

    switch (mode)
    {
        case AP::modeDown:
            c = b - 1 - linearPosition (cursor, n);
            advanceLinear (cursor, n, octaves);
            break;

        case AP::modeUpDown:
        {
            // Turns at either end without repeating the turning note.
            c = linearPosition (cursor, n);
            int64_t next;

            if (cursor.ascending)
            {
                next = c + 1;

                if (next >= b)
                {
                    cursor.ascending = false;
                    next = b < 3 ? 0 : b - 2;
                }
            }
            else if (c < 1)
            {
                cursor.ascending = true;
                next = one;
            }
            else
            {
                next = c - 1;
            }

            storeLinear (cursor, next, n, octaves);
            break;
        }

        case AP::modeDownUp:
        {
            // Walks one way and reads the position mirrored while descending, so a
            // reset cursor (ascending) starts upward.
            const auto h = linearPosition (cursor, n);
            c = cursor.ascending ? h : b - 1 - h;
            auto next = h + 1;

            if (next >= b)
            {
                cursor.ascending = ! cursor.ascending;
                next = one;
            }

            storeLinear (cursor, next, n, octaves);
            break;
        }

        case AP::modeConverge:
        {
            // Lowest, highest, second lowest, second highest ...
            const auto k = patternStep (cursor, b);
            c = k % 2 == 0 ? k / 2 : b - 1 - k / 2;
            advanceModulo (cursor, b);
            break;
        }

        case AP::modeDiverge:
        case AP::modeSpiral:
        {
            // From the middle outward, alternating above and below.
            const auto k = patternStep (cursor, b);
            c = k == 0 ? mid : (k % 2 != 0 ? mid + (k + 1) / 2 : mid - k / 2);
            c = positiveMod (c, b);
            advanceModulo (cursor, b);
            break;
        }

        case AP::modeThirds:
        {
            // Every other position, then the ones skipped.
            const auto k = patternStep (cursor, b);
            const auto h = (b + 1) / 2;
            c = k < h ? 2 * k : 2 * k + 1 - 2 * h;
            if (c >= b)
                c %= b;
            advanceModulo (cursor, b);
            break;
        }

        case AP::modeSkip:
        {
            const auto k = patternStep (cursor, b);

            if (b % 3 != 0)
            {
                c = (3 * k) % b;
            }
            else
            {
                // Stepping by three would only visit a third of the positions.
                const auto third = b / 3;
                c = k / third + 3 * (k % third);
            }

            advanceModulo (cursor, b);
            break;
        }

        case AP::modePedal:
        {
            // The lowest note between every other note; the cycle is 2b - 1 long, so the
            // lowest note sounds twice in a row at each wrap.
            const auto f = (int64_t) cursor.counter;
            c = f % 2 == 0 ? 0 : positiveMod (f / 2, b) + 1;
            if (c >= b)
                c %= b;
            advanceCounter (cursor, 2 * b - 1);
            break;
        }

        case AP::modeThumb:
        {
            const auto f = (int64_t) cursor.counter;

            if (f % 2 == 0)
                c = 0;
            else
                c = f / 2 + 1 < b ? f / 2 + 1 : 1;

            advanceCounter (cursor, 2 * b - 2);
            break;
        }

        case AP::modeAddOne:
        {
            // Passes that each reach one note further: 0; 0 1; 0 1 2 ...
            c = cursor.counter;

            if (c >= cursor.passLength)
            {
                cursor.counter = 0;
                const auto pass = (int64_t) cursor.passLength + 1;
                cursor.passLength = pass >= b ? 0 : (int32_t) pass;
            }
            else
            {
                ++cursor.counter;
            }
            break;
        }

        case AP::modeDouble:
            c = cursor.counter / 2;
            advanceCounter (cursor, 2 * b);
            break;

        case AP::modeStutter:
            c = cursor.counter / 3;
            advanceCounter (cursor, 3 * b);
            break;

        case AP::modeRandom:
            c = random.nextInt ((int) b);
            break;

        case AP::modeUp:
        case AP::modeAsPlayed: // the chord arrives sorted: arrival order is gone here
        default:
            c = linearPosition (cursor, n);
            advanceLinear (cursor, n, octaves);
            break;
    }

    // A position beyond the chord (a cursor kept from a larger chord) plays a higher octave.
    const auto index = positiveMod (c, n);

    if (chosenIndex != nullptr)
        *chosenIndex = (int) index;

    return clampNote (chord[(size_t) index] + 12 * (c / n));
}
