#include "synth/StandalonePluckVoice.h"

#include "synth/StandalonePluckSound.h"

#include <cmath>

namespace
{
float valueOr (const std::atomic<float>* source, float fallback) noexcept
{
    return source != nullptr ? source->load (std::memory_order_relaxed) : fallback;
}

// A controller modulation as an offset from neutral, -0.5..0.5; 0 without a source.
double modulationOffset (const std::atomic<float>* source) noexcept
{
    if (source == nullptr)
        return 0.0;

    return (double) juce::jlimit (0.0f, 1.0f, source->load (std::memory_order_relaxed)) - 0.5;
}

double wrapped (double phase) noexcept
{
    return phase >= 1.0 ? phase - std::floor (phase) : phase;
}

// tan for 0 <= x < pi / 2, to about 1e-10 relative: a Pade approximant (from Lambert's
// continued fraction) on 0..pi/4, mirrored through tan x = 1 / tan (pi/2 - x) above that.
// The filter needs a fresh coefficient on every sample while its envelope moves, and this
// costs a third of the library call.
double filterTan (double x) noexcept
{
    constexpr double quarterPi = juce::MathConstants<double>::pi * 0.25;
    const bool mirrored = x > quarterPi;
    const double y = mirrored ? juce::MathConstants<double>::halfPi - x : x;
    const double y2 = y * y;
    const double numerator = y * (10395.0 + y2 * (-1260.0 + y2 * 21.0));
    const double denominator = 10395.0 + y2 * (-4725.0 + y2 * (210.0 - y2));
    return mirrored ? denominator / numerator : numerator / denominator;
}

const juce::ADSR::Parameters filterEnvelopeShape { 0.002f, 0.12f, 0.25f, 0.05f };
const juce::ADSR::Parameters initialAmpShape { 0.003f, 0.25f, 0.0f, 0.08f };
} // namespace

StandalonePluckVoice::StandalonePluckVoice (const PluckVoiceSources& sourcesToUse) noexcept
    : sources (sourcesToUse)
{
    // Silent until a synthesiser (or the owner) gives the voice its real rate.
    setCurrentPlaybackSampleRate (0.0);
}

bool StandalonePluckVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<StandalonePluckSound*> (sound) != nullptr;
}

void StandalonePluckVoice::setCurrentPlaybackSampleRate (double newRate)
{
    // Increments and envelope rates belong to the old rate: a sounding note cannot go on.
    if (active)
        stopNote (0.0f, false);

    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);

    if (newRate > 0.0)
    {
        ampEnvelope.setSampleRate (newRate);
        filterEnvelope.setSampleRate (newRate);
        ampEnvelope.setParameters (initialAmpShape);
        filterEnvelope.setParameters (filterEnvelopeShape);
    }

    filterLeft = {};
    filterRight = {};
}

double StandalonePluckVoice::readCharacter() const noexcept
{
    return juce::jlimit (0.0, 1.0, (double) valueOr (sources.character, 0.7f) + modulationOffset (sources.characterModulation));
}

void StandalonePluckVoice::updateBlockParams (double sampleRate) noexcept
{
    const double cutoff = (double) valueOr (sources.cutoff, 4000.0f) * std::exp2 (4.0 * modulationOffset (sources.cutoffModulation));
    const double nyquistLimit = sampleRate > 0.0 ? 0.45 * sampleRate : 18000.0;
    baseCutoff = std::min (std::max (cutoff, 20.0), nyquistLimit);

    const double amount = juce::jlimit (0.0, 1.0, (double) valueOr (sources.envAmount, 1.0f) + modulationOffset (sources.envAmountModulation));
    peakCutoff = std::min (std::max (baseCutoff * std::exp2 (5.0 * amount), baseCutoff), nyquistLimit);

    const double c = readCharacter();
    resonance = 1.0 + 5.5 * c;
    mixA = (float) (0.45 + 0.45 * c);
    mixB = (float) (0.45 - 0.45 * c);
    k = 1.0 / std::max (resonance, 0.5);
}

void StandalonePluckVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) noexcept
{
    const double sampleRate = getSampleRate();

    if (sampleRate <= 0.0)
    {
        // Without a sample rate nothing can sound; give the voice straight back.
        finishNote();
        return;
    }

    // The oscillators sound one octave below the note's concert pitch.
    const double baseFrequency = 440.0 * std::exp2 ((midiNoteNumber - 81) / 12.0);

    const double e = readCharacter();
    const double detuneRatio = std::exp2 ((9.0 * e + 5.0) / 1200.0);
    const double spreadCents = 18.0 * e + 3.0;
    const std::array<double, groupSize> offsets { 1.0, std::exp2 (-spreadCents / 1200.0),
                                                  std::exp2 (spreadCents / 1200.0) };

    for (size_t i = 0; i < groupA.size(); ++i)
    {
        groupA[i].increment = baseFrequency / detuneRatio * offsets[i] / sampleRate;
        groupA[i].phase = random.nextDouble();
    }

    for (size_t i = 0; i < groupB.size(); ++i)
    {
        groupB[i].increment = baseFrequency * detuneRatio * offsets[i] / sampleRate;
        groupB[i].phase = wrapped (random.nextDouble() + 0.5);
    }

    sub.increment = 0.5 * baseFrequency / sampleRate;
    sub.phase = random.nextDouble();

    updateBlockParams (sampleRate);
    filterLeft = {};
    filterRight = {};

    if (sources.ampDecay != nullptr)
    {
        const double decayMultiplier = std::exp2 (4.0 * modulationOffset (sources.decayModulation));
        const bool chord = valueOr (sources.arpOffLevel, 0.0f) > 0.5f;
        const auto decay = (float) juce::jlimit (0.01, 4.0, decayMultiplier * (double) sources.ampDecay->load (std::memory_order_relaxed));

        // Arpeggio notes are plucks that die away; chord-mode notes hold.
        ampEnvelope.setParameters ({ 0.003f, decay, chord ? 0.7f : 0.0f, chord ? 0.2f : 0.08f });
    }

    velocityGain = velocity * 0.15f;
    ampEnvelope.noteOn();
    filterEnvelope.noteOn();
    active = true;
}

void StandalonePluckVoice::stopNote (float, bool allowTailOff) noexcept
{
    if (active && allowTailOff)
    {
        ampEnvelope.noteOff();
        filterEnvelope.noteOff();

        if (ampEnvelope.isActive())
            return;
    }

    finishNote();
}

void StandalonePluckVoice::finishNote() noexcept
{
    // The filter envelope may still be releasing when the amplitude ends; the next note must
    // not start its sweep from that leftover level.
    ampEnvelope.reset();
    filterEnvelope.reset();
    clearCurrentNote();
    active = false;
}

void StandalonePluckVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept
{
    if (! active || numSamples <= 0)
        return;

    const double sampleRate = getSampleRate();
    updateBlockParams (sampleRate);

    const int numChannels = outputBuffer.getNumChannels();
    float* const* channels = outputBuffer.getArrayOfWritePointers();

    const double highestCutoff = 0.49 * sampleRate;
    const double cutoffRange = peakCutoff - baseCutoff;
    double lastCutoff = -1.0, h = 1.0;

    // The sub's sine by rotating a phasor, started from its phase at every block: far cheaper
    // than a sine per sample, and a block is too short for rounding to build up.
    const double subAngle = juce::MathConstants<double>::twoPi * sub.increment;
    const double subRotateCos = std::cos (subAngle), subRotateSin = std::sin (subAngle);
    double subSin = std::sin (juce::MathConstants<double>::twoPi * sub.phase);
    double subCos = std::cos (juce::MathConstants<double>::twoPi * sub.phase);

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        const float a = ampEnvelope.getNextSample();
        const float f = filterEnvelope.getNextSample();

        if (a == 0.0f)
        {
            // Silent until the note ends: a plucked note resting at zero sustain, or the end
            // of the release. Only a new note can make this voice sound again, and that
            // restarts oscillators and filter, so nothing needs to run meanwhile.
            if (! ampEnvelope.isActive())
            {
                finishNote();
                return;
            }

            continue;
        }

        // Both sides share one cutoff, so they share the coefficients.
        const double cutoff = baseCutoff + (double) f * cutoffRange;

        if (cutoff != lastCutoff)
        {
            lastCutoff = cutoff;
            g = filterTan (juce::MathConstants<double>::pi * std::min (std::max (cutoff, 20.0), highestCutoff) / sampleRate);
            h = 1.0 / (g * g + k * g + 1.0);
        }

        double sumA = 0.0, sumB = 0.0;

        for (auto& osc : groupA)
        {
            sumA += 2.0 * osc.phase - 1.0;
            osc.phase = wrapped (osc.phase + osc.increment);
        }

        for (auto& osc : groupB)
        {
            sumB += 2.0 * osc.phase - 1.0;
            osc.phase = wrapped (osc.phase + osc.increment);
        }

        const double sA = sumA * 0.5773503;
        const double sB = sumB * 0.5773503;
        const double subValue = 0.35 * subSin;

        // The groups pan apart as the character rises.
        const double inLeft = mixA * sA + mixB * sB + subValue;
        const double inRight = mixB * sA + mixA * sB + subValue;

        const double gain = (double) a * (double) velocityGain;
        const double outLeft = runFilter (filterLeft, inLeft, h) * gain;
        const double outRight = runFilter (filterRight, inRight, h) * gain;

        if (numChannels >= 2)
        {
            channels[0][i] += (float) outLeft;
            channels[1][i] += (float) outRight;

            for (int ch = 2; ch < numChannels; ++ch)
                channels[ch][i] += (float) outLeft;
        }
        else if (numChannels == 1)
        {
            channels[0][i] += (float) ((outLeft + outRight) * 0.5);
        }

        sub.phase = wrapped (sub.phase + sub.increment);
        const double nextSin = subSin * subRotateCos + subCos * subRotateSin;
        subCos = subCos * subRotateCos - subSin * subRotateSin;
        subSin = nextSin;

        if (! ampEnvelope.isActive())
        {
            finishNote();
            return;
        }
    }
}
