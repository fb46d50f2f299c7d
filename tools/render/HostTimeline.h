#pragma once

#include "render/RenderOptions.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace render
{
// The host's timeline: four-four bars under a tempo map that changes only at bar
// lines, seen in samples and in quarter notes. The quarter-note position stays
// continuous across a tempo change; only the samples per quarter change there.
class TempoMap
{
public:
    TempoMap (double sampleRate, double bpm, const std::vector<TempoChange>& changes);

    double sampleRate() const noexcept { return rate; }

    // Tempo of a bar (0-based).
    double bpmOfBar (int bar) const noexcept;

    // Exact sample where a bar (0-based) starts.
    double exactSampleOfBar (int bar) const noexcept;

    // The whole sample at or just before the exact start of a bar (0-based), so a
    // block that ends there holds nothing of that bar.
    juce::int64 sampleOfBar (int bar) const noexcept { return (juce::int64) std::floor (exactSampleOfBar (bar) + 1.0e-6); }

    // Quarter notes from the timeline start at a sample position (0 and below: the
    // first bar's tempo reaches back).
    double ppqAt (double sample) const noexcept;

    double bpmAt (double sample) const noexcept;

private:
    struct Segment
    {
        int bar = 0;
        double bpm = 120.0;
        double startSample = 0.0;
    };

    const Segment& segmentOfBar (int bar) const noexcept;

    double rate;
    std::vector<Segment> segments; // by bar, the first at bar 0
};

// A stretch the transport plays without a jump or a tempo change: host samples
// [hostStart, hostEnd), which start at quarter note `hostPpq` on the host's timeline
// and at quarter note `outputPpq` of what is played (the recording).
struct PlaySpan
{
    juce::int64 hostStart = 0;
    juce::int64 hostEnd = 0;
    double hostPpq = 0.0;
    double outputPpq = 0.0;
    double bpm = 120.0;
};

// The spans that play output bars [firstBar, firstBar + numBars) (0-based): with a
// host cycle of loopBars (0 = none) the host's bar is the output bar modulo the
// cycle. A span ends at the cycle's end, at a tempo change and at the last bar.
std::vector<PlaySpan> planSpans (const TempoMap& map, int loopBars, int firstBar, int numBars);
} // namespace render
