#pragma once

#include "processor/PluginProcessor.h"

#include <optional>

// What several benchmarks set up the same way.
namespace bench
{
// A transport playing at 120 BPM from `position`; with a sample rate it reports the
// quarter-note position too, as most hosts do.
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeInSamples (position);
        if (sampleRateForPpq.has_value())
            info.setPpqPosition ((double) position / (*sampleRateForPpq / 2.0));
        info.setIsPlaying (true);
        return info;
    }

    juce::int64 position = 0;
    std::optional<double> sampleRateForPpq;
};

// Processor options whose user presets live in a throw-away folder, removed at the end.
struct ScratchPresets
{
    ScratchPresets() { options.userPresetsFolder = folder; }
    ~ScratchPresets() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("bwk-bench-presets");
    BrindlewickAudioProcessor::Options options;
};
} // namespace bench
