// Opening and closing the editor while the audio thread plays, and what screen readers see.
#include "editor/EditorHarness.h"
#include "editor/HelpTable.h"
#include "support/X11Atoms.h"

#include <atomic>
#include <thread>

namespace
{
using test::EditorFixture;

class EditorRobustness : public EditorFixture
{
};

TEST_F (EditorRobustness, OpenAndCloseRepeatedlyWhileTheAudioThreadPlays)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    closeEditor();
    processor->setPlayConfigDetails (0, 2, 48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    processor->setStandalonePlay (true);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        int n = 0;
        while (! stop.load())
        {
            juce::MidiBuffer midi;
            const int note = 48 + (n % 24);
            if (n % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
            if (n % 8 == 4)
                midi.addEvent (juce::MidiMessage::noteOff (1, note - 4), 0);
            processor->processBlock (buffer, midi);
            ++n;
            blocks.store (n);
        }
    });

    for (int round = 0; round < 30; ++round)
    {
        editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
        editor->setSize (621 + round * 30, 562 + round * 27);
        for (int t = 0; t < 5; ++t)
        {
            processor->renderTimelineIfNeeded(); // the processor's timer work
            view().timerCallback();
            test::pumpMessages();
        }
        test::click (*view().getPlayButton());
        if (round % 3 == 0)
            test::click (view().getNextButton());
        if (round % 5 == 0)
            test::click (view().getSaveButton()); // closed with a dialog open
        setParameter (BrindlewickAudioProcessor::ARP_COMPLEX_ID, round % 2 == 0 ? 1.0f : 0.0f);
        clock.advance (300); // the delayed "Preset loaded" fires or finds the view gone
        closeEditor();
        test::pumpMessages(); // the complex-mode call posted for a closed editor does nothing
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    processor->releaseResources();
    // JUCE's leak detector reports at exit if any editor object survived.
}

// JUCE hands out accessibility handlers only for components in a native window.
TEST_F (EditorRobustness, EveryControlHasATitleAndHelpForScreenReaders)
{
    if (! test::ensureWindowManagerAtoms())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->addToDesktop (0);
    auto& mv = view();
    juce::Component* controls[] { &mv.getRootBox(), &mv.getScaleBox(), &mv.getPresetBox(), &mv.getPrevButton(),
                                  &mv.getNextButton(), &mv.getSaveButton(), mv.getPlayButton() };
    for (auto* c : controls)
    {
        ASSERT_NE (c, nullptr);
        EXPECT_TRUE (c->getTitle().isNotEmpty()) << c->getName();
        EXPECT_TRUE (c->getHelpText().isNotEmpty()) << c->getTitle();
        auto* handler = c->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c->getTitle();
        // Buttons announce their title; combo boxes their value, then their name.
        const bool isCombo = dynamic_cast<juce::ComboBox*> (c) != nullptr;
        EXPECT_EQ (isCombo ? handler->getDescription() : handler->getTitle(), c->getTitle());
        EXPECT_EQ (handler->getHelp(), c->getHelpText());
    }
    EXPECT_EQ (mv.getRootBox().getHelpText(), BwkHelp::helpFor ("root"));
    EXPECT_EQ (mv.getPlayButton()->getHelpText(), BwkHelp::helpFor ("action.play"));
    EXPECT_EQ (mv.getScaleBox().getHelpText(), BwkHelp::helpFor ("scale." + BwkHelp::slug (mv.getScaleBox().getText())));
    editor->removeFromDesktop();
}
} // namespace
