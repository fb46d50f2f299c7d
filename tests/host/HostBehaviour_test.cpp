// The built plug-in, hosted as VST3 and as LV2, played the way real hosts play it.
// Every case ends with the keys let go and the transport stopped, and then no note
// may be left sounding and no event may have come outside its block.
#include "host/HostedPlugins.h"
#include "host/HostedRig.h"
#include "support/X11Atoms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using host::Format;
using host::HostedRig;
using Note = test::ListeningSynth::Note;

constexpr juce::int64 barAt120 = 96000; // one 4/4 bar at 120 BPM and 48 kHz
constexpr juce::int64 sixteenthAt120 = barAt120 / 16;

float choice (int index, int count) { return (float) index / (float) (count - 1); }

// The notes heard from the transport start on, with times counted from there.
std::vector<Note> fromStart (const HostedRig& rig)
{
    std::vector<Note> notes;
    for (auto note : rig.listener.notes)
        if (note.on >= rig.playStart)
        {
            note.on -= rig.playStart;
            if (note.off >= 0)
                note.off -= rig.playStart;
            notes.push_back (note);
        }
    return notes;
}

class HostBehaviour : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host::load (GetParam(), error);
        ASSERT_NE (plugin, nullptr) << error;
        rig = std::make_unique<HostedRig> (*plugin);
        rig->set ("Length", choice (0, 16)); // a one-bar loop
    }

    void TearDown() override
    {
        rig.reset();
        plugin.reset();
    }

    void expectCleanEnd()
    {
        rig->releaseAndStop();
        EXPECT_EQ (host::faultsAtTheEnd (*rig), "") << GetParam();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedRig> rig;
};

// Sixteenths of C minor for two bars land on the same samples whatever the blocks.
TEST_P (HostBehaviour, BlocksOfMixedSizesGiveTheSameNotes)
{
    rig->holdAndStart ({ 60, 63, 67 });
    rig->run (2 * barAt120, { 512 });
    const auto reference = fromStart (*rig);
    ASSERT_EQ (reference.size(), 32u);
    for (size_t i = 0; i < reference.size(); ++i)
        EXPECT_EQ (reference[i].on, (juce::int64) i * sixteenthAt120) << i;
    expectCleanEnd();

    juce::String error;
    auto other = host::load (GetParam(), error);
    ASSERT_NE (other, nullptr) << error;
    HostedRig mixed (*other);
    mixed.set ("Length", choice (0, 16));
    mixed.holdAndStart ({ 60, 63, 67 });
    mixed.run (2 * barAt120, HostedRig::mixedBlockSizes);
    EXPECT_EQ (fromStart (mixed), reference);
    mixed.releaseAndStop();
    EXPECT_EQ (host::faultsAtTheEnd (mixed), "");
}

// A host that changes its sample rate or buffer size releases and prepares again while
// notes sound. The plug-in forgets the held keys then, and ends its sounding notes in
// the next block; played again, it plays on at the new rate. An LV2 host creates a new
// instance of the plug-in to change the rate (LV2 fixes it at instantiation), which
// cannot end what the old one sent: there the host silences its MIDI output itself.
TEST_P (HostBehaviour, SampleRateChangesBetweenPrepares)
{
    rig->hostSilencesOutputOnPrepare = GetParam() == Format::lv2;
    for (const auto& [rate, block] : std::vector<std::pair<double, int>> { { 48000.0, 512 }, { 44100.0, 1000 }, { 96000.0, 333 }, { 22050.0, 4096 }, { 48000.0, 31 } })
    {
        const auto heard = rig->listener.notes.size();
        rig->prepare (rate, block);
        rig->block (block);
        EXPECT_EQ (rig->listener.hanging(), 0) << "notes from before the prepare at " << rate << " Hz:" << rig->listener.describeSounding();

        rig->transport.locate (0);
        rig->holdAndStart ({ 60, 64, 67 });
        rig->run ((juce::int64) (2.0 * rate) + (juce::int64) (rate / 32), { block, block / 2 + 1 }); // a bar at 120 BPM, into a note
        EXPECT_GE (rig->listener.notes.size(), heard + 16) << "at " << rate << " Hz";
        EXPECT_GT (rig->listener.hanging(), 0) << "no note sounding when the host prepares again";
    }
    expectCleanEnd();
}

// The host cycles over a bar, then jumps backwards and forwards; no note survives
// a jump, so none sounds longer than one sixteenth step.
TEST_P (HostBehaviour, LoopingAndJumpingEndEveryNote)
{
    rig->transport.setCycle (0, barAt120 + 4321); // a cycle that ends mid-step
    rig->holdAndStart ({ 48, 55, 63 });
    rig->run (4 * barAt120, HostedRig::mixedBlockSizes);

    rig->transport.cycle.reset();
    for (juce::int64 target : { (juce::int64) 7, 10 * barAt120 + 1234, 3 * barAt120, 50 * barAt120 + sixteenthAt120 / 2 })
    {
        rig->transport.locate (target);
        rig->run (barAt120 / 2 + 17, HostedRig::mixedBlockSizes);
    }
    expectCleanEnd();
    EXPECT_GE (rig->listener.notes.size(), 60u);
    EXPECT_LE (rig->listener.longestNote, sixteenthAt120) << GetParam();
}

// Tempo automation: the play head reports a tempo that changes every block, with the
// quarter-note position following it. Every sixteenth that passes strikes one note.
TEST_P (HostBehaviour, TempoAutomationKeepsTheStepsOnTheBeat)
{
    rig->holdAndStart ({ 60, 63, 67 });
    for (int i = 0; i < 600; ++i)
    {
        rig->transport.bpm = 100.0 + 60.0 * std::sin (i * 0.05); // 40 .. 160 BPM
        rig->block (i % 2 == 0 ? 300 : 211);
    }
    const auto sixteenths = rig->transport.ppq * 4.0;
    const auto heard = (double) fromStart (*rig).size();
    EXPECT_NEAR (heard, std::ceil (sixteenths), 1.0) << GetParam();
    expectCleanEnd();
}

// A host bypasses the plug-in while its notes sound, and switches it back on. No note
// sounds on through a bypass.
TEST_P (HostBehaviour, BypassOnAndOffWhileNotesSound)
{
    rig->holdAndStart ({ 60, 63, 67 });
    rig->run (barAt120 + sixteenthAt120 / 4, { 500 }); // a note has just started
    ASSERT_GT (rig->listener.hanging(), 0);

    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 40; ++i)
            rig->block (333, {}, true);
        rig->run (barAt120 / 2 + 99, HostedRig::mixedBlockSizes);
    }
    const auto heardBefore = rig->listener.notes.size();
    rig->run (barAt120 / 2, { 480 });
    EXPECT_GT (rig->listener.notes.size(), heardBefore) << "no notes after bypass";
    EXPECT_LE (rig->listener.longestNote, sixteenthAt120) << GetParam();
    expectCleanEnd();
}

// A host restores its project's state several times in a row, stopped and while the
// plug-in plays, from the message thread between audio blocks.
TEST_P (HostBehaviour, StateRestoredRepeatedlyAndWhilePlaying)
{
    rig->set ("Mode", choice (3, 16));
    rig->set ("Gate", 0.8f);
    rig->block (64); // an LV2 plug-in hears of parameter changes as it runs
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    rig->set ("Mode", choice (0, 16));
    rig->set ("Gate", 0.2f);
    rig->block (64);

    for (int i = 0; i < 3; ++i)
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    rig->block (64); // an LV2 plug-in reports its restored values to the host as it runs
    host::pumpMessages (50);
    EXPECT_NEAR (rig->parameter ("Mode")->getValue(), choice (3, 16), 1.0e-4);

    rig->holdAndStart ({ 60, 63, 67 });
    rig->run (barAt120 / 2, HostedRig::mixedBlockSizes);
    for (int i = 0; i < 4; ++i)
    {
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        rig->run (sixteenthAt120 + 101, HostedRig::mixedBlockSizes);
        host::pumpMessages (5);
    }
    const auto heardBefore = rig->listener.notes.size();
    rig->run (barAt120, { 512 });
    EXPECT_GE (rig->listener.notes.size(), heardBefore + 12) << "the plug-in stopped playing after the restores";

    EXPECT_NEAR (rig->parameter ("Gate")->getValue(), 0.8f, 1.0e-3);
    expectCleanEnd();
}

// Automation written from another thread (a host's automation or control-surface
// thread) while the audio thread plays.
TEST_P (HostBehaviour, ParameterAutomationFromAnotherThread)
{
    rig->holdAndStart ({ 55, 60, 63, 67 });

    std::vector<juce::AudioProcessorParameter*> automated;
    for (const char* name : { "Mode", "Rate", "Octaves", "Gate", "Chord Type", "Voicing", "Octave", "Swing", "Spice", "Transpose", "MIDI Channel", "Scene" })
    {
        automated.push_back (rig->parameter (name));
        ASSERT_NE (automated.back(), nullptr) << name;
    }

    std::atomic<bool> stop { false };
    std::thread automation ([&] {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        while (! stop.load())
        {
            auto* p = automated[random() % automated.size()];
            p->setValueNotifyingHost (value (random));
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    for (int i = 0; i < 60; ++i)
    {
        rig->run (barAt120 / 12, HostedRig::mixedBlockSizes);
        host::pumpMessages (2);
    }
    stop = true;
    automation.join();
    expectCleanEnd();
    EXPECT_GT (rig->listener.notes.size(), 20u);
}

// The user opens and closes the editor while the plug-in plays.
TEST_P (HostBehaviour, EditorOpenedAndClosedWhilePlaying)
{
    if (! test::ensureWindowManagerAtoms())
        GTEST_SKIP() << "no X display to open the editor on (run under xvfb-run)";
    ASSERT_TRUE (plugin->hasEditor());

    rig->holdAndStart ({ 60, 63, 67 });
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        for (int i = 0; i < 20; ++i)
        {
            rig->run (sixteenthAt120, HostedRig::mixedBlockSizes);
            host::pumpMessages (5);
        }
        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);
        editor.reset(); // the plug-in's view is detached first, then the host's window goes
        rig->run (barAt120 / 4, HostedRig::mixedBlockSizes);
    }
    expectCleanEnd();
    EXPECT_GT (rig->listener.notes.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostBehaviour, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return std::string (host::nameOf (info.param)); });
} // namespace
