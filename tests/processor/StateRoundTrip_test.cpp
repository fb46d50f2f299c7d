#include "support/ProcessorHarness.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

// What plays before a project is saved plays after it is reopened: every system
// preset, and documents whose markers hold every kind of action in every place
// (later Degree actions among them), through a save and a restore into a new
// instance.
namespace
{
constexpr int kBlock = 4096;
constexpr int kBars = 16;

struct Played
{
    std::vector<juce::String> messages;
    juce::MemoryBlock state;
};

// Holds a chord and plays the loop through, as a host would; then saves the state.
Played play (test::ProcessorHarness& h)
{
    Played played;
    h.playHead().playing = true;
    h.playHead().timeInSamples = 0;
    const int blocks = (int) (kBars * 2.0 * h.sampleRate / kBlock); // 120 BPM: a bar is two seconds
    for (int b = 0; b < blocks; ++b)
    {
        const auto out = b == 0 ? h.process ({ test::noteOn (48), test::noteOn (51), test::noteOn (55) }) : h.process();
        for (const auto& m : out)
            played.messages.push_back (juce::String (b) + ":" + juce::String (m.sample) + " " + m.message.getDescription());
    }
    h.processor().getStateInformation (played.state);
    return played;
}

class StateRoundTrip : public testing::Test
{
protected:
    std::unique_ptr<test::ProcessorHarness> harness()
    {
        BrindlewickAudioProcessor::Options options;
        options.userPresetsFolder = folder.dir;
        return std::make_unique<test::ProcessorHarness> (48000.0, kBlock, options);
    }

    // Plays the document (or preset) in one instance, then its saved state in a
    // fresh one, and compares what the two sent out.
    void expectSameAfterRoundTrip (const std::function<void (BrindlewickAudioProcessor&)>& load, const juce::String& name)
    {
        auto original = harness();
        load (original->processor());
        const auto before = play (*original);
        sentNotes += before.messages.empty() ? 0 : 1;

        auto reopened = harness();
        reopened->processor().setStateInformation (before.state.getData(), (int) before.state.getSize());
        const auto after = play (*reopened);

        EXPECT_EQ (after.messages, before.messages) << name;
        EXPECT_EQ (after.state, before.state) << name; // and it saves back the same
    }

    test::TempFolder folder;
    int sentNotes = 0; // round trips whose original played anything
};

TEST_F (StateRoundTrip, EverySystemPresetPlaysTheSameAfterASaveAndAReopen)
{
    const auto probe = harness();
    const auto& presets = probe->processor().presets.systemPresets;
    ASSERT_EQ (presets.size(), 39u);
    for (const auto& preset : presets)
        expectSameAfterRoundTrip ([&preset] (BrindlewickAudioProcessor& p) { p.applyPresetState (preset.payload); }, preset.name);
    EXPECT_EQ (sentNotes, 38); // every preset but "Empty" plays notes
}

// Markers as documents and preset entries can hold them: Degree actions after
// the first (the case that once came back folded into the scene change and
// turned into "Input = Off"), Transpose and Param actions in any order.
TEST_F (StateRoundTrip, EveryKindOfActionPlaysTheSameAfterASaveAndAReopen)
{
    const char* markerLists[] {
        R"([{"slot": 0, "stepPos": 0, "actions": [{"action": 0, "sceneTarget": 0, "transposeAmount": 2}, {"action": 3, "transposeAmount": 2}]},
            {"slot": 1, "stepPos": 16, "actions": [{"action": 0, "sceneTarget": 1}, {"action": 3, "transposeAmount": 4}]}])",
        R"([{"slot": 0, "stepPos": 0, "actions": [{"action": 3, "transposeAmount": 3}, {"action": 3, "transposeAmount": -5}, {"action": 2, "transposeAmount": 7}]},
            {"slot": 3, "stepPos": 24, "actions": [{"action": 0, "sceneTarget": 16, "sceneContinue": true}, {"action": 1, "paramKind": 6, "paramValue": 3}, {"action": 3, "transposeAmount": 6}]}])",
        R"([{"slot": 0, "stepPos": 0, "actions": [{"action": 0, "sceneTarget": 2}, {"action": 2, "transposeAmount": -1, "transposeUnit": 1}, {"action": 3, "transposeAmount": 24}]},
            {"slot": 2, "stepPos": 8, "actions": [{"action": 0, "sceneTarget": 0}, {"action": 1, "paramKind": 12, "paramValue": 7}, {"action": 3, "transposeAmount": -24}, {"action": 1, "paramKind": 0, "paramValue": 0}]}])",
    };

    const auto probe = harness();
    const auto base = probe->processor().presets.systemPresets[2].payload; // "ARR - Assembly": several scenes
    for (const auto* markers : markerLists)
    {
        auto document = juce::JSON::parse (juce::JSON::toString (base));
        document.getDynamicObject()->setProperty ("markers", juce::JSON::parse (markers));
        document["params"].getDynamicObject()->setProperty ("arparrangerenabled", true);
        expectSameAfterRoundTrip ([&document] (BrindlewickAudioProcessor& p) { p.applyPresetState (document); }, markers);
    }
    EXPECT_EQ (sentNotes, 3);
}
} // namespace
