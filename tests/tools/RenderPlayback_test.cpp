/*
 * Runs brindlewick-render as a separate process and checks that its notes stay the same across
 * block sizes, host loop cycles and tempo changes. Each test gets its own temporary folder.
 * notesOf reads the notes from the MIDI file the tool writes, timed in file ticks. sentNotes
 * parses the tool's --events lines, timed in samples. expectNothingHangs then checks a note list
 * pitch by pitch, and each test drives the tool with a table of argument sets.
 */
#include "tools/MidoReader.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <map>

// What a musician hears when the host plays with other block sizes, loops or
// changes tempo, reproduced through brindlewick-render's play head.
namespace
{
class RenderPlaybackTest : public testing::Test
{
protected:
    // The name returned by createTempFile is turned into a directory here; TearDown removes it
    // with everything inside.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Returns the first track's notes, or an empty list when the file has no tracks; a failed run
    // or an unreadable file is reported but still returns.
    std::vector<test::MidoNote> notesOf (const juce::StringArray& args)
    {
        const auto file = folder.getChildFile ("play.mid");
        auto withFile = args;
        withFile.addArray ({ "--midi", file.getFullPathName() });
        const auto result = test::runRenderTool (withFile);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        const auto midi = test::readWithMido (file);
        EXPECT_TRUE (midi.ok()) << midi.error;
        return midi.tracks.empty() ? std::vector<test::MidoNote> {} : test::notesOf (midi.tracks[0]);
    }

    // The notes as the processor sent them (--events), in samples; a MIDI file
    // would end a note struck again while it sounds.
    std::vector<test::MidoNote> sentNotes (const juce::StringArray& args)
    {
        auto withEvents = args;
        withEvents.add ("--events");
        const auto result = test::runRenderTool (withEvents);
        EXPECT_EQ (result.exitCode, 0) << result.output;

        test::MidoTrack track;
        // Lines are tab separated, with the sample position first, on or off second, the note
        // fourth and the velocity fifth. Any other line kind is skipped.
        for (const auto& line : juce::StringArray::fromLines (result.output.trim()))
        {
            const auto f = juce::StringArray::fromTokens (line, "\t", "");
            if (f[1] == "on" || f[1] == "off")
                track.messages.push_back ({ f[0].getIntValue(), f[1] == "on" ? "note_on" : "note_off", 0,
                                            f[3].getIntValue(), f[4].getIntValue() });
        }
        return test::notesOf (track);
    }

    juce::File folder = juce::File::createTempFile ("bwk-render-playback");
};

// No key struck again while it still sounds, and every note ends.
void expectNothingHangs (const std::vector<test::MidoNote>& notes, const juce::String& where)
{
    // Overlap only matters between notes of the same key, so notes are grouped by pitch first.
    std::map<int, std::vector<test::MidoNote>> byPitch;
    for (const auto& n : notes)
    {
        EXPECT_GE (n.end, n.start) << where << ": note " << n.note << " at " << n.start << " never ends";
        byPitch[n.note].push_back (n);
    }
    for (auto& [pitch, list] : byPitch)
    {
        // Sorting by start lets each note be checked against only the one before it: with starts 0
        // and 3000, the first must end at or before 3000.
        std::sort (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_LE (list[i - 1].end, list[i].start) << where << ": note " << pitch << " struck at " << list[i].start
                                                       << " while the one from " << list[i - 1].start << " sounds";
    }
}

TEST_F (RenderPlaybackTest, SameNotesAtEveryBlockSize)
{
    const std::vector<juce::StringArray> settings {
        { "--notes", "C4,Eb4,G4", "--bpm", "120", "--sample-rate", "48000" },
        { "--notes", "C4,Eb4,G4", "--bpm", "110", "--set", "arpswing=0.6" },
        { "--notes", "C3,G3", "--bpm", "97", "--sample-rate", "44100", "--set", "arprate=1/8T", "--set", "arpoctaves=2" },
        { "--notes", "D4", "--bpm", "133", "--set", "arprate=1/32", "--set", "arpgate=1" },
    };

    for (const auto& setting : settings)
    {
        juce::String reference;
        // The first size, 4096, sets the reference. Every other size, down to one sample per
        // block, must print exactly the same --events text.
        for (const int block : { 4096, 1, 100, 333, 480, 500, 1000 })
        {
            auto args = setting;
            args.addArray ({ "--bars", "2", "--block", juce::String (block), "--events" });
            const auto run = test::runRenderTool (args);
            ASSERT_EQ (run.exitCode, 0) << run.output;
            if (reference.isEmpty())
                reference = run.output;
            EXPECT_EQ (run.output, reference) << args.joinIntoString (" ");
        }
    }
}

TEST_F (RenderPlaybackTest, HostCycleLeavesNoNoteHanging)
{
    struct Case
    {
        juce::StringArray args;
        int notesPerCycle;
    };
    // notesPerCycle follows from the rate within the one-bar cycle. A whole note gives 1 and the
    // default sixteenths give 16. A dotted quarter of 1.5 beats plays at beats 0, 1.5 and 3 before
    // the cycle restarts, giving 3.
    const Case cases[] {
        { { "--notes", "C4", "--loop", "1", "--set", "arprate=1/1", "--set", "arpgate=1" }, 1 },
        { { "--notes", "C4,Eb4,G4", "--loop", "1", "--set", "arpgate=1" }, 16 },
        { { "--notes", "C4,Eb4,G4", "--loop", "1", "--set", "arprate=1/4.", "--set", "arpgate=1" }, 3 },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        // Bar lines fall at multiples of 96000 samples: four beats of 24000 at the default 120 BPM
        // and 48 kHz.
        args.addArray ({ "--bars", "4" });
        const auto where = args.joinIntoString (" ");
        const auto notes = sentNotes (args);
        expectNothingHangs (notes, where);
        EXPECT_EQ ((int) notes.size(), 4 * c.notesPerCycle) << where;

        // The cycle starts over on the bar: a note on every bar line (96000 samples).
        for (const int bar : { 0, 96000, 192000, 288000 })
            EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [bar] (const auto& n) { return n.start == bar; }))
                << where << ": nothing at sample " << bar;
    }

    // An arrangement longer than the host's cycle.
    expectNothingHangs (sentNotes ({ "--preset", "ARR - Enclave", "--notes", "C4", "--loop", "2", "--bars", "6" }),
                        "arrangement in a two-bar cycle");
}

TEST_F (RenderPlaybackTest, TempoChangesStayOnTheHostsSixteenths)
{
    const std::vector<juce::StringArray> settings {
        { "--bars", "3", "--tempo-at", "2:100" },
        { "--bars", "4", "--tempo-at", "2:100", "--tempo-at", "3:150", "--block", "333" },
        { "--bars", "4", "--tempo-at", "2:90", "--loop", "2" }, // the tempo changes inside the cycle
    };

    for (const auto& setting : settings)
    {
        auto args = setting;
        args.addArray ({ "--notes", "C4,Eb4,G4" });
        const auto where = args.joinIntoString (" ");
        const auto notes = notesOf (args);

        // One note on every sixteenth of the host's grid, half a sixteenth long at
        // whatever tempo plays there.
        const int bars = setting[1].getIntValue();
        // setting[1] is the value after --bars, so every setting must start with --bars. At 16
        // notes a bar, 3 bars give 48.
        ASSERT_EQ ((int) notes.size(), 16 * bars) << where;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            // Starts are in MIDI ticks, so tempo changes leave them on multiples of 120, a
            // sixteenth at 480 ticks per quarter; the length of 60 may be off by one tick.
            EXPECT_EQ (notes[i].start, 120 * (int) i) << where;
            EXPECT_NEAR (notes[i].end - notes[i].start, 60, 1) << where << " note at " << notes[i].start;
        }
        expectNothingHangs (notes, where);
    }
}
} // namespace
