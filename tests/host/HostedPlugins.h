#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <ostream>

// The built plug-in as hosts find it: the VST3 bundle through JUCE's VST3 hosting and
// the LV2 bundle through JUCE's LV2 hosting (its own copy of lilv).
namespace host
{
enum class Format
{
    vst3,
    lv2
};

const char* nameOf (Format format);
inline std::ostream& operator<< (std::ostream& os, Format format) { return os << nameOf (format); }

// The description a host keeps after scanning, or nothing when the scan finds no plug-in.
std::optional<juce::PluginDescription> describe (Format format);

// A new instance, as a host creates one when the plug-in is put on a track; null (with
// the reason in `error`) when it cannot be created.
std::unique_ptr<juce::AudioPluginInstance> load (Format format, juce::String& error,
                                                 double sampleRate = 48000.0, int blockSize = 512);

// Runs the host's message loop for about `milliseconds`, as a host's GUI thread does
// between audio callbacks.
void pumpMessages (int milliseconds);
} // namespace host
