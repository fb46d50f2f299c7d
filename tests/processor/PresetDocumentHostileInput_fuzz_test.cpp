/*
 * Fuzzes preset loading with malformed values. hostileValue draws one of a fixed set of awkward
 * JSON values. mutate walks a parsed document, swapping some properties and array elements for
 * such values and recursing into the rest. The first test applies 150 mutated copies of one
 * randomised preset and checks the scene index, markers, lanes and every range afterwards. The
 * second corrupts the user presets file text in a few places and checks what reading and reloading
 * give back.
 */
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

// Preset documents and preset files whose values are of any type and size: loading
// must stay within every limit and never convert out of range (run under ASan and
// UBSan).
namespace
{
// Draws 11 and 15 have no case of their own and reach the default, an integer from -200 to 199.
juce::var hostileValue (juce::Random& r)
{
    switch (r.nextInt (16))
    {
        case 0: return {};
        case 1: return juce::var ("text");
        case 2: return juce::var (1.0e300);
        case 3: return juce::var (-1.0e300);
        case 4: return juce::var ((juce::int64) 1 << 40);
        case 5: return juce::var (-2147483647 - 1);
        case 6: return juce::var (true);
        case 7: return juce::JSON::parse ("[1, 2, 3]");
        case 8: return juce::JSON::parse (R"({"a": 1})");
        case 9: return juce::var ("999,-999,1e30,x");
        case 10: return juce::var (std::numeric_limits<double>::quiet_NaN());
        case 12: return juce::var (std::numeric_limits<double>::infinity());
        case 13: return juce::var ("nan");
        case 14: return juce::var ("-8,-7,-6,-9,9,12,-1,2");
        default: return juce::var (r.nextInt (400) - 200);
    }
}

// Works depth first. On an object one property in five is replaced; in an array one element in
// eight is. Every other value is descended into, and scalars are left as they are. The same seed
// always gives the same mutations.
void mutate (juce::var& v, juce::Random& r)
{
    if (auto* object = v.getDynamicObject())
    {
        for (auto& property : object->getProperties())
        {
            if (r.nextInt (5) == 0)
                object->setProperty (property.name, hostileValue (r));
            else
                mutate (*object->getProperties().getVarPointer (property.name), r);
        }
    }
    else if (auto* array = v.getArray())
    {
        for (auto& element : *array)
        {
            if (r.nextInt (8) == 0)
                element = hostileValue (r);
            else
                mutate (element, r);
        }
    }
}

TEST (PresetDocumentHostileInput, ValuesOfAnyTypeStayWithinLimits)
{
    test::TempFolder folder;
    auto source = test::makeProcessor (folder.dir);
    juce::Random seedState (2);
    test::randomiseState (*source, seedState);
    // One randomised state (seed 2) is captured as text. Each round parses a fresh copy, so
    // mutations never pile up from round to round.
    const auto text = juce::JSON::toString (source->capturePresetState());

    auto target = test::makeProcessor (folder.dir);
    for (int round = 0; round < 150; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        juce::Random r (round);
        auto doc = juce::JSON::parse (text);
        mutate (doc, r);

        // The same target takes every round, so each load starts from whatever the previous round
        // left behind.
        target->applyPresetState (doc);
        // These limits must hold whatever the document holds: scene index 0 to 15, marker 0 active
        // at step 0, each marker's step 0 to 255 with 1 to 6 actions, and lane values from -1 to
        // 127.
        EXPECT_TRUE (target->currentSceneIndex >= 0 && target->currentSceneIndex < 16); // the saved scene, limited
        EXPECT_TRUE (target->markers[0].active);
        EXPECT_EQ (target->markers[0].stepPos, 0);
        for (const auto& m : target->markers.markers)
        {
            EXPECT_TRUE (m.stepPos >= 0 && m.stepPos <= 255);
            EXPECT_TRUE (m.actions.size() >= 1 && m.actions.size() <= 6);
            for (const auto& a : m.actions)
            {
                EXPECT_TRUE (a.action >= 0 && a.action <= 3);
                EXPECT_TRUE (a.sceneTarget >= 0 && a.sceneTarget <= 16);
                EXPECT_TRUE (a.paramKind >= 0 && a.paramKind <= 12);
                EXPECT_TRUE (a.transposeAmount >= -24 && a.transposeAmount <= 24);
            }
        }
        for (const auto& scene : target->scenes)
            for (const auto v : scene.ccLane)
            {
                EXPECT_TRUE (v >= -1 && v <= 127) << v;
            }
        test::expectFiniteAndWithinRanges (*target);

        // What was loaded captures and loads again.
        target->applyPresetState (juce::JSON::parse (juce::JSON::toString (target->capturePresetState())));
    }
}

// Each round makes one to five cuts. A cut drops one to three characters at a random point and
// puts in one character from 32 to 121, all printable ASCII.
TEST (PresetDocumentHostileInput, DamagedPresetFilesGiveWhatCanBeRead)
{
    test::TempFolder folder;
    auto p = test::makeProcessor (folder.dir);
    ASSERT_FALSE (p->presets.saveAsUser ("One").isEmpty());
    ASSERT_FALSE (p->presets.saveAsUser ("Two").isEmpty());
    const auto valid = p->presets.userPresetsFile().loadFileAsString();

    for (int round = 0; round < 100; ++round)
    {
        juce::Random r (round);
        auto damaged = valid;
        const int cuts = 1 + r.nextInt (5);
        for (int i = 0; i < cuts; ++i)
        {
            const int at = r.nextInt (damaged.length());
            damaged = damaged.substring (0, at) + juce::String::charToString ((juce::juce_wchar) (32 + r.nextInt (90))) + damaged.substring (at + 1 + r.nextInt (3));
        }

        // Reading damaged text may lose entries but never returns more than the two that were
        // saved.
        const auto entries = PresetManager::readPresetsArray (damaged);
        EXPECT_LE (entries.size(), 2);

        // The damaged text goes into the real presets file. After reload, every preset still
        // listed must have a name, and the last one must load.
        ASSERT_TRUE (p->presets.userPresetsFile().replaceWithText (damaged));
        p->presets.reload();
        for (const auto& preset : p->presets.allPresets)
        {
            EXPECT_TRUE (preset.name.isNotEmpty());
        }
        if (! p->presets.allPresets.empty())
            p->presets.applyByIndex ((int) p->presets.allPresets.size() - 1);
    }
}
} // namespace
