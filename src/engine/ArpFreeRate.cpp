#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"
#include "engine/EmissionTiming.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace BwkEmission;

// The free rate plays the loop's note groups one after another, one group per free
// step, ignoring where they lie in the loop. The phase counts free steps.

void ArpeggiatorProcessor::processFreeRateBlock (const BwkTimeline::Buffer& buffer, double& phase, int& onsetIndex,
                                                 double hz, float gate, int numSamples, double sampleRate,
                                                 int channel, juce::MidiBuffer& midi) noexcept
{
    if (numSamples <= 0 || ! (hz > 0.0) || ! (sampleRate > 0.0) || ! std::isfinite (phase))
        return;

    channel = clampChannel (channel);
    for (auto& off : freeRatePendingOffs)
        off.onSample = -1;

    // A new run starts when the caller moved the phase or the rate changed; within
    // a run the phase is exact in whole samples. Steps already played stay played.
    const bool continues = freeRun.active && phase == freeRun.lastPhase && hz == freeRun.hz && sampleRate == freeRun.sampleRate;
    if (! continues)
    {
        const bool sameClock = freeRun.active && phase == freeRun.lastPhase;
        const auto lastStep = sameClock ? freeRun.lastStep : (long long) std::floor (phase);
        freeRun = { true, phase, 0, hz, sampleRate, phase, lastStep };
        if (! sameClock)
            freeRatePendingOns.clear(); // strikes of a step the moved clock left behind
    }

    const double samplesPerFreeStep = sampleRate / hz;
    const auto blockStart = (double) freeRun.samples;
    const auto blockEnd = blockStart + numSamples;
    auto sampleOf = [&] (double time) { return roundedSample (time, freeRun.origin, samplesPerFreeStep); };

    const int groups = std::max (buffer.onsetCount, 1);
    for (auto i = freeRun.lastStep + 1; sampleOf ((double) i) < blockEnd; ++i)
    {
        const int sample = clampToBlock (sampleOf ((double) i) - blockStart, numSamples);
        queueFreeRateStep (buffer, onsetIndex, sample, gate, (double) i, channel);
        onsetIndex = (onsetIndex + 1) % groups;
        freeRun.lastStep = i;
    }

    queueDueFreeRateStrikes (blockEnd, blockStart, numSamples, channel, freeRun.origin, samplesPerFreeStep);

    // Gates that end inside this block, also those of notes it started.
    for (size_t i = 0; i < freeRatePendingOffs.size();)
    {
        const auto& off = freeRatePendingOffs[i];
        if (const double at = sampleOf (off.time); at < blockEnd)
        {
            queueNoteOff (clampToBlock (at - blockStart, numSamples), off.onSample, off.note, channel);
            freeRatePendingOffs.erase (freeRatePendingOffs.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }

    freeRun.samples += numSamples;
    phase = freeRun.origin + (double) freeRun.samples / samplesPerFreeStep;
    freeRun.lastPhase = phase;

    flushQueue (midi);
}

void ArpeggiatorProcessor::emitFreeRateStep (const BwkTimeline::Buffer& buffer, int group, int sampleOffset,
                                             float gate, double stepTime, int channel, juce::MidiBuffer& midi) noexcept
{
    queueFreeRateStep (buffer, group, sampleOffset, gate, stepTime, clampChannel (channel));
    flushQueue (midi);
}

void ArpeggiatorProcessor::queueFreeRateStep (const BwkTimeline::Buffer& buffer, int group, int sampleOffset,
                                              float gate, double stepTime, int channel) noexcept
{
    // Passes of the loop counted in groups from where the free clock started.
    const auto pass = (long long) std::floor (stepTime) / std::max (buffer.onsetCount, 1);

    int gridStep = -1;
    int previousGridStep = -1;
    for (const auto& e : buffer.events)
    {
        if (e.onsetIndex == group - 1 && e.strike == 0)
            previousGridStep = e.stepIndex;
        if (e.onsetIndex != group)
            continue;

        if (e.strike == 0)
            gridStep = e.stepIndex;
        if (e.note < 0 || e.note > 127 || ! BwkTimeline::stepPlays (e, buffer.chanceSeed, pass))
            continue;

        // A ratchet's strikes share the free step evenly, each sounding the gate of its share.
        const double share = 1.0 / std::max (e.strikes, 1);
        if (e.strike > 0)
        {
            const double at = stepTime + e.strike * share;
            freeRatePendingOns.push_back ({ at, at + gate * share, e.note, e.velocity });
        }
        else if (queueNoteOn (sampleOffset, e.note, e.velocity, channel))
        {
            freeRatePendingOffs.push_back ({ stepTime + (e.strikes > 1 ? gate * share : (double) gate), e.note, sampleOffset });
        }
    }

    // The controller lane's value of a grid step goes out with the first group in it.
    if (gridStep < 0 || gridStep == previousGridStep)
        return;

    for (const auto& c : buffer.ccEvents)
        if (c.stepIndex == gridStep)
            queue (sampleOffset, kOrderController, (uint8_t) (0xb0 | (channel - 1)),
                   std::clamp ((int) c.controller, 0, 127), std::min ((int) c.value, 127));
}

void ArpeggiatorProcessor::queueDueFreeRateStrikes (double blockEnd, double blockStart, int numSamples, int channel,
                                                    double origin, double samplesPerFreeStep) noexcept
{
    for (size_t i = 0; i < freeRatePendingOns.size();)
    {
        const auto strike = freeRatePendingOns[i];
        const double at = roundedSample (strike.time, origin, samplesPerFreeStep);
        if (at >= blockEnd)
        {
            ++i;
            continue;
        }

        freeRatePendingOns.erase (freeRatePendingOns.begin() + (std::ptrdiff_t) i);
        const int sample = clampToBlock (at - blockStart, numSamples);
        if (queueNoteOn (sample, strike.note, strike.velocity, channel))
            freeRatePendingOffs.push_back ({ strike.offTime, strike.note, sample });
    }
}
