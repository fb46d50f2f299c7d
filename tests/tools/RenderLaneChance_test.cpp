/*
 * Runs the render tool with the SCENE - Contest preset, the D3,F3,A3 chord and a private user
 * preset folder. It sets the lane parameter arpcclanenumber by name or number and reads the
 * tab-separated lines that --dump-loop prints. The chance test ties each chance line to a step
 * with notes and checks that the seed decides which steps play. The export test reads the exported
 * MIDI with the Mido reader. It matches the note count to the steps the dump says play, and to
 * each ratchet's strike count.
 */
#include "tools/MidoReader.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <set>

// The lane's "Chance" and "Ratchet" from the command line: set by name, shown by
// --dump-loop, varied by --seed and exported as the first pass.
namespace
{
class RenderLaneChanceTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Every run shares the same preset and chord and must exit 0. The output is returned so runs
    // can be compared.
    test::ToolRun run (const juce::StringArray& args)
    {
        juce::StringArray all { "--user-presets", folder.getFullPathName(), "--preset", "SCENE - Contest", "--notes", "D3,F3,A3" };
        all.addArray (args);
        const auto result = test::runRenderTool (all);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return result;
    }

    static juce::StringArray linesStartingWith (const juce::String& text, const juce::String& prefix)
    {
        juce::StringArray out;
        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.startsWith (prefix))
                out.add (line);
        return out;
    }

    juce::File folder = juce::File::createTempFile ("bwk-lane-chance");
};

TEST_F (RenderLaneChanceTest, DumpShowsEachStepsChanceAndTheSeedVariesIt)
{
    const auto seed3 = run ({ "--set", "arpcclanenumber=Chance", "--seed", "3", "--dump-loop" }).output;
    const auto chances = linesStartingWith (seed3, "chance\t");
    ASSERT_FALSE (chances.isEmpty()) << seed3;

    // One line for every step that plays notes.
    std::set<juce::String> steps;
    for (const auto& line : linesStartingWith (seed3, "note\t"))
        steps.insert (juce::StringArray::fromTokens (line, "\t", "")[1]);
    EXPECT_EQ ((size_t) chances.size(), steps.size());

    // The preset's lane: 127 on the first step always plays.
    EXPECT_EQ (chances[0], "chance\t0\t127\tplays");
    std::set<juce::String> decisions;
    for (const auto& line : chances)
        decisions.insert (line.fromLastOccurrenceOf ("\t", false, false));
    EXPECT_EQ (decisions, (std::set<juce::String> { "plays", "skips" }));

    EXPECT_EQ (run ({ "--set", "arpcclanenumber=chance", "--seed", "3", "--dump-loop" }).output, seed3)
        << "the same seed decides the same way (and names are matched in any case)";
    // -3 picks the same lane as the name, as the identical output shows.
    EXPECT_EQ (run ({ "--set", "arpcclanenumber=-3", "--seed", "3", "--dump-loop" }).output, seed3);
    EXPECT_NE (linesStartingWith (run ({ "--set", "arpcclanenumber=Chance", "--seed", "4", "--dump-loop" }).output, "chance\t"),
               chances)
        << "another seed, other steps";
    EXPECT_TRUE (linesStartingWith (seed3, "cc\t").isEmpty()) << "chance sends no controller";
}

// The exported loop is the first pass: the notes of the steps the dump says play,
// each struck as often as its ratchet says.
TEST_F (RenderLaneChanceTest, ExportHoldsTheFirstPass)
{
    const auto loop = folder.getChildFile ("loop.mid");
    const auto dumped = run ({ "--set", "arpcclanenumber=Chance", "--seed", "5", "--dump-loop", "--export-loop",
                               loop.getFullPathName() })
                            .output;

    std::set<double> playing, skipped;
    // In a chance line, field 1 is the step and field 3 the decision.
    for (const auto& line : linesStartingWith (dumped, "chance\t"))
    {
        const auto f = juce::StringArray::fromTokens (line, "\t", "");
        (f[3] == "plays" ? playing : skipped).insert (f[1].getDoubleValue());
    }
    // With no step skipped, a first pass could not be told apart from a loop in which every step
    // plays.
    ASSERT_FALSE (skipped.empty());

    int expected = 0;
    // Each note line on a playing step is one note expected in the file.
    for (const auto& line : linesStartingWith (dumped, "note\t"))
        expected += playing.count (juce::StringArray::fromTokens (line, "\t", "")[1].getDoubleValue()) > 0 ? 1 : 0;

    const auto file = test::readWithMido (loop);
    ASSERT_TRUE (file.ok()) << file.error;
    // Notes are counted on track 1, the second of the two tracks.
    ASSERT_EQ (file.tracks.size(), 2u);
    EXPECT_EQ ((int) test::notesOf (file.tracks[1]).size(), expected);

    const auto ratchets = run ({ "--set", "arpcclanenumber=Ratchet", "--dump-loop", "--export-loop", loop.getFullPathName() }).output;
    const auto strikes = linesStartingWith (ratchets, "ratchet\t");
    ASSERT_FALSE (strikes.isEmpty());
    int struck = 0;
    for (const auto& line : strikes)
        struck += juce::StringArray::fromTokens (line, "\t", "")[2].getIntValue();
    EXPECT_EQ (struck, linesStartingWith (ratchets, "note\t").size()) << "the preset plays one note a step: its strikes are the notes";
    EXPECT_EQ (strikes[0], "ratchet\t0\t4") << "the preset's first lane value, 127, strikes four times";
    const auto plain = run ({ "--set", "arpcclanenumber=Off", "--dump-loop" }).output;
    // Ratcheting must more than double the notes of the same loop with the lane off.
    EXPECT_GT (linesStartingWith (ratchets, "note\t").size(), 2 * linesStartingWith (plain, "note\t").size());
    const auto exported = test::readWithMido (loop);
    ASSERT_TRUE (exported.ok()) << exported.error;
    // The export holds each ratcheted strike as a separate note.
    EXPECT_EQ (test::notesOf (exported.tracks[1]).size(), (size_t) linesStartingWith (ratchets, "note\t").size());
}
} // namespace
