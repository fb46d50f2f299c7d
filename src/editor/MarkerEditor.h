#pragma once

#include "editor/ActionEntryRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// The lower half of the Arranger page: every marker in loop order with its
// actions, one row per action, and "+ Add marker". The rows mirror the model and
// are rebuilt from it after every edit.
class MarkerEditor : public juce::Component
{
public:
    static constexpr int kRowHeight = 30;

    class MarkerRow : public juce::Component
    {
    public:
        MarkerRow (MarkerEditor&, BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&, int slot);
        void rebuildEntryRows();
        void resized() override;
        void paint (juce::Graphics&) override;

        int getSlot() const noexcept { return slot; }
        int getNumEntries() const noexcept { return (int) entries.size(); }
        ActionEntryRow& getEntry (int i) noexcept { return *entries[(size_t) i]; }

    private:
        MarkerEditor& owner;
        BrindlewickAudioProcessor& processor;
        BrindlewickAudioProcessorEditor& editor;
        int slot;
        std::vector<std::unique_ptr<ActionEntryRow>> entries;
    };

    MarkerEditor (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
    ~MarkerEditor() override;

    std::function<void()> onMarkersChanged;
    std::function<void (double)> onMarkerPositionChanged;

    void rebuild();
    void layoutRows();
    void resized() override;
    void paint (juce::Graphics&) override {}
    void applyTheme();
    void notifyMarkersChanged();
    void addMarker();

    // Loop length in steps for all position work: 16 x bars.
    int loopSteps() const noexcept { return 16 * loopBars; }

    // The loop length and scale the rows are built for. A parameter's own
    // listeners may hear of a change before its stored value has it, so the
    // values come from the change notifications, not from the parameter tree.
    void setLoopBars (int bars);
    int getScaleIndex() const noexcept { return scaleIndex; }

    int getNumRows() const noexcept { return (int) rows.size(); }
    MarkerRow& getRow (int i) noexcept { return *rows[(size_t) i]; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    int getRebuildCount() const noexcept { return rebuildCount; }

private:
    void addMarkerAfterTheLatest();
    BrindlewickAudioProcessor& processor;
    BrindlewickAudioProcessorEditor& editor;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<MarkerRow>> rows;
    juce::TextButton addButton { "+ Add marker" };
    std::unique_ptr<juce::ParameterAttachment> scaleAttachment;
    int rebuildCount = 0;
    int loopBars = 4;
    int scaleIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerEditor)
};
