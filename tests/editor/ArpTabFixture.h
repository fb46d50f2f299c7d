#pragma once

// The Arp tab inside the real editor, headless, with the feedback quiet window
// of the start-up preset already over.

#include "editor/ArpTab.h"
#include "editor/EditorHarness.h"
#include "editor/HelpTable.h"

namespace test
{
class ArpTabFixture : public EditorFixture
{
protected:
    using P = BrindlewickAudioProcessor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        clock.advance (1000);
    }

    ArpTab& tab() { return dynamic_cast<ArpTab&> (view().getTabPage (0)); }
    juce::String bar() { return view().getFeedbackLabel().getText(); }

    // The line a message with this help key shows.
    static juce::String line (const juce::String& message, const juce::String& helpKey)
    {
        const auto help = BwkHelp::helpFor (helpKey);
        EXPECT_TRUE (help.isNotEmpty()) << "no help text under " << helpKey;
        return help.isEmpty() ? message : message + " - " + help;
    }

    int cell (int row, int step) { return processor->liveGrid.cell (row, step); }
    void clearGrid()
    {
        for (int r = 0; r < 6; ++r)
            for (int s = 0; s < 16; ++s)
                processor->liveGrid.setCell (r, s, 0);
        tab().refreshGateButtons();
    }

    // The transport as the audio thread would publish it.
    void setPlaying (bool playing, int loopCell)
    {
        processor->transport.store (TransportState::forBlock (48000.0, 120.0, 0.0, playing));
        processor->playingCell = loopCell;
    }
};
} // namespace test
