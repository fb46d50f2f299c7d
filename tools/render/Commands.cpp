#include "render/Commands.h"

#include "processor/ProcessorCommands.h"
#include "processor/PluginProcessor.h"

namespace render::commands
{
namespace
{
juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

void runPattern (BrindlewickAudioProcessor& p, const juce::String& op, juce::Random& random,
                 const BwkCommands::Feedback& feedback)
{
    if (op == "randomize")
        BwkPattern::randomizePattern (p, random, feedback);
    else if (op == "mutate")
        BwkPattern::mutatePattern (p, random, feedback);
    else if (op == "clear")
        BwkPattern::clearGrid (p, feedback);
    else if (op == "shift-left")
        BwkPattern::shiftPattern (p, -1, feedback);
    else if (op == "shift-right")
        BwkPattern::shiftPattern (p, 1, feedback);
    else if (op == "reverse")
        BwkPattern::reversePattern (p, feedback);
}

void runArrange (BrindlewickAudioProcessor& p, const RenderOptions& o, juce::Random& random,
                 const BwkCommands::Feedback& feedback)
{
    BwkCommands::ProcessorHost host (p);
    if (o.arrangeBars > 0)
        host.setChoice (BrindlewickAudioProcessor::ARP_LENGTH_ID, o.arrangeBars - 1);
    // The arranger's buttons only work with the arranger on.
    host.setBool (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, true);

    const int bars = juce::jlimit (0, 15, host.index (BrindlewickAudioProcessor::ARP_LENGTH_ID)) + 1;
    const auto mode = (BwkArrangement::RandomizeMode) o.arrangeMode;
    if (o.arrange == "randomize")
        BwkArrangement::randomizeMarkers (p, mode, bars, random, feedback);
    else
        BwkArrangement::mutateArrangement (p, mode, bars, random, feedback);
}

const PresetManager::Preset* findUserPreset (const PresetManager& presets, const juce::String& key)
{
    const auto& list = presets.userPresets;
    for (auto match : { 0, 1, 2 })
        for (const auto& preset : list)
            if ((match == 0 && preset.name == key) || (match == 1 && preset.id == key) || (match == 2 && preset.name.equalsIgnoreCase (key)))
                return &preset;
    return nullptr;
}

Outcome deletePreset (BrindlewickAudioProcessor& p, const juce::String& key, juce::StringArray& messages)
{
    auto& presets = p.presets;
    const auto* preset = findUserPreset (presets, key);
    if (preset == nullptr)
    {
        for (const auto& system : presets.systemPresets)
            if (system.name.equalsIgnoreCase (key) || system.id == key)
                return { exitBadArguments, "--delete-preset: " + quoted (system.name) + " is a system preset; only user presets can be deleted" };
        return { exitBadArguments, "--delete-preset: no user preset is named '" + key + "' or has that id (see --list-presets)" };
    }

    const auto name = preset->name;
    const auto id = preset->id;
    if (! presets.deleteUser (id) || ! presets.writeUserPresetsToDisk())
        return { exitBadFile, "cannot write " + presets.userPresetsFile().getFullPathName() };
    messages.add ("Preset deleted: " + quoted (name));
    return {};
}

Outcome savePreset (BrindlewickAudioProcessor& p, const juce::String& name, juce::StringArray& messages)
{
    auto& presets = p.presets;
    const auto id = presets.saveAsUser (name);
    if (id.isEmpty() || ! presets.writeUserPresetsToDisk())
        return { exitBadFile, "cannot write " + presets.userPresetsFile().getFullPathName() };
    messages.add ("Preset saved: " + quoted (name));
    return {};
}
} // namespace

Outcome checkWritable (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (file.isDirectory())
        return { exitBadFile, "cannot write " + path + ": it is a folder" };

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return { exitBadFile, "cannot write " + path + ": the folder " + folder.getFullPathName() + " does not exist" };

    if (file.existsAsFile() && ! file.hasWriteAccess())
        return { exitBadFile, "cannot write " + path + ": it is read-only" };

    // The file is written beside itself first, then moved into place: try that.
    const juce::TemporaryFile probe (file);
    if (! probe.getFile().create())
        return { exitBadFile, "cannot write " + path + ": the folder is not writable" };
    return {};
}

Outcome run (BrindlewickAudioProcessor& p, const RenderOptions& o, juce::StringArray& messages)
{
    auto& random = p.getSharedRandom();
    const BwkCommands::Feedback feedback = [&messages] (const juce::String& message, const juce::String&) {
        messages.add (message);
    };

    if (o.pattern.isNotEmpty())
        runPattern (p, o.pattern, random, feedback);

    if (o.arrange.isNotEmpty())
        runArrange (p, o, random, feedback);

    if (o.deletePreset.isNotEmpty())
        if (const auto outcome = deletePreset (p, o.deletePreset, messages); ! outcome.ok())
            return outcome;

    if (o.savePresetName.isNotEmpty())
        if (const auto outcome = savePreset (p, o.savePresetName, messages); ! outcome.ok())
            return outcome;

    return {};
}
} // namespace render::commands
