#pragma once

#include "editor/ArpRollView.h"
#include "editor/MarkerEditor.h"
#include "editor/TabPage.h"

// The Arranger page: the roll with its header on top, the marker editor below.
class ArrangerTab : public TabPage
{
public:
    ArrangerTab (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
    ~ArrangerTab() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void applyTheme() override;

    ArpRollView& getRoll() noexcept { return roll; }
    MarkerEditor& getMarkerEditor() noexcept { return markerEditor; }

    // The three panels drawn behind the children (local coordinates).
    juce::Rectangle<int> getHeaderPanel() const noexcept { return headerPanel; }
    juce::Rectangle<int> getRollPanel() const noexcept { return rollPanel; }
    juce::Rectangle<int> getEditorPanel() const noexcept { return editorPanel; }

private:
    void markersChanged();

    ArpRollView roll;
    MarkerEditor markerEditor;
    std::unique_ptr<juce::ParameterAttachment> arrangerAttachment;
    juce::Rectangle<int> headerPanel, rollPanel, editorPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTab)
};
