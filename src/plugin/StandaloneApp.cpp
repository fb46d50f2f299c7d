// The stand-alone application: JUCE's stand-alone window around the processor,
// with Brindlewick's settings under the vendor folder, and a MIDI-only clock that
// keeps the instrument playing MIDI when there is no audio device.
//
//   Brindlewick [--self-test FOLDER | --write-state FILE]
//
// The instrument's whole state is kept in the device settings file: saved when
// the application quits and every half minute while it runs, and brought back at
// launch (a first launch starts from the Default preset).
//
// --self-test presses Play through the window's own components, lets the
// arpeggio run, steps the tempo on the Settings page, saves a screenshot of the
// window to FOLDER/standalone-app.png, changes the root and the scene, writes the
// state to FOLDER/state-at-quit.brindlewick and quits; the exit code says whether
// the arpeggio went out (see StandaloneSelfTest.cpp).
// --write-state writes the state the application launched with to FILE and quits.

#include "plugin/MidiOnlyClock.h"
#include "plugin/StandaloneSelfTest.h"
#include "processor/PluginProcessor.h"
#include "processor/StandaloneSettings.h"
#include "processor/StateFile.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace
{
// JUCE's stand-alone window with the Options menu's state commands done our way:
// files written as every file is, read within the input limits, failures said.
class BrindlewickWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    BrindlewickAudioProcessor* processor() const { return dynamic_cast<BrindlewickAudioProcessor*> (getAudioProcessor()); }

    // Back to a fresh instance's state. The processor object stays (the MIDI-only
    // clock holds it); only its state is replaced.
    void resetToDefault()
    {
        auto* p = processor();
        if (p == nullptr)
            return;
        const auto fresh = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Undefined);
        juce::MemoryBlock state;
        fresh->getStateInformation (state);
        p->setStateInformation (state.getData(), (int) state.getSize());
        pluginHolder->savePluginState();
    }

private:
    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem ("Audio/MIDI Settings...", [this] { pluginHolder->showAudioSettingsDialog(); });
        m.addSeparator();
        m.addItem ("Save current state...", [this] { chooseFile (true); });
        m.addItem ("Load a saved state...", [this] { chooseFile (false); });
        m.addSeparator();
        m.addItem ("Reset to default state", [this] { resetToDefault(); });
        m.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
    }

    void chooseFile (bool saving)
    {
        auto* settings = pluginHolder->settings.get();
        juce::File start (settings != nullptr ? settings->getValue ("lastStateFile") : juce::String());
        if (start == juce::File())
            start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Brindlewick.brindlewick");

        chooser = std::make_unique<juce::FileChooser> (saving ? "Save current state" : "Load a saved state", start,
                                                       BwkStateFile::kPattern);
        const auto chooserFlags = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                        | juce::FileBrowserComponent::warnAboutOverwriting
                                  : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        chooser->launchAsync (chooserFlags, [this, saving] (const juce::FileChooser& fc) {
            auto file = fc.getResult();
            auto* p = processor();
            if (file == juce::File() || p == nullptr)
                return;
            if (saving && ! file.hasFileExtension ("brindlewick"))
                file = file.withFileExtension ("brindlewick");
            if (auto* kept = pluginHolder->settings.get())
                kept->setValue ("lastStateFile", file.getFullPathName());

            const auto result = saving ? BwkStateFile::save (*p, file) : BwkStateFile::load (*p, file);
            if (result.failed())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                        saving ? "State not saved" : "State not loaded",
                                                        result.getErrorMessage());
        });
    }

    std::unique_ptr<juce::FileChooser> chooser;
};

class BrindlewickStandaloneApp final : public juce::JUCEApplication, private juce::Timer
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
        window = std::make_unique<BrindlewickWindow> (getApplicationName(), juce::Colour (0xff1e1f2e),
                                                      deviceSettings.get(), false);
        window->setVisible (true);
        clock = std::make_unique<MidiOnlyClock> (*window->getAudioProcessor(), window->getDeviceManager());
        reportOutput();
        startTimer (kTickMs);

        const auto args = juce::StringArray::fromTokens (commandLine, true);
        if (const int i = args.indexOf ("--write-state"); i >= 0)
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1].unquoted());
            const auto result = window->processor() != nullptr ? BwkStateFile::save (*window->processor(), file)
                                                               : juce::Result::fail ("no Brindlewick processor");
            std::cout << (result.wasOk() ? "state written: " + file.getFullPathName() : "FAILED: " + result.getErrorMessage())
                      << std::endl;
            setApplicationReturnValue (result.wasOk() ? 0 : 1);
            juce::MessageManager::callAsync ([this] { systemRequestedQuit(); });
            return;
        }
        if (const int i = args.indexOf ("--self-test"); i >= 0)
            selfTest = std::make_unique<StandaloneSelfTest> (*window, *clock, args[i + 1].unquoted(),
                                                             [this] (int code) {
                                                                 setApplicationReturnValue (code);
                                                                 systemRequestedQuit();
                                                             });
    }

    void shutdown() override
    {
        stopTimer();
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
    static constexpr int kTickMs = 1000;
    static constexpr int kSaveEveryTicks = 30;

    // The state is kept every half minute, so a crash loses little; the file is
    // written only when something changed.
    void timerCallback() override
    {
        reportOutput();
        if (++ticks % kSaveEveryTicks == 0 && window != nullptr)
            window->pluginHolder->savePluginState();
    }

    // Tells the editor where the music goes and whether anything will be heard.
    void reportOutput()
    {
        auto* p = window != nullptr ? window->processor() : nullptr;
        if (p == nullptr || clock == nullptr)
            return;
        auto* device = window->getDeviceManager().getCurrentAudioDevice();
        BrindlewickAudioProcessor::StandaloneOutput out;
        out.audioDevice = device != nullptr && clock->audioDeviceIsRunning() ? device->getName() : juce::String();
        out.midiOutput = clock->outputName();
        out.known = true;
        p->standaloneOutput = out;
    }

    std::unique_ptr<BwkFiles::SafePropertiesFile> deviceSettings;
    std::unique_ptr<BrindlewickWindow> window;
    int ticks = 0;
    std::unique_ptr<MidiOnlyClock> clock;
    std::unique_ptr<StandaloneSelfTest> selfTest;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new BrindlewickStandaloneApp(); }
