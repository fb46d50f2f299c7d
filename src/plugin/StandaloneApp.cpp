// The stand-alone application: JUCE's stand-alone window around the processor,
// with Brindlewick's settings under the vendor folder, and a MIDI-only clock that
// keeps the instrument playing MIDI when there is no audio device.
//
//   Brindlewick [--self-test FOLDER]
//
// --self-test presses Play through the window's own components, lets the
// arpeggio run, steps the tempo on the Settings page, saves a screenshot of the
// window to FOLDER/standalone-app.png and quits; the exit code says whether the
// arpeggio went out (see StandaloneSelfTest.cpp).

#include "plugin/MidiOnlyClock.h"
#include "plugin/StandaloneSelfTest.h"
#include "processor/StandaloneSettings.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
class BrindlewickStandaloneApp final : public juce::JUCEApplication
{
public:
    BrindlewickStandaloneApp()
    {
        // JUCE's own record of the audio and MIDI device choice, beside the
        // application's settings in the vendor folder.
        auto options = StandaloneSettings::defaultOptions();
        options.applicationName = "Brindlewick Devices";
        deviceSettings = std::make_unique<BwkFiles::SafePropertiesFile> (options.getDefaultFile());
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override
    {
        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(), juce::Colour (0xff1e1f2e), deviceSettings.get(), false);
        window->setVisible (true);
        clock = std::make_unique<MidiOnlyClock> (*window->getAudioProcessor(), window->getDeviceManager());

        const auto args = juce::StringArray::fromTokens (commandLine, true);
        if (const int i = args.indexOf ("--self-test"); i >= 0)
            selfTest = std::make_unique<StandaloneSelfTest> (*window, *clock, args[i + 1].unquoted(),
                                                             [this] (int code) {
                                                                 setApplicationReturnValue (code);
                                                                 systemRequestedQuit();
                                                             });
    }

    void shutdown() override
    {
        selfTest.reset();
        clock.reset();
        window.reset();
        deviceSettings->saveNow();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        quit();
    }

private:
    std::unique_ptr<BwkFiles::SafePropertiesFile> deviceSettings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<MidiOnlyClock> clock;
    std::unique_ptr<StandaloneSelfTest> selfTest;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new BrindlewickStandaloneApp(); }
