#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Settings files in the framework's XML properties form ("PROPERTIES" with one
// "VALUE" per key), read within the input limits and written as every file is
// (AtomicFile.h). The framework's own properties file reads without limits and
// writes without checking the final flush, so neither of those is used.
namespace BwkFiles
{
// Ours are a few hundred bytes; the stand-alone's device file holds an XML
// description of the audio setup and the plug-in's state.
inline constexpr size_t kMaxSettingsBytes = 1u << 20;

// Adds the values of the file to `into`. A missing file is fine and adds nothing;
// one too large, too deep or not a properties file adds nothing and says why.
juce::Result loadProperties (const juce::File& file, juce::PropertySet& into);

// Replaces the file with the values, in the framework's form.
juce::Result saveProperties (const juce::File& file, juce::PropertySet& values);

// A framework properties file (for code that needs one, such as the stand-alone
// window) whose loading and saving go through the functions above: it starts
// with the file's values and writes the file on every change and when destroyed.
class SafePropertiesFile final : public juce::PropertiesFile, private juce::ChangeListener
{
public:
    explicit SafePropertiesFile (const juce::File& location);
    ~SafePropertiesFile() override;

    const juce::File& location() const noexcept { return target; }

    // Writes the values now; the result says whether they reached the disk.
    juce::Result saveNow();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::File target;
};
} // namespace BwkFiles
