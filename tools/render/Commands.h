#pragma once

#include "render/RenderOptions.h"
#include "render/StateFiles.h"

class BrindlewickAudioProcessor;

// What the editor's buttons do, for scripts: the pattern and arrangement commands
// and saving or deleting a user preset. Each adds the one-line message the editor
// shows to `messages`.
namespace render::commands
{
// Runs the --pattern, --arrange, --undo and --redo commands in the order given, each
// command as one step of the processor's undo history; then --delete-preset and
// --save-preset. Randomness comes from the processor's shared generator (seeded by
// --seed).
Outcome run (BrindlewickAudioProcessor& processor, const RenderOptions& options, juce::StringArray& messages);

// Whether a file can be written: its folder exists (none is created), it is not a
// folder itself, and a file can be made beside it. The error names the file.
Outcome checkWritable (const juce::File& file);
} // namespace render::commands
