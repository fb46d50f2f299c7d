#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// One-line help texts by key, read once per process from the embedded help.json.
// Keys: a parameter ID ("root"), a parameter ID plus "." plus a value slug
// ("scale.harm.-minor"), "action.*" and "row.*".
namespace BwkHelp
{
// The text under the exact key, or an empty string (also for an empty key and
// when the resource is missing or unreadable).
juce::String helpFor (const juce::String& key);

// A value's display text as it appears in a key: lower case, spaces turned into "-".
juce::String slug (const juce::String& displayText);

// The table of a help document: every property of a top-level object except
// "_comment", the first of duplicate keys winning; empty for anything else.
juce::StringPairArray parse (const juce::String& jsonText);

// Tests: rebuild the table from this text instead of the embedded resource
// (std::nullopt = the resource again, as if missing when it is absent).
void reloadForTesting (std::optional<juce::String> jsonText);
} // namespace BwkHelp
