// Loads the built LV2 bundle through JUCE's LV2 hosting and checks that a host sees
// the same plug-in as through the VST3: identity, MIDI in and out, the parameters,
// its state, and the same notes for the same settings.
#include "host/HostedPlugins.h"
#include "host/HostedRig.h"

#include <gtest/gtest.h>

namespace
{
using host::Format;
using host::HostedRig;
using Note = test::ListeningSynth::Note;

constexpr int ownParameters = 37; // the VST3 wrapper lists its bypass and MIDI controllers after these

std::unique_ptr<juce::AudioPluginInstance> loadOrFail (Format format)
{
    juce::String error;
    auto instance = host::load (format, error);
    EXPECT_NE (instance, nullptr) << format << ": " << error;
    return instance;
}

TEST (Lv2HostCheck, AnnouncesItsIdentity)
{
    const auto description = host::describe (Format::lv2);
    ASSERT_TRUE (description.has_value()) << "no LV2 plug-in " << BWK_LV2_URI << " in " << BWK_LV2_FOLDER;
    EXPECT_EQ (description->name, "Brindlewick");
    EXPECT_EQ (description->manufacturerName, "Vantorel Audio");
    EXPECT_EQ (description->fileOrIdentifier, BWK_LV2_URI);
    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_TRUE (description->isInstrument);
}

TEST (Lv2HostCheck, HasMidiInAndOutAndOneStereoOutputBus)
{
    auto lv2 = loadOrFail (Format::lv2);
    ASSERT_NE (lv2, nullptr);
    EXPECT_TRUE (lv2->acceptsMidi());
    EXPECT_TRUE (lv2->producesMidi());
    EXPECT_EQ (lv2->getTotalNumInputChannels(), 0);
    EXPECT_EQ (lv2->getTotalNumOutputChannels(), 2);
}

// A parameter's value in its own units from the text a host shows: an LV2 host shows
// the plain number, the VST3 the plug-in's own text ("2.0 Hz", "50%").
double plainNumber (const juce::String& text)
{
    const auto number = text.getDoubleValue();
    return text.trim().endsWith ("%") ? number / 100.0 : number;
}

// The LV2 lists the same parameters as the VST3 (LV2 hosts order them by their
// identifiers), and a bypass switch of its own. Choices and switches have the same
// steps and labels; every parameter has the same default and value in its own units.
TEST (Lv2HostCheck, ListsTheSameParametersAsTheVst3)
{
    auto lv2 = loadOrFail (Format::lv2);
    auto vst3 = loadOrFail (Format::vst3);
    ASSERT_TRUE (lv2 != nullptr && vst3 != nullptr);

    juce::StringArray names;
    for (auto* p : lv2->getParameters())
        names.add (p->getName (100));
    ASSERT_EQ (names.size(), ownParameters + 1) << names.joinIntoString (", ").toStdString();
    EXPECT_TRUE (names.contains ("Bypass")) << names.joinIntoString (", ").toStdString();

    // A fresh instance starts from the "Default" preset, which moves these two away from
    // their defaults before the LV2 wrapper listens; an LV2 host shows their defaults
    // until the plug-in reports a change (a restored state reports every value).
    const juce::StringArray startAwayFromDefault { "Synth Character", "Synth Space" };

    HostedRig lv2Rig (*lv2);
    lv2Rig.block (64);
    host::pumpMessages (20);
    for (int i = 0; i < ownParameters; ++i)
    {
        auto* theirs = vst3->getParameters()[i];
        const auto name = theirs->getName (100);
        auto* ours = lv2Rig.parameter (name);
        ASSERT_NE (ours, nullptr) << name;

        if (theirs->isDiscrete())
        {
            EXPECT_EQ (ours->getNumSteps(), theirs->getNumSteps()) << name;
            for (int step = 0; step < theirs->getNumSteps(); ++step)
            {
                const auto value = (float) step / (float) (theirs->getNumSteps() - 1);
                EXPECT_EQ (ours->getText (value, 100), theirs->getText (value, 100)) << name << " step " << step;
            }
            EXPECT_EQ (ours->getText (ours->getDefaultValue(), 100), theirs->getText (theirs->getDefaultValue(), 100)) << name;
        }
        else
        {
            EXPECT_NEAR (plainNumber (ours->getText (ours->getDefaultValue(), 100)), plainNumber (theirs->getText (theirs->getDefaultValue(), 100)), 1.0e-3) << name;
        }
        if (! startAwayFromDefault.contains (name))
            EXPECT_NEAR (plainNumber (ours->getCurrentValueAsText()), plainNumber (theirs->getCurrentValueAsText()), 1.0e-3)
                << name << ": " << ours->getCurrentValueAsText() << " and " << theirs->getCurrentValueAsText();
    }
}

TEST (Lv2HostCheck, StateSurvivesSavingAndRestoring)
{
    auto lv2 = loadOrFail (Format::lv2);
    ASSERT_NE (lv2, nullptr);
    HostedRig rig (*lv2);
    const std::vector<std::pair<const char*, float>> changes { { "Mode", 0.4f }, { "Rate", 0.5f }, { "Gate", 0.8f }, { "Root", 0.75f }, { "Swing", 0.25f }, { "Length", 0.6f }, { "CC Number", 0.9f } };
    for (const auto& [name, value] : changes)
        rig.set (name, value);
    rig.block (64);

    juce::MemoryBlock saved;
    lv2->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    auto restored = loadOrFail (Format::lv2);
    ASSERT_NE (restored, nullptr);
    HostedRig restoredRig (*restored);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    restoredRig.block (64); // the plug-in reports its restored values as it runs
    host::pumpMessages (50);
    for (auto* p : lv2->getParameters())
    {
        const auto name = p->getName (100);
        if (name != "Bypass")
            EXPECT_NEAR (restoredRig.parameter (name)->getValue(), p->getValue(), 0.005f) << name;
    }
}

struct Settings
{
    const char* name;
    std::vector<std::pair<const char*, float>> values; // parameter name, normalised value
    std::vector<int> blockSizes;
};

std::ostream& operator<< (std::ostream& os, const Settings& s) { return os << s.name; }

std::vector<Note> play (Format format, const Settings& settings)
{
    auto instance = loadOrFail (format);
    if (instance == nullptr)
        return {};
    HostedRig rig (*instance);
    rig.set ("Length", 0.0f);
    for (const auto& [name, value] : settings.values)
        rig.set (name, value);
    rig.holdAndStart ({ 57, 60, 64, 67 });
    rig.run (2 * 96000, settings.blockSizes);
    rig.releaseAndStop();
    EXPECT_EQ (host::faultsAtTheEnd (rig), "") << format << ", " << settings;

    std::vector<Note> notes;
    for (auto note : rig.listener.notes)
        notes.push_back ({ note.on - rig.playStart, note.off - rig.playStart, note.channel, note.note, note.velocity });
    return notes;
}

class SameNotes : public testing::TestWithParam<Settings>
{
};

TEST_P (SameNotes, AsTheVst3ForTheSameSettings)
{
    const auto vst3 = play (Format::vst3, GetParam());
    ASSERT_GE (vst3.size(), 8u) << GetParam();
    EXPECT_EQ (play (Format::lv2, GetParam()), vst3) << GetParam();
}

INSTANTIATE_TEST_SUITE_P (
    Lv2HostCheck, SameNotes,
    testing::Values (Settings { "the default arpeggio", {}, { 512 } },
                     Settings { "down-up over three octaves, gate 80 %, swing", { { "Mode", 3.0f / 15.0f }, { "Octaves", 0.4f }, { "Gate", 0.8f }, { "Swing", 0.4f } }, { 333, 1, 1000 } },
                     Settings { "eighth triplets with a D dorian chord row", { { "Rate", 4.0f / 14.0f }, { "Root", 3.0f / 12.0f }, { "Scale", 3.0f / 13.0f }, { "Chord Row", 2.0f / 8.0f } }, { 4096, 7 } },
                     Settings { "MIDI channel 5, transposed", { { "MIDI Channel", 5.0f / 16.0f }, { "Transpose", 3.0f / 4.0f } }, { 480 } }),
    [] (const auto& info) { return "settings" + std::to_string (info.index); });
} // namespace
