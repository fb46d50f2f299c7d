/*
 * Runs the brindlewick-render tool through test::runRenderTool and checks its exit code and
 * printed text for parameter listing, --set parsing, pattern and arrangement commands, and user
 * presets. The fixture puts --user-presets first in every run, pointing at a temporary folder that
 * SetUp creates and TearDown deletes, so saved presets never carry over from one test to the next.
 * loopOf appends a one-bar C4 render with --dump-loop, so two sets of options can be compared by
 * the text of the loop they produce. Across these tests, exit code 0 means success, 2 a refused
 * argument and 3 a file or folder that cannot be used.
 */
#include "tools/RunTool.h"

#include <gtest/gtest.h>

// brindlewick-render's discoverable parameters and the commands behind the
// editor's buttons. Every run points --user-presets at a throw-away folder.
namespace
{
class RenderCommandsTest : public testing::Test
{
protected:
    // ASSERT here stops the test before any run if the folder cannot be made, since every run
    // depends on it.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    test::ToolRun run (const juce::StringArray& args)
    {
        // The folder option comes before the caller's arguments, so tests only pass what they are
        // checking.
        juce::StringArray withFolder { "--user-presets", folder.getFullPathName() };
        withFolder.addArray (args);
        return test::runRenderTool (withFolder);
    }

    // The loop as played, after the given options, and the messages before it.
    juce::String loopOf (const juce::StringArray& args)
    {
        auto withDump = args;
        // A fixed one bar of C4 keeps each loop short and lets two calls differ only by the
        // options under test.
        withDump.addArray ({ "--bars", "1", "--notes", "C4", "--dump-loop" });
        const auto result = run (withDump);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; on failure the output is still returned and compared.
        EXPECT_EQ (result.exitCode, 0) << args.joinIntoString (" ") << "\n"
                                       << result.output;
        return result.output;
    }

    // createTempFile only picks an unused name; SetUp turns that path into a directory.
    juce::File folder = juce::File::createTempFile ("bwk-render-commands");
};

// Lines keep their order in the text; callers put a tab after the id in the prefix so that
// "arpfreehz\t" cannot match a longer id that starts the same way.
juce::StringArray linesStartingWith (const juce::String& text, const juce::String& prefix)
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.startsWith (prefix))
            found.add (line);
    return found;
}

TEST_F (RenderCommandsTest, ListsEveryParameterWithItsValues)
{
    const auto listed = run ({ "--list-params" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    const auto lines = juce::StringArray::fromLines (listed.output.trim());
    // One line per parameter, 37 in all.
    ASSERT_EQ (lines.size(), 37);

    juce::StringArray ids;
    juce::StringArray setEveryDefault;
    for (const auto& line : lines)
    {
        // No quote characters are given, so each line splits on tabs alone into id, name, values,
        // default and unit, as in "arpfreehz\tFree Rate\t0.1..50 step 0.01\t2\tHz".
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        ASSERT_EQ (fields.size(), 5) << line;
        // From the default field, "0 Up" becomes arpmode=0, "-2 Off" becomes arpcclanenumber=-2
        // and a plain "2" stays 2.
        ids.add (fields[0]);
        // The default's first word is a value --set takes back.
        setEveryDefault.addArray ({ "--set", fields[0] + "=" + fields[3].upToFirstOccurrenceOf (" ", false, false) });
    }
    ids.removeDuplicates (false);
    // Still 37 after duplicates are removed, so no two lines share an id.
    EXPECT_EQ (ids.size(), 37);

    EXPECT_EQ (lines[0], "arpmode\tMode\t0 Up | 1 Down | 2 Up-Down | 3 Down-Up | 4 Converge | 5 Diverge | 6 Thirds | 7 Skip | "
                         "8 Pedal | 9 Thumb | 10 Spiral | 11 Add One | 12 Double | 13 Stutter | 14 Random | 15 As Played\t0 Up\t-");
    EXPECT_EQ (linesStartingWith (listed.output, "arpfreehz\t")[0], "arpfreehz\tFree Rate\t0.1..50 step 0.01\t2\tHz");
    EXPECT_EQ (linesStartingWith (listed.output, "arpcclanenumber\t")[0],
               "arpcclanenumber\tCC Number\t-4 Ratchet | -3 Chance | -2 Off | -1 Velocity | 0..127\t-2 Off\t"
               "controller (-4 ratchet, -3 chance, -2 off, -1 velocity)");
    EXPECT_EQ (linesStartingWith (listed.output, "arpenabled\t")[0], "arpenabled\tArp On\t0 off | 1 on\t1 on\t-");

    // Every listed default is a value --set takes.
    auto withEvents = setEveryDefault;
    withEvents.add ("--events");
    // All 37 defaults go through a single run; one refused value would make the exit code 2.
    const auto accepted = run (withEvents);
    EXPECT_EQ (accepted.exitCode, 0) << accepted.output;
}

TEST_F (RenderCommandsTest, ChoicesAreSetByLabelOrIndex)
{
    const auto byIndex = loopOf ({ "--set", "arpmode=3", "--set", "arprate=4" });
    // Index 3 must change the default loop, otherwise the equalities below would prove nothing.
    EXPECT_NE (byIndex, loopOf ({}));
    EXPECT_EQ (loopOf ({ "--set", "arpmode=Down-Up", "--set", "arprate=1/8T" }), byIndex);
    // Labels match without regard to case.
    EXPECT_EQ (loopOf ({ "--set", "arpmode=down-up", "--set", "arprate=1/8t" }), byIndex);

    // A number is the index even where labels are numbers: arplength 3 is "4" bars.
    EXPECT_EQ (loopOf ({ "--set", "arplength=3" }), loopOf ({}));
    // The words off and on are taken as well as 0 and 1.
    EXPECT_EQ (loopOf ({ "--set", "arpenabled=off" }), loopOf ({ "--set", "arpenabled=0" }));

    struct Refused
    {
        const char* set;
        const char* says;
    };
    // Each entry pairs a refused --set with a piece of the one-line answer: the valid choices or
    // range, or a near id for a misspelling.
    const Refused refused[] {
        { "arpmode=3.5", "0 Up | 1 Down" },
        { "arpmode=Sideways", "3 Down-Up" },
        { "arpoctaves=2.5", "whole number from 1 to 6" },
        { "arpcclanenumber=Sideways", "from -4 to 127 or a name (Ratchet, Chance, Off, Velocity)" },
        { "arpenabled=0.5", "0 or 1" },
        { "arpgate=1.5", "from 0.05 to 1" },
        { "arpmod=1", "did you mean arpmode" },
        { "gate=1", "arpgate" },
        { "synthcutof=500", "synthcutoff" },
        { "zzzzzzzzzzzz=1", "see --list-params" },
    };
    for (const auto& r : refused)
    {
        const auto result = run ({ "--set", r.set, "--events" });
        EXPECT_EQ (result.exitCode, 2) << r.set;
        EXPECT_TRUE (result.output.contains (r.says)) << r.set << ": " << result.output;
        // A refusal is a single line of output, with no loop dump after it.
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;
    }
}

TEST_F (RenderCommandsTest, PatternCommandsReportAndRepeatWithTheSeed)
{
    struct Case
    {
        const char* op;
        const char* message;
    };
    // Each command's loop must begin with its message on a line of its own.
    const Case cases[] {
        { "randomize", "Randomized" },
        { "mutate", "Mutated" },
        { "clear", "Cleared" },
        { "shift-left", "Shifted \xe2\x86\x90" },
        { "shift-right", "Shifted \xe2\x86\x92" },
        { "reverse", "Reversed" },
    };

    // A pattern that is not the same at every step, so every command changes it.
    const juce::StringArray preset { "--preset", "SCENE - Housey", "--seed", "11" };
    // The preset and seed without a pattern command, as the baseline each command must change.
    const auto plain = loopOf (preset);

    juce::StringArray results;
    for (const auto& c : cases)
    {
        auto args = preset;
        args.addArray ({ "--pattern", c.op });
        const auto first = loopOf (args);
        // The expected messages are written as UTF-8 bytes, so they are turned into a juce::String
        // before the comparison.
        EXPECT_TRUE (first.startsWith (juce::String::fromUTF8 (c.message) + "\n")) << c.op << ": " << first;
        // The same seed and command must print the same loop a second time.
        EXPECT_EQ (loopOf (args), first) << c.op;
        EXPECT_NE (first, plain) << c.op;
        results.add (first);
    }
    results.removeDuplicates (false);
    // Six distinct outputs: no two commands give the same pattern from this start.
    EXPECT_EQ (results.size(), 6);

    // Another seed, another pattern.
    EXPECT_NE (loopOf ({ "--preset", "SCENE - Housey", "--seed", "12", "--pattern", "randomize" }), results[0]);

    // The scope comes from arprandomizescope: "Swing only" leaves every note alone.
    const auto swingOnly = loopOf ({ "--preset", "SCENE - Housey", "--seed", "11", "--set",
                                     "arprandomizescope=Swing only", "--pattern", "randomize" });
    // Only the note lines are compared, so lines other than notes may still differ between the two
    // runs.
    EXPECT_EQ (linesStartingWith (swingOnly, "note\t"), linesStartingWith (plain, "note\t"));
}

TEST_F (RenderCommandsTest, ArrangeCommandsBuildArrangementsBySeed)
{
    // The seed is the sixth argument, index 5, which otherSeed replaces below.
    const juce::StringArray base { "--arrange", "randomize", "--arrange-bars", "8", "--seed", "21" };
    const auto first = loopOf (base);
    EXPECT_TRUE (first.startsWith ("Randomized arrangement\n")) << first;
    // Eight bars at 16 steps each give a length of 128 steps.
    EXPECT_TRUE (first.contains ("\nlength\t128\n")) << first;
    EXPECT_EQ (loopOf (base), first);

    auto otherSeed = base;
    // Index 5 is the "21" that follows --seed, so only the seed changes.
    otherSeed.set (5, "22");
    EXPECT_NE (loopOf (otherSeed), first);

    const auto scenes = loopOf ({ "--arrange", "randomize", "--arrange-mode", "scenes-only", "--seed", "21" });
    EXPECT_TRUE (scenes.startsWith ("Randomized scenes\n")) << scenes;
    EXPECT_TRUE (scenes.contains ("\nlength\t64\n")) << scenes; // the Default preset's four bars

    const auto degrees = loopOf ({ "--arrange", "randomize", "--arrange-mode", "degrees-only", "--seed", "21" });
    EXPECT_TRUE (degrees.startsWith ("Placed markers, randomized degrees\n")) << degrees;

    // A mutate of an arrangement with one marker in Scenes-only mode has nothing to do.
    const auto nothing = loopOf ({ "--arrange", "mutate", "--arrange-mode", "scenes-only", "--seed", "21" });
    // With nothing to change, the command still exits 0 and prints this line before the loop.
    EXPECT_TRUE (nothing.startsWith ("Mutate: nothing to change\n")) << nothing;
    // A preset's arrangement, by contrast, is changed by mutate.
    const auto mutated = loopOf ({ "--preset", "ARR - Enclave", "--arrange", "mutate", "--seed", "21" });
    EXPECT_TRUE (mutated.startsWith ("Mutated\n")) << mutated;
}

TEST_F (RenderCommandsTest, UserPresetsAreSavedAndDeleted)
{
    const auto saved = run ({ "--arrange", "randomize", "--seed", "5", "--save-preset", "Song 5" });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    // The whole output is compared: a command message and the save confirmation, with no loop,
    // since no --dump-loop is given.
    EXPECT_EQ (saved.output, "Randomized arrangement\nPreset saved: \"Song 5\"\n");

    const auto listed = run ({ "--list-presets" }).output;
    const auto userLines = linesStartingWith (listed, "user\t");
    ASSERT_EQ (userLines.size(), 1) << listed;
    // The user preset's name is its last tab-separated field; the loop comparison below drops the
    // first line of the unsaved run, its "Randomized arrangement" message, so that only the dumps
    // are compared.
    EXPECT_TRUE (userLines[0].endsWith ("\tSong 5"));

    // The preset plays what was saved.
    EXPECT_EQ (loopOf ({ "--preset", "Song 5" }), loopOf ({ "--arrange", "randomize", "--seed", "5" }).fromFirstOccurrenceOf ("\n", false, false));

    // Deleted by name in any case, or by id.
    const auto deleted = run ({ "--delete-preset", "song 5" });
    EXPECT_EQ (deleted.exitCode, 0) << deleted.output;
    // The confirmation gives the name as saved, not as typed in the delete command.
    EXPECT_EQ (deleted.output, "Preset deleted: \"Song 5\"\n");
    EXPECT_TRUE (linesStartingWith (run ({ "--list-presets" }).output, "user\t").isEmpty());

    ASSERT_EQ (run ({ "--save-preset", "Again" }).exitCode, 0);
    // The id is the text between the first and the second tab of the user line.
    const auto id = linesStartingWith (run ({ "--list-presets" }).output, "user\t")[0].fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false);
    EXPECT_EQ (run ({ "--delete-preset", id }).output, "Preset deleted: \"Again\"\n");

    // A preset folder that is not there is refused before anything runs.
    const auto missing = test::runRenderTool ({ "--user-presets", folder.getChildFile ("gone").getFullPathName(),
                                                "--pattern", "clear", "--save-preset", "X" });
    // The missing folder is reported with exit code 3, and the absence of "Cleared" shows that the
    // pattern command never ran.
    EXPECT_EQ (missing.exitCode, 3) << missing.output;
    EXPECT_FALSE (missing.output.contains ("Cleared")) << missing.output;
}

// Saving under the name of a user preset replaces it (and says so): --preset NAME
// then plays the new one, and the list keeps one entry of that name.
TEST_F (RenderCommandsTest, SavingUnderAnExistingNameReplacesThatPreset)
{
    ASSERT_EQ (run ({ "--pattern", "randomize", "--seed", "1", "--save-preset", "Mine" }).exitCode, 0);
    const auto again = run ({ "--pattern", "randomize", "--seed", "2", "--save-preset", "mine" });
    ASSERT_EQ (again.exitCode, 0) << again.output;
    // Lookup ignores case, but the message and the stored name take the spelling typed for the new
    // save.
    EXPECT_TRUE (again.output.endsWith ("Preset replaced: \"mine\"\n")) << again.output;

    // One user entry remains, not two.
    EXPECT_EQ (linesStartingWith (run ({ "--list-presets" }).output, "user\t").size(), 1);
    EXPECT_EQ (loopOf ({ "--preset", "Mine" }), loopOf ({ "--pattern", "randomize", "--seed", "2" }).fromFirstOccurrenceOf ("\n", false, false));
}

// What a new user types: flat note names for the root, the documented minimums,
// a misspelled option, notes separated by spaces. Each is taken or answered with
// what to type instead.
TEST_F (RenderCommandsTest, CommonSlipsAreTakenOrAnsweredHelpfully)
{
    // Flat names are taken as the matching sharps.
    EXPECT_EQ (loopOf ({ "--set", "root=Eb" }), loopOf ({ "--set", "root=D#" }));
    // Lowercase names work too: bb is read as B flat.
    EXPECT_EQ (loopOf ({ "--set", "root=bb" }), loopOf ({ "--set", "root=A#" }));
    const auto scale = run ({ "--set", "scale=Eb", "--bars", "1", "--dump-loop" });
    // The scale parameter does not accept a note name, so Eb is refused there.
    EXPECT_EQ (scale.exitCode, 2) << "only note-name lists take note names";
    EXPECT_TRUE (scale.output.contains ("is not one of its choices")) << scale.output;

    // The lower bounds, and the top of the free-rate range at 50, are inclusive.
    for (const char* minimum : { "arpgate=0.05", "arpfreehz=0.1", "synthampdecay=0.05", "synthcutoff=80", "arpfreehz=50" })
    {
        const auto result = run ({ "--set", minimum, "--bars", "1", "--dump-loop" });
        EXPECT_EQ (result.exitCode, 0) << minimum << ": " << result.output;
    }
    const auto below = run ({ "--set", "arpgate=0.04", "--bars", "1", "--dump-loop" });
    // 0.04 is just under the 0.05 minimum, so it is refused with exit code 2.
    EXPECT_EQ (below.exitCode, 2);
    EXPECT_TRUE (below.output.contains ("takes a number from 0.05 to 1")) << below.output;

    const auto misspelt = run ({ "--bar", "2" });
    EXPECT_EQ (misspelt.exitCode, 2);
    // An unknown option gets a suggestion of the nearest known one.
    EXPECT_TRUE (misspelt.output.contains ("unknown option '--bar' (did you mean --bars")) << misspelt.output;

    // E4 and G4 come as separate arguments, so the tool explains the comma-separated form.
    const auto spaced = run ({ "--notes", "C4", "E4", "G4" });
    EXPECT_EQ (spaced.exitCode, 2);
    EXPECT_TRUE (spaced.output.contains ("comma-separated (--notes C4,E4)")) << spaced.output;
}
} // namespace
