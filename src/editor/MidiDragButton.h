#pragma once

#include "engine/ArpTimeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The result of writing the loop for a drag-out: what the feedback bar says and
// whether there is a file to drag.
struct MidiDragOutcome
{
    bool written = false;
    juce::String message;
    juce::String helpKey;
};

// Writes the loop (or one silent bar without one) to `target` as a MIDI file,
// replacing any earlier export, and says how it went.
MidiDragOutcome writeLoopForDrag (const BwkTimeline::Buffer* buffer, double bpm, const juce::File& target);

// The file every drag-out reuses: "Brindlewick.mid" in a private folder of this
// user's inside the temporary folder ("Brindlewick-<uid>").
juce::File midiDragFile();

// "Drag MIDI": a press that moves more than 4 px starts one drag-out of the loop;
// a plain click explains what to do instead.
class MidiDragButton : public juce::Component
{
public:
    static constexpr int kDragThresholdPx = 4;

    std::function<void()> onBeginDrag; // once per press, after the pointer has moved far enough
    std::function<void()> onClickHint; // a click without a drag

    bool hasDragStarted() const noexcept { return dragStarted; }

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Font height for a button height: 10 below 20 px, height - 10 below 24 px, else 14.
    static float fontHeightFor (int height) noexcept;

private:
    bool dragStarted = false;
};
