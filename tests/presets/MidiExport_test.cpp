/*
 * Tests the MIDI export. bufferToMidiFile turns a loop buffer and a tempo into a two-track file,
 * toBytes serialises it, and writeMidiFile puts it on disk. The bytes are decoded by parse, a
 * small standard-MIDI-file reader kept here. The written file is also read back through mido, and
 * both views must agree on format 1, 480 ticks per quarter, tempo, note ticks and the tick where
 * each track ends. Loops are measured in steps; the expected values work out to 120 ticks per
 * step, so a 16-step bar spans 1920 ticks.
 */
#include "presets/MidiExport.h"
#include "tools/MidoReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

// The exported loop, checked twice: on the written bytes with a minimal reader of
// our own, and through python3-mido, an independent implementation.
namespace
{
// One decoded event with its absolute tick. For a meta event the length field is dropped, leaving
// FF, the type, then the data.
struct RawEvent
{
    int tick = 0;
    std::vector<juce::uint8> bytes; // status (running status expanded) and data; meta: FF type data...
};

struct RawFile
{
    // -1 marks a field the header never supplied, which is what parse leaves for a block shorter
    // than 14 bytes or one without MThd.
    int format = -1, numTracks = -1, division = -1;
    std::vector<std::vector<RawEvent>> tracks;
};

// Reads a variable-length quantity, 7 bits per byte with the most significant first, stopping at
// the first byte without its top bit or after four bytes; 0x81 0x00 gives 128. It advances p past
// what it read and does no bounds check.
int readVarLen (const juce::uint8*& p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i)
    {
        const auto b = *p++;
        value = (value << 7) | (b & 0x7f);
        if ((b & 0x80) == 0)
            break;
    }
    return value;
}

RawFile parse (const juce::MemoryBlock& block)
{
    RawFile file;
    const auto* p = static_cast<const juce::uint8*> (block.getData());
    const auto* end = p + block.getSize();
    // Builds a big-endian integer from n bytes.
    auto be = [] (const juce::uint8* q, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | q[i];
        return v;
    };
    // The 14-byte header holds the tag and the length, then the format, track count and division
    // at offsets 8, 10 and 12.
    if (block.getSize() < 14 || std::string (reinterpret_cast<const char*> (p), 4) != "MThd")
        return file;
    file.format = be (p + 8, 2);
    file.numTracks = be (p + 10, 2);
    file.division = be (p + 12, 2);
    p += 14;
    // Each MTrk chunk is walked up to the end its length field gives. p is then set to that end,
    // so the chunk length, not the events read, decides where the next chunk starts.
    while (p + 8 <= end && std::string (reinterpret_cast<const char*> (p), 4) == "MTrk")
    {
        const auto* trackEnd = p + 8 + be (p + 4, 4);
        p += 8;
        std::vector<RawEvent> events;
        int tick = 0;
        juce::uint8 status = 0;
        while (p < trackEnd)
        {
            // Delta times accumulate into absolute ticks.
            tick += readVarLen (p);
            RawEvent e { tick, {} };
            // A data byte here means running status: the previous status byte is reused and
            // recorded, so every RawEvent starts with a status.
            if (*p & 0x80)
                status = *p++;
            e.bytes.push_back (status);
            if (status == 0xff)
            {
                e.bytes.push_back (*p++);
                const int len = readVarLen (p);
                e.bytes.insert (e.bytes.end(), p, p + len);
                p += len;
            }
            else
            {
                // Program change (C0) and channel pressure (D0) carry one data byte; the other
                // channel messages carry two.
                const int len = ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) ? 1 : 2;
                e.bytes.insert (e.bytes.end(), p, p + len);
                p += len;
            }
            events.push_back (std::move (e));
        }
        file.tracks.push_back (std::move (events));
        p = trackEnd;
    }
    return file;
}

bool isEndOfTrack (const RawEvent& e) { return e.bytes.size() >= 2 && e.bytes[0] == 0xff && e.bytes[1] == 0x2f; }

// Returns the microseconds per quarter note of the first set-tempo meta event (FF 51 with three
// data bytes), or -1 if there is none. At 120 bpm that is 500,000.
int tempoOf (const std::vector<RawEvent>& track)
{
    for (const auto& e : track)
        if (e.bytes.size() == 5 && e.bytes[0] == 0xff && e.bytes[1] == 0x51)
            return (e.bytes[2] << 16) | (e.bytes[3] << 8) | e.bytes[4];
    return -1;
}

// Builds a note with both lengths set to the same value; start and length are in steps.
BwkTimeline::ArpEvent note (double start, double length, int pitch, int velocity = 100)
{
    BwkTimeline::ArpEvent e;
    e.startStep = start;
    e.length = length;
    e.lengthLong = length;
    e.note = pitch;
    e.velocity = (juce::uint8) velocity;
    return e;
}

BwkTimeline::Buffer loopOf (int lengthSteps, std::vector<BwkTimeline::ArpEvent> events = {})
{
    BwkTimeline::Buffer buffer;
    buffer.lengthSteps = lengthSteps;
    buffer.events = std::move (events);
    return buffer;
}

class MidiExportTest : public testing::Test
{
protected:
    // folder is only a unique temporary name until this creates it, and TearDown removes it with
    // everything it holds.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Writes the file as the drag-out does and reads it with mido.
    test::MidoFile throughMido (const juce::MidiFile& midi)
    {
        // Uses EXPECT, not ASSERT, so a failed write or read still returns; the callers' ASSERT on
        // the track count then stops the test.
        const auto file = folder.getChildFile ("Brindlewick.mid");
        EXPECT_TRUE (BwkMidiExport::writeMidiFile (midi, file));
        auto read = test::readWithMido (file);
        EXPECT_TRUE (read.ok()) << read.error;
        return read;
    }

    juce::File folder = juce::File::createTempFile ("bwk-midi-export");
};

TEST_F (MidiExportTest, HeaderAndTracksOnTheBytes)
{
    struct Case
    {
        const char* name;
        std::optional<BwkTimeline::Buffer> buffer;
        double bpm;
        int endTick;
        int tempo;
    };
    // End ticks are 64 steps × 120 = 7680, or one 16-step bar (1920) without a buffer. The tempo
    // is 60,000,000 / bpm microseconds. 90 bpm gives 666,666.7, rounded to 666,667, and 174 bpm
    // gives 344,827.6, rounded to 344,828. 3 bpm would need 20,000,000, over the 24-bit maximum of
    // 16,777,215, so 0xFFFFFF is written.
    const Case cases[] = {
        { "empty 4-bar loop", loopOf (64), 120.0, 7680, 500'000 },
        { "no buffer: one silent bar", std::nullopt, 120.0, 1920, 500'000 },
        // 1 bpm (60,000,000) does not fit the 24 bits a file has for the tempo:
        // the slowest tempo it can hold stands in, never a wrapped-around one.
        { "bpm 0 is written as the slowest tempo", loopOf (16), 0.0, 1920, 0xFFFFFF },
        { "negative bpm", loopOf (16), -40.0, 1920, 0xFFFFFF },
        { "3 bpm is slower than a file can hold", loopOf (16), 3.0, 1920, 0xFFFFFF },
        { "4 bpm fits", loopOf (16), 4.0, 1920, 15'000'000 },
        { "90 bpm rounds to the nearest microsecond", loopOf (32), 90.0, 3840, 666'667 },
        { "16-bar loop", loopOf (256), 174.0, 30720, 344'828 },
    };

    for (const auto& c : cases)
    {
        // The buffer is exported twice: once to bytes for parse, and once more for the mido check,
        // since throughMido writes its own file.
        const auto bytes = BwkMidiExport::toBytes (BwkMidiExport::bufferToMidiFile (c.buffer ? &*c.buffer : nullptr, c.bpm));
        const auto raw = parse (bytes);
        EXPECT_EQ (raw.format, 1) << c.name;
        EXPECT_EQ (raw.numTracks, 2) << c.name;
        EXPECT_EQ (raw.division, 480) << c.name;
        ASSERT_EQ (raw.tracks.size(), 2u) << c.name;
        EXPECT_EQ (tempoOf (raw.tracks[0]), c.tempo) << c.name;
        // Both tracks must end on the same tick, the loop length, with exactly one end-of-track
        // event each.
        for (const auto& track : raw.tracks)
        {
            ASSERT_FALSE (track.empty()) << c.name;
            EXPECT_TRUE (isEndOfTrack (track.back())) << c.name;
            EXPECT_EQ (track.back().tick, c.endTick) << c.name;
            EXPECT_EQ (std::count_if (track.begin(), track.end(), isEndOfTrack), 1) << c.name;
        }
        EXPECT_EQ (raw.tracks[1].size(), 1u) << c.name << ": the note track holds only its end";

        const auto mido = throughMido (BwkMidiExport::bufferToMidiFile (c.buffer ? &*c.buffer : nullptr, c.bpm));
        ASSERT_EQ (mido.tracks.size(), 2u) << c.name;
        EXPECT_EQ (mido.type, 1);
        EXPECT_EQ (mido.ticksPerBeat, 480);
        EXPECT_EQ (mido.tracks[0].endTick, c.endTick) << c.name;
        EXPECT_EQ (mido.tracks[1].endTick, c.endTick) << c.name;
        EXPECT_TRUE (test::notesOf (mido.tracks[1]).empty()) << c.name;
        // The tempo must be the first message of the first track.
        EXPECT_EQ (mido.tracks[0].messages[0].tempo, c.tempo) << c.name;
    }
}

TEST_F (MidiExportTest, NotesKeepTheirStepsAndEndNoLaterThanTheLoop)
{
    // At 120 ticks per step, 4.5 steps starts at 540 and 2 more steps end it at 780. A start of 62
    // is 7440, and 4 more steps would reach 7920. A quarter of a step is 30 ticks, so that note
    // runs from 1920 to 1950.
    auto buffer = loopOf (64, {
                                  note (0.0, 1.0, 60, 100),
                                  note (4.5, 2.0, 64, 0), // velocity 0 is written as 1
                                  note (62.0, 4.0, 67, 90), // would end at 7920: clipped to 7680
                                  note (16.0, 0.25, 200, 127), // note clamped to 127
                                  note (16.0, 1.0, 48, 100), // bass under it
                              });
    // CC time is in steps too, so 8.0 lands on tick 960.
    BwkTimeline::CcEvent cc;
    cc.time = 8.0;
    cc.controller = 300; // clamped to 127
    cc.value = 200; // at most 127
    buffer.ccEvents.push_back (cc);

    const auto midi = BwkMidiExport::bufferToMidiFile (&buffer, 120.0);

    // On the bytes: every channel message is on channel 1, velocity never 0 on a note-on.
    const auto raw = parse (BwkMidiExport::toBytes (midi));
    ASSERT_EQ (raw.tracks.size(), 2u);
    int noteOns = 0;
    // Meta events are skipped. The low nibble of every other status byte is its channel, and 0
    // means channel 1.
    for (const auto& e : raw.tracks[1])
    {
        if (e.bytes[0] == 0xff)
            continue;
        EXPECT_EQ (e.bytes[0] & 0x0f, 0) << "channel 1 only";
        if ((e.bytes[0] & 0xf0) == 0x90)
        {
            ++noteOns;
            // A note-on with velocity 0 would read as a note-off, so the velocity-0 note must
            // still count among the five note-ons.
            EXPECT_GE (e.bytes[2], 1);
        }
        EXPECT_LE (e.tick, 7680);
    }
    // Every note is written; none is dropped for its velocity, pitch or length.
    EXPECT_EQ (noteOns, 5);

    const auto mido = throughMido (midi);
    ASSERT_EQ (mido.tracks.size(), 2u);
    const auto notes = test::notesOf (mido.tracks[1]);
    ASSERT_EQ (notes.size(), 5u);

    // Assumes the pitch is among the notes, since it dereferences the search result without
    // checking for the end.
    auto find = [&notes] (int pitch) {
        return *std::find_if (notes.begin(), notes.end(), [pitch] (const test::MidoNote& n) { return n.note == pitch; });
    };
    EXPECT_EQ (find (60).start, 0);
    EXPECT_EQ (find (60).end, 120);
    EXPECT_EQ (find (64).start, 540);
    EXPECT_EQ (find (64).end, 780);
    EXPECT_EQ (find (64).velocity, 1);
    EXPECT_EQ (find (67).start, 7440);
    EXPECT_EQ (find (67).end, 7680);
    EXPECT_EQ (find (127).start, 1920);
    EXPECT_EQ (find (127).end, 1950);
    EXPECT_EQ (find (48).end, 2040);

    const auto& track = mido.tracks[1].messages;
    const auto ccMessage = std::find_if (track.begin(), track.end(), [] (const test::MidoMessage& m) { return m.type == "control_change"; });
    ASSERT_NE (ccMessage, track.end());
    EXPECT_EQ (ccMessage->tick, 960);
    EXPECT_EQ (ccMessage->control, 127);
    EXPECT_EQ (ccMessage->value, 127);
    // mido reports -1 for messages without a channel, such as meta events, and 0 for channel 1.
    for (const auto& m : track)
        EXPECT_TRUE (m.channel == -1 || m.channel == 0) << m.type << " on channel " << m.channel;
}

TEST_F (MidiExportTest, ARepeatedKeyEndsBeforeItStrikesAgain)
{
    // A note struck again at the tick the previous one ends: the release comes
    // first, so the second note is not cut off at once.
    const auto buffer = loopOf (16, { note (0.0, 2.0, 60), note (2.0, 2.0, 60), note (2.0 / 3.0, 1.0, 72) });
    // At 100 bpm the tempo is 60,000,000 / 100 = 600,000. At 120 ticks per step, the first note
    // ends and the second starts at 240.
    const auto mido = throughMido (BwkMidiExport::bufferToMidiFile (&buffer, 100.0));
    ASSERT_EQ (mido.tracks.size(), 2u);
    const auto notes = test::notesOf (mido.tracks[1]);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].start, 0);
    EXPECT_EQ (notes[0].end, 240);
    EXPECT_EQ (notes[1].note, 72); // a triplet position rounds to the nearest tick
    // Two thirds of 120 ticks is 80 up to floating-point error, which rounding to the nearest tick
    // removes.
    EXPECT_EQ (notes[1].start, 80);
    EXPECT_EQ (notes[2].start, 240);
    EXPECT_EQ (notes[2].end, 480);
    EXPECT_EQ (mido.tracks[0].messages[0].tempo, 600'000);
}

TEST_F (MidiExportTest, WritingReplacesThePreviousFileOrReportsFailure)
{
    const auto file = folder.getChildFile ("Brindlewick.mid");
    // The old text is longer than the new file, so the byte comparison below also proves the old
    // file was cut to the new length rather than overwritten in place.
    ASSERT_TRUE (file.replaceWithText ("an older, longer file that must not leave a tail behind it"));

    const auto buffer = loopOf (16, { note (0.0, 1.0, 60) });
    const auto midi = BwkMidiExport::bufferToMidiFile (&buffer, 120.0);
    ASSERT_TRUE (BwkMidiExport::writeMidiFile (midi, file));

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, BwkMidiExport::toBytes (midi));

    // A missing folder is made, as for every file; a folder that cannot hold files fails.
    EXPECT_TRUE (BwkMidiExport::writeMidiFile (midi, folder.getChildFile ("no/such/folder/x.mid")));
    // /proc accepts no new files, so the write fails and the error names the path.
    const auto failed = BwkMidiExport::writeMidiFile (midi, juce::File ("/proc/brindlewick.mid"));
    EXPECT_TRUE (failed.failed());
    EXPECT_TRUE (failed.getErrorMessage().startsWith ("cannot write /proc/brindlewick.mid: "));
}
} // namespace
