/*
 * Helpers for testing AuditionSynth. Small builders make MIDI messages stamped with an absolute
 * sample time. AuditionRig renders the synth in fixed-size blocks and hands each queued message to
 * the block it falls in. The remaining functions measure the rendered samples: RMS, peak, peak
 * difference and the strongest frequency, found with a coarse-then-fine Goertzel search. A test
 * queues messages with add, calls render one or more times, then measures output; position carries
 * over between render calls, so message times stay absolute across them.
 */
#pragma once

#include "synth/AuditionSynth.h"

#include <cmath>
#include <vector>

namespace SynthTest
{
using Channels = std::vector<std::vector<float>>;

struct TimedMessage
{
    // Absolute sample index counted from the rig's first rendered sample, not from the start of
    // any block.
    int sample;
    juce::MidiMessage message;
};

inline TimedMessage noteOn (int sample, int note, juce::uint8 velocity = 100, int channel = 1)
{
    return { sample, juce::MidiMessage::noteOn (channel, note, velocity) };
}

inline TimedMessage noteOff (int sample, int note, int channel = 1)
{
    return { sample, juce::MidiMessage::noteOff (channel, note) };
}

inline TimedMessage controller (int sample, int number, int value, int channel = 1)
{
    return { sample, juce::MidiMessage::controllerEvent (channel, number, value) };
}

// Drives an AuditionSynth the way the processor does: fixed-size blocks, each with the
// outgoing MIDI that falls into it, the settings of the moment and a tempo.
class AuditionRig
{
public:
    explicit AuditionRig (double sampleRateToUse = 48000.0, int blockSizeToUse = 256, int numChannelsToUse = 2,
                          juce::int64 seed = 1234)
        : sampleRate (sampleRateToUse)
        , blockSize (blockSizeToUse)
        , numChannels (numChannelsToUse)
    {
        // The synth is prepared with the rig's block size as its largest block before it is
        // seeded; render never passes a longer block.
        synth.prepare (sampleRate, blockSize);
        synth.setRandomSeed (seed);
        // Tests may change settings and bpm between render calls; each block reads their current
        // values.
        settings.enabled = true;
        settings.space = 0.0f;
    }

    void add (const TimedMessage& message) { messages.push_back (message); }

    void add (const std::vector<TimedMessage>& list) { messages.insert (messages.end(), list.begin(), list.end()); }

    // Renders the next numSamples samples and appends them to `output`.
    void render (int numSamples)
    {
        // Resizing keeps what earlier calls rendered, so successive calls append to each channel.
        output.resize ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        for (int done = 0; done < numSamples;)
        {
            // The last block may be shorter: 600 samples with a block size of 256 render as 256,
            // 256 and 88.
            const int n = std::min (blockSize, numSamples - done);
            // Shrinks or regrows the buffer without reallocating, and discards old content; clear
            // then zeroes it before the synth renders.
            buffer.setSize (numChannels, n, false, false, true);
            buffer.clear();

            juce::MidiBuffer midi;

            // Every queued message is checked against each block. A message at sample 300 with
            // position 256 lands at offset 44. A message timed before the current position is
            // never delivered.
            for (const auto& timed : messages)
                if (timed.sample >= position && timed.sample < position + n)
                    midi.addEvent (timed.message, timed.sample - position);

            synth.render (buffer, midi, settings, bpm);

            for (int ch = 0; ch < numChannels; ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);

            position += n;
            done += n;
        }
    }

    // Rounds to the nearest sample, e.g. 0.5 s at 48000 Hz gives 24000.
    int seconds (double s) const { return (int) std::lround (s * sampleRate); }

    const double sampleRate;
    const int blockSize;
    const int numChannels;
    AuditionSynth synth;
    AuditionSynthSettings settings;
    double bpm = 120.0;
    std::vector<TimedMessage> messages;
    Channels output;
    int position = 0;
};

inline double rms (const std::vector<float>& signal, int start, int end)
{
    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += (double) signal[(size_t) i] * signal[(size_t) i];

    // An empty or reversed range gives 0 instead of dividing by zero; indices are not
    // bounds-checked.
    return end > start ? std::sqrt (sum / (end - start)) : 0.0;
}

inline double maxAbs (const std::vector<float>& signal, int start, int end)
{
    double peak = 0.0;

    for (int i = start; i < end; ++i)
        peak = std::max (peak, (double) std::abs (signal[(size_t) i]));

    return peak;
}

inline double maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b, int start, int end)
{
    double peak = 0.0;

    // Both vectors must cover [start, end).
    for (int i = start; i < end; ++i)
        peak = std::max (peak, (double) std::abs (a[(size_t) i] - b[(size_t) i]));

    return peak;
}

// Magnitude of one frequency in a Hann-windowed stretch of the signal (Goertzel).
inline double magnitudeAt (const std::vector<double>& windowed, double frequency, double sampleRate)
{
    // Goertzel recurrence: w is the target frequency in radians per sample and s1, s2 hold the
    // last two filter states.
    const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (double x : windowed)
    {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    // Clamping at 0 keeps a slightly negative rounding result from reaching sqrt.
    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}

// The frequency of the strongest spectral peak between low and high Hz in signal[start, start + length).
inline double peakFrequency (const std::vector<float>& signal, int start, int length, double sampleRate,
                             double low, double high)
{
    std::vector<double> windowed ((size_t) length);

    for (int i = 0; i < length; ++i)
        windowed[(size_t) i] = signal[(size_t) (start + i)] * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1)));

    auto search = [&] (double from, double to, double step) {
        double best = from, bestMagnitude = -1.0;

        for (double f = from; f <= to; f += step)
        {
            const double magnitude = magnitudeAt (windowed, f, sampleRate);

            if (magnitude > bestMagnitude)
            {
                bestMagnitude = magnitude;
                best = f;
            }
        }

        return best;
    };

    // A 1 Hz scan finds the peak roughly, then a 0.02 Hz scan refines it within ±1 Hz: a coarse
    // 440 Hz is refined over 439 to 441 Hz.
    const double coarse = search (low, high, 1.0);
    return search (coarse - 1.0, coarse + 1.0, 0.02);
}

inline double centsBetween (double frequency, double reference)
{
    // Positive when frequency is above reference: 880 Hz against 440 Hz gives 1200.
    return 1200.0 * std::log2 (frequency / reference);
}
} // namespace SynthTest
