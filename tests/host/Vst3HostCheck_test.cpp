// Loads the built VST3 bundle through JUCE's VST3 hosting and checks what a DAW sees.
#include <gtest/gtest.h>

#include "support/X11Atoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

namespace juce
{
// JUCE's own message pump (Linux), so the test can run the host's messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct ExpectedParameter
{
    const char* name;
    float normalisedDefault;
};

float choiceDefault (int index, int count) { return (float) index / (float) (count - 1); }
float intDefault (int value, int lo, int hi) { return (float) (value - lo) / (float) (hi - lo); }
float floatDefault (float value, float lo, float hi, float interval, float skew)
{
    return juce::NormalisableRange<float> (lo, hi, interval, skew).convertTo0to1 (value);
}

// The parameters in the order a host lists them, with their defaults as a host
// sees them (normalised 0..1).
std::vector<ExpectedParameter> expectedParameters()
{
    return {
        { "Mode", choiceDefault (0, 16) },
        { "Rate", choiceDefault (3, 15) },
        { "Free Rate", floatDefault (2.0f, 0.1f, 50.0f, 0.01f, 0.3f) },
        { "Octaves", intDefault (1, 1, 6) },
        { "Gate", floatDefault (0.5f, 0.05f, 1.0f, 0.01f, 1.0f) },
        { "Chord Row", choiceDefault (0, 9) },
        { "Arp On", 1.0f },
        { "Bass", choiceDefault (0, 6) },
        { "Chord Type", choiceDefault (4, 10) },
        { "Voicing", choiceDefault (0, 7) },
        { "Octave", intDefault (0, -2, 2) },
        { "Input", 1.0f },
        { "Root", choiceDefault (1, 13) },
        { "Scale", choiceDefault (1, 14) },
        { "Swing", 0.0f },
        { "Spice", 0.5f },
        { "Randomize", 0.0f },
        { "Mutate", 0.0f },
        { "Randomize Scope", choiceDefault (0, 12) },
        { "Step Length", choiceDefault (15, 16) },
        { "Complex", 0.0f },
        { "Arranger", 1.0f },
        { "Length", choiceDefault (3, 16) },
        { "Autoplay", 0.0f },
        { "Latch", 0.0f },
        { "Velocity", choiceDefault (0, 2) },
        { "Transpose", choiceDefault (2, 5) },
        { "CC Number", intDefault (-2, -4, 127) },
        { "MIDI Channel", choiceDefault (1, 17) },
        { "Synth Cutoff", floatDefault (920.0f, 80.0f, 18000.0f, 1.0f, 0.3f) },
        { "Synth Character", 0.3f },
        { "Synth Env Amt", 0.4f },
        { "Synth Decay", floatDefault (0.15f, 0.05f, 2.0f, 0.001f, 0.4f) },
        { "Synth Space", 0.3f },
        { "Audition Synth", 0.0f },
        { "Theme", 1.0f },
        { "Scene", intDefault (1, 1, 16) },
    };
}

// A fresh instance starts from the "Default" preset, which switches the arranger
// off and sets the audition synth's character and space to 0.5 and 0.4.
float startValue (const ExpectedParameter& p)
{
    const juce::String name (p.name);
    if (name == "Arranger")
        return 0.0f;
    if (name == "Synth Character")
        return 0.5f;
    if (name == "Synth Space")
        return 0.4f;
    return p.normalisedDefault;
}

class Vst3HostCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, BWK_VST3_BUNDLE);
        ASSERT_EQ (found.size(), 1) << "no plug-in found in " << BWK_VST3_BUNDLE;
        description = *found[0];

        juce::String error;
        instance = format->createInstanceFromDescription (description, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    static void TearDownTestSuite()
    {
        instance.reset();
        format.reset();
    }

    static inline std::unique_ptr<juce::VST3PluginFormat> format;
    static inline juce::PluginDescription description;
    static inline std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F (Vst3HostCheck, AnnouncesItsIdentity)
{
    EXPECT_EQ (description.name, "Brindlewick");
    EXPECT_EQ (description.manufacturerName, "Vantorel Audio");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.version, "1.0.7");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST_F (Vst3HostCheck, HasMidiInAndOutAndOneStereoOutputBus)
{
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());

    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    const auto* output = instance->getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());
}

TEST_F (Vst3HostCheck, ListsTheParametersInOrderWithTheirDefaults)
{
    ASSERT_NE (instance, nullptr);
    const auto expected = expectedParameters();
    const auto& parameters = instance->getParameters();

    ASSERT_GE (parameters.size(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* p = parameters[(int) i];
        EXPECT_EQ (p->getName (100), expected[i].name) << "parameter " << i;
        EXPECT_NEAR (p->getDefaultValue(), expected[i].normalisedDefault, 1.0e-4) << expected[i].name;
        EXPECT_NEAR (p->getValue(), startValue (expected[i]), 1.0e-4) << expected[i].name;
    }

    // After ours the VST3 wrapper lists its own: a bypass switch, then one hidden
    // parameter per MIDI controller and channel (16 x 130), through which VST3 hosts
    // deliver incoming controllers, pitch bend and aftertouch.
    const int extra = parameters.size() - (int) expected.size();
    ASSERT_EQ (extra, 1 + 16 * 130);
    EXPECT_EQ (parameters[(int) expected.size()]->getName (100), "Bypass");

    int controllerParameters = 0;
    for (int i = (int) expected.size() + 1; i < parameters.size(); ++i)
        if (parameters[i]->getName (100).startsWith ("MIDI CC "))
            ++controllerParameters;
    EXPECT_EQ (controllerParameters, 16 * 130);
}

// A host saves the state with its project and restores it into a new instance.
TEST_F (Vst3HostCheck, StateSurvivesSavingAndRestoringThroughTheWrapper)
{
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();

    // Mode, Rate, Gate, Root, Swing, Length and CC Number away from their defaults.
    const std::vector<std::pair<int, float>> changes { { 0, 0.4f }, { 1, 0.5f }, { 4, 0.8f }, { 12, 0.75f }, { 14, 0.25f }, { 22, 0.6f }, { 27, 0.9f } };
    for (const auto& [index, value] : changes)
        parameters[index]->setValueNotifyingHost (value);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    juce::String error;
    auto restored = format->createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (restored, nullptr) << error;
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto& fresh = restored->getParameters();
    for (size_t i = 0; i < expectedParameters().size(); ++i)
    {
        EXPECT_EQ (fresh[(int) i]->getCurrentValueAsText(), parameters[(int) i]->getCurrentValueAsText())
            << fresh[(int) i]->getName (100);
    }

    // Saving the restored instance gives the same state back.
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, saved);

    for (const auto& [index, value] : changes)
        parameters[index]->setValueNotifyingHost (parameters[index]->getDefaultValue());
}

TEST_F (Vst3HostCheck, PassesControllerMessagesThrough)
{
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 99), 10);
    audio.clear();
    instance->processBlock (audio, midi);

    bool found = false;
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        if (m.isController() && m.getControllerNumber() == 74 && m.getControllerValue() == 99)
            found = true;
    }
    EXPECT_TRUE (found) << "controller 74 did not come back out";

    instance->releaseResources();
}
// Runs the message loop for a while, as a host's event loop would.
void runMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

// A host opens the editor in a window of its own, resizes it and closes it. The
// plug-in keeps its proportions and its size limits through the wrapper.
TEST_F (Vst3HostCheck, OpensResizesAndClosesTheEditor)
{
    ASSERT_NE (instance, nullptr);
    if (! test::ensureWindowManagerAtoms())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 786);
        EXPECT_EQ (window->getHeight(), 712);

        window->addToDesktop (juce::ComponentPeer::windowIsResizable);
        window->setVisible (true);
        runMessages (200);

        struct Case
        {
            int askedW, askedH, w, h;
        };
        // The plug-in answers the host's size requests with its aspect ratio (828:750) and
        // limits: twice the layout at most, and never taller than the screen's work area.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        const int tallest = juce::jlimit (562, 1500, display->userArea.getHeight());
        const int widest = juce::jlimit (621, 1656, (int) (tallest * 828.0 / 750.0));
        for (const auto& c : { Case { 1000, 700, 773, 700 }, Case { 1000, 906, 1000, 906 }, Case { 3000, 3000, widest, tallest }, Case { 300, 300, 621, 562 } })
        {
            window->setSize (c.askedW, c.askedH);
            runMessages (100);
            EXPECT_NEAR (window->getWidth(), c.w, 1) << c.askedW << "x" << c.askedH;
            EXPECT_NEAR (window->getHeight(), c.h, 1) << c.askedW << "x" << c.askedH;
        }

        window->setVisible (false);
        window.reset();
        runMessages (100);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}
} // namespace
