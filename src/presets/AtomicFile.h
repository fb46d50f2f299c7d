#pragma once

#include <juce_core/juce_core.h>

namespace BwkFiles
{
// The temporary file a replacement is written to before it takes the target's place.
juce::File temporarySiblingFor (const juce::File& target);

// Replaces the target's contents with the given bytes: writes them to a temporary
// file beside the target, then renames that over it in one step. Any failure
// (unwritable folder, full disk, something in the way) leaves the target as it
// was and returns false.
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

// The same for text, written as UTF-8 without a byte-order mark.
bool replaceFileContents (const juce::File& target, const juce::String& text);
} // namespace BwkFiles
