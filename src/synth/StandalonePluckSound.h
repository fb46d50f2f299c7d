#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The one sound of the audition synthesiser: every note on every channel plays the pluck.
class StandalonePluckSound final : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
