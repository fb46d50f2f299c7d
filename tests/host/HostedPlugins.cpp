#include "host/HostedPlugins.h"

#include <thread>

namespace juce
{
// JUCE's own Linux message loop step, which its plug-in wrappers use as well.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace host
{
namespace
{
// The formats live as long as the program: instances must not outlive the format
// (the LV2 one owns the lilv world).
juce::AudioPluginFormat& formatFor (Format format)
{
    static juce::VST3PluginFormat vst3;
    static juce::LV2PluginFormat lv2;
    static const bool lv2Searched = [] {
        lv2.searchPathsForPlugins (juce::FileSearchPath (BWK_LV2_FOLDER), true, false);
        return true;
    }();
    juce::ignoreUnused (lv2Searched);
    if (format == Format::vst3)
        return vst3;
    return lv2;
}
} // namespace

const char* nameOf (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

std::optional<juce::PluginDescription> describe (Format format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    formatFor (format).findAllTypesForFile (found, format == Format::vst3 ? BWK_VST3_BUNDLE : BWK_LV2_URI);
    if (found.size() != 1)
        return std::nullopt;
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> load (Format format, juce::String& error, double sampleRate, int blockSize)
{
    const auto description = describe (format);
    if (! description.has_value())
    {
        error = juce::String ("no ") + nameOf (format) + " plug-in found";
        return nullptr;
    }
    return formatFor (format).createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    } while (juce::Time::getMillisecondCounter() < end);
}
} // namespace host
