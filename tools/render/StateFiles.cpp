/*
 * Connects the command-line tool to the plug-in's preset library, preset documents and saved host
 * state, returning each failure as an Outcome that pairs an exit code with a one-line message. A
 * preset key is looked up in the library first, and only then treated as a file under the working
 * directory. Files are read through the size-limited readers and checked for shape before the
 * processor is touched, so a rejected file leaves the processor as it was. Saving goes through a
 * whole-file replacement.
 */
#include "render/StateFiles.h"

#include "presets/AtomicFile.h"
#include "presets/InputLimits.h"
#include "processor/PluginProcessor.h"
#include "processor/VarConversions.h"

namespace render
{
namespace
{
Outcome badFile (const juce::String& message) { return { exitBadFile, message }; }

// Three passes over the whole list in priority order: an exact name anywhere beats an id, and an
// id beats a case-insensitive name. Within a pass the first preset in library order wins. The
// result points into `all` and is null when no pass matches.
const PresetManager::Preset* findPreset (const std::vector<PresetManager::Preset>& all, const juce::String& key)
{
    auto first = [&all] (auto&& matches) -> const PresetManager::Preset* {
        const auto found = std::find_if (all.begin(), all.end(), matches);
        return found != all.end() ? &*found : nullptr;
    };

    if (const auto* byName = first ([&key] (const auto& p) { return p.name == key; }))
        return byName;
    if (const auto* byId = first ([&key] (const auto& p) { return p.id == key; }))
        return byId;
    return first ([&key] (const auto& p) { return p.name.equalsIgnoreCase (key); });
}

// Only picks the wording of a miss: "presets/x.json" or "Foo.JSON" is reported as an unreadable
// file, while a bare "Foo" is reported as an unknown preset name.
bool looksLikePath (const juce::String& text)
{
    return text.containsAnyOf ("/\\") || text.endsWithIgnoreCase (".json");
}
} // namespace

juce::String listPresets (const BrindlewickAudioProcessor& processor)
{
    juce::String out;
    for (const auto& preset : processor.presets.allPresets)
        out << (preset.isSystem ? "system" : "user") << "\t" << preset.id << "\t" << preset.name << "\n";
    return out;
}

Outcome applyPreset (BrindlewickAudioProcessor& processor, const juce::String& key)
{
    if (const auto* preset = findPreset (processor.presets.allPresets, key))
    {
        processor.applyPresetState (preset->payload);
        return {};
    }

    // A relative key resolves against the working directory; an absolute path given to
    // getChildFile is used as it stands.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (key);
    if (! file.existsAsFile())
    {
        if (looksLikePath (key))
            return badFile ("cannot read preset file " + file.getFullPathName());
        // An unknown name that does not look like a path is the user's mistake, so it gets
        // exitBadArguments rather than exitBadFile.
        return { exitBadArguments, "--preset: no preset is named '" + key + "' or has that id (see --list-presets)" };
    }

    juce::MemoryBlock data;
    if (const auto read = BwkLimits::readFile (file, BwkLimits::kMaxDocumentBytes, data); read.failed())
        return badFile ("cannot read preset file " + file.getFullPathName() + ": " + read.getErrorMessage());

    juce::var document;
    const auto parsed = BwkLimits::parseJson (data.toString(), document);
    if (parsed.failed())
        return badFile (file.getFullPathName() + " is not a preset document: " + parsed.getErrorMessage());

    // A document has its settings under these keys; a preset list ("presets") is not one.
    const bool isDocument = BwkVar::isObject (document) && (BwkVar::isObject (document["params"]) || document["scenes"].isArray() || document["markers"].isArray());
    if (! isDocument)
        return badFile (file.getFullPathName() + " is not a preset document (it needs \"params\", \"scenes\" or \"markers\")");

    // The whole document is handed over, including any keys beyond the three checked above.
    processor.applyPresetState (document);
    return {};
}

Outcome restoreState (BrindlewickAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile())
        return badFile ("cannot read state file " + file.getFullPathName());
    if (const auto read = BwkLimits::readFile (file, BwkLimits::kMaxDocumentBytes, data); read.failed())
        return badFile ("cannot read state file " + file.getFullPathName() + ": " + read.getErrorMessage());

    // Checked here because the processor quietly ignores data that is not its state.
    juce::String whyNot;
    // The blob must decode to XML whose root tag matches the parameter tree's type. whyNot carries
    // the decoder's reason only when decoding fails; a wrong root tag gets the plain message.
    const auto xml = BwkLimits::xmlFromStateBlob (data.getData(), data.getSize(), &whyNot);
    if (xml == nullptr)
        return badFile (file.getFullPathName() + " is not a Brindlewick state: " + whyNot);
    if (! xml->hasTagName (processor.parameters.state.getType()))
        return badFile (file.getFullPathName() + " is not a Brindlewick state");

    // Reached only after both checks pass, so a rejected file never changes the processor's state.
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return {};
}

Outcome saveState (BrindlewickAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    // An empty block leaves the target file as it was instead of writing an empty state.
    if (data.isEmpty())
        return badFile ("cannot write " + file.getFullPathName() + ": there is no state to save");
    if (const auto written = BwkFiles::replaceFileContents (file, data.getData(), data.getSize()); written.failed())
        return badFile (written.getErrorMessage());
    return {};
}
} // namespace render
