#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

#include "synth/AuditionEffects.h"
#include "synth/StandalonePluckVoice.h"

// The audition synthesiser's settings for one block, read once from the parameters.
struct AuditionSynthSettings
{
    float cutoff = 920.0f; // synthcutoff, Hz
    float character = 0.3f; // synthcharacter, 0..1
    float envAmount = 0.4f; // synthenvamt, 0..1
    float ampDecay = 0.15f; // synthampdecay, seconds
    float space = 0.3f; // synthspace, 0..1
    bool enabled = false; // synthenabled
};

// The plug-in's built-in pluck synthesiser with its echo, reverb and on/off fade. It plays
// the MIDI the block pipeline has produced into the audio output so the result can be heard
// without another instrument.
//
// Threads: prepare() runs outside the audio callback; render(), stopAllNotes() and
// setArpOffLevel() on the audio thread; resetModulation() on any thread.
class AuditionSynth
{
public:
    static constexpr int numVoices = 16;

    // The four controller modulations, 0..1 with 0.5 neutral.
    struct Modulation
    {
        float cutoff, decay, character, envAmount;
    };

    AuditionSynth();

    // Sets the sample rate of voices and effects, stops every note, clears all effect state,
    // and reserves everything rendering needs. The fade restarts from silence.
    void prepare (double sampleRate, int maximumBlockSize);

    // Renders one block: takes the controller modulations from the outgoing MIDI, plays its
    // notes, adds echo and reverb and applies the on/off fade. Adds to what the buffer holds.
    // Does nothing while switched off and fully faded out. Never allocates.
    void render (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& outgoingMidi,
                 const AuditionSynthSettings& settings, double bpm) noexcept;

    // Returns the four controller modulations to neutral (the controller lane changed).
    void resetModulation() noexcept;

    // Releases every sounding note (panic).
    void stopAllNotes() noexcept;

    // 1 while the chord sounds as a block chord (arpeggio off), else 0; read at note start.
    void setArpOffLevel (float level) noexcept { arpOffLevel.store (level, std::memory_order_relaxed); }

    // Makes the voices' start phases repeatable (tests, offline renders).
    void setRandomSeed (juce::int64 seed) noexcept;

    // The synthesiser exists in every build.
    bool isBuilt() const noexcept { return true; }

    // True while switched on or still fading out.
    bool isRunning (bool enabled) const noexcept { return enabled || fade > fadeFloor; }

    float getFadeLevel() const noexcept { return fade; }
    Modulation getModulation() const noexcept;
    int getNumSoundingVoices() const noexcept;
    int getDelayLength() const noexcept { return effects.getDelayLength(); }

private:
    static constexpr float fadeFloor = 0.0001f;

    void takeModulation (const juce::MidiBuffer& outgoingMidi) noexcept;
    void storeSettings (const AuditionSynthSettings& settings) noexcept;
    void applyFade (juce::AudioBuffer<float>& audio, int numSamples, bool enabled) noexcept;

    // What the voices read: this block's settings, the modulations and the chord flag.
    std::atomic<float> cutoff { 920.0f }, character { 0.3f }, envAmount { 0.4f }, ampDecay { 0.15f };
    std::atomic<float> cutoffModulation { 0.5f }, decayModulation { 0.5f },
        characterModulation { 0.5f }, envAmountModulation { 0.5f };
    std::atomic<float> arpOffLevel { 0.0f };

    juce::Synthesiser synth;
    std::array<StandalonePluckVoice*, numVoices> voices {};

    AuditionEffects effects;
    double sampleRate = 0.0;
    float fade = 0.0f;
};
