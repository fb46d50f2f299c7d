#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Runs the processor when the stand-alone application has no audio device: a
// thread calls processBlock in real time with a silent buffer, feeds it the
// enabled MIDI inputs and sends its output to the chosen MIDI output (or, where
// the system offers virtual ports, to a new port named "Brindlewick Out").
// While an audio device runs, the clock stays out of the way; both paths take the
// processor's callback lock, so the processor never runs on two threads at once.
class MidiOnlyClock : private juce::Thread, private juce::ChangeListener, private juce::AudioIODeviceCallback
{
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kBlockSize = 441; // 10 ms

    MidiOnlyClock (juce::AudioProcessor&, juce::AudioDeviceManager&);
    ~MidiOnlyClock() override;

    bool isRunning() const noexcept { return isThreadRunning(); }
    bool audioDeviceIsRunning() const noexcept { return audioRunning.load(); }
    juce::String outputName() const;

    // Totals of what the clock sent, for the self-test.
    int noteOnsSent() const noexcept { return noteOns.load(); }
    int blocksProcessed() const noexcept { return blocks.load(); }

private:
    void run() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void restart();

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                           const juce::AudioIODeviceCallbackContext&) override {}
    void audioDeviceAboutToStart (juce::AudioIODevice*) override { audioRunning = true; }
    void audioDeviceStopped() override { audioRunning = false; }

    juce::AudioProcessor& processor;
    juce::AudioDeviceManager& devices;
    juce::MidiMessageCollector input;
    std::unique_ptr<juce::MidiOutput> output;
    std::atomic<bool> audioRunning { false };
    std::atomic<int> noteOns { 0 };
    std::atomic<int> blocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOnlyClock)
};
