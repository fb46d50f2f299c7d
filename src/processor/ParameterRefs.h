#pragma once

#include "model/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Every parameter of the tree by its row in the parameter table: its object and its
// raw value, looked up once when the tree is built. Reading a raw value is one
// atomic load, with no search by name, so the audio thread reads them freely.
class ParameterRefs
{
public:
    using Id = BwkParams::Id;

    explicit ParameterRefs (juce::AudioProcessorValueTreeState& tree)
    {
        for (int i = 0; i < BwkParams::kNumParameters; ++i)
        {
            const auto* id = BwkParams::kTable[(size_t) i].id;
            raw[(size_t) i] = tree.getRawParameterValue (id);
            objects[(size_t) i] = tree.getParameter (id);
            jassert (raw[(size_t) i] != nullptr && objects[(size_t) i] != nullptr);
        }
    }

    // The raw value in the parameter's own units; a choice index or an int is the
    // value truncated, a bool is on above 0.5.
    float value (Id id) const noexcept { return raw[(size_t) id]->load (std::memory_order_relaxed); }
    int index (Id id) const noexcept { return (int) value (id); }
    bool on (Id id) const noexcept { return value (id) > 0.5f; }

    juce::RangedAudioParameter& parameter (Id id) const noexcept { return *objects[(size_t) id]; }

private:
    std::array<std::atomic<float>*, BwkParams::kNumParameters> raw {};
    std::array<juce::RangedAudioParameter*, BwkParams::kNumParameters> objects {};
};
