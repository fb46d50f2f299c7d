/*
 * Records undo steps as before-and-after snapshots of the musical state. begin and end bracket an
 * action with a nesting depth; end drops unchanged steps or joins a step into the last one. undo
 * and redo move steps between the two stacks, re-capturing the current state each time. A counter
 * bumped by host restores is checked lazily, emptying both stacks the next time the history is
 * used.
 */
#include "processor/UndoHistory.h"

#include "processor/PluginProcessor.h"

namespace BwkUndo
{
void History::begin (const juce::String& name, Joining joining)
{
    forgetIfRestored();
    if (depth++ > 0)
        return;

    open = Step { name, capture (processor), {}, gesture, joining == Joining::withinGesture };
}

void History::end()
{
    jassert (depth > 0);
    // No open step means the bracket sat inside an Unrecorded scope, which raised depth without
    // opening one, or clear() discarded it.
    if (depth == 0 || --depth > 0 || ! open.has_value())
        return;

    auto step = std::move (*open);
    open.reset();

    // A host restore during the action leaves nothing to undo across it.
    if (hostRestores.load() != hostRestoresSeen)
    {
        forgetIfRestored();
        return;
    }

    step.after = capture (processor);

    if (step.joinable && ! undoSteps.empty())
    {
        auto& last = undoSteps.back();
        // Example: one drag records A to B, then B to C in the same gesture; the steps merge into
        // A to C, and if C equals A the step disappears.
        if (last.joinable && last.gesture == step.gesture && last.name == step.name && last.after == step.before)
        {
            last.after = std::move (step.after);
            if (last.after == last.before)
                undoSteps.pop_back();
            redoSteps.clear();
            return;
        }
    }

    // An action that changed nothing leaves both stacks, redo included, as they were.
    if (step.after == step.before)
        return;

    undoSteps.push_back (std::move (step));
    redoSteps.clear();
    while ((int) undoSteps.size() > kMaxSteps)
        undoSteps.pop_front();
}

bool History::canUndo()
{
    forgetIfRestored();
    return ! undoSteps.empty();
}

bool History::canRedo()
{
    forgetIfRestored();
    return ! redoSteps.empty();
}

juce::String History::nextUndoName() { return canUndo() ? undoSteps.back().name : juce::String(); }
juce::String History::nextRedoName() { return canRedo() ? redoSteps.back().name : juce::String(); }

int History::numUndoSteps()
{
    forgetIfRestored();
    return (int) undoSteps.size();
}

int History::numRedoSteps()
{
    forgetIfRestored();
    return (int) redoSteps.size();
}

juce::String History::undo()
{
    if (isBusy() || ! canUndo())
        return "Nothing to undo";

    auto step = std::move (undoSteps.back());
    undoSteps.pop_back();

    // What redo brings back is the state as it is now, so a redo right after an
    // undo returns to the state after the action.
    step.after = capture (processor);
    apply (step.before);

    const auto message = "Undo: " + step.name;
    // A redone step is never joinable, so a later drag cannot merge into it.
    step.joinable = false;
    redoSteps.push_back (std::move (step));
    return message;
}

juce::String History::redo()
{
    if (isBusy() || ! canRedo())
        return "Nothing to redo";

    auto step = std::move (redoSteps.back());
    redoSteps.pop_back();

    step.before = capture (processor);
    apply (step.after);

    const auto message = "Redo: " + step.name;
    undoSteps.push_back (std::move (step));
    return message;
}

void History::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    open.reset();
}

void History::forgetIfRestored()
{
    const auto restores = hostRestores.load();
    if (restores == hostRestoresSeen)
        return;
    hostRestoresSeen = restores;
    undoSteps.clear();
    redoSteps.clear();
}

void History::apply (const MusicalState& state)
{
    // restoring stays true during the restore, so isBusy refuses a nested undo or redo, and
    // ScopedValueSetter puts back the old value on every exit.
    const juce::ScopedValueSetter<bool> busy (restoring, true);
    restore (processor, state);
}
} // namespace BwkUndo
