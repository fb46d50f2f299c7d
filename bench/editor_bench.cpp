// The editor open and idle while the processor plays: its 20 Hz timers, the chord
// display and the repaints they cause, with the processor's own refresh timer.
// Reports the message thread's CPU time as a share of one core.
#include "editor/ArpTab.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/X11Atoms.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <ctime>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

// Runs the message loop for the given wall time (timers, async updates, paints),
// sleeping between messages as a real event loop does.
void runMessageLoop (double seconds)
{
    bool done = false;
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [&done] { done = true; });
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void BM_EditorIdleWhilePlaying (benchmark::State& state)
{
    // Painting needs a native window: with a display (xvfb-run) the editor gets one.
    const bool painted = test::ensureWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    juce::TemporaryFile scratchHandle;
    const auto scratch = scratchHandle.getFile();
    scratch.createDirectory();
    BrindlewickAudioProcessor::Options options;
    options.settingsFile = scratch.getChildFile ("settings.xml");
    options.userPresetsFolder = scratch;
    BrindlewickAudioProcessor processor (options);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setStandalonePlay (true);

    // The audio thread, in real time: a held chord that changes every bar.
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto blockTime = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        for (int n = 0; ! stop.load(); ++n)
        {
            juce::MidiBuffer midi;
            if (n % 180 == 0)
            {
                const int root = 48 + (n / 180) % 12;
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                for (int offset : { 0, 3, 7 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, root + offset, (juce::uint8) 100), 1);
            }
            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (next);
        }
    });

    {
        const bool withEditor = state.range (1) != 0;
        std::unique_ptr<BrindlewickAudioProcessorEditor> editor;
        if (withEditor)
            editor = std::make_unique<BrindlewickAudioProcessorEditor> (processor);
        // The Arp tab's own 20 Hz timer (playing column, halo, follow) can be
        // stopped, to measure what it adds.
        if (editor != nullptr && state.range (2) != 0)
            if (auto* arp = dynamic_cast<ArpTab*> (&editor->getMainView().getTabPage (0)))
                arp->stopTimer();
        if (painted && editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        runMessageLoop (0.5); // settle: first paint, first renders

        const double seconds = (double) state.range (0) / 1000.0;
        double busy = 0.0, wall = 0.0;
        for (auto _ : state)
        {
            const double cpu0 = threadCpuSeconds();
            const double t0 = juce::Time::getMillisecondCounterHiRes();
            runMessageLoop (seconds);
            busy += threadCpuSeconds() - cpu0;
            wall += (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        }
        state.counters["msgThreadCorePct"] = 100.0 * busy / wall;
        state.counters["painted"] = painted && withEditor ? 1.0 : 0.0;
        if (painted && editor != nullptr)
            editor->removeFromDesktop();
    }

    stop = true;
    audio.join();
    processor.releaseResources();
    scratch.deleteRecursively();
}
// Args: milliseconds measured, editor open (0 = the processor's own timer work
// alone), Arp tab timer stopped (1) or running (0).
BENCHMARK (BM_EditorIdleWhilePlaying)->Args ({ 3000, 0, 0 })->Args ({ 3000, 1, 1 })->Args ({ 3000, 1, 0 })->Iterations (1)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
