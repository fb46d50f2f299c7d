/*
 * Keeps the tempo map as segments, each a first bar, a tempo and the exact sample where that bar
 * starts, and answers every bar or sample query from the last segment starting at or before it.
 * planSpans walks output bars through the map and merges neighbouring host bars of one tempo into
 * a span.
 */
#include "render/HostTimeline.h"

namespace render
{
TempoMap::TempoMap (double sampleRate, double bpm, const std::vector<TempoChange>& changes)
    : rate (sampleRate)
{
    segments.push_back ({ 0, bpm, 0.0 });

    for (const auto& change : changes)
    {
        // Change bars count from 1; bar 1 or below sets the opening tempo instead of adding a
        // segment.
        const int bar = std::max (0, change.bar - 1);
        if (bar == 0)
        {
            segments.front().bpm = change.bpm;
            continue;
        }
        if (change.bpm == segments.back().bpm)
            continue;

        const double start = exactSampleOfBar (bar);
        segments.push_back ({ bar, change.bpm, start });
    }
}

const TempoMap::Segment& TempoMap::segmentOfBar (int bar) const noexcept
{
    const Segment* found = &segments.front();
    for (const auto& s : segments)
        if (s.bar <= bar)
            found = &s;
    return *found;
}

double TempoMap::bpmOfBar (int bar) const noexcept
{
    return segmentOfBar (bar).bpm;
}

double TempoMap::exactSampleOfBar (int bar) const noexcept
{
    const auto& s = segmentOfBar (bar);
    // At 48000 Hz and 120 bpm a bar lasts 4 × 60 / 120 × 48000 = 96000 samples, so bar 3 of a
    // segment starting at bar 0, sample 0 begins at 288000.
    return s.startSample + (double) (bar - s.bar) * 4.0 * 60.0 / s.bpm * rate;
}

double TempoMap::ppqAt (double sample) const noexcept
{
    const Segment* found = &segments.front();
    for (const auto& s : segments)
        if (s.startSample <= sample)
            found = &s;
    return (double) found->bar * 4.0 + (sample - found->startSample) * found->bpm / (60.0 * rate);
}

double TempoMap::bpmAt (double sample) const noexcept
{
    double bpm = segments.front().bpm;
    for (const auto& s : segments)
        if (s.startSample <= sample)
            bpm = s.bpm;
    return bpm;
}

std::vector<PlaySpan> planSpans (const TempoMap& map, int loopBars, int firstBar, int numBars)
{
    std::vector<PlaySpan> spans;
    int previousHostBar = -2;

    for (int out = firstBar; out < firstBar + numBars; ++out)
    {
        // With loopBars 4, output bar 4 is host bar 0, which does not follow host bar 3, so the
        // cycle's wrap starts a new span.
        const int hostBar = loopBars > 0 ? out % loopBars : out;
        const double bpm = map.bpmOfBar (hostBar);
        const bool continues = ! spans.empty() && hostBar == previousHostBar + 1 && bpm == spans.back().bpm;

        if (continues)
            spans.back().hostEnd = map.sampleOfBar (hostBar + 1);
        else
            spans.push_back ({ map.sampleOfBar (hostBar), map.sampleOfBar (hostBar + 1), hostBar * 4.0, out * 4.0, bpm });

        previousHostBar = hostBar;
    }
    return spans;
}
} // namespace render
