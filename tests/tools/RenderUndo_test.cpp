#include "render/RenderOptions.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

// brindlewick-render's --undo and --redo: the commands run in the order given, each
// as one step of the processor's undo history, and the history is checked from
// outside by comparing whole runs.
namespace
{
using Kind = render::Command::Kind;

juce::StringArray words (const char* text) { return juce::StringArray::fromTokens (text, " ", ""); }

TEST (RenderOptions, CommandsKeepTheirOrder)
{
    const auto parsed = render::parseArguments ({ "--arrange", "Mutate", "--pattern", " Reverse", "--undo", "--arrange-mode",
                                                  "scenes-only", "--pattern", "clear", "--undo", "--redo", "--arrange-bars", "8",
                                                  "--arrange", "randomize", "--pattern", "clear" });
    ASSERT_TRUE (parsed.ok()) << parsed.error;
    const std::vector<render::Command> expected {
        { Kind::arrange, "mutate" },
        { Kind::pattern, "reverse" },
        { Kind::undo, {} },
        { Kind::pattern, "clear" },
        { Kind::undo, {} },
        { Kind::redo, {} },
        { Kind::arrange, "randomize" },
        { Kind::pattern, "clear" },
    };
    EXPECT_EQ (parsed.options.commands, expected);
    // Mode and bars are for every --arrange, wherever they stand.
    EXPECT_EQ (parsed.options.arrangeMode, 1);
    EXPECT_EQ (parsed.options.arrangeBars, 8);
}

// Any command may change nothing, and is still there to undo: the check refuses only
// an --undo or --redo that no run could follow.
TEST (RenderOptions, UndoAndRedoNeedACommandToTakeOrBringBack)
{
    struct Case
    {
        const char* args;
        const char* error; // part of the message; nullptr when the arguments are valid
    };
    const Case cases[] {
        { "--pattern clear --undo", nullptr },
        { "--pattern clear --pattern clear --undo --undo", nullptr },
        { "--pattern randomize --undo --arrange mutate --undo", nullptr },
        { "--pattern clear --undo --redo --undo --redo", nullptr },
        { "--pattern clear --arrange mutate --undo --undo --redo --redo", nullptr },
        { "--undo", "--undo has nothing to undo: no --pattern or --arrange comes before it" },
        { "--undo --pattern clear", "no --pattern or --arrange comes before it" },
        { "--pattern clear --undo --undo", "--undo has nothing to undo: every --pattern and --arrange before it is undone already" },
        { "--pattern clear --undo --redo --undo --undo", "undone already" },
        { "--redo", "--redo has nothing to redo: no --undo comes before it" },
        { "--pattern clear --redo", "no --undo comes before it" },
        { "--pattern clear --undo --redo --redo", "--redo has nothing to redo: what the --undo before it took back is redone already" },
        // A new command ends what can be redone, as in the editor.
        { "--pattern clear --undo --pattern reverse --redo", "or a --pattern or --arrange came after it" },
    };
    for (const auto& c : cases)
    {
        const auto parsed = render::parseArguments (words (c.args));
        if (c.error == nullptr)
            EXPECT_TRUE (parsed.ok()) << c.args << ": " << parsed.error;
        else
            EXPECT_TRUE (parsed.error.startsWith (c.error) || parsed.error.contains (c.error)) << c.args << ": " << parsed.error;
    }
}

// The history keeps the newest 128 steps; an --undo reaching further is refused.
TEST (RenderOptions, UndoReachesBackAsFarAsTheHistoryKeeps)
{
    auto commands = [] (int count, int undos) {
        juce::StringArray args;
        for (int i = 0; i < count; ++i)
            args.addArray ({ "--pattern", i % 2 == 0 ? "shift-left" : "reverse" });
        for (int i = 0; i < undos; ++i)
            args.add ("--undo");
        return args;
    };
    EXPECT_TRUE (render::parseArguments (commands (128, 128)).ok());
    EXPECT_TRUE (render::parseArguments (commands (200, 128)).ok());
    EXPECT_EQ (render::parseArguments (commands (129, 129)).error,
               "--undo reaches back past the last 128 commands, more than the undo history keeps");
}

class RenderUndoTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    struct Result
    {
        juce::StringArray messages; // the commands' lines on standard error
        juce::StringArray events; // the --events lines
        juce::MemoryBlock state; // what --save-state wrote
    };

    // Plays `setup` then `commands` with the same seed and output options every time.
    Result play (const juce::StringArray& setup, const juce::StringArray& commands)
    {
        const auto stateFile = folder.getChildFile ("after.state");
        stateFile.deleteFile();

        juce::StringArray args { "--user-presets", folder.getFullPathName(), "--seed", "11", "--notes", "C4,Eb4",
                                 "--bars", "2", "--events", "--save-state", stateFile.getFullPathName() };
        args.addArray (setup);
        args.addArray (commands);
        const auto run = test::runRenderTool (args);
        EXPECT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << "\n"
                                    << run.output;

        Result result;
        for (const auto& line : juce::StringArray::fromLines (run.output.trim()))
            (line.containsChar ('\t') ? result.events : result.messages).add (line);
        EXPECT_TRUE (stateFile.loadFileAsData (result.state)) << args.joinIntoString (" ");
        return result;
    }

    juce::File folder = juce::File::createTempFile ("bwk-render-undo");
};

TEST_F (RenderUndoTest, UndoAndRedoGiveTheRunWithoutTheCommandsTheyTakeBack)
{
    struct Case
    {
        const char* commands;
        const char* sameAs; // the commands of the run that must come out the same
        const char* messages; // every message of the first run, "|" between lines
        bool commandsAloneDiffer = true; // whether the commands without --undo and --redo give another state
    };
    const Case cases[] {
        { "--pattern randomize --arrange randomize --undo", "--pattern randomize",
          "Randomized|Randomized arrangement|Undo: Randomize Arrangement" },
        { "--pattern mutate --arrange mutate --undo --redo", "--pattern mutate --arrange mutate",
          "Mutated|Mutated|Undo: Mutate Arrangement|Redo: Mutate Arrangement", false },
        { "--pattern randomize --pattern mutate --undo --undo", "", "Randomized|Mutated|Undo: Mutate|Undo: Randomize" },
        // The arrangement's loop length and the arranger switch belong to its step.
        { "--arrange randomize --arrange-bars 8 --undo", "", "Randomized arrangement|Undo: Randomize Arrangement" },
        { "--pattern shift-left --pattern reverse --pattern shift-right --undo --undo --redo",
          "--pattern shift-left --pattern reverse", "Shifted \xe2\x86\x90|Reversed|Shifted \xe2\x86\x92|Undo: Shift Right|Undo: Reverse|Redo: Reverse" },
        { "--pattern clear --undo --pattern reverse", "--pattern reverse", "Cleared|Undo: Clear|Reversed" },
        // The second clear changes nothing and makes no step: undoing it leaves the
        // first one standing.
        { "--pattern clear --pattern clear --undo", "--pattern clear", "Cleared|Cleared|Undo: Clear", false },
        { "--pattern clear --pattern clear --undo --undo --redo --redo", "--pattern clear",
          "Cleared|Cleared|Undo: Clear|Undo: Clear|Redo: Clear|Redo: Clear", false },
    };

    // The commands start from a scene preset, an arrangement preset and a restored
    // host state (which empties the history before the commands run).
    const auto stateFile = folder.getChildFile ("start.state");
    ASSERT_EQ (test::runRenderTool ({ "--user-presets", folder.getFullPathName(), "--preset", "ARR - Enclave", "--seed", "3",
                                      "--arrange", "mutate", "--pattern", "mutate", "--save-state", stateFile.getFullPathName() })
                   .exitCode,
               0);
    const std::vector<juce::StringArray> setups { { "--preset", "SCENE - Housey" },
                                                  { "--preset", "ARR - Enclave" },
                                                  { "--state", stateFile.getFullPathName() } };

    for (const auto& setup : setups)
    {
        for (const auto& c : cases)
        {
            const auto where = setup.joinIntoString (" ") + " " + c.commands;
            const auto undone = play (setup, words (c.commands));
            const auto expected = play (setup, words (c.sameAs));

            EXPECT_EQ (undone.messages.joinIntoString ("|"), juce::String::fromUTF8 (c.messages)) << where;
            EXPECT_TRUE (undone.state == expected.state) << where << ": the saved states differ";
            EXPECT_EQ (undone.events, expected.events) << where;

            // The same commands without --undo and --redo give something else, so
            // the comparison above sees what the undo did.
            if (c.commandsAloneDiffer)
            {
                juce::StringArray commandsOnly;
                for (const auto& word : words (c.commands))
                    if (word != "--undo" && word != "--redo")
                        commandsOnly.add (word);
                EXPECT_FALSE (play (setup, commandsOnly).state == expected.state) << where;
            }
        }
    }
}

// Repeated commands run in the order given, each printing its own line.
TEST_F (RenderUndoTest, RepeatedCommandsRunInTheOrderGiven)
{
    const juce::StringArray setup { "--preset", "SCENE - Housey" };
    const auto patternFirst = play (setup, words ("--pattern randomize --arrange randomize"));
    const auto arrangeFirst = play (setup, words ("--arrange randomize --pattern randomize"));
    EXPECT_EQ (patternFirst.messages, juce::StringArray ({ "Randomized", "Randomized arrangement" }));
    EXPECT_EQ (arrangeFirst.messages, juce::StringArray ({ "Randomized arrangement", "Randomized" }));
    EXPECT_FALSE (patternFirst.state == arrangeFirst.state);

    // Two reverses take each other back; two shifts left are not one.
    EXPECT_TRUE (play (setup, words ("--pattern reverse --pattern reverse")).state == play (setup, {}).state);
    const auto once = play (setup, words ("--pattern shift-left"));
    const auto twice = play (setup, words ("--pattern shift-left --pattern shift-left"));
    EXPECT_EQ (twice.messages.size(), 2);
    EXPECT_FALSE (twice.state == once.state);
    EXPECT_TRUE (play (setup, words ("--pattern shift-left --pattern shift-left --pattern shift-right")).state == once.state);
}
} // namespace
