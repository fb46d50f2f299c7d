/*
 * Registers the clock with the device manager as an audio callback, a MIDI input collector and a
 * change listener, then lets restart() decide whether the thread runs. restart() always stops the
 * thread first and starts it again only while no audio device is open. run() paces 10 ms blocks by
 * the millisecond counter, drains the collector, calls processBlock under the callback lock and
 * forwards the MIDI the processor produced.
 */
#include "plugin/MidiOnlyClock.h"

MidiOnlyClock::MidiOnlyClock (juce::AudioProcessor& p, juce::AudioDeviceManager& d)
    : juce::Thread ("Brindlewick MIDI clock")
    , processor (p)
    , devices (d)
{
    devices.addAudioCallback (this);
    // Seeded from the current device, because audioDeviceAboutToStart is the only other place the
    // flag turns true.
    audioRunning = devices.getCurrentAudioDevice() != nullptr;
    input.reset (kSampleRate); // before the first message can arrive
    devices.addMidiInputDeviceCallback ({}, &input);
    devices.addChangeListener (this);
    restart();
}

MidiOnlyClock::~MidiOnlyClock()
{
    devices.removeChangeListener (this);
    // The thread is stopped before the callbacks are removed, so run() is no longer reading input
    // or calling the processor while they go.
    stopThread (2000);
    devices.removeMidiInputDeviceCallback ({}, &input);
    devices.removeAudioCallback (this);
}

juce::String MidiOnlyClock::outputName() const { return output != nullptr ? output->getName() : juce::String(); }

// Any change of the device setup: stop, then start again if there is still no
// audio device, with the MIDI output chosen now.
void MidiOnlyClock::changeListenerCallback (juce::ChangeBroadcaster*) { restart(); }

void MidiOnlyClock::restart()
{
    // Stopping before output.reset() keeps run() from sending to an output that is being replaced.
    stopThread (2000);
    output.reset();
    if (devices.getCurrentAudioDevice() != nullptr)
        return;

    const auto chosen = devices.getDefaultMidiOutputIdentifier();
    if (chosen.isNotEmpty())
        output = juce::MidiOutput::openDevice (chosen);
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    if (output == nullptr)
        output = juce::MidiOutput::createNewDevice ("Brindlewick Out");
#endif

    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
        processor.prepareToPlay (kSampleRate, kBlockSize);
    }
    // Clears messages collected while the clock was idle, so they are not played late as one
    // burst.
    input.reset (kSampleRate);
    startThread (juce::Thread::Priority::high);
}

void MidiOnlyClock::run()
{
    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    // 1000 × 441 / 44100 = 10 ms per block.
    const double blockMs = 1000.0 * kBlockSize / kSampleRate;
    double due = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (now < due)
        {
            wait (juce::jmax (1, (int) (due - now)));
            continue;
        }
        // After a stall, catch up at most a few blocks rather than a burst of notes.
        due = juce::jmax (due + blockMs, now - 4.0 * blockMs);

        // Pacing continues while an audio device runs, so the clock resumes on schedule when the
        // flag clears.
        if (audioRunning.load())
            continue;

        midi.clear();
        input.removeNextBlockOfMessages (midi, kBlockSize);
        audio.clear();
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (audio, midi);
        }
        // Counts note-ons in the buffer after processBlock, that is, what the processor emitted.
        int ons = 0;
        for (const auto m : midi)
            ons += m.getMessage().isNoteOn() ? 1 : 0;
        noteOns += ons;
        ++blocks;
        if (output != nullptr && ! midi.isEmpty())
            output->sendBlockOfMessagesNow (midi);
    }
}
