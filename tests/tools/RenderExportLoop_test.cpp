/*
 * Checks that --export-loop writes the same file that BwkMidiExport produces for the loop
 * --dump-loop prints in the same run, and that a mido reading of that file agrees. parseDump turns
 * the printed length, note and cc lines back into a BwkTimeline::Buffer. Each case renders a
 * preset at a given tempo, compares the bytes with bufferToMidiFile's output, then checks the
 * tempo, end ticks, note starts and controller count track by track.
 */
#include "presets/MidiExport.h"
#include "tools/MidoReader.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <set>

// --export-loop writes the published loop exactly as the editor's drag-out does:
// the same bytes bufferToMidiFile gives for the loop --dump-loop prints, and a
// file an independent reader (python3-mido) takes apart as expected.
namespace
{
// The loop as --dump-loop prints it.
BwkTimeline::Buffer parseDump (const juce::String& text)
{
    // Lines whose first field is none of length, note or cc, such as messages, are skipped.
    BwkTimeline::Buffer buffer;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto f = juce::StringArray::fromTokens (line, "\t", "");
        if (f[0] == "length")
            buffer.lengthSteps = f[1].getIntValue();
        else if (f[0] == "note")
        {
            // Note lines are laid out as start step, length, key and velocity.
            BwkTimeline::ArpEvent e;
            e.startStep = f[1].getDoubleValue();
            e.length = f[2].getDoubleValue();
            e.note = f[3].getIntValue();
            e.velocity = (juce::uint8) f[4].getIntValue();
            buffer.events.push_back (e);
        }
        else if (f[0] == "cc")
        {
            // Controller lines are laid out as time, controller number and value.
            BwkTimeline::CcEvent c;
            c.time = f[1].getDoubleValue();
            c.controller = f[2].getIntValue();
            c.value = (juce::uint8) f[3].getIntValue();
            buffer.ccEvents.push_back (c);
        }
    }
    return buffer;
}

class RenderExportLoopTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("bwk-export-loop");
};

TEST_F (RenderExportLoopTest, ExportedLoopMatchesTheDumpedLoop)
{
    struct Case
    {
        const char* preset;
        const char* bpm;
        int tempo;
        juce::StringArray extra;
    };
    // The tempo is microseconds per quarter note, 60,000,000 / bpm rounded: 120 gives 500,000, 97
    // gives 618,556.7 → 618,557, and 140 gives 428,571.4 → 428,571.
    const Case cases[] = {
        { "ARR - Enclave", "120", 500'000, {} },
        { "Default", "97", 618'557, { "--set", "arplength=8" } },
        { "SCENE - Crocodile", "140", 428'571, {} },
    };

    for (const auto& c : cases)
    {
        // Every case writes the same path, replacing the previous file.
        const auto file = folder.getChildFile ("loop.mid");
        juce::StringArray args { "--preset", c.preset, "--notes", "C4,E4,G4", "--bars", "2", "--bpm", c.bpm,
                                 "--dump-loop", "--export-loop", file.getFullPathName() };
        args.addArray (c.extra);
        const auto run = test::runRenderTool (args);
        ASSERT_EQ (run.exitCode, 0) << c.preset << "\n"
                                    << run.output;

        const auto loop = parseDump (run.output);
        ASSERT_FALSE (loop.events.empty()) << c.preset;

        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        // The bpm string is parsed the same way the tool receives it, so both sides export at the
        // same tempo.
        EXPECT_EQ (written, BwkMidiExport::toBytes (BwkMidiExport::bufferToMidiFile (&loop, juce::String (c.bpm).getDoubleValue())))
            << c.preset << ": the file is what a drag of that loop writes";

        const auto mido = test::readWithMido (file);
        ASSERT_TRUE (mido.ok()) << mido.error;
        EXPECT_EQ (mido.type, 1);
        EXPECT_EQ (mido.ticksPerBeat, 480);
        ASSERT_EQ (mido.tracks.size(), 2u) << c.preset;
        EXPECT_EQ (mido.tracks[0].messages[0].type, "set_tempo");
        EXPECT_EQ (mido.tracks[0].messages[0].tempo, c.tempo) << c.preset;

        // With 480 ticks per beat, 120 ticks per step makes a step a quarter of a beat, so 2 bars
        // of 16 steps, 32 steps in all, end at tick 3840.
        const int endTick = (int) loop.lengthSteps * 120;
        EXPECT_EQ (mido.tracks[0].endTick, endTick) << c.preset;
        EXPECT_EQ (mido.tracks[1].endTick, endTick) << c.preset;

        const auto notes = test::notesOf (mido.tracks[1]);
        ASSERT_EQ (notes.size(), loop.events.size()) << c.preset;
        // Multisets keep repeated (tick, key) pairs and ignore order; note lengths are only
        // checked against the end tick and the start.
        std::multiset<std::pair<int, int>> expected, got;
        for (const auto& e : loop.events)
            expected.insert ({ juce::roundToInt (e.startStep * 120.0), e.note });
        for (const auto& n : notes)
        {
            got.insert ({ n.start, n.note });
            EXPECT_LE (n.end, endTick) << c.preset;
            // In whole ticks this means a note may end on its own start tick but never before it.
            EXPECT_GT (n.end, n.start - 1) << c.preset;
        }
        EXPECT_EQ (got, expected) << c.preset;

        int ccCount = 0;
        for (const auto& m : mido.tracks[1].messages)
        {
            // A channel of -1 is accepted alongside channel 0, so messages that read with no
            // channel pass as well.
            EXPECT_TRUE (m.channel == -1 || m.channel == 0) << c.preset << " " << m.type << " on channel " << m.channel;
            ccCount += m.type == "control_change" ? 1 : 0;
        }
        EXPECT_EQ (ccCount, (int) loop.ccEvents.size()) << c.preset;
    }
}

TEST_F (RenderExportLoopTest, AnUnwritableExportFailsBeforeAnythingRuns)
{
    // The parent folders do not exist, and the run fails with exit code 3 even though no output
    // other than the export was asked for.
    const auto run = test::runRenderTool ({ "--notes", "C4", "--export-loop", folder.getChildFile ("no/such/x.mid").getFullPathName() });
    EXPECT_EQ (run.exitCode, 3) << run.output;
}
} // namespace
