#include <gtest/gtest.h>

#include "tools/RunTool.h"

#include <juce_core/juce_core.h>

// What a user hears and saves must not move when the code under it is reorganised.
// Every system preset is played at several block sizes and its events, its rendered
// loop and the state it saves are compared, byte for byte (through a 64-bit digest),
// with a table recorded from an earlier build; so are a few saved states and preset
// documents kept in tests/tools/golden/.
//
// A deliberate change of output regenerates the table:
//   BWK_WRITE_GOLDEN=1 ./tools_tests --gtest_filter='RenderGolden*'
// and the commit that does so says why.
namespace
{
const juce::File goldenFolder { BWK_GOLDEN_DIR };

uint64_t digest (const juce::MemoryBlock& bytes)
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        hash ^= (uint8_t) bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t digest (const juce::String& text)
{
    return digest (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::String hex (uint64_t value)
{
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16);
}

struct Case
{
    juce::String name;
    juce::StringArray args;
};

class RenderGoldenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (goldenFolder.getChildFile ("user-presets.json").copyFileTo (folder.getChildFile ("UserPresets.json")));
    }
    void TearDown() override { folder.deleteRecursively(); }

    // One line per case: its name, the digest of everything printed, the digest of
    // the state saved after the run and, when the case exports its loop, of that file.
    juce::String line (const Case& c)
    {
        const auto state = folder.getChildFile ("after.xml");
        const auto loop = folder.getChildFile ("loop.mid");
        state.deleteFile();
        loop.deleteFile();
        juce::StringArray args { "--user-presets", folder.getFullPathName(), "--seed", "1" };
        args.addArray (c.args);
        args.addArray ({ "--save-state", state.getFullPathName() });
        const auto run = test::runRenderTool (args);
        EXPECT_EQ (run.exitCode, 0) << c.name << "\n" << run.output.substring (0, 400);
        juce::MemoryBlock saved;
        EXPECT_TRUE (state.loadFileAsData (saved)) << c.name;
        auto result = c.name + " " + hex (digest (run.output)) + " " + hex (digest (saved));
        juce::MemoryBlock exported;
        if (loop.loadFileAsData (exported))
            result << " " << hex (digest (exported));
        return result;
    }

    void check (const juce::String& tableName, const std::vector<Case>& cases)
    {
        juce::StringArray lines;
        for (const auto& c : cases)
            lines.add (line (c));

        const auto table = goldenFolder.getChildFile (tableName);
        if (juce::SystemStats::getEnvironmentVariable ("BWK_WRITE_GOLDEN", {}).isNotEmpty())
        {
            ASSERT_TRUE (table.replaceWithText (lines.joinIntoString ("\n") + "\n"));
            return;
        }

        auto expected = juce::StringArray::fromLines (table.loadFileAsString().trim());
        ASSERT_EQ (expected.size(), lines.size()) << tableName;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ (lines[i], expected[i]);
    }

    juce::File folder = juce::File::createTempFile ("bwk-golden");
};

juce::StringArray systemPresetIds()
{
    const auto listed = test::runRenderTool ({ "--list-presets", "--user-presets", "/nonexistent-bwk-golden" });
    juce::StringArray ids;
    for (const auto& entry : juce::StringArray::fromLines (listed.output.trim()))
        if (entry.startsWith ("system\t"))
            ids.add (entry.fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false));
    return ids;
}

TEST_F (RenderGoldenTest, EverySystemPresetPlaysAndSavesAsRecorded)
{
    const auto ids = systemPresetIds();
    ASSERT_EQ (ids.size(), 39);

    std::vector<Case> cases;
    for (const auto& id : ids)
    {
        for (const char* block : { "64", "512", "4096" })
            cases.push_back ({ id + "/chord/" + block,
                               { "--preset", id, "--notes", "C3,E3,G3", "--bars", "8", "--block", block, "--events", "--dump-loop" } });
        cases.push_back ({ id + "/odd",
                           { "--preset", id, "--notes", "A2,C4", "--velocity", "77", "--bpm", "93", "--bars", "3",
                             "--block", "333", "--events", "--export-loop", folder.getChildFile ("loop.mid").getFullPathName() } });
    }
    check ("system-presets.txt", cases);
}

TEST_F (RenderGoldenTest, SavedStatesAndUserDocumentsPlayAndSaveAsRecorded)
{
    std::vector<Case> cases;
    for (const char* state : { "state-arranged.xml", "state-pattern.xml" })
        for (const char* block : { "64", "1024" })
            cases.push_back ({ juce::String (state) + "/" + block,
                               { "--state", goldenFolder.getChildFile (state).getFullPathName(), "--notes", "D3,F3,A3",
                                 "--bars", "8", "--block", block, "--events", "--dump-loop" } });
    for (const char* preset : { "Golden One", "Golden Two" })
        for (const char* block : { "64", "1024" })
            cases.push_back ({ juce::String (preset).replaceCharacter (' ', '-') + "/" + block,
                               { "--preset", preset, "--notes", "E3,G3", "--bars", "8", "--block", block, "--events",
                                 "--dump-loop" } });
    check ("states-and-documents.txt", cases);
}
} // namespace
