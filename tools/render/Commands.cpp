#include "render/Commands.h"

#include "presets/AtomicFile.h"

#include "processor/ProcessorCommands.h"
#include "processor/PluginProcessor.h"
#include "processor/UndoHistory.h"
#include "render/CommandStack.h"

#include <functional>

namespace render::commands
{
namespace
{
juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

// The pattern commands by their word on the command line, with the undo step each makes.
struct PatternCommand
{
    const char* operation;
    const char* stepName;
    void (*run) (BrindlewickAudioProcessor&, juce::Random&, const BwkCommands::Feedback&);
};

const PatternCommand patternCommands[] {
    { "randomize", BwkUndo::StepNames::randomize,
      [] (auto& p, auto& random, const auto& feedback) { BwkPattern::randomizePattern (p, random, feedback); } },
    { "mutate", BwkUndo::StepNames::mutate,
      [] (auto& p, auto& random, const auto& feedback) { BwkPattern::mutatePattern (p, random, feedback); } },
    { "clear", BwkUndo::StepNames::clear, [] (auto& p, auto&, const auto& feedback) { BwkPattern::clearGrid (p, feedback); } },
    { "shift-left", BwkUndo::StepNames::shiftLeft,
      [] (auto& p, auto&, const auto& feedback) { BwkPattern::shiftPattern (p, -1, feedback); } },
    { "shift-right", BwkUndo::StepNames::shiftRight,
      [] (auto& p, auto&, const auto& feedback) { BwkPattern::shiftPattern (p, 1, feedback); } },
    { "reverse", BwkUndo::StepNames::reverse,
      [] (auto& p, auto&, const auto& feedback) { BwkPattern::reversePattern (p, feedback); } },
};

const PatternCommand* findPatternCommand (const juce::String& operation)
{
    for (const auto& command : patternCommands)
        if (operation == command.operation)
            return &command;
    return nullptr;
}

void runArrange (BrindlewickAudioProcessor& p, const RenderOptions& o, const juce::String& operation,
                 juce::Random& random, const BwkCommands::Feedback& feedback)
{
    BwkCommands::ProcessorHost host (p);
    if (o.arrangeBars > 0)
        host.setChoice (BrindlewickAudioProcessor::ARP_LENGTH_ID, o.arrangeBars - 1);
    // The arranger's buttons only work with the arranger on.
    host.setBool (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, true);

    const int bars = juce::jlimit (0, 15, host.index (BrindlewickAudioProcessor::ARP_LENGTH_ID)) + 1;
    const auto mode = (BwkArrangement::RandomizeMode) o.arrangeMode;
    if (operation == "randomize")
        BwkArrangement::randomizeMarkers (p, mode, bars, random, feedback);
    else
        BwkArrangement::mutateArrangement (p, mode, bars, random, feedback);
}

// A command as --undo and --redo see it: the history's step it made, if it changed
// anything. One that changed nothing made no step; taking it back leaves everything
// as it is, so an --undo always takes back the command before it.
struct DoneCommand
{
    juce::String stepName;
    bool madeStep = false;
};

// Runs one --pattern or --arrange as one step of the undo history, with every
// parameter it writes inside that step.
DoneCommand runCommand (BrindlewickAudioProcessor& p, const RenderOptions& o, const Command& command,
                        juce::Random& random, const BwkCommands::Feedback& feedback)
{
    juce::String name;
    std::function<void()> action;
    if (command.kind == Command::Kind::pattern)
    {
        const auto* pattern = findPatternCommand (command.operation);
        jassert (pattern != nullptr); // the options were checked
        if (pattern == nullptr)
            return {};
        name = pattern->stepName;
        action = [&p, &random, &feedback, pattern] { pattern->run (p, random, feedback); };
    }
    else
    {
        name = command.operation == "randomize" ? BwkUndo::StepNames::randomizeArrangement
                                                : BwkUndo::StepNames::mutateArrangement;
        action = [&] { runArrange (p, o, command.operation, random, feedback); };
    }

    // The history makes a step exactly when the musical state changed.
    const auto before = BwkUndo::capture (p);
    p.undoHistory.perform (name, action);
    return { name, BwkUndo::capture (p) != before };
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
    if (! presets.deleteUser (id))
    {
        if (presets.lastFailure().isNotEmpty())
            return { exitBadFile, presets.lastFailure() };
        // Another program deleted it between the look-up and the change.
        messages.add ("Preset already gone: " + quoted (name));
        return {};
    }
    messages.add ("Preset deleted: " + quoted (name));
    return {};
}

Outcome savePreset (BrindlewickAudioProcessor& p, const juce::String& name, juce::StringArray& messages)
{
    auto& presets = p.presets;

    // A user preset of that name is replaced, not joined by a second one that
    // --preset NAME would never find.
    for (const auto& preset : presets.userPresets)
    {
        if (! preset.name.equalsIgnoreCase (name))
            continue;
        if (! presets.overwriteUser (preset.id, name))
            return { exitBadFile, presets.lastFailure().isNotEmpty() ? presets.lastFailure() : "cannot replace the preset " + quoted (name) };
        messages.add ("Preset replaced: " + quoted (name));
        return {};
    }

    if (presets.saveAsUser (name).isEmpty())
        return { exitBadFile, presets.lastFailure().isNotEmpty() ? presets.lastFailure() : "cannot save a preset named " + quoted (name) };
    messages.add ("Preset saved: " + quoted (name));
    return {};
}
} // namespace

Outcome checkWritable (const juce::File& target)
{
    // A link is written through to the file it points to.
    const auto file = BwkFiles::resolveLinks (target);
    const auto path = file.getFullPathName();
    if (file.isDirectory())
        return { exitBadFile, "cannot write " + path + ": it is a folder" };

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return { exitBadFile, "cannot write " + path + ": the folder " + folder.getFullPathName() + " does not exist" };

    if (file.existsAsFile() && ! file.hasWriteAccess())
        return { exitBadFile, "cannot write " + path + ": it is read-only" };

    // The file is written beside itself first, then moved into place: try that.
    BwkFiles::FileReplacement probe (file);
    if (const auto opened = probe.open(); opened.failed())
        return { exitBadFile, opened.getErrorMessage() };
    return {};
}

Outcome run (BrindlewickAudioProcessor& p, const RenderOptions& o, juce::StringArray& messages)
{
    auto& random = p.getSharedRandom();
    const BwkCommands::Feedback feedback = [&messages] (const juce::String& message, const juce::String&) {
        messages.add (message);
    };

    auto& history = p.undoHistory;
    CommandStack<DoneCommand> done (BwkUndo::History::kMaxSteps);
    for (const auto& command : o.commands)
    {
        switch (command.kind)
        {
            case Command::Kind::pattern:
            case Command::Kind::arrange:
                done.push (runCommand (p, o, command, random, feedback));
                break;
            case Command::Kind::undo:
                // Parsing made sure there is a command to take back.
                if (const auto step = done.undo())
                    messages.add (step->madeStep ? history.undo() : "Undo: " + step->stepName);
                break;
            case Command::Kind::redo:
                if (const auto step = done.redo())
                    messages.add (step->madeStep ? history.redo() : "Redo: " + step->stepName);
                break;
        }
    }

    if (o.deletePreset.isNotEmpty())
        if (const auto outcome = deletePreset (p, o.deletePreset, messages); ! outcome.ok())
            return outcome;

    if (o.savePresetName.isNotEmpty())
        if (const auto outcome = savePreset (p, o.savePresetName, messages); ! outcome.ok())
            return outcome;

    return {};
}
} // namespace render::commands
