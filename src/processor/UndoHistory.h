#pragma once

#include "processor/MusicalState.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>

class BrindlewickAudioProcessor;

// The editor's undo history. It lives beside the commands, on the message thread,
// and keeps whole musical states: a step is the state before an action and the
// state after it, named by the action ("Randomize", "Edit Grid"). The audio
// thread never touches it; an undo writes the processor the way an edit does.
namespace BwkUndo
{
// The names of the steps, as the feedback line shows them after "Undo: ".
namespace StepNames
{
inline constexpr const char* randomize = "Randomize";
inline constexpr const char* mutate = "Mutate";
inline constexpr const char* clear = "Clear";
inline constexpr const char* paste = "Paste";
inline constexpr const char* shiftLeft = "Shift Left";
inline constexpr const char* shiftRight = "Shift Right";
inline constexpr const char* reverse = "Reverse";
inline constexpr const char* randomizeArrangement = "Randomize Arrangement";
inline constexpr const char* mutateArrangement = "Mutate Arrangement";
inline constexpr const char* editGrid = "Edit Grid";
inline constexpr const char* editLane = "Edit Modulation Lane";
inline constexpr const char* addMarker = "Add Marker";
inline constexpr const char* moveMarker = "Move Marker";
inline constexpr const char* deleteMarker = "Delete Marker";
inline constexpr const char* editMarker = "Edit Marker";
inline constexpr const char* freeRate = "Change Free Rate";
inline constexpr const char* selectScene = "Select Scene";
inline juce::String loadPreset (const juce::String& name) { return "Load Preset \"" + name + "\""; }
} // namespace StepNames

class History
{
public:
    // At least a hundred steps; a step holds two states of about 20 kB.
    static constexpr int kMaxSteps = 128;

    explicit History (BrindlewickAudioProcessor& owner) noexcept
        : processor (owner)
    {}

    // How a step joins the one before it.
    enum class Joining
    {
        never,
        // Joins the last step when it has the same name and belongs to the same
        // pointer gesture: one lane drag or one marker drag is one step.
        withinGesture
    };

    // Brackets one action. Calls nest: only the outermost pair makes a step, and
    // only when the musical state changed.
    void begin (const juce::String& name, Joining joining = Joining::never);
    void end();

    // Runs `action` as one step and returns what it returns.
    template <typename Action>
    decltype (auto) perform (const juce::String& name, Action&& action, Joining joining = Joining::never)
    {
        struct Scope
        {
            History& history;
            ~Scope() { history.end(); }
        } scope { *this };
        begin (name, joining);
        return action();
    }

    // A new pointer gesture begins (the editor calls this on every mouse press).
    void startGesture() noexcept { ++gesture; }

    // True while an action is bracketed or a step is being undone or redone:
    // parameter gestures seen then belong to that, not to a step of their own.
    bool isBusy() const noexcept { return depth > 0 || restoring; }

    // Changes made inside this scope are never steps (the host's triggers, the
    // scene that follows playback).
    class Unrecorded
    {
    public:
        explicit Unrecorded (History& h) noexcept : history (h) { ++history.depth; }
        ~Unrecorded() { --history.depth; }

    private:
        History& history;
        JUCE_DECLARE_NON_COPYABLE (Unrecorded)
    };

    bool canUndo();
    bool canRedo();
    juce::String nextUndoName();
    juce::String nextRedoName();

    // Each returns the feedback line: "Undo: Randomize", or "Nothing to undo".
    juce::String undo();
    juce::String redo();

    void clear();
    int numUndoSteps();
    int numRedoSteps();

    // A host restore calls this from any thread; the history empties itself the
    // next time the message thread uses it.
    void noteHostRestore() noexcept { ++hostRestores; }

private:
    struct Step
    {
        juce::String name;
        MusicalState before;
        MusicalState after;
        uint64_t gesture = 0;
        bool joinable = false;
    };

    void forgetIfRestored();
    void apply (const MusicalState& state);

    BrindlewickAudioProcessor& processor;
    std::deque<Step> undoSteps;
    std::deque<Step> redoSteps;

    int depth = 0;
    bool restoring = false;
    std::optional<Step> open;
    uint64_t gesture = 0;

    std::atomic<uint32_t> hostRestores { 0 };
    uint32_t hostRestoresSeen = 0;
};
} // namespace BwkUndo
