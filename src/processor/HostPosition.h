#pragma once

#include <cstdint>
#include <optional>

// What the host last said about its transport, counted on over the blocks in which
// it says nothing. LV2 hosts send a position only when it changes (a start, a
// locate, a new tempo) and expect the plug-in to count on from there; the LV2
// wrapper then hands over no position at all in the blocks between.
class HostPosition
{
public:
    struct Report
    {
        std::optional<double> bpm;
        std::optional<double> ppq;
        std::optional<int64_t> samples;
        bool playing = false;
    };

    // A block with a position: remembered as of this block's start.
    void remember (const Report& report) noexcept
    {
        last = report;
        elapsed = 0;
    }

    // A block without one: the last report, moved on by the samples since it while
    // the transport plays (at the tempo it gave). Nothing before the first report.
    std::optional<Report> carriedForward (double sampleRate) const noexcept
    {
        if (! last.has_value())
            return std::nullopt;

        auto report = *last;
        if (report.playing)
        {
            if (report.samples.has_value())
                *report.samples += elapsed;
            if (report.ppq.has_value() && report.bpm.has_value() && sampleRate > 0.0)
                *report.ppq += (double) elapsed * *report.bpm / (60.0 * sampleRate);
        }
        return report;
    }

    // After every block, reported or not.
    void advance (int numSamples) noexcept { elapsed += numSamples; }

    void reset() noexcept { *this = {}; }

private:
    std::optional<Report> last;
    int64_t elapsed = 0;
};
