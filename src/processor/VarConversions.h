#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>
#include <limits>

// Numbers read from documents, converted as the framework's var conversions do,
// except that a double outside the int range (say 1e20 in a hand-edited file)
// saturates instead of overflowing the cast.
namespace BwkVar
{
// A JSON object. (var::isObject() is also true for arrays.)
inline bool isObject (const juce::var& v) noexcept
{
    return v.getDynamicObject() != nullptr;
}

inline int toInt (const juce::var& v) noexcept
{
    if (v.isDouble())
    {
        const auto d = (double) v;
        // Not a finite number: read as an absent value is.
        if (! std::isfinite (d))
            return 0;
        constexpr double lo = (double) std::numeric_limits<int>::min();
        constexpr double hi = (double) std::numeric_limits<int>::max();
        return (int) juce::jlimit (lo, hi, d);
    }
    if (v.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) v);
    return (int) v;
}

// A number that is not finite (NaN, an infinity, "1e400") counts as absent.
inline bool isFiniteNumber (const juce::var& v) noexcept
{
    return std::isfinite ((double) v);
}

inline float toFloat (const juce::var& v) noexcept
{
    const auto d = (double) v;
    if (! std::isfinite (d))
        return 0.0f;
    return (float) juce::jlimit ((double) -std::numeric_limits<float>::max(),
                                 (double) std::numeric_limits<float>::max(), d);
}
} // namespace BwkVar
