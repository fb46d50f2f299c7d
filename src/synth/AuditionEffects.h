#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The audition synthesiser's "space": a tempo-synced eighth-note echo and a reverb, both fed
// from a DC-blocked copy of the dry signal (the echo also feeds the reverb).
class AuditionEffects
{
public:
    // Sizes the delay lines (one second) and the send buffer, and clears all state.
    // Allocates: call outside the audio callback.
    void prepare (double sampleRate, int maximumBlockSize);

    // Adds echo and reverb for space 0..1 to the first numSamples samples of channels 0 and 1
    // (channel 0 alone on a mono buffer). Blocks longer than the prepared size are handled
    // in pieces.
    void process (juce::AudioBuffer<float>& audio, int numSamples, float space, double bpm) noexcept;

    // Forgets every tail: reverb, delay lines, write position and DC-blocker state.
    void clear() noexcept;

    // Echo length in samples of the last processed block (an eighth note).
    int getDelayLength() const noexcept { return delayLength; }

private:
    void processPiece (float* left, float* right, bool stereo, int numSamples, float echoMix, float reverbMix) noexcept;

    double sampleRate = 0.0;
    juce::Reverb reverb;

    std::vector<float> delayLeft, delayRight;
    int writeIndex = 0;
    int delayLength = 0;

    // One-pole DC blocker on the send, so offsets never build up in the echo or the reverb.
    float dcCoefficient = 0.0f;
    float dcLastInLeft = 0.0f, dcLastOutLeft = 0.0f, dcLastInRight = 0.0f, dcLastOutRight = 0.0f;

    juce::AudioBuffer<float> send;
};
