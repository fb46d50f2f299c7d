#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "synth/PluckVoiceSources.h"

// One voice of the audition synthesiser: six detuned sawtooth oscillators in two groups
// and a sine sub-oscillator through a resonant stereo state-variable low-pass filter that
// its own envelope sweeps. Notes pluck and die away, or hold when they come from chord mode.
class StandalonePluckVoice final : public juce::SynthesiserVoice
{
public:
    explicit StandalonePluckVoice (const PluckVoiceSources& sourcesToUse = {}) noexcept;

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                    int currentPitchWheelPosition) noexcept override;
    void stopNote (float velocity, bool allowTailOff) noexcept override;
    void pitchWheelMoved (int) noexcept override {}
    void controllerMoved (int, int) noexcept override {}

    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept override;

    // Sets the envelopes' and the filter's sample rate and clears the filter; a sounding
    // note stops at once. Until this is called with a positive rate no note starts.
    void setCurrentPlaybackSampleRate (double newRate) override;

    // Derives the filter range, resonance and group mix of the coming block from the sources.
    void updateBlockParams (double sampleRate) noexcept;

    // Makes the start phases of the following notes repeatable.
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    bool isSounding() const noexcept { return active; }

private:
    struct Oscillator
    {
        double phase = 0.0; // 0..1
        double increment = 0.0; // cycles per sample
    };

    struct FilterState
    {
        double s1 = 0.0, s2 = 0.0;
    };

    static constexpr int groupSize = 3;

    void finishNote() noexcept;
    double readCharacter() const noexcept;

    // One step of the trapezoidal state-variable filter with the block's damping k and the
    // sample's coefficient g; reciprocal = 1 / (g^2 + k g + 1). Returns the low-pass output.
    double runFilter (FilterState& state, double input, double reciprocal) const noexcept
    {
        const double high = (input - (k + g) * state.s1 - state.s2) * reciprocal;
        const double band = g * high + state.s1;
        const double low = g * band + state.s2;
        state.s1 = g * high + band;
        state.s2 = g * band + low;
        return low;
    }

    PluckVoiceSources sources;

    std::array<Oscillator, groupSize> groupA, groupB;
    Oscillator sub;

    juce::ADSR ampEnvelope, filterEnvelope;

    FilterState filterLeft, filterRight;
    double g = 0.0, k = 1.0; // filter coefficient of the current sample, damping of the block

    double baseCutoff = 4000.0, peakCutoff = 4000.0;
    double resonance = 1.0;
    float mixA = 0.45f, mixB = 0.45f;
    float velocityGain = 0.0f;
    bool active = false;

    juce::Random random;
};
