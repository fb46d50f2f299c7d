/*
 * Renders a two-bar loop through Timeline and checks the one action carried by the marker that
 * starts bar 2. Each case builds fresh inputs with twoBars, renders them with a new engine and
 * Timeline, and splits the published buffer at step 16. The cases cover parameter changes,
 * transposes, degree shifts, how long a shift lasts, repeatable rendering, and which notes are
 * tagged as bass voices.
 */
#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace BwkTimeline;
using BwkMarkers::ActionEntry;

// One bar with the live scene, a second bar after a marker at step 16 carrying
// the action under test. Held C4 with input on, C minor.
RenderInputs twoBars (const ActionEntry& action)
{
    // With input on and C minor, the held C4 becomes the triad 60, 63, 67 that bar 1 plays.
    RenderInputs in;
    in.heldNotes = { 60 };
    in.heldVelocities = { 100 };
    in.live.lengthBars = 2;
    in.root = 0;
    in.scale = 1;
    GridCells cells {};
    // Turning on the step row on every step makes each step play the next arp note.
    for (auto& s : cells[kStepRow])
        s = 1;
    in.live.steps = ArpSequenceState::buildSteps (cells);

    // Marker slot 1 at step 16 starts bar 2. Slot 0 is left as it defaults.
    in.markers[1].active = true;
    in.markers[1].stepPos = 16;
    in.markers[1].actions = { action };
    return in;
}

// Action 1 is the parameter action every ParamKinds case uses. The case strings name the kinds.
ActionEntry param (int kind, int value)
{
    ActionEntry a;
    a.action = 1;
    a.paramKind = kind;
    a.paramValue = value;
    return a;
}

struct Rendered
{
    std::vector<ArpEvent> first, second; // events of bar 1 and bar 2
    // Points into the timeline's published buffer, so it is valid only while that timeline lives.
    const Buffer* buffer = nullptr;
};

Rendered renderSplit (Timeline& timeline, const RenderInputs& in)
{
    ArpeggiatorProcessor engine;
    timeline.render (engine, in);
    Rendered r;
    r.buffer = timeline.getPublished();
    for (const auto& e : r.buffer->events)
        (e.startStep < 16.0 ? r.first : r.second).push_back (e);
    return r;
}

std::vector<int> notesOf (const std::vector<ArpEvent>& events, size_t count)
{
    std::vector<int> notes;
    // Stops at the number of events, so a short bar fails the comparison instead of being read
    // past its end.
    for (size_t i = 0; i < std::min (count, events.size()); ++i)
        notes.push_back (events[i].note);
    return notes;
}

// Values are setting indexes. Gate 19 gives a length of 1.0 and gate 0 gives 0.05. Root 0 is Off
// and root 3 is D. Octave 99 clamps to +24.
TEST (TimelineActions, ParamKindsChangeTheSecondBar)
{
    struct Case
    {
        const char* name;
        ActionEntry action;
        std::vector<int> firstNotes; // of bar 2
        double length = 0.5;
    };

    const std::vector<Case> cases {
        { "chord type Root", param (2, 1), { 60, 60, 60 } },
        { "chord type Power", param (2, 3), { 60, 67, 60 } },
        { "mode Down", param (6, 1), { 67, 63, 60 } },
        { "octaves 2", param (8, 1), { 60, 63, 67, 72 } },
        { "octave -1", param (4, 1), { 48, 51, 55 } },
        { "octave clamps high", param (4, 99), { 84, 87, 91 } },
        { "input off", param (0, 0), { 60, 60, 60 } },
        { "bass Add bass", param (1, 1), { 48, 60, 63, 67 } },
        { "gate 100%", param (9, 19), { 60, 63, 67 }, 1.0 },
        { "gate 5%", param (9, 0), { 60, 63, 67 }, 0.05 },
        { "rate 1/8", param (7, 6), { 60, 63, 67 }, 1.0 },
        { "root D", param (11, 3), { 60, 64, 67 } }, // C in D minor: C E G
        { "root Off", param (11, 0), { 60, 64, 67 } }, // no key: a major triad on C
        { "scale Major", param (12, 0), { 60, 64, 67 } },
        { "arp on is shown, not played", param (5, 0), { 60, 63, 67 } },
        { "unknown kind", param (42, 3), { 60, 63, 67 } },
    };

    for (const auto& c : cases)
    {
        Timeline timeline;
        const auto r = renderSplit (timeline, twoBars (c.action));
        EXPECT_EQ (notesOf (r.first, 3), (std::vector<int> { 60, 63, 67 })) << c.name;
        EXPECT_EQ (notesOf (r.second, c.firstNotes.size()), c.firstNotes) << c.name;
        // This assert guards the second[0] read below against an empty bar.
        ASSERT_FALSE (r.second.empty()) << c.name;
        EXPECT_NEAR (r.second[0].length, c.length, 1.0e-6) << c.name;
    }
}

// Only the segment that starts at the marker takes the swing override. The first segment keeps -1.
TEST (TimelineActions, SwingOverrideLandsOnTheSegment)
{
    Timeline timeline;
    const auto r = renderSplit (timeline, twoBars (param (10, 10)));
    ASSERT_EQ (r.buffer->chordSegments.size(), 2u);
    EXPECT_FLOAT_EQ (r.buffer->chordSegments[0].swing, -1.0f);
    EXPECT_FLOAT_EQ (r.buffer->chordSegments[1].swing, 0.5f);
}

// Action 2 transposes by transposeAmount in transposeUnit (0 semitones, 1 octaves). Action 3
// shifts by scale degrees, so in C minor 60, 63, 67 become 62, 65, 68.
TEST (TimelineActions, TransposeAndDegree)
{
    ActionEntry semitones;
    semitones.action = 2;
    semitones.transposeUnit = 0;
    semitones.transposeAmount = 5;

    ActionEntry octaves;
    octaves.action = 2;
    octaves.transposeUnit = 1;
    octaves.transposeAmount = -1;

    ActionEntry badUnit = semitones;
    badUnit.transposeUnit = 7;

    ActionEntry degree;
    degree.action = 3;
    degree.transposeAmount = 1;

    ActionEntry unknown;
    unknown.action = 9;

    struct Case
    {
        const char* name;
        ActionEntry action;
        int root;
        std::vector<int> expected;
    };
    const Case cases[] {
        { "5 semitones", semitones, 0, { 65, 68, 72 } },
        { "-1 octave", octaves, 0, { 48, 51, 55 } },
        { "unknown unit", badUnit, 0, { 60, 63, 67 } },
        { "degree, C minor", degree, 0, { 62, 65, 68 } }, // each note up one scale degree
        { "degree, no key", degree, -1, { 61, 65, 68 } }, // 1 x 12 / 7 = 1 semitone
        { "unknown action", unknown, 0, { 60, 63, 67 } },
    };

    for (const auto& c : cases)
    {
        auto in = twoBars (c.action);
        in.root = c.root;
        Timeline timeline;
        const auto r = renderSplit (timeline, in);
        // With root -1, bar 1 has no key and plays a major triad on C.
        const auto expectedFirst = c.root < 0 ? std::vector<int> { 60, 64, 67 } : std::vector<int> { 60, 63, 67 };
        EXPECT_EQ (notesOf (r.first, 3), expectedFirst) << c.name;
        EXPECT_EQ (notesOf (r.second, 3), c.expected) << c.name;
    }
}

// In a three-bar loop, a Degree +2 marker at 16 is followed by a mode marker at 32. Notes in [16,
// 32) must be raised; the lowest is 60 two degrees up, 63. The note at 32 is back to 60.
TEST (TimelineActions, ShiftsLastOneSegment)
{
    ActionEntry degree;
    degree.action = 3;
    degree.transposeAmount = 2;
    auto in = twoBars (degree);
    in.live.lengthBars = 3;
    in.markers[2].active = true;
    in.markers[2].stepPos = 32;
    in.markers[2].actions = { param (6, 0) }; // any marker ends the shift

    Timeline timeline;
    ArpeggiatorProcessor engine;
    timeline.render (engine, in);
    const auto& events = timeline.getPublished()->events;
    for (const auto& e : events)
    {
        if (e.startStep >= 16 && e.startStep < 32)
        {
            EXPECT_GE (e.note, 63);
        }
        else if (e.startStep == 32.0)
        {
            EXPECT_EQ (e.note, 60);
        }
    }
}

// Bar 2 uses Random mode, and marker slot 2 at step 24 switches to scene 4. Timeline b renders
// twice, so equal output shows that a re-render matches a first render. Generation is left out
// because b has published twice.
TEST (TimelineActions, RenderingTheSameInputsTwiceGivesTheSameLoop)
{
    auto in = twoBars (param (6, 14)); // Random mode in bar 2
    in.ccLaneNumber = 1;
    in.ccLane[3] = 64;
    in.scenes[4].mode = 13;
    in.markers[2].active = true;
    in.markers[2].stepPos = 24;
    in.markers[2].actions[0].sceneTarget = 4;

    Timeline a;
    Timeline b;
    ArpeggiatorProcessor engine;
    a.render (engine, in);
    b.render (engine, in);
    b.render (engine, in);

    const auto& x = *a.getPublished();
    const auto& y = *b.getPublished();
    EXPECT_EQ (x.events, y.events);
    EXPECT_EQ (x.ccEvents, y.ccEvents);
    EXPECT_EQ (x.chordSegments, y.chordSegments);
    EXPECT_EQ (x.lengthSteps, y.lengthSteps);
    EXPECT_EQ (x.onsetCount, y.onsetCount);
}
} // namespace

// The bass-voice tag goes only to bass notes the chord really has. With root Off
// the pedal adds no note, so a transpose and the degree rows reach the chord root
// like any other note; with a key the pedal stays where it is.
TEST (TimelineActions, OnlyAddedBassNotesAreBassVoices)
{
    // Each case adds a +1 octave transpose at step 16 and reads bassIndex of the first three
    // events in bar 2; -1 means not a bass voice. In the keyed pedal case, 48 stays tagged 0 while
    // the chord above it rises to 72 and 75.
    struct Case
    {
        const char* name;
        int root; // -1 Off
        int bass;
        bool inputEnabled;
        int row; // the grid row that plays on every step
        std::vector<int> secondBar; // first notes after a Transpose +1 octave marker
        std::vector<int> bassTags; // their bass-voice indexes
    };
    const Case cases[] {
        { "pedal, root Off, arp", -1, 5, true, kStepRow, { 72, 76, 79 }, { -1, -1, -1 } },
        { "pedal, root Off, root row", -1, 5, true, kRootRow, { 72, 72, 72 }, { -1, -1, -1 } },
        { "add bass, input off, arp", 0, 1, false, kStepRow, { 72, 72, 72 }, { -1, -1, -1 } },
        { "pedal with a key stays put", 0, 5, true, kStepRow, { 48, 72, 75 }, { 0, -1, -1 } },
    };

    for (const auto& c : cases)
    {
        ActionEntry transpose;
        transpose.action = 2;
        transpose.transposeAmount = 1;
        transpose.transposeUnit = 1;
        auto in = twoBars (transpose);
        in.root = c.root;
        in.live.bass = c.bass;
        in.live.inputEnabled = c.inputEnabled;
        GridCells cells {};
        for (auto& s : cells[(size_t) c.row])
            s = 1;
        // Replaces the step-row grid from twoBars with one where only the chosen row plays.
        in.live.steps = ArpSequenceState::buildSteps (cells);

        Timeline timeline;
        const auto r = renderSplit (timeline, in);
        EXPECT_EQ (notesOf (r.second, 3), c.secondBar) << c.name;
        std::vector<int> tags;
        for (size_t i = 0; i < std::min<size_t> (3, r.second.size()); ++i)
            tags.push_back (r.second[i].bassIndex);
        EXPECT_EQ (tags, c.bassTags) << c.name;
    }
}
