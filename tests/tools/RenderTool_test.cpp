/*
 * Tests brindlewick-render at two levels. render::parseNote and render::parseArguments are called
 * directly, and the built tool is run as a process through runTool. The process tests check the
 * exit statuses: 2 for refused arguments and 3 for files that cannot be written. They also cover
 * the MIDI, event, loop-dump and WAV outputs, seeded randomising and the help text. Fixture tests
 * write into a temporary folder per test that is removed afterwards.
 */
#include "render/RenderOptions.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using Run = test::ToolRun;

Run runTool (const juce::StringArray& args)
{
    return test::runRenderTool (args);
}

class RenderToolTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("bwk-render");
};

TEST (RenderOptions, NoteNames)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Names count up in twelves from C-1 = 0. So C4 = 12 × 5 = 60, Eb4 = 63, D#3 = 12 × 4 + 3 =
    // 51, Cb4 drops to 59 and B#3 rises to 60. G9 = 127 is the top, so G#9 = 128 is refused just
    // like 128 itself.
    const Case cases[] {
        { "60", 60 },
        { "0", 0 },
        { "127", 127 },
        { "C4", 60 },
        { "c4", 60 },
        { "C-1", 0 },
        { "G9", 127 },
        { "Eb4", 63 },
        { "D#3", 51 },
        { "Cb4", 59 },
        { "B#3", 60 },
        { " A4 ", 69 },
        { "128", -1 },
        { "G#9", -1 },
        { "H4", -1 },
        { "C", -1 },
        { "", -1 },
        { "4C", -1 },
        { "-1", -1 },
        { "C4x", -1 },
    };

    for (const auto& c : cases)
    {
        const auto note = render::parseNote (c.text);
        // A refused text gives an empty optional, read here as -1. Surrounding spaces are
        // accepted, but letters after the octave, a missing octave, a negative number or an
        // unknown letter are not.
        EXPECT_EQ (note.value_or (-1), c.expected) << "'" << c.text << "'";
    }
}

TEST (RenderOptions, DefaultsAndValues)
{
    // With no arguments the tool uses C4 at velocity 100, four bars at 120 BPM, 48 kHz and
    // 512-sample blocks.
    const auto defaults = render::parseArguments ({});
    ASSERT_TRUE (defaults.ok());
    EXPECT_EQ (defaults.options.notes, std::vector<int> { 60 });
    EXPECT_EQ (defaults.options.velocity, 100);
    EXPECT_EQ (defaults.options.bars, 4);
    EXPECT_DOUBLE_EQ (defaults.options.bpm, 120.0);
    EXPECT_DOUBLE_EQ (defaults.options.sampleRate, 48000.0);
    EXPECT_EQ (defaults.options.blockSize, 512);

    // Notes may mix names and numbers. --set splits at the equals sign, trimming the spaces on
    // both sides.
    const auto parsed = render::parseArguments ({ "--notes", "C4,Eb4,67", "--set", "arpmode=3", "--set", "arpgate = 0.8",
                                                  "--bpm", "97.5", "--block", "64", "--events" });
    ASSERT_TRUE (parsed.ok()) << parsed.error;
    EXPECT_EQ (parsed.options.notes, (std::vector<int> { 60, 63, 67 }));
    ASSERT_EQ (parsed.options.sets.size(), 2u);
    EXPECT_EQ (parsed.options.sets[1].first, "arpgate");
    EXPECT_EQ (parsed.options.sets[1].second, "0.8");
    EXPECT_DOUBLE_EQ (parsed.options.bpm, 97.5);
    EXPECT_EQ (parsed.options.blockSize, 64);
    EXPECT_TRUE (parsed.options.printEvents);
}

TEST_F (RenderToolTest, BadArgumentsFailWithOneLineAndNoFile)
{
    const auto midi = folder.getChildFile ("out.mid").getFullPathName();
    // Each case must be refused before anything is rendered, with exit status 2, one line starting
    // with the tool's name, and no MIDI file. Besides out-of-range values, the refusals include a
    // --tempo-at at bar 0 or repeated for one bar, and an --undo or --redo with nothing to take or
    // bring back. Deleting Default or a preset that does not exist is refused too.
    const std::vector<juce::StringArray> cases {
        { "--bogus" },
        { "--notes", "C4,X9" },
        { "--velocity", "0" },
        { "--bars", "0" },
        { "--bpm", "10" },
        { "--sample-rate", "100" },
        { "--block", "1.5" },
        { "--set", "arpmode" },
        { "--set", "nosuch=1" },
        { "--set", "arpmode=99" },
        { "--set", "arpmode=1.5" },
        { "--set", "arpoctaves=2.5" },
        { "--set", "arpenabled=0.5" },
        { "--set", "arpmode=Sideways" },
        { "--set", "arpgate=2" },
        { "--notes" },
        { "--tempo-at", "0:100" },
        { "--tempo-at", "2:400" },
        { "--tempo-at", "2" },
        { "--tempo-at", "2:100", "--tempo-at", "2:90" },
        { "--loop", "0" },
        { "--tail-bars", "17" },
        { "--pattern", "spin" },
        { "--arrange", "shuffle" },
        { "--arrange-mode", "scenes-only" },
        { "--arrange", "randomize", "--arrange-bars", "17" },
        { "--roll", "picture.jpg" },
        { "--undo" },
        { "--pattern", "clear", "--undo", "--undo" },
        { "--pattern", "clear", "--undo", "--redo", "--redo" },
        { "--user-presets", folder.getFullPathName(), "--pattern", "clear", "--undo", "--pattern", "reverse", "--redo", "--save-preset", "X" },
        { "--user-presets", folder.getFullPathName(), "--delete-preset", "Default" },
        { "--user-presets", folder.getFullPathName(), "--delete-preset", "No Such Preset" },
    };

    for (const auto& args : cases)
    {
        auto withOutput = args;
        withOutput.addArray ({ "--midi", midi });
        const auto run = runTool (withOutput);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_TRUE (run.output.startsWith ("brindlewick-render: ")) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
        EXPECT_FALSE (juce::File (midi).exists()) << args.joinIntoString (" ");
    }
}

TEST_F (RenderToolTest, UnwritableMidiFileExitsWithThree)
{
    // An unwritable MIDI path exits with 3, kept apart from the 2 given for refused arguments.
    const auto run = runTool ({ "--midi", "/proc/brindlewick/out.mid" });
    EXPECT_EQ (run.exitCode, 3) << run.output;
}

TEST_F (RenderToolTest, WritesAStandardMidiFile)
{
    const auto file = folder.getChildFile ("demo.mid");
    const auto run = runTool ({ "--notes", "C4,Eb4,G4", "--bars", "1", "--bpm", "100", "--midi", file.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    // The file must use 480 ticks per quarter, have one track and carry a single tempo event. Its
    // seconds per quarter note gives back the BPM: 60 / 0.6 = 100.
    EXPECT_EQ (midi.getTimeFormat(), 480);
    ASSERT_EQ (midi.getNumTracks(), 1);

    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    ASSERT_EQ (tempos.getNumEvents(), 1);
    EXPECT_NEAR (60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 100.0, 1.0e-6);
}

// What a host would record: C4 held in the default state at 120 BPM plays C4, D#4
// and G4 on every sixteenth (6000 samples at 48 kHz), each for half a step.
TEST_F (RenderToolTest, HeldC4PlaysTheCMinorArpeggio)
{
    const auto run = runTool ({ "--notes", "C4", "--bars", "1", "--events" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    std::vector<juce::StringArray> events;
    for (const auto& line : juce::StringArray::fromLines (run.output.trim()))
        events.push_back (juce::StringArray::fromTokens (line, "\t", ""));

    // Sixteen notes, each on and off, and nothing of the next bar.
    ASSERT_EQ (events.size(), 32u);
    // The arpeggio walks 60, 63 and 67, then repeats, so step 4 plays 63 at 24000 samples.
    const int notes[] { 60, 63, 67 };
    for (int i = 0; i < 16; ++i)
    {
        // Lines alternate on and off in time order, so step i has its on at index 2i and its off
        // at 2i + 1.
        const auto& on = events[(size_t) (2 * i)];
        const auto& off = events[(size_t) (2 * i + 1)];
        ASSERT_EQ (on.size(), 5);
        // A beat at 120 BPM and 48 kHz is 24000 samples and a sixteenth a quarter of that; the off
        // comes half a step, 3000 samples, later.
        EXPECT_EQ (on[0].getIntValue(), 6000 * i);
        EXPECT_EQ (on[1], "on");
        EXPECT_EQ (on[2], "1");
        EXPECT_EQ (on[3].getIntValue(), notes[i % 3]);
        EXPECT_EQ (off[0].getIntValue(), 6000 * i + 3000);
        EXPECT_EQ (off[1], "off");
        EXPECT_EQ (off[3].getIntValue(), notes[i % 3]);
    }
}

TEST_F (RenderToolTest, DumpsTheRenderedLoop)
{
    const auto run = runTool ({ "--notes", "C4,Eb4,G4", "--dump-loop" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output.trim());
    // The length of 48 is three passes over 16 steps.
    ASSERT_GT (lines.size(), 1);
    // The Default preset plays without the arranger: C minor walked Up over the
    // sixteen steps comes round again after three passes.
    EXPECT_EQ (lines[0], "length\t48");

    int notes = 0;
    int segments = 0;
    // Other line kinds are ignored. Note lines need seven fields and segment lines six, and at
    // least one of each must appear.
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (fields[0] == "note")
        {
            EXPECT_EQ (fields.size(), 7) << line;
            ++notes;
        }
        else if (fields[0] == "segment")
        {
            EXPECT_EQ (fields.size(), 6) << line;
            ++segments;
        }
    }
    EXPECT_GT (notes, 0);
    EXPECT_GT (segments, 0);
}

TEST_F (RenderToolTest, WritesTheAuditionAsStereoWav)
{
    const auto file = folder.getChildFile ("demo.wav");
    const auto run = runTool ({ "--notes", "C4,Eb4,G4", "--bars", "1", "--sample-rate", "44100", "--seed", "7",
                                "--wav", file.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_DOUBLE_EQ (reader->sampleRate, 44100.0);
    // At 44100 Hz, a bar of four 0.5 s beats is 88200 samples and the 1.5 s tail is 66150, making
    // 154350 in all.
    EXPECT_EQ (reader->lengthInSamples, 88200 + 66150); // one bar at 120 BPM, then 1.5 s of ring-out

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // A peak above 0.01 shows sound was rendered, and a peak of at most 1.0 keeps it within full
    // scale.
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f); // the synth was heard
    EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 1.0f);

    // An unwritable WAV path exits with 3, as for MIDI.
    EXPECT_EQ (runTool ({ "--wav", "/proc/brindlewick/x.wav" }).exitCode, 3);
}

// The tool serves the randomise trigger like the Arp tab, and --seed makes it
// reproducible.
TEST_F (RenderToolTest, RandomiseTriggerIsServedAndSeedable)
{
    const juce::StringArray base { "--notes", "C4", "--bars", "1", "--dump-loop" };
    auto with = [&base] (juce::StringArray extra) {
        auto args = base;
        args.addArray (extra);
        return runTool (args);
    };

    const auto plain = with ({});
    // first and again share seed 5 and must match exactly, while seed 6 and the run without the
    // trigger must each print something else.
    const auto first = with ({ "--seed", "5", "--set", "arprandomize=1", "--set", "arpspice=0.8" });
    const auto again = with ({ "--seed", "5", "--set", "arprandomize=1", "--set", "arpspice=0.8" });
    const auto other = with ({ "--seed", "6", "--set", "arprandomize=1", "--set", "arpspice=0.8" });

    ASSERT_EQ (first.exitCode, 0) << first.output;
    EXPECT_EQ (first.output, again.output);
    EXPECT_NE (first.output, plain.output);
    EXPECT_NE (first.output, other.output);
}

TEST_F (RenderToolTest, HelpListsTheOptions)
{
    const auto run = runTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    // Each option name and the Exit status heading must appear somewhere in the --help output.
    for (const auto* option : { "--notes", "--set", "--midi", "--events", "--dump-loop", "--preset", "--bars", "--tail-bars",
                                "--tempo-at", "--loop", "--midi-tracks", "--roll", "--list-params", "--pattern",
                                "--arrange", "--arrange-mode", "--arrange-bars", "--undo", "--redo", "--save-preset", "--delete-preset",
                                "Exit status" })
    {
        EXPECT_TRUE (run.output.contains (option)) << option;
    }
}
} // namespace
