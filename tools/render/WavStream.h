#pragma once

#include "presets/AtomicFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
// A stereo 24-bit WAV file written block by block while the run plays, so no
// buffer of the whole run is ever held. The blocks go to a temporary file beside
// the target, which replaces the target only when finish() succeeds; otherwise
// nothing is left behind.
class WavStream
{
public:
    // False when the temporary file cannot be created (error() says why).
    bool open (const juce::File& target, double sampleRate);

    // False once a write failed (a full disk); later calls do nothing.
    bool write (const juce::AudioBuffer<float>& block, int numSamples);

    // Completes the file and moves it into place, or says why it could not.
    juce::Result finish();

    // Why opening or a write failed; empty while nothing has.
    juce::String errorMessage() const;

private:
    std::unique_ptr<BwkFiles::FileReplacement> replacement;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String error;
    bool failed = false;
};
} // namespace render
