/*
 * Tests the settings file of the stand-alone build. Stored values are clamped to their ranges when
 * read, and a missing file gives defaults. A stand-alone processor starts from the file and writes
 * theme and tempo back as they change, while a plugin build neither reads nor writes it. Each
 * processor is given a file in a temporary folder through its Options argument. makeStandalone
 * sets the wrapper type only around construction, and TearDown resets it and deletes the folder.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A settings file in a fresh temporary folder, never the user's real one.
class StandaloneSettingsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Resetting the global wrapper type keeps a failed test from making later processors
        // stand-alone.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        folder.deleteRecursively();
    }

    void writeSettings (const juce::String& key, const juce::var& value)
    {
        // Uses the options StandaloneSettings itself uses, so the file is written in the format it
        // reads back.
        juce::PropertiesFile raw (file, StandaloneSettings::defaultOptions());
        raw.setValue (key, value);
        ASSERT_TRUE (raw.save());
    }

    std::unique_ptr<BrindlewickAudioProcessor> makeStandalone()
    {
        // The next-plugin type is global state, so it is reset as soon as this processor is built.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        auto p = std::make_unique<BrindlewickAudioProcessor> (BrindlewickAudioProcessor::Options { file });
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    // createTempFile only names a unique path; tests that need the folder create it themselves.
    juce::File folder = juce::File::createTempFile ("bwk-settings");
    juce::File file = folder.getChildFile ("Brindlewick.settings");
};

TEST_F (StandaloneSettingsTest, ValuesAreLimitedWhenRead)
{
    struct Case
    {
        const char* key;
        juce::var stored;
        double expected;
    };
    // Tempo is clamped to 20..300 and the theme to 0..2; in-range values pass through unchanged.
    const Case cases[] {
        { StandaloneSettings::internalBpmKey, 500.0, 300.0 },
        { StandaloneSettings::internalBpmKey, 5.0, 20.0 },
        { StandaloneSettings::internalBpmKey, 133.5, 133.5 },
        { StandaloneSettings::themeIndexKey, 5, 2.0 },
        { StandaloneSettings::themeIndexKey, -3, 0.0 },
        { StandaloneSettings::themeIndexKey, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty folder, so a key from an earlier case cannot linger.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        writeSettings (c.key, c.stored);

        StandaloneSettings settings (file);
        const double read = juce::String (c.key) == StandaloneSettings::internalBpmKey ? settings.internalBpm()
                                                                                       : settings.themeIndex();
        EXPECT_DOUBLE_EQ (read, c.expected) << c.key << " = " << c.stored.toString();
    }
}

TEST_F (StandaloneSettingsTest, MissingFileGivesDefaults)
{
    StandaloneSettings settings (file);
    EXPECT_EQ (settings.themeIndex(), 1);
    EXPECT_DOUBLE_EQ (settings.internalBpm(), 120.0);
}

TEST_F (StandaloneSettingsTest, StandaloneStartsFromTheFileWithLimitedValues)
{
    ASSERT_TRUE (folder.createDirectory());
    writeSettings (StandaloneSettings::themeIndexKey, 5);
    writeSettings (StandaloneSettings::internalBpmKey, 500.0);

    auto p = makeStandalone();
    ASSERT_TRUE (p->hasSettingsFile());
    EXPECT_EQ (p->intValue (BrindlewickAudioProcessor::GLOBAL_THEME_ID), 1); // Dark
    EXPECT_DOUBLE_EQ (p->getInternalBpm(), 300.0);
    // The stand-alone build starts with the synth on, unlike the plugin build below.
    EXPECT_TRUE (p->boolValue (BrindlewickAudioProcessor::SYNTH_ENABLED_ID));
}

TEST_F (StandaloneSettingsTest, StandaloneWritesThemeAndTempoAtOnce)
{
    auto p = makeStandalone();

    auto* theme = p->parameters.getParameter (BrindlewickAudioProcessor::GLOBAL_THEME_ID);
    theme->setValueNotifyingHost (0.0f);
    p->setInternalBpm (97.0);

    // A fresh reader sees both values with no explicit save, so each change is written as soon as
    // it is made.
    StandaloneSettings reread (file);
    EXPECT_EQ (reread.themeIndex(), 0);
    EXPECT_DOUBLE_EQ (reread.internalBpm(), 97.0);
}

TEST_F (StandaloneSettingsTest, PluginBuildKeepsNoSettingsFile)
{
    // No wrapper type is set, so this processor is not stand-alone and keeps no file, even when
    // given a path.
    BrindlewickAudioProcessor plugin (BrindlewickAudioProcessor::Options { file });
    EXPECT_FALSE (plugin.hasSettingsFile());
    EXPECT_FALSE (plugin.boolValue (BrindlewickAudioProcessor::SYNTH_ENABLED_ID));

    plugin.parameters.getParameter (BrindlewickAudioProcessor::GLOBAL_THEME_ID)->setValueNotifyingHost (0.0f);
    plugin.setInternalBpm (90.0);
    EXPECT_FALSE (file.exists());
    EXPECT_DOUBLE_EQ (plugin.getInternalBpm(), 90.0);
}
} // namespace

namespace
{
// The file the stand-alone application uses lives in the vendor folder of the
// user's application data, the folder the user presets are kept under too.
TEST (StandaloneSettingsFile, LivesInTheVendorFolderOfTheUsersApplicationData)
{
    // The file and folder names are checked on every platform; the full location is checked only
    // on Linux builds.
    const auto file = StandaloneSettings::defaultOptions().getDefaultFile();
    EXPECT_EQ (file.getFileName(), "Brindlewick.settings");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Vantorel Audio");
#if JUCE_LINUX
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
#endif
}
} // namespace
