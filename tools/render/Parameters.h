#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The tool's view of the processor's parameters: a listing people can read, and
// --set values typed as numbers or as choice labels.
namespace render::parameters
{
// One line per parameter in the host's order, tab-separated: ID, name, values
// (a range, "0|1", or the choice labels with their indexes), default and unit.
juce::String list (const juce::AudioProcessorValueTreeState& tree);

// Sets one parameter from its text: a number in the parameter's own units within
// its range (whole numbers for choice, int and bool parameters), a choice label
// (any case), or on/off for a switch. Returns an error message, empty on success.
juce::String set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& text);

// Up to three known IDs closest to an unknown one, closest first.
juce::StringArray closestIds (const juce::AudioProcessorValueTreeState& tree, const juce::String& id);
} // namespace render::parameters
