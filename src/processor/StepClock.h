#pragma once

#include <cstdint>
#include <optional>

// Where a block starts, in grid steps (sixteenths) since the transport origin.
//
// A host that reports its quarter-note position is followed exactly: four steps a
// quarter, so tempo changes and tempo automation stay on the host's grid. Without
// one the steps are counted block by block at the current tempo: within a stretch
// of one tempo the position is its start plus whole samples over samples per step,
// so the block sizes do not move it.
class StepClock
{
public:
    struct Host
    {
        std::optional<double> ppq;
        std::optional<int64_t> samples;
    };

    // The start of a block of numSamples at samplesPerStep, then advances past it.
    double advance (const Host& host, double samplesPerStep, int numSamples) noexcept
    {
        if (! (samplesPerStep > 0.0))
            return runOrigin;

        double start = 0.0;
        if (host.ppq.has_value())
        {
            start = *host.ppq * 4.0;
            restartAt (start, samplesPerStep);
        }
        else if (host.samples.has_value())
        {
            // The host's sample count continues the last block: keep counting at the
            // current tempo. Anything else is a jump.
            if (lastHostSamples.has_value() && *host.samples == *lastHostSamples + lastNumSamples)
                start = counted (samplesPerStep);
            else
                restartAt (start = (double) *host.samples / samplesPerStep, samplesPerStep);
        }
        else
        {
            start = counted (samplesPerStep);
        }

        lastHostSamples = host.samples;
        lastNumSamples = numSamples;
        runSamples += numSamples;
        return start;
    }

    void restartAt (double step, double samplesPerStep) noexcept
    {
        runOrigin = step;
        runSamples = 0;
        runSamplesPerStep = samplesPerStep;
    }

    void reset() noexcept { *this = {}; }

private:
    double counted (double samplesPerStep) noexcept
    {
        if (samplesPerStep != runSamplesPerStep)
            restartAt (runOrigin + (double) runSamples / runSamplesPerStep, samplesPerStep);
        return runOrigin + (double) runSamples / runSamplesPerStep;
    }

    double runOrigin = 0.0;
    int64_t runSamples = 0;
    double runSamplesPerStep = 1.0;
    std::optional<int64_t> lastHostSamples;
    int lastNumSamples = 0;
};
