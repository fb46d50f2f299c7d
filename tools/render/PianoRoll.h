#pragma once

#include "render/OfflineHost.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A piano-roll picture of what the processor emitted: notes by pitch and time
// (bass voices and chord notes in two colours, velocity as shade), bar and beat
// lines with bar numbers, the pitch names of the Cs, and the controller lane
// underneath.
namespace render::pianoroll
{
juce::Image draw (const std::vector<OutputEvent>& events, double endPpq);

// Writes the picture as PNG, replacing the file whole or not at all.
juce::Result writePng (const juce::Image& image, const juce::File& file);
} // namespace render::pianoroll
