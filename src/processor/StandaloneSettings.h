#pragma once

#include "presets/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The small settings file only the stand-alone application keeps: the theme index
// and the stand-alone tempo. Values read back are limited to their ranges.
class StandaloneSettings
{
public:
    static constexpr const char* themeIndexKey = "themeIndex";
    static constexpr const char* internalBpmKey = "internalBpm";

    static constexpr double minBpm = 20.0;
    static constexpr double maxBpm = 300.0;

    // The file in the user's application-support folder ("Vantorel Audio").
    static juce::PropertiesFile::Options defaultOptions();

    explicit StandaloneSettings (const juce::PropertiesFile::Options& options);
    explicit StandaloneSettings (const juce::File& file); // a given file, for tests and tools

    int themeIndex() const; // default 1, limited to 0..2
    double internalBpm() const; // default 120, limited to 20..300

    void setThemeIndex (int index); // written and saved at once
    void setInternalBpm (double bpm);

    juce::File getFile() const { return properties->location(); }

private:
    // Read within the input limits, written whole or not at all.
    std::unique_ptr<BwkFiles::SafePropertiesFile> properties;
};
