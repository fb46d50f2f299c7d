// The arranger roll painting a busy arrangement: 16 bars, all eleven markers, the
// followed loop with a held chord, one four-bar panel per iteration in turn.
// A 20 Hz repaint has 50 ms; a paint should take a small part of one frame.
#include "processor/ProcessorCommands.h"
#include "editor/ArrangerTab.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Converts a value in the parameter's own range to the normalised 0..1 form before notifying the
// host, so callers pass plain values such as 15 for the length.
void setParameter (BrindlewickAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void BM_ArrangerRollPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile scratchHandle;
    const auto scratch = scratchHandle.getFile();
    scratch.createDirectory();
    BrindlewickAudioProcessor::Options options;
    options.settingsFile = scratch.getChildFile ("settings.xml");
    options.userPresetsFolder = scratch;
    BrindlewickAudioProcessor processor (options);

    setParameter (processor, BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, 1.0f);
    setParameter (processor, BrindlewickAudioProcessor::ARP_LENGTH_ID, 15.0f);
    juce::Random random (3);
    BwkArrangement::randomizeMarkers (processor, BwkArrangement::RandomizeMode::everything, 16, random);
    // Fills every slot the randomise left free, at steps 4, 27, 50 and so on, 23 apart. The loop
    // ends only when findFreeSlot returns a negative value, so it relies on a slot set active no
    // longer being reported free.
    for (int slot = processor.markers.findFreeSlot(), step = 4; slot >= 0; slot = processor.markers.findFreeSlot(), step += 23)
    {
        processor.markers[slot].active = true;
        processor.markers[slot].stepPos = step;
    }

    // A held chord, rendered into the followed loop.
    processor.setPlayConfigDetails (0, 2, 48000.0, 512);
    // The processor is prepared before its only block, which carries five note-ons at sample 0, so
    // the chord is held when the followed loop is rendered.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 63, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    processor.processBlock (audio, midi);

    BrindlewickAudioProcessorEditor editor (processor);
    editor.setSize (BrindlewickAudioProcessorEditor::kNativeWidth, editor.getNativeHeight());
    auto* tab = dynamic_cast<ArrangerTab*> (&editor.getMainView().getTabPage (1));
    auto& roll = tab->getRoll();
    // Turning following on with a synchronous notification, calling onClick by hand, then
    // rendering and running the roll's timer callback directly brings the roll up to date without
    // a message loop.
    roll.getFollowToggle().setToggleState (true, juce::sendNotificationSync);
    roll.getFollowToggle().onClick();
    processor.renderTimelineIfNeeded();
    roll.timerCallback();

    // Read once, before the timed loop; it is used only for the notes counter.
    const auto* buffer = roll.activeBuffer();
    // One cleared ARGB image the size of the roll, reused by every iteration, so image allocation
    // stays out of the timing.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    int panel = 0;
    for (auto _ : state)
    {
        // Cycles through panels 0, 1, 2, 3 and back to 0.
        roll.setActivePanel (panel);
        panel = (panel + 1) % 4;
        juce::Graphics g (image);
        roll.paint (g);
        benchmark::ClobberMemory();
    }
    // Reports 0 notes when the roll has no active buffer.
    state.counters["notes"] = buffer != nullptr ? (double) buffer->events.size() : 0.0;
    state.counters["markers"] = processor.markers.numActive();
    processor.releaseResources();
    scratch.deleteRecursively();
}
BENCHMARK (BM_ArrangerRollPaint)->Unit (benchmark::kMicrosecond);
} // namespace
