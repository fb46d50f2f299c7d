/*
 * Steps through the test on a 250 ms timer, where the step counter stands for elapsed time. Each
 * tick looks up the processor and editor again, and a missing editor ends the test with code 1.
 * Steps 2, 10, 12 and 14 press Play, report and change the tempo, take a second screenshot and
 * stop playback, and finally save state and call finish. The exit code is 0 only when playback
 * stopped, notes went out or an audio device ran, the state file was written and the window was
 * visible.
 */
#include "plugin/StandaloneSelfTest.h"

#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "editor/SettingsTab.h"
#include "plugin/MidiOnlyClock.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "presets/AtomicFile.h"
#include "processor/StateFile.h"

#include <iostream>

namespace
{
// Step n fires n × 250 ms after construction: step 2 at 0.5 s, step 14 at 3.5 s.
constexpr int kTickMs = 250;

// A failed screenshot is only printed; it does not change the exit code.
void saveScreenshot (juce::Component& c, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    const bool ok = png.writeImageToStream (c.createComponentSnapshot (c.getLocalBounds()), out)
                    && BwkFiles::replaceFileContents (file, out.getData(), out.getDataSize()).wasOk();
    std::cout << (ok ? "screenshot: " : "screenshot FAILED: ") << file.getFullPathName() << std::endl;
}
} // namespace

StandaloneSelfTest::StandaloneSelfTest (juce::StandaloneFilterWindow& w, MidiOnlyClock& c, const juce::String& f,
                                        std::function<void (int)> done)
    : window (w)
    , clock (c)
    , folder (juce::File::getCurrentWorkingDirectory().getChildFile (f))
    , finish (std::move (done))
{
    startTimer (kTickMs);
}

void StandaloneSelfTest::timerCallback()
{
    // Looked up every tick rather than held, since the window owns the processor and its editor.
    auto* processor = dynamic_cast<BrindlewickAudioProcessor*> (window.getAudioProcessor());
    auto* editor = processor != nullptr ? dynamic_cast<BrindlewickAudioProcessorEditor*> (processor->getActiveEditor())
                                        : nullptr;
    if (editor == nullptr)
    {
        std::cout << "FAILED: no Brindlewick editor in the window" << std::endl;
        stopTimer();
        finish (1);
        return;
    }
    auto& view = editor->getMainView();
    auto* play = view.getPlayButton();
    // Incremented before the step checks, so the first tick is step 1, which does nothing but the
    // editor check.
    ++step;

    if (step == 2) // half a second after the window opened
    {
        auto* device = window.getDeviceManager().getCurrentAudioDevice();
        std::cout << "window visible: " << (window.isVisible() ? "yes" : "no") << "\n"
                  << "audio device: " << (device != nullptr ? device->getName() : juce::String ("none")) << "\n"
                  << "MIDI-only clock: " << (clock.isRunning() ? "running" : "idle") << ", output: "
                  << (clock.outputName().isNotEmpty() ? clock.outputName() : juce::String ("none")) << "\n"
                  << "audition synth: " << (processor->boolValue (BrindlewickAudioProcessor::SYNTH_ENABLED_ID) ? "on" : "off")
                  << std::endl;
        if (play == nullptr)
        {
            std::cout << "FAILED: no Play button" << std::endl;
            stopTimer();
            finish (1);
            return;
        }
        // The baseline taken just before Play, so later counts cover only this run of the
        // arpeggio.
        notesAtPlay = clock.noteOnsSent();
        play->triggerClick();
    }
    else if (step == 10) // two seconds of playing
    {
        // Eight ticks of 250 ms after Play, two seconds of output.
        const int notes = clock.noteOnsSent() - notesAtPlay;
        std::cout << "playing: " << (processor->isStandalonePlaying() ? "yes" : "no") << ", note-ons sent: " << notes
                  << std::endl;
        saveScreenshot (window, folder.getChildFile ("standalone-app.png"));

        view.getTabs().setCurrentTabIndex (2);
        // The cast guards against tab 2 not being the Settings page; if it is not, tempo is
        // neither changed nor reported.
        if (auto* settings = dynamic_cast<SettingsTab*> (&view.getTabPage (2)))
        {
            auto& tempo = settings->getTempoStepper();
            // Synchronous notification, so the processor's tempo is updated before getInternalBpm
            // is read on the next line.
            tempo.setValue (tempo.getValue() + 1.0, juce::sendNotificationSync);
            std::cout << "tempo: " << processor->getInternalBpm() << " BPM, feedback: "
                      << view.getFeedbackText() << std::endl;
        }
    }
    else if (step == 12)
    {
        saveScreenshot (window, folder.getChildFile ("standalone-app-settings.png"));
        // A second click on the same button switches Play off.
        play->triggerClick();
    }
    else if (step == 14)
    {
        const bool stopped = ! processor->isStandalonePlaying();
        // With an audio device open the clock sends nothing, so a running device counts as the
        // notes having gone out.
        const bool notesWentOut = clock.noteOnsSent() > notesAtPlay || clock.audioDeviceIsRunning();
        std::cout << "stopped: " << (stopped ? "yes" : "no") << std::endl;

        // Work to keep: the root set to G in the header and scene 2 selected, then
        // the state as it is at quit.
        view.getRootBox().setText ("G", juce::sendNotificationSync);
        processor->selectScene (1);
        // Saved after the root and scene changes, so the file holds both.
        const auto kept = BwkStateFile::save (*processor, folder.getChildFile ("state-at-quit.brindlewick"));
        std::cout << "root: " << view.getRootBox().getText() << ", state at quit: "
                  << (kept.wasOk() ? "written" : kept.getErrorMessage()) << std::endl;

        stopTimer();
        // Example: stopped, one new note-on, state written and window visible give 0; any one
        // missing gives 1.
        finish (stopped && notesWentOut && kept.wasOk() && window.isVisible() ? 0 : 1);
    }
}
