/*
 * Drives brindlewick-render end to end for listing presets, choosing them by name, id or file, and
 * saving and restoring state. run puts --user-presets first on every command line, so the user
 * preset list always comes from the test's own temporary folder. loopOf reduces a run to its
 * --dump-loop text, so two choices count as equal when they print the same loop.
 * expectOneLineFailure checks how the tool fails: the expected exit code, one line starting with
 * the tool's name, and no MIDI file written.
 */
#include <gtest/gtest.h>

#include "tools/RunTool.h"

#include <juce_core/juce_core.h>

// brindlewick-render's preset and state options, end to end. Every run points
// --user-presets at a throw-away folder, never the user's own.
namespace
{
using test::ToolRun;

class RenderPresetsAndStateTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    ToolRun run (const juce::StringArray& args)
    {
        juce::StringArray withFolder { "--user-presets", folder.getFullPathName() };
        withFolder.addArray (args);
        return test::runRenderTool (withFolder);
    }

    // Renders one bar of C4 with --dump-loop added, so the returned text depends only on the
    // preset or state options passed in.
    juce::String loopOf (const juce::StringArray& args)
    {
        auto withDump = args;
        withDump.addArray ({ "--bars", "1", "--notes", "C4", "--dump-loop" });
        const auto result = run (withDump);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return result.output;
    }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    // --midi is added so the check can see that a refused run wrote nothing.
    void expectOneLineFailure (const juce::StringArray& args, int exitCode)
    {
        auto withMidi = args;
        withMidi.addArray ({ "--midi", path ("out.mid") });
        const auto result = run (withMidi);
        EXPECT_EQ (result.exitCode, exitCode) << args.joinIntoString (" ") << "\n"
                                              << result.output;
        EXPECT_TRUE (result.output.startsWith ("brindlewick-render: ")) << result.output;
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
        EXPECT_FALSE (folder.getChildFile ("out.mid").exists()) << args.joinIntoString (" ");
    }

    juce::File folder = juce::File::createTempFile ("bwk-render-presets");
};

TEST_F (RenderPresetsAndStateTest, ListsTheSystemPresetsThenTheUserPresets)
{
    auto listed = run ({ "--list-presets" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    auto lines = juce::StringArray::fromLines (listed.output.trim());
    // Thirty-nine system presets are listed, each as kind, id and name separated by tabs, from
    // Default first to SCENE - Falling last.
    ASSERT_EQ (lines.size(), 39);
    EXPECT_EQ (lines[0], "system\t0ea384eb\tDefault");
    EXPECT_EQ (lines[38], "system\t5b034ace\tSCENE - Falling");

    // A UserPresets.json in the folder adds its presets after all the system ones, so the count
    // grows to 40 and Mine comes last.
    ASSERT_TRUE (folder.getChildFile ("UserPresets.json")
                     .replaceWithText (R"({"presets": [{"id": "1234abcd", "name": "Mine", "params": {"arpswing": 0.5}}]})"));
    listed = run ({ "--list-presets" });
    lines = juce::StringArray::fromLines (listed.output.trim());
    ASSERT_EQ (lines.size(), 40);
    EXPECT_EQ (lines[39], "user\t1234abcd\tMine");
}

TEST_F (RenderPresetsAndStateTest, PresetsAreFoundByNameIdOrFile)
{
    const auto byName = loopOf ({ "--preset", "SCENE - Housey" });
    EXPECT_EQ (loopOf ({ "--preset", "4f252bbe" }), byName);
    // Lookup by name ignores case; the id and both spellings give the same loop.
    EXPECT_EQ (loopOf ({ "--preset", "scene - housey" }), byName);
    EXPECT_NE (loopOf ({}), byName);
    // Choosing Default gives the same loop as choosing no preset.
    EXPECT_EQ (loopOf ({ "--preset", "Default" }), loopOf ({}));

    // A preset document in a file.
    const auto file = folder.getChildFile ("housey.json");
    // A file holding a single preset document, with params and scenes, is read as a preset; its
    // dump still begins with the length line.
    ASSERT_TRUE (file.replaceWithText (R"({"params": {"arpswing": 0.0}, "scenes": [{"inputEnabled": true, "chordType": 5,
        "arpEnabled": true, "rate": 6, "octaves": 2, "gate": 0.5, "cells_r4": "1,1,1,1"}]})"));
    const auto fromFile = loopOf ({ "--preset", file.getFullPathName() });
    EXPECT_NE (fromFile, loopOf ({}));
    EXPECT_TRUE (fromFile.startsWith ("length\t")) << fromFile;
}

TEST_F (RenderPresetsAndStateTest, UserPresetsCanBeChosen)
{
    ASSERT_TRUE (folder.getChildFile ("UserPresets.json")
                     .replaceWithText (R"({"presets": [{"id": "1234abcd", "name": "Mine", "params": {"root": 3},
                                           "scenes": [{"inputEnabled": true, "chordType": 4, "arpEnabled": true,
                                                       "rate": 3, "octaves": 1, "gate": 0.5,
                                                       "cells_r5": "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"}]}]})"));
    const auto mine = loopOf ({ "--preset", "Mine" });
    EXPECT_EQ (loopOf ({ "--preset", "1234abcd" }), mine);
    EXPECT_NE (mine, loopOf ({}));
}

TEST_F (RenderPresetsAndStateTest, BadPresetsFailPlainlyAndWriteNothing)
{
    ASSERT_TRUE (folder.getChildFile ("broken.json").replaceWithText ("{\"params\": "));
    // list.json holds a list of presets rather than a single preset. Like broken JSON, a bare
    // number and a missing file, it fails with 3, while an unknown name fails with 2.
    ASSERT_TRUE (folder.getChildFile ("list.json").replaceWithText (R"({"presets": []})"));
    ASSERT_TRUE (folder.getChildFile ("number.json").replaceWithText ("42"));

    expectOneLineFailure ({ "--preset", "No Such Preset" }, 2);
    expectOneLineFailure ({ "--preset", path ("broken.json") }, 3);
    expectOneLineFailure ({ "--preset", path ("list.json") }, 3);
    expectOneLineFailure ({ "--preset", path ("number.json") }, 3);
    expectOneLineFailure ({ "--preset", path ("missing/preset.json") }, 3);
}

TEST_F (RenderPresetsAndStateTest, SavedStatesPlayTheSameLoopAgain)
{
    const auto state = path ("arrangement.state");
    // --save-state must leave the final file and no .tmp file beside it.
    const auto original = loopOf ({ "--preset", "ARR - Enclave", "--set", "arpswing=0.3", "--save-state", state });
    ASSERT_TRUE (juce::File (state).existsAsFile());
    EXPECT_FALSE (juce::File (state + ".tmp").exists());

    // Restoring the saved state gives the same loop as the run that saved it, swing change
    // included.
    const auto restored = loopOf ({ "--state", state });
    EXPECT_EQ (restored, original);
    EXPECT_NE (restored, loopOf ({}));

    // The state comes first, then a preset chosen over it.
    EXPECT_EQ (loopOf ({ "--state", state, "--preset", "Default" }), loopOf ({}));
}

TEST_F (RenderPresetsAndStateTest, BadStatesFailPlainlyAndWriteNothing)
{
    // Text that is not a state, an empty file and a missing file all fail with exit status 3.
    ASSERT_TRUE (folder.getChildFile ("noise.state").replaceWithText ("not a state at all"));
    ASSERT_TRUE (folder.getChildFile ("empty.state").create());

    expectOneLineFailure ({ "--state", path ("noise.state") }, 3);
    expectOneLineFailure ({ "--state", path ("empty.state") }, 3);
    expectOneLineFailure ({ "--state", path ("missing.state") }, 3);

    // A file cannot be created under /proc, so this state write fails and also exits with 3.
    const auto unwritable = run ({ "--bars", "1", "--save-state", "/proc/brindlewick/x.state" });
    EXPECT_EQ (unwritable.exitCode, 3) << unwritable.output;
}
} // namespace
