/*
 * Builds the Arranger page from a roll and a marker editor and keeps the two in step. Marker edits
 * from either child mark the processor's render dirty, rebuild the editor, repaint the roll and
 * redo the layout. Loop length changes in the roll reach the editor as a bar count. The
 * arranger-enabled parameter, through an attachment, switches the roll's arranger mode and the
 * editor's enabled state together, and resized places the children and the three panels that paint
 * draws behind them.
 */
#include "editor/ArrangerTab.h"

#include "editor/BwkTheme.h"
#include "processor/PluginProcessor.h"

ArrangerTab::ArrangerTab (BrindlewickAudioProcessor& p, BrindlewickAudioProcessorEditor& e)
    : TabPage (p, e)
    , roll (p, e)
    , markerEditor (p, e)
{
    addAndMakeVisible (roll);
    addAndMakeVisible (markerEditor);
    markerEditor.onMarkersChanged = [this] { markersChanged(); };
    // A moved marker only needs the roll redrawn, so the editor's contents and the layout are not
    // rebuilt here.
    markerEditor.onMarkerPositionChanged = [this] (double) {
        processor.renderDirty = true;
        roll.repaint();
    };

    roll.onMarkersChanged = [this] { markersChanged(); };
    roll.onMarkerDragged = [this] { processor.renderDirty = true; };
    roll.onLoopLengthChanged = [this] {
        markerEditor.setLoopBars (roll.getLengthBars());
        markerEditor.rebuild();
        resized();
    };

    if (auto* param = processor.parameters.getParameter (BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID))
    {
        // No undo manager is passed, so this attachment records no undo steps.
        arrangerAttachment = std::make_unique<juce::ParameterAttachment> (
            *param,
            [this] (float value) {
                roll.setArrangerActive (value > 0.5f);
                markerEditor.setEnabled (value > 0.5f);
            },
            nullptr);
        // Pushes the current value once so both children start in the parameter's state; if the
        // parameter is absent they keep their defaults.
        arrangerAttachment->sendInitialUpdate();
    }
}

ArrangerTab::~ArrangerTab() = default;

void ArrangerTab::markersChanged()
{
    processor.renderDirty = true;
    markerEditor.rebuild();
    roll.repaint();
    resized();
}

void ArrangerTab::resized()
{
    const auto b = getLocalBounds();
    // Height minus 98, clamped to 0..292: a 500 px tab gives a 292 px roll, a 200 px tab a 102 px
    // roll, and a 90 px tab none.
    const int r = juce::jlimit (0, 292, b.getHeight() - 98);
    roll.setBounds (b.getX() + 8, b.getY() + 8, b.getWidth() - 16, r);
    headerPanel = { b.getX() + 8, b.getY() + 8, b.getWidth() - 16, 40 };
    // Starts 50 px below the roll's top, leaving a 10 px gap under the 40 px header panel, and
    // ends where the roll ends.
    rollPanel = { b.getX() + 8, b.getY() + 58, b.getWidth() - 16, juce::jmax (r - 50, 0) };
    // The gap above the editor shrinks below 10 px when less room is left, so the editor never
    // starts below the tab. For a 500 px tab the roll ends at 300 and the editor starts at 310 and
    // is 190 px tall.
    const int top = roll.getBottom() + juce::jmin (10, juce::jmax (0, b.getBottom() - roll.getBottom()));
    editorPanel = { b.getX() + 8, top, b.getWidth() - 16, juce::jmax (0, b.getBottom() - top) };
    markerEditor.setBounds (editorPanel);
}

void ArrangerTab::paint (juce::Graphics& g)
{
    const auto& theme = BwkTheme::of (*this);
    g.fillAll (theme.background);
    for (const auto& panel : { headerPanel, rollPanel, editorPanel })
    {
        // Skips panels the layout left empty, such as the roll panel when the roll is 50 px or
        // shorter.
        if (panel.isEmpty())
            continue;
        g.setColour (theme.panel);
        g.fillRoundedRectangle (panel.toFloat(), 6.0f);
        g.setColour (theme.panelBorder);
        // Inset by half a pixel so the 1 px border lies inside the panel.
        g.drawRoundedRectangle (panel.toFloat().reduced (0.5f), 6.0f, 1.0f);
    }
}

void ArrangerTab::applyTheme()
{
    roll.applyTheme();
    markerEditor.applyTheme();
    repaint();
}
