/*
 * Plays the plug-in's outgoing MIDI through the built-in pluck synthesiser, one block at a time.
 * render() first copies controller values and sanitised settings into atomics that every voice
 * reads through shared pointers. It then lets the juce::Synthesiser play the notes, adds echo and
 * reverb, and ramps the result with the on/off fade. prepare() must run first so that the voices,
 * the effects and the fade ramp know the sample rate. Once the synth is switched off and faded
 * out, render() silences the voices and clears the tails, and later calls return at once until it
 * is enabled again.
 */
#include "synth/AuditionSynth.h"

#include "synth/StandalonePluckSound.h"

#include <cmath>

namespace
{
// Replaces NaN or infinite settings with the given default, so a bad parameter value never reaches
// the voices or the effects.
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

AuditionSynth::AuditionSynth()
{
    // Every voice gets the same pointers to this object's atomics, so one store here changes all
    // voices at their next read.
    PluckVoiceSources sources;
    sources.cutoff = &cutoff;
    sources.character = &character;
    sources.envAmount = &envAmount;
    sources.ampDecay = &ampDecay;
    sources.cutoffModulation = &cutoffModulation;
    sources.decayModulation = &decayModulation;
    sources.characterModulation = &characterModulation;
    sources.envAmountModulation = &envAmountModulation;
    sources.arpOffLevel = &arpOffLevel;

    for (auto& voice : voices)
    {
        voice = new StandalonePluckVoice (sources);
        synth.addVoice (voice);
    }

    synth.addSound (new StandalonePluckSound());
}

void AuditionSynth::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    synth.setCurrentPlaybackSampleRate (newSampleRate);
    synth.allNotesOff (0, false);
    effects.prepare (newSampleRate, maximumBlockSize);
    fade = 0.0f;
}

void AuditionSynth::resetModulation() noexcept
{
    cutoffModulation.store (0.5f, std::memory_order_relaxed);
    decayModulation.store (0.5f, std::memory_order_relaxed);
    characterModulation.store (0.5f, std::memory_order_relaxed);
    envAmountModulation.store (0.5f, std::memory_order_relaxed);
}

void AuditionSynth::stopAllNotes() noexcept
{
    synth.allNotesOff (0, true);
}

void AuditionSynth::setRandomSeed (juce::int64 seed) noexcept
{
    for (size_t i = 0; i < voices.size(); ++i)
        voices[i]->setRandomSeed (seed + (juce::int64) i);
}

AuditionSynth::Modulation AuditionSynth::getModulation() const noexcept
{
    return { cutoffModulation.load (std::memory_order_relaxed), decayModulation.load (std::memory_order_relaxed),
             characterModulation.load (std::memory_order_relaxed), envAmountModulation.load (std::memory_order_relaxed) };
}

int AuditionSynth::getNumSoundingVoices() const noexcept
{
    int count = 0;

    for (const auto* voice : voices)
        count += voice->isSounding() ? 1 : 0;

    return count;
}

void AuditionSynth::takeModulation (const juce::MidiBuffer& outgoingMidi) noexcept
{
    for (const auto metadata : outgoingMidi)
    {
        // Only three-byte control changes pass, on any MIDI channel, since the low nibble of the
        // status byte is masked off.
        if (metadata.numBytes < 3 || (metadata.data[0] & 0xf0) != 0xb0)
            continue;

        // Maps 0..127 to 0..1, so 64 gives about 0.504, just above the 0.5 neutral point.
        const float value = (float) metadata.data[2] / 127.0f;

        // A later controller in the block overwrites an earlier one, and because this runs before
        // the synth renders, the voices read the block's last value for the whole block.
        switch (metadata.data[1])
        {
            case 74: cutoffModulation.store (value, std::memory_order_relaxed); break;
            case 75: decayModulation.store (value, std::memory_order_relaxed); break;
            case 70: characterModulation.store (value, std::memory_order_relaxed); break;
            case 71: envAmountModulation.store (value, std::memory_order_relaxed); break;
            default: break;
        }
    }
}

void AuditionSynth::storeSettings (const AuditionSynthSettings& settings) noexcept
{
    cutoff.store (finiteOr (settings.cutoff, 920.0f), std::memory_order_relaxed);
    character.store (finiteOr (settings.character, 0.3f), std::memory_order_relaxed);
    envAmount.store (finiteOr (settings.envAmount, 0.4f), std::memory_order_relaxed);
    ampDecay.store (finiteOr (settings.ampDecay, 0.15f), std::memory_order_relaxed);
}

void AuditionSynth::render (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& outgoingMidi,
                            const AuditionSynthSettings& settings, double bpm) noexcept
{
    const int numSamples = audio.getNumSamples();

    if (! isRunning (settings.enabled) || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    takeModulation (outgoingMidi);
    storeSettings (settings);

    synth.renderNextBlock (audio, outgoingMidi, 0, numSamples);
    effects.process (audio, numSamples, finiteOr (settings.space, 0.0f), bpm);
    applyFade (audio, numSamples, settings.enabled);

    if (! settings.enabled && fade <= fadeFloor)
    {
        // Fully faded out: silence every voice and forget all tails, so switching back on
        // starts clean.
        fade = 0.0f;
        synth.allNotesOff (0, false);
        effects.clear();
    }
}

void AuditionSynth::applyFade (juce::AudioBuffer<float>& audio, int numSamples, bool enabled) noexcept
{
    const float target = enabled ? 1.0f : 0.0f;
    // Sizes the step so that going from 0 to 1 takes 50 ms: at 48000 Hz a 512-sample block moves
    // the fade by 512 / 2400 ≈ 0.213, about five blocks in all. A zero rate makes the step
    // numSamples, so the fade jumps in one block.
    const float step = (float) numSamples / (float) std::max (1.0, 0.05 * sampleRate);
    const float oldFade = fade;
    const float newFade = target > oldFade ? std::min (target, oldFade + step) : std::max (target, oldFade - step);
    fade = newFade;

    // Skips scaling only when the block is spent wholly at full level; a buffer without channels
    // has nothing to scale.
    if (audio.getNumChannels() == 0 || (oldFade >= 1.0f && newFade >= 1.0f))
        return;

    // A raised-cosine curve over the linear ramp, so the fade starts and ends without a kink.
    const float slope = (newFade - oldFade) / (float) numSamples;

    for (int i = 0; i < numSamples; ++i)
    {
        // Gain is 0 at fade 0, 0.5 at fade 0.5 and 1 at fade 1, and each sample takes its own
        // point on the block's line from oldFade toward newFade.
        const float gain = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (oldFade + (float) i * slope));

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.getWritePointer (ch)[i] *= gain;
    }
}
