/*
 * Checks the built-in preset library against the `library` table, which fixes the order, ids and
 * names that `allPresets` must list. Some tests read the stored JSON documents through one lazily
 * built processor; others apply a preset, hold a single note and read what the timeline publishes
 * through `play`, which builds a fresh harness for each call. Every processor points its user
 * folder at an empty temporary folder. Indices 0 and 1 are the two plain starts and every later
 * index is a composed preset.
 */
#include "support/ProcessorHarness.h"
#include "processor/VarConversions.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Processor = BrindlewickAudioProcessor;

// Expected id and name at one position in the library; the position in `library` is the index
// passed to `applyByIndex`.
struct Listed
{
    const char* id;
    const char* name;
};

const Listed library[] {
    { "0ea384eb", "Default" },
    { "e3583ce4", "Empty" },
    { "bed9ef73", "ARR - Assembly" },
    { "5506dbea", "ARR - Mountain" },
    { "45119c6e", "ARR - Marquee" },
    { "09ed3505", "ARR - Vaporize" },
    { "b785e5a0", "ARR - Westwards" },
    { "02a99d08", "ARR - Paddle" },
    { "aab75a9d", "ARR - Linguist" },
    { "37db60a1", "ARR - Heron" },
    { "ce1e0272", "ARR - Fireflies" },
    { "0ea47756", "ARR - Vestibule" },
    { "29cfa082", "ARR - Tensions" },
    { "029e9f43", "ARR - Fortuna" },
    { "b3f74c0a", "ARR - Meadows" },
    { "746e0bbd", "ARR - Eighty-three" },
    { "0eacd0fd", "ARR - Italic" },
    { "94306d12", "ARR - Actress" },
    { "fcc9da4b", "ARR - Beach Day" },
    { "9ba3ca88", "ARR - Enclave" },
    { "6f7da8f0", "ARR - Gathering" },
    { "5471ec30", "ARR - Mirror" },
    { "1b9e38f9", "SCENE - Crocodile" },
    { "4d40146c", "SCENE - Contest" },
    { "2bb56217", "SCENE - Freckles" },
    { "4f252bbe", "SCENE - Housey" },
    { "ef10238a", "SCENE - Menace" },
    { "c1f96a42", "SCENE - Olive" },
    { "9f4c4bf2", "SCENE - Robot" },
    { "582f0aca", "SCENE - Mirage" },
    { "64d311ee", "SCENE - Wellington" },
    { "7aca080d", "SCENE - Tadpole" },
    { "2ec8bca5", "SCENE - Horses" },
    { "53c2f31d", "SCENE - Tide" },
    { "b8b6b978", "SCENE - Calling" },
    { "a17806ab", "SCENE - Populi" },
    { "6dc26f04", "SCENE - Object" },
    { "c8167f42", "SCENE - Primrose" },
    { "5b034ace", "SCENE - Falling" },
};

// Entries from `firstComposed` to the end: 39 listed minus the 2 plain starts gives 37.
constexpr int numComposed = 37;
// Index of the first composed preset, after "Default" (0) and "Empty" (1).
constexpr int firstComposed = 2;

// What one preset plays with the key's root held in the fourth octave, as the
// renderer lays it out.
struct Played
{
    // Stays 0, with `notes` empty, when the timeline publishes no buffer.
    int lengthSteps = 0;
    std::vector<std::tuple<double, int, int>> notes; // start, note, velocity
    size_t controllers = 0;
};

class SystemPresetsTest : public testing::Test
{
protected:
    // Builds a separate harness at 48 kHz with 512-sample blocks, so state from an earlier preset
    // cannot carry over, then applies the preset and processes one note-on.
    Played play (int index)
    {
        BrindlewickAudioProcessor::Options options;
        options.userPresetsFolder = folder.dir;
        test::ProcessorHarness harness (48000.0, 512, options);
        auto& p = harness.processor();
        EXPECT_TRUE (p.presets.applyByIndex (index));

        const int root = p.intValue (Processor::GLOBAL_ROOT_ID);
        // Root 0 or 1 both give note 60; root 3 gives 59 + 3 = 62.
        harness.process ({ test::noteOn (root > 0 ? 59 + root : 60) });

        Played played;
        const auto* buffer = p.timeline.getPublished();
        // A missing buffer returns an empty `Played`, which only the "Empty" check accepts.
        if (buffer == nullptr)
            return played;

        played.lengthSteps = buffer->lengthSteps;
        for (const auto& e : buffer->events)
            played.notes.emplace_back (e.startStep, e.note, (int) e.velocity);
        played.controllers = buffer->ccEvents.size();
        return played;
    }

    const PresetManager::Preset& preset (int index) { return presets()[(size_t) index]; }

    // Creates the shared processor on first use only, so tests that just read documents share one
    // instance.
    const std::vector<PresetManager::Preset>& presets()
    {
        if (processor == nullptr)
            processor = test::makeProcessor (folder.dir);
        return processor->presets.allPresets;
    }

    // Declared before `processor`, so the folder is destroyed after the processor that uses it.
    test::TempFolder folder;
    std::unique_ptr<Processor> processor;
};

TEST_F (SystemPresetsTest, TheLibraryListsItsPresetsInOrder)
{
    // Asserted so the index loop below cannot read past `allPresets`.
    ASSERT_EQ (presets().size(), std::size (library));
    for (size_t i = 0; i < std::size (library); ++i)
    {
        EXPECT_EQ (presets()[i].id, library[i].id) << i;
        EXPECT_EQ (presets()[i].name, library[i].name) << i;
        EXPECT_TRUE (presets()[i].isSystem) << i;
        EXPECT_TRUE (presets()[i].description.isEmpty()) << i;
    }
}

TEST_F (SystemPresetsTest, DefaultAndEmptyAreThePlainestStarts)
{
    // Default and Empty share every value except character, space and the fourth-row cells.
    for (const int index : { 0, 1 })
    {
        const bool empty = index == 1;
        SCOPED_TRACE (library[index].name);
        const auto& doc = preset (index).payload;

        const std::pair<const char*, double> params[] {
            { "root", 1 },
            { "scale", 1 },
            { "velocitymode", 0 },
            { "globaltranspose", 2 },
            { "synthcutoff", 920.0 },
            { "synthcharacter", empty ? 0.3 : 0.5 },
            { "synthenvamt", 0.4 },
            { "synthampdecay", 0.15 },
            { "synthspace", empty ? 0.3 : 0.4 },
            { "arplength", 3 },
            { "arpchordrowtype", 0 },
            { "arpgridlength", 15 },
            { "arpcomplex", 0 },
            { "arpswing", 0.0 },
            { "arpcclanenumber", -2 },
            { "arparrangerenabled", 0 },
        };
        // Compared by position, so both the property order and the exact count in "params" are
        // fixed.
        const auto& written = doc["params"].getDynamicObject()->getProperties();
        ASSERT_EQ (written.size(), (int) std::size (params));
        for (int i = 0; i < written.size(); ++i)
        {
            EXPECT_EQ (written.getName (i).toString(), params[i].first);
            EXPECT_EQ ((double) written.getValueAt (i), params[i].second) << params[i].first;
        }

        ASSERT_EQ (doc["scenes"].size(), 16);
        for (int s = 0; s < 16; ++s)
        {
            const auto& scene = doc["scenes"][s];
            EXPECT_FALSE (scene.getDynamicObject()->hasProperty ("chordRowType"));
            // Empty leaves all 16 fourth-row cells off; Default turns all of them on.
            EXPECT_EQ (scene["cells_r4"].toString(), empty ? "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" : "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
            EXPECT_EQ ((int) scene["chordType"], 4);
            EXPECT_EQ ((double) scene["gate"], 0.5);
        }

        // Both plain starts carry exactly one marker, in slot 0, whose first action is checked.
        ASSERT_EQ (doc["markers"].size(), 1);
        const auto& action = doc["markers"][0]["actions"][0];
        EXPECT_EQ ((int) doc["markers"][0]["slot"], 0);
        EXPECT_EQ ((int) action["action"], 0);
        EXPECT_EQ ((int) action["paramKind"], 0);
        EXPECT_EQ ((int) action["paramValue"], 4);
        EXPECT_EQ ((int) action["transposeUnit"], 0);
        EXPECT_FALSE ((bool) action["sceneContinue"]);
    }
}

TEST_F (SystemPresetsTest, ArrangerPresetsSwitchSeveralScenesAndScenePresetsDesignOne)
{
    for (int i = firstComposed; i < (int) std::size (library); ++i)
    {
        SCOPED_TRACE (library[i].name);
        // A fresh processor per preset keeps markers and scenes from the previous one out of the
        // counts.
        auto p = test::makeProcessor (folder.dir);
        ASSERT_TRUE (p->presets.applyByIndex (i));

        // The category comes only from the name prefix, so a renamed preset changes which branch
        // it is held to.
        const bool arranger = juce::String (library[i].name).startsWith ("ARR - ");
        EXPECT_EQ (p->boolValue (Processor::ARP_ARRANGER_ENABLED_ID), arranger);

        std::set<int> targets;
        // Reads `actions.front()` for each active marker, so every active marker must have at
        // least one action.
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
            if (p->markers[slot].active)
                targets.insert (p->markers[slot].actions.front().sceneTarget);

        if (arranger)
        {
            EXPECT_GE (p->markers.numActive(), 2);
            EXPECT_LE (p->markers.numActive(), 8);
            EXPECT_GE (targets.size(), 2u);
            // Loop length is 16 steps per length unit plus one; an `ARP_LENGTH_ID` value of 3
            // gives 64, so every marker must sit at steps 0 to 63.
            const int loop = 16 * (p->intValue (Processor::ARP_LENGTH_ID) + 1);
            for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
            {
                if (p->markers[slot].active)
                {
                    EXPECT_LT (p->markers[slot].stepPos, loop) << "slot " << slot;
                }
            }
        }
        else
        {
            // Scene presets use one marker and leave scenes 1 to 15 equal to a default
            // `SceneSnapshot`.
            EXPECT_EQ (p->markers.numActive(), 1);
            for (int s = 1; s < 16; ++s)
            {
                EXPECT_EQ (p->scenes[(size_t) s], SceneSnapshot {}) << "scene " << s;
            }
        }
    }
}

TEST_F (SystemPresetsTest, EveryPresetPlaysInAMusicalRange)
{
    for (int i = 0; i < (int) std::size (library); ++i)
    {
        SCOPED_TRACE (library[i].name);
        const auto played = play (i);

        // Index 1 is "Empty"; it must play nothing, and the range checks are skipped for it.
        if (i == 1)
        {
            EXPECT_TRUE (played.notes.empty()); // "Empty" is a blank page
            continue;
        }

        ASSERT_FALSE (played.notes.empty());
        EXPECT_GE (played.lengthSteps, 16);
        for (const auto& [start, note, velocity] : played.notes)
        {
            // Every note must fall in 28 to 108 and start inside the published loop length.
            EXPECT_GE (note, 28);
            EXPECT_LE (note, 108);
            EXPECT_LT (start, played.lengthSteps);
        }
    }
}

TEST_F (SystemPresetsTest, ControllerLanesReachTheOutput)
{
    for (int i = firstComposed; i < (int) std::size (library); ++i)
    {
        SCOPED_TRACE (library[i].name);
        // The lane number is read from the stored document rather than the applied state, and each
        // preset is then played on its own harness.
        const int lane = BwkVar::toInt (preset (i).payload["params"]["arpcclanenumber"]);
        const auto played = play (i);

        // Any lane of 0 or above must put at least one controller event into the output.
        if (lane >= 0)
        {
            EXPECT_GT (played.controllers, 0u);
        }
        // Lane -1 must give more than two distinct velocities; other negative values, such as the
        // -2 in the plain starts, are not checked here.
        if (lane == -1)
        {
            std::set<int> velocities;
            for (const auto& note : played.notes)
                velocities.insert (std::get<2> (note));
            EXPECT_GT (velocities.size(), 2u);
        }
    }
}

TEST_F (SystemPresetsTest, TheComposedPresetsAreAllDifferent)
{
    std::vector<juce::String> documents;
    std::vector<Played> loops;
    for (int i = firstComposed; i < (int) std::size (library); ++i)
    {
        // Cloned so removing keys leaves the shared payload intact; dropping id, name and
        // description compares only the musical content.
        auto doc = preset (i).payload.clone();
        for (const auto* key : { "id", "name", "description" })
            doc.getDynamicObject()->removeProperty (key);
        documents.push_back (juce::JSON::toString (doc, true));
        loops.push_back (play (i));
    }
    // Guards the pairwise indices below, which map back into `library` through `firstComposed`.
    ASSERT_EQ ((int) documents.size(), numComposed);

    for (size_t a = 0; a < documents.size(); ++a)
        for (size_t b = a + 1; b < documents.size(); ++b)
        {
            // Each of the 37 × 36 / 2 = 666 pairs must differ both as a document and as played
            // notes.
            EXPECT_NE (documents[a], documents[b]) << library[firstComposed + a].name << " / " << library[firstComposed + b].name;
            EXPECT_NE (loops[a].notes, loops[b].notes) << library[firstComposed + a].name << " / " << library[firstComposed + b].name;
        }
}

TEST_F (SystemPresetsTest, ApplyingAndCapturingAgainChangesNothing)
{
    for (int i = 0; i < (int) std::size (library); ++i)
    {
        SCOPED_TRACE (library[i].name);
        // Applies the preset on one processor and captures its state as the reference.
        auto a = test::makeProcessor (folder.dir);
        ASSERT_TRUE (a->presets.applyByIndex (i));
        const auto first = a->capturePresetState();

        auto b = test::makeProcessor (folder.dir);
        // The state is passed through JSON text before a second processor applies it, so the round
        // trip must survive serialization.
        b->applyPresetState (juce::JSON::parse (juce::JSON::toString (first)));
        // Capturing again must give identical JSON text, so apply followed by capture neither
        // drops nor adds any values.
        EXPECT_EQ (juce::JSON::toString (b->capturePresetState()), juce::JSON::toString (first));
    }
}
} // namespace
