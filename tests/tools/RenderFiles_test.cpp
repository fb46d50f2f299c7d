#include "tools/MidoReader.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <map>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

// The files brindlewick-render writes, read back: MIDI files through python3-mido
// (an independent reader), WAV files and the piano-roll picture through JUCE.
namespace
{
class RenderFilesTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    test::ToolRun run (const juce::StringArray& args)
    {
        auto result = test::runRenderTool (args);
        EXPECT_EQ (result.exitCode, 0) << args.joinIntoString (" ") << "\n"
                                       << result.output;
        return result;
    }

    test::MidoFile midiOf (const juce::StringArray& args, const char* name = "out.mid", const char* option = "--midi")
    {
        auto withFile = args;
        withFile.addArray ({ option, path (name) });
        run (withFile);
        auto file = test::readWithMido (folder.getChildFile (name));
        EXPECT_TRUE (file.ok()) << file.error;
        return file;
    }

    juce::File folder = juce::File::createTempFile ("bwk-render-files");
};

// Every note ends inside the file, none starts at or after its end, and the
// file ends exactly at the last bar line.
void expectWholeBars (const test::MidoTrack& track, int endTick, const juce::String& where)
{
    EXPECT_EQ (track.endTick, endTick) << where;
    for (const auto& note : test::notesOf (track))
    {
        EXPECT_GE (note.end, note.start) << where << " note " << note.note << " at " << note.start;
        EXPECT_LE (note.end, endTick) << where;
        EXPECT_LT (note.start, endTick) << where;
    }
}

TEST_F (RenderFilesTest, MidiFilesEndExactlyAtTheLastBarLine)
{
    struct Case
    {
        double bpm;
        int bars, tailBars, block;
        const char* extra;
    };
    const Case cases[] {
        { 100.0, 4, 0, 512, "" },
        { 130.0, 4, 0, 512, "" },
        { 120.0, 1, 0, 64, "" },
        { 97.5, 3, 0, 333, "" },
        { 130.0, 4, 2, 512, "" },
        { 60.0, 2, 0, 4096, "arpenabled=0" },
        { 173.0, 5, 1, 1000, "arprate=1/8T" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray args { "--notes", "C4,Eb4,G4", "--bpm", juce::String (c.bpm), "--bars", juce::String (c.bars),
                                 "--tail-bars", juce::String (c.tailBars), "--block", juce::String (c.block) };
        if (juce::String (c.extra).isNotEmpty())
            args.addArray ({ "--set", c.extra });
        const auto where = args.joinIntoString (" ");

        const auto midi = midiOf (args);
        ASSERT_EQ (midi.tracks.size(), 1u) << where;
        EXPECT_EQ (midi.ticksPerBeat, 480);
        const int end = 1920 * (c.bars + c.tailBars);
        expectWholeBars (midi.tracks[0], end, where);

        const auto notes = test::notesOf (midi.tracks[0]);
        ASSERT_FALSE (notes.empty()) << where;
        if (juce::String (c.extra).isEmpty())
        {
            // Straight sixteenths at gate 50 %: every note is half a step long, the
            // last one of the played bars included, and the keys go up at the bar line.
            EXPECT_EQ ((int) notes.size(), 16 * c.bars) << where;
            for (const auto& note : notes)
                EXPECT_NEAR (note.end - note.start, 60, 1) << where << " at " << note.start;
        }
    }
}

TEST_F (RenderFilesTest, ChordModeReleasesTheKeysAtTheEnd)
{
    for (const int tail : { 0, 1 })
    {
        const auto midi = midiOf ({ "--notes", "C4,Eb4,G4", "--bars", "2", "--tail-bars", juce::String (tail), "--set",
                                    "arpenabled=0" });
        ASSERT_EQ (midi.tracks.size(), 1u);
        EXPECT_EQ (midi.tracks[0].endTick, 1920 * (2 + tail));

        const auto notes = test::notesOf (midi.tracks[0]);
        ASSERT_EQ (notes.size(), 3u) << "tail " << tail;
        for (const auto& note : notes)
        {
            EXPECT_EQ (note.start, 0);
            EXPECT_EQ (note.end, 3840) << "the keys go up after the requested bars, tail " << tail;
        }
    }
}

// A dotted half at gate 100 % strikes on beat 1 and beat 4 of the bar; the second
// note reaches past the bar line. Without tail bars it is cut there; with them the
// transport plays on after the keys go up and the note ends when the processor ends it.
TEST_F (RenderFilesTest, TailBarsLetTheLastNotesRing)
{
    const juce::StringArray base { "--notes", "C4", "--bars", "1", "--set", "arprate=1/2.", "--set", "arpgate=1" };

    auto tailArgs = base;
    tailArgs.addArray ({ "--tail-bars", "1" });
    const auto cut = test::notesOf (midiOf (base).tracks.at (0));
    const auto rung = test::notesOf (midiOf (tailArgs).tracks.at (0));

    ASSERT_EQ (cut.size(), 2u);
    ASSERT_EQ (rung.size(), 2u);
    EXPECT_EQ (cut[1].start, 1440);
    EXPECT_EQ (cut[1].end, 1920);
    EXPECT_EQ (rung[1].start, 1440);
    // The processor ends it once its loop, re-rendered without keys, no longer
    // holds it; the file no longer cuts it at the bar line.
    EXPECT_GT (rung[1].end, 1920);
    EXPECT_LE (rung[1].end, 2880);
}

// A reader that merges the tracks (as MIDI players and many DAWs do) keeps every
// note: the bass sits on its own channel, so a chord note that ends on the tick
// where the bass strikes the same key does not end the bass note.
TEST_F (RenderFilesTest, MergedSplitTracksKeepEveryNote)
{
    const juce::StringArray args { "--notes", "C3", "--bars", "8", "--preset", "ARR - Actress" };
    const auto split = midiOf (args, "split.mid", "--midi-tracks");
    ASSERT_EQ (split.tracks.size(), 4u);

    // Tracks merged by tick, ties in track order, notes paired by channel and key.
    std::vector<std::pair<int, test::MidoMessage>> merged;
    for (size_t t = 1; t < 3; ++t)
        for (const auto& m : split.tracks[t].messages)
            if (m.type == "note_on" || m.type == "note_off")
            {
                EXPECT_EQ (m.channel, t == 1 ? 1 : 0) << split.tracks[t].name;
                merged.emplace_back ((int) t, m);
            }
    std::stable_sort (merged.begin(), merged.end(), [] (const auto& a, const auto& b) { return a.second.tick < b.second.tick; });

    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> open; // (channel, key) -> (track, start)
    std::vector<std::tuple<int, int, int, int>> heard, written; // track, start, end, key
    for (const auto& [track, m] : merged)
    {
        auto& sounding = open[{ m.channel, m.note }];
        if (m.type == "note_on" && m.velocity > 0)
            sounding.emplace_back (track, m.tick);
        else if (! sounding.empty())
        {
            heard.emplace_back (sounding.front().first, sounding.front().second, m.tick, m.note);
            sounding.erase (sounding.begin());
        }
    }
    for (size_t t = 1; t < 3; ++t)
        for (const auto& n : test::notesOf (split.tracks[t]))
            written.emplace_back ((int) t, n.start, n.end, n.note);
    std::sort (heard.begin(), heard.end());
    std::sort (written.begin(), written.end());
    ASSERT_GT (written.size(), 50u);
    EXPECT_EQ (heard, written);
}

TEST_F (RenderFilesTest, SplitTracksHoldBassChordsAndControllersApart)
{
    // An arrangement with bass voices and a controller lane.
    const juce::StringArray args { "--notes", "C4", "--bars", "4", "--preset", "ARR - Enclave" };

    const auto single = midiOf (args, "one.mid");
    const auto split = midiOf (args, "split.mid", "--midi-tracks");
    ASSERT_EQ (single.tracks.size(), 1u);
    ASSERT_EQ (split.tracks.size(), 4u);
    EXPECT_EQ (split.type, 1);

    const char* names[] { "Brindlewick", "Bass", "Chords", "Controllers" };
    for (size_t t = 0; t < 4; ++t)
    {
        EXPECT_EQ (split.tracks[t].name, names[t]);
        expectWholeBars (split.tracks[t], 4 * 1920, names[t]);
    }

    // The tempo map sits on the first track only.
    for (const auto& m : split.tracks[0].messages)
        EXPECT_TRUE (m.channel < 0) << m.type;

    // Together the tracks hold exactly the single track's notes.
    auto key = [] (const test::MidoNote& n) { return std::make_tuple (n.start, n.end, n.note, n.velocity); };
    std::vector<std::tuple<int, int, int, int>> together, alone;
    for (const auto& n : test::notesOf (single.tracks[0]))
        alone.push_back (key (n));
    const auto bass = test::notesOf (split.tracks[1]);
    const auto chords = test::notesOf (split.tracks[2]);
    for (const auto* list : { &bass, &chords })
        for (const auto& n : *list)
            together.push_back (key (n));
    std::sort (alone.begin(), alone.end());
    std::sort (together.begin(), together.end());
    EXPECT_EQ (together, alone);

    ASSERT_FALSE (bass.empty());
    ASSERT_FALSE (chords.empty());
    // The bass voices are the loop's bass events: below the chord notes sounding with them.
    for (const auto& b : bass)
    {
        for (const auto& c : chords)
        {
            if (c.start == b.start)
            {
                EXPECT_LT (b.note, c.note) << "bass note " << b.note << " at " << b.start;
            }
        }
    }

    int controllers = 0;
    for (const auto& m : split.tracks[3].messages)
        if (m.channel >= 0)
        {
            EXPECT_EQ (m.type, "control_change");
            ++controllers;
        }
    int singleControllers = 0;
    for (const auto& m : single.tracks[0].messages)
        singleControllers += m.type == "control_change" ? 1 : 0;
    EXPECT_GT (controllers, 0);
    EXPECT_EQ (controllers, singleControllers);
}

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

TEST_F (RenderFilesTest, WavStartsAtFullLevelAndRingsOutWithoutAClick)
{
    // C4, Eb4, G4, C4 ... on the sixteenths (6000 samples); dry, then with echo and reverb.
    auto render = [this] (const char* space) {
        const auto file = folder.getChildFile (juce::String ("audio") + space + ".wav");
        run ({ "--notes", "C4", "--bars", "1", "--set", juce::String ("synthspace=") + space, "--seed", "3", "--wav",
               file.getFullPathName() });
        juce::AudioBuffer<float> audio;
        if (const auto reader = openWav (file))
        {
            audio.setSize (2, (int) reader->lengthInSamples);
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        }
        return audio;
    };

    const auto dry = render ("0");
    ASSERT_EQ (dry.getNumSamples(), 96000 + 72000); // the bar, then 1.5 s of ring-out

    // The first note is as loud as the same note a beat later: the synth had faded in.
    const float first = dry.getMagnitude (0, 2400);
    const float fourth = dry.getMagnitude (18000, 2400);
    ASSERT_GT (fourth, 0.01f);
    EXPECT_GT (first, 0.9f * fourth) << "first " << first << ", later " << fourth;

    const auto wet = render ("0.6");
    ASSERT_EQ (wet.getNumSamples(), 96000 + 72000);
    const int end = wet.getNumSamples();

    // The echo and reverb go on after the bar at their own level for a second, then
    // fade to nothing over the last half second.
    EXPECT_GT (wet.getMagnitude (100800, 24000), 0.01f);
    EXPECT_GT (wet.getMagnitude (end - 24000, 4800), 0.0001f);
    EXPECT_LT (wet.getMagnitude (end - 480, 480), 0.00002f);

    // No step in the ring-out larger than the music's own.
    float largestStep = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 96001; i < end; ++i)
            largestStep = std::max (largestStep, std::abs (wet.getSample (c, i) - wet.getSample (c, i - 1)));
    EXPECT_LT (largestStep, 0.05f);
}

// Peak resident memory of one run, measured by the kernel for the child process.
long peakKilobytes (const juce::StringArray& toolArgs)
{
    juce::StringArray command { "/usr/bin/python3", "-c",
                                "import resource, subprocess, sys\n"
                                "code = subprocess.run(sys.argv[1:]).returncode\n"
                                "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n",
                                BWK_RENDER_TOOL };
    command.addArray (toolArgs);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return -1;
    const auto tokens = juce::StringArray::fromTokens (process.readAllProcessOutput().trim(), " ", "");
    process.waitForProcessToFinish (120000);
    if (tokens.size() != 2 || tokens[0] != "0")
        return -1;
    return tokens[1].getLargeIntValue();
}

// A whole-run buffer of 64 bars at 60 BPM and 48 kHz would take 98 MB; streamed,
// the long run needs no more memory than a one-bar run.
TEST_F (RenderFilesTest, AudioIsStreamedWithBoundedMemory)
{
    const juce::StringArray base { "--notes", "C4,Eb4,G4", "--bpm", "60", "--seed", "1", "--wav", path ("long.wav") };
    auto shortRun = base;
    shortRun.addArray ({ "--bars", "1" });
    auto longRun = base;
    longRun.addArray ({ "--bars", "64" });

    const auto small = peakKilobytes (shortRun);
    const auto large = peakKilobytes (longRun);
    ASSERT_GT (small, 0);
    ASSERT_GT (large, 0);
    EXPECT_LT (large - small, 16 * 1024) << "one bar: " << small << " KB, 64 bars: " << large << " KB";

    const auto reader = openWav (folder.getChildFile ("long.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 64 * 4 * 48000 + 72000);
}

TEST_F (RenderFilesTest, PianoRollShowsTheNotesInTheirVoices)
{
    const auto file = folder.getChildFile ("roll.png");
    run ({ "--notes", "C4,Eb4,G4", "--bars", "2", "--set", "arpaddbass=Add bass", "--set", "arpchordrowtype=Triad",
           "--roll", file.getFullPathName() });

    juce::PNGImageFormat png;
    juce::FileInputStream in (file);
    const auto image = png.decodeImage (in);
    ASSERT_TRUE (image.isValid());
    EXPECT_GE (image.getWidth(), 900);
    EXPECT_GE (image.getHeight(), 300);

    // Both voices' colours are there: the chord notes' blue and the bass's orange.
    int blue = 0, orange = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto c = image.getPixelAt (x, y);
            blue += c.getBlue() > 150 && c.getRed() < 120 ? 1 : 0;
            orange += c.getRed() > 180 && c.getBlue() < 100 ? 1 : 0;
        }
    EXPECT_GT (blue, 50);
    EXPECT_GT (orange, 20);
}

// Refused input leaves no file behind, whichever outputs were asked for.
TEST_F (RenderFilesTest, RefusedRunsWriteNothing)
{
    const auto outputs = juce::StringArray { "--midi", path ("a.mid"), "--midi-tracks", path ("b.mid"), "--wav",
                                             path ("c.wav"), "--roll", path ("d.png"), "--save-state", path ("e.state"),
                                             "--user-presets", folder.getFullPathName() };
    ASSERT_TRUE (folder.getChildFile ("taken.mid").createDirectory());

    struct Case
    {
        juce::StringArray args;
        int exitCode;
    };
    const Case cases[] {
        { { "--set", "arpmode=2.5" }, 2 },
        { { "--set", "arpmdoe=2" }, 2 },
        { { "--preset", "Nothing Like It" }, 2 },
        { { "--delete-preset", "Nothing Like It" }, 2 },
        { { "--state", path ("missing.state") }, 3 },
        { { "--midi", path ("no/such/folder/x.mid") }, 3 },
        { { "--wav", path ("taken.mid") }, 3 },
        { { "--save-state", "/proc/brindlewick.state" }, 3 },
    };

    for (const auto& c : cases)
    {
        auto args = outputs;
        args.addArray (c.args);
        const auto result = test::runRenderTool (args);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n"
                                                << result.output;
        EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 1) << result.output;

        const auto left = folder.findChildFiles (juce::File::findFiles, true);
        EXPECT_TRUE (left.isEmpty()) << c.args.joinIntoString (" ") << " left " << left[0].getFullPathName();
    }

    const auto nothing = test::runRenderTool ({ "--notes", "C4" });
    EXPECT_EQ (nothing.exitCode, 2);
    EXPECT_TRUE (nothing.output.contains ("nothing to write")) << nothing.output;
}
} // namespace
