/*
 * Adds a tempo-synced echo and a reverb to a block in place, both driven by one 0..1 space amount.
 * Input passes through a DC-blocking high-pass into the send buffer. The echo reads and writes a
 * circular line per channel and also feeds its output into the send. The fully wet reverb then
 * processes the send, and its scaled result is added to the dry signal. prepare must run before
 * process, since it sizes the delay line and the send buffer that limits each piece.
 */
#include "synth/AuditionEffects.h"

#include <algorithm>
#include <cmath>

void AuditionEffects::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    if (sampleRate > 0.0)
        reverb.setSampleRate (sampleRate);

    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.65f;
    parameters.damping = 0.4f;
    // Fully wet with dry at zero, because process adds the reverb on top of the untouched dry
    // signal with its own mix.
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);
    reverb.reset();

    // One second of delay plus 4 slots; at 48 kHz that is 48004 samples.
    const auto lineSize = (size_t) std::max (0.0, std::ceil (sampleRate)) + 4;
    delayLeft.assign (lineSize, 0.0f);
    delayRight.assign (lineSize, 0.0f);
    writeIndex = 0;
    delayLength = 0;

    // One-pole high-pass y = R(y + x - xPrev) with R from a 200 Hz corner; at 44.1 kHz R is about
    // 0.972.
    dcCoefficient = sampleRate > 0.0
                        ? (float) (1.0 / (1.0 + juce::MathConstants<double>::twoPi * 200.0 / sampleRate))
                        : 0.0f;
    dcLastInLeft = dcLastOutLeft = dcLastInRight = dcLastOutRight = 0.0f;

    send.setSize (2, std::max (maximumBlockSize, 1));
    send.clear();
}

void AuditionEffects::clear() noexcept
{
    reverb.reset();
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    writeIndex = 0;
    dcLastInLeft = dcLastOutLeft = dcLastInRight = dcLastOutRight = 0.0f;
}

void AuditionEffects::process (juce::AudioBuffer<float>& audio, int numSamples, float space, double bpm) noexcept
{
    const float clampedSpace = juce::jlimit (0.0f, 1.0f, space);
    // Example: space 0.5 gives reverbMix 0.2 and echoMix 0.4.
    const float reverbMix = 0.4f * clampedSpace;
    const float echoMix = 0.8f * clampedSpace;

    // An eighth note; a missing or silly tempo counts as the slowest one.
    const double beatsPerMinute = bpm > 20.0 ? bpm : 20.0;
    // At 120 BPM and 48 kHz the eighth note is 0.25 s, or 12000 samples; the 1e9 cap keeps the int
    // cast in range.
    delayLength = (int) std::lround (std::min (60.0 / beatsPerMinute * 0.5 * sampleRate, 1.0e9));

    const int numChannels = audio.getNumChannels();
    const int pieceSize = send.getNumSamples();

    if (numChannels == 0 || numSamples <= 0 || sampleRate <= 0.0 || delayLeft.empty() || (reverbMix <= 0.0001f && echoMix <= 0.0001f))
        return;

    const bool stereo = numChannels >= 2;
    float* const left = audio.getWritePointer (0);
    // In mono both pointers name channel 0, and the stereo flag stops the echo and reverb from
    // being added to it twice.
    float* const right = stereo ? audio.getWritePointer (1) : left;

    // Pieces are at most the send buffer's length, so a block larger than prepare's maximum still
    // fits.
    for (int offset = 0; offset < numSamples; offset += pieceSize)
        processPiece (left + offset, right + offset, stereo, std::min (pieceSize, numSamples - offset), echoMix, reverbMix);
}

void AuditionEffects::processPiece (float* left, float* right, bool stereo, int numSamples, float echoMix, float reverbMix) noexcept
{
    float* const sendLeft = send.getWritePointer (0);
    float* const sendRight = send.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        dcLastOutLeft = dcCoefficient * (dcLastOutLeft + inLeft - dcLastInLeft);
        dcLastOutRight = dcCoefficient * (dcLastOutRight + inRight - dcLastInRight);
        dcLastInLeft = inLeft;
        dcLastInRight = inRight;
        sendLeft[i] = dcLastOutLeft;
        sendRight[i] = dcLastOutRight;
    }

    const int size = (int) delayLeft.size();

    if (echoMix > 0.0001f && delayLength >= 1)
    {
        // Never read further back than the line holds.
        const int distance = std::min (size - 1, delayLength);
        // At full space the feedback is 0.48 and the echo level 0.56.
        const float feedback = 0.6f * echoMix;
        const float level = 0.7f * echoMix;

        for (int i = 0; i < numSamples; ++i)
        {
            const int readIndex = (writeIndex + size - distance) % size;
            const float delayedLeft = delayLeft[(size_t) readIndex];
            const float delayedRight = delayRight[(size_t) readIndex];

            delayLeft[(size_t) writeIndex] = feedback * delayedLeft + sendLeft[i];
            delayRight[(size_t) writeIndex] = feedback * delayedRight + sendRight[i];

            left[i] += level * delayedLeft;

            if (stereo)
                right[i] += level * delayedRight;

            // The echo feeds the reverb too.
            sendLeft[i] += level * delayedLeft;
            sendRight[i] += level * delayedRight;

            writeIndex = (writeIndex + 1) % size;
        }
    }

    if (reverbMix > 0.0001f)
    {
        reverb.processStereo (sendLeft, sendRight, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] += reverbMix * sendLeft[i];

            if (stereo)
                right[i] += reverbMix * sendRight[i];
        }
    }
}
