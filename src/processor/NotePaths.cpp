#include "processor/PluginProcessor.h"

// The note-producing steps of the block. The engine's chord building, the rendered
// loop and the audition synth plug in here; until then the block passes input
// through and handles panic, channels and mute only.

void BrindlewickAudioProcessor::buildLiveState() noexcept {}

void BrindlewickAudioProcessor::applyAutoplay (juce::MidiBuffer&) noexcept {}

void BrindlewickAudioProcessor::updateChordAnchorAndChord() noexcept {}

void BrindlewickAudioProcessor::emitNoteOutput (juce::MidiBuffer&, int, int) noexcept {}

void BrindlewickAudioProcessor::flushEngineNotes (juce::MidiBuffer*, int) noexcept {}

void BrindlewickAudioProcessor::renderAuditionSynth (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

void BrindlewickAudioProcessor::stopAuditionNotes() noexcept {}
