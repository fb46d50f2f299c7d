/*
 * Keeps the stand-alone application's theme and tempo in an XML properties file, built either from
 * default options or from a given file. Getters limit what they read, and setters write through at
 * once.
 */
#include "processor/StandaloneSettings.h"

juce::PropertiesFile::Options StandaloneSettings::defaultOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Brindlewick";
    options.filenameSuffix = "settings";
#if JUCE_LINUX || JUCE_BSD
    // Beside the user presets in the application-data folder (~/.config), not
    // in a folder of its own in the home directory.
    options.folderName = "~/.config/Vantorel Audio";
#else
    // On other platforms the name is a folder under the platform's usual application-data location
    // rather than a home-relative path.
    options.folderName = "Vantorel Audio";
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

StandaloneSettings::StandaloneSettings (const juce::PropertiesFile::Options& options)
    : properties (std::make_unique<BwkFiles::SafePropertiesFile> (options.getDefaultFile()))
{
}

StandaloneSettings::StandaloneSettings (const juce::File& file)
    : properties (std::make_unique<BwkFiles::SafePropertiesFile> (file))
{
}

int StandaloneSettings::themeIndex() const
{
    // Example: a stored 5 reads as 2 and a missing key as 1; the stored value itself is not
    // rewritten.
    return juce::jlimit (0, 2, properties->getIntValue (themeIndexKey, 1));
}

double StandaloneSettings::internalBpm() const
{
    return juce::jlimit (minBpm, maxBpm, properties->getDoubleValue (internalBpmKey, 120.0));
}

void StandaloneSettings::setThemeIndex (int index)
{
    properties->setValue (themeIndexKey, index);
    properties->saveNow();
}

void StandaloneSettings::setInternalBpm (double bpm)
{
    properties->setValue (internalBpmKey, bpm);
    properties->saveNow();
}
