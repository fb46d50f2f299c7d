#pragma once

#include <atomic>

// Where a pluck voice reads its settings. Each pointer may be null, in which case the
// voice falls back to a built-in value (or no modulation). The owner keeps the pointed-to
// values alive for as long as the voice exists.
struct PluckVoiceSources
{
    // Sound settings in their own units: cutoff in Hz, character and envelope amount 0..1,
    // amplitude decay in seconds.
    const std::atomic<float>* cutoff = nullptr;
    const std::atomic<float>* character = nullptr;
    const std::atomic<float>* envAmount = nullptr;
    const std::atomic<float>* ampDecay = nullptr;

    // Controller modulations, 0..1 with 0.5 neutral.
    const std::atomic<float>* cutoffModulation = nullptr;
    const std::atomic<float>* decayModulation = nullptr;
    const std::atomic<float>* characterModulation = nullptr;
    const std::atomic<float>* envAmountModulation = nullptr;

    // Above 0.5 the notes come from chord mode and hold instead of plucking.
    const std::atomic<float>* arpOffLevel = nullptr;
};
