#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Limits on everything Brindlewick reads: states, preset documents and preset
// files are checked by a linear scan before any parser sees them, so a hostile
// or broken file can neither exhaust the stack (the framework's parsers recurse
// per level) nor make a parse quadratic (they search an object's keys on each insert).
namespace BwkLimits
{
// A host state or a preset document: ours are about 10 kB.
inline constexpr size_t kMaxDocumentBytes = 4u << 20;

// The user preset file: about 13 kB a preset, so room for a couple of thousand.
inline constexpr size_t kMaxPresetFileBytes = 32u << 20;

// Nesting of objects and arrays (JSON) or elements (XML); ours need 7 and 4.
inline constexpr int kMaxNesting = 32;

// Keys of one JSON object or attributes of one XML element; ours need about 40.
inline constexpr int kMaxMembers = 1024;

// Refuses text nested deeper or with objects wider than the limits above, and
// anything the scan can tell is not JSON (unbalanced brackets).
juce::Result checkJson (const char* text, size_t size);

// The same for XML; a document type declaration (and with it any entity) is refused.
juce::Result checkXml (const char* text, size_t size);

// Parses JSON text after the check; on failure `result` is left void.
juce::Result parseJson (const juce::String& text, juce::var& result);

// Parses XML text after the check; nothing when refused or not XML.
std::unique_ptr<juce::XmlElement> parseXml (const char* text, size_t size, juce::String* whyNot = nullptr);

// The XML of a state in the framework's blob wrapping, after the size and the
// check; nothing for data over the limit, not in the wrapping, or refused.
std::unique_ptr<juce::XmlElement> xmlFromStateBlob (const void* data, size_t size, juce::String* whyNot = nullptr);

// Reads at most `maxBytes` of a file; a file (or a device) with more is refused
// without reading further.
juce::Result readFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data);

// Numbers that are not finite (1e999 reads as infinity) removed, in place: a
// document reads such a number as absent, so dropping it keeps its meaning, and
// what is written again is JSON. (In an array it becomes null.)
void dropNonFiniteNumbers (juce::var& value);
} // namespace BwkLimits
