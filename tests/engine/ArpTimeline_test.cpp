/*
 * Tests Timeline rendering through a fixture that renders with one engine and returns the
 * published buffer. inputsFor turns input off so the held notes are walked as given, plays an arp
 * note on every grid step, and sets four bars. Cases cover empty loops, unarranged loop length,
 * step lengths, event fields, markers and scenes, the global transpose, the controller lane,
 * shared onsets, the scene override, and a buffer held by the reader staying unchanged across
 * publishes.
 */
#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace BwkTimeline;

// A grid where every step plays the next arp note and nothing else.
GridCells arpOnlyGrid()
{
    GridCells cells {};
    for (auto& step : cells[kStepRow])
        step = 1;
    return cells;
}

// Held notes reach the walk as they are (input off), so a test chooses the chord.
RenderInputs inputsFor (std::vector<int32_t> held, bool arranger)
{
    // Every held note gets velocity 100. When arranger is false, the loop length comes from the
    // walk rather than lengthBars.
    RenderInputs in;
    in.heldNotes = std::move (held);
    in.heldVelocities.assign (in.heldNotes.size(), 100);
    in.arrangerEnabled = arranger;
    in.live.inputEnabled = false;
    in.live.steps = ArpSequenceState::buildSteps (arpOnlyGrid());
    in.live.lengthBars = 4;
    return in;
}

class TimelineTest : public testing::Test
{
protected:
    // Each call publishes again, so the returned reference is the newest buffer only until the
    // next render.
    const Buffer& render (const RenderInputs& in)
    {
        timeline.render (engine, in);
        return *timeline.getPublished();
    }

    ArpeggiatorProcessor engine;
    Timeline timeline;
};

// Nothing is published before the first render. With nothing held, the arranged loop still lasts 3
// × 16 = 48 steps and the unarranged one 16, and the first publish has generation 1.
TEST_F (TimelineTest, NothingHeldPublishesAnEmptyLoop)
{
    EXPECT_EQ (timeline.getPublished(), nullptr);

    auto in = inputsFor ({}, true);
    in.live.lengthBars = 3;
    const auto& arranged = render (in);
    EXPECT_TRUE (arranged.events.empty());
    EXPECT_TRUE (arranged.chordSegments.empty());
    EXPECT_EQ (arranged.lengthSteps, 48);
    EXPECT_EQ (arranged.generation, 1);

    in.arrangerEnabled = false;
    EXPECT_EQ (render (in).lengthSteps, 16);
}

// The unarranged length is the number of arp steps until the walk and the 16-step grid line up,
// times the step length. Four notes give 16 and three give 48. Eighths take two grid steps each:
// 16 × 2 = 32. Free 2 Hz at 120 bpm takes four each: 48 × 4 = 192.
TEST_F (TimelineTest, UnarrangedLoopLastsUntilTheWalkComesBack)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> held;
        int mode;
        int rate;
        float freeHz;
        int expected;
    };
    const Case cases[] {
        { "four notes up", { 60, 64, 67, 71 }, 0, 3, 2.0f, 16 },
        { "triad up", { 60, 64, 67 }, 0, 3, 2.0f, 48 },
        { "up-down never resets", { 60, 64, 67 }, 2, 3, 2.0f, 16 },
        { "eighths double the loop", { 60, 64, 67, 71 }, 0, 6, 2.0f, 32 },
        { "free 2 Hz at 120 bpm", { 60, 64, 67 }, 0, 14, 2.0f, 192 },
    };

    for (const auto& c : cases)
    {
        auto in = inputsFor (c.held, false);
        in.live.mode = c.mode;
        in.live.rate = c.rate;
        in.live.freeHz = c.freeHz;
        in.bpm = 120.0;

        const auto& buffer = render (in);
        EXPECT_EQ (buffer.lengthSteps, c.expected) << c.name;
        EXPECT_FALSE (buffer.events.empty()) << c.name;
    }
}

// Rate 3 is one grid step and rate 13 is sixteen. A negative rate such as -4 gives the same 0.5 as
// rate 0.
TEST_F (TimelineTest, StepLengths)
{
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (0, 2.0f, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (1, 2.0f, 120.0), 0.668); // triplets use the rounded decimals
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (3, 2.0f, 120.0), 1.0);
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (13, 2.0f, 120.0), 16.0);
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (99, 2.0f, 120.0), 4.0); // the free rate
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (14, 500.0f, 120.0), 120.0 / 750.0);
    EXPECT_DOUBLE_EQ (stepLengthInGridSteps (-4, 2.0f, 120.0), 0.5);
}

// Each of the 16 steps plays the next note of the up walk for gate × step length = 0.25.
// Velocities 90, 70 and 80 average to 80, and the zero is skipped.
TEST_F (TimelineTest, EventsWalkTheChordInTimeWithGateAndVelocity)
{
    auto in = inputsFor ({ 60, 64, 67, 71 }, false);
    in.live.gate = 0.25f;
    in.heldVelocities = { 90, 70, 0, 80 };

    const auto& buffer = render (in);
    ASSERT_EQ (buffer.events.size(), 16u);
    const int expectedNotes[] { 60, 64, 67, 71 };
    for (size_t i = 0; i < 16; ++i)
    {
        const auto& e = buffer.events[i];
        EXPECT_DOUBLE_EQ (e.startStep, (double) i);
        EXPECT_EQ (e.stepIndex, (int) i);
        EXPECT_EQ (e.note, expectedNotes[i % 4]);
        EXPECT_FLOAT_EQ ((float) e.length, 0.25f);
        EXPECT_EQ (e.velocity, 80); // mean of the non-zero held velocities
        EXPECT_EQ (e.onsetIndex, (int) i);
        EXPECT_EQ (e.markerSlot, -1);
    }
    EXPECT_EQ (buffer.onsetCount, 16);
}

// Marker slot 0 selects scene 3 from the start, and slot 1 at step 32 shifts by two degrees. Each
// event carries the slot that governs its step.
TEST_F (TimelineTest, MarkersSwitchScenesAndShiftDegrees)
{
    auto in = inputsFor ({ 60 }, true);
    in.live.inputEnabled = true;
    in.root = 0; // C minor
    in.scale = 1;
    in.live.lengthBars = 4;

    // Scene 3 plays the root row only, one octave lower than the live scene would.
    auto& scene3 = in.scenes[3];
    scene3.inputEnabled = true;
    scene3.cells = {};
    for (auto& step : scene3.cells[kRootRow])
        step = 1;

    auto& markers = in.markers;
    markers[0].actions[0] = {};
    markers[0].actions[0].sceneTarget = 3;
    markers[1].active = true;
    markers[1].stepPos = 32;
    markers[1].actions = { BwkMarkers::ActionEntry {} };
    markers[1].actions[0].action = 3; // Degree
    markers[1].actions[0].transposeAmount = 2;

    const auto& buffer = render (in);
    ASSERT_EQ (buffer.chordSegments.size(), 2u); // [0,32), [32,64); nothing before marker 1

    for (const auto& e : buffer.events)
    {
        if (e.startStep < 32)
        {
            EXPECT_EQ (e.markerSlot, 0);
            EXPECT_EQ (e.note, 60); // scene 3's root row: the chord's lowest note
        }
        else
        {
            EXPECT_EQ (e.markerSlot, 1);
            EXPECT_EQ (e.note, 63); // two degrees up in C minor: C -> Eb
        }
    }

    // The segment after the marker shows the shifted chord, 63, not the held 60.
    const auto& shifted = buffer.chordSegments[1];
    EXPECT_EQ (shifted.startStep, 32);
    EXPECT_EQ (shifted.endStep, 64);
    ASSERT_GE (shifted.noteCount, 1);
    EXPECT_EQ (shifted.notes[0], 63);
}

TEST_F (TimelineTest, ContinuingSceneKeepsTheWalkAndResumesTheGrid)
{
    // Grid: only step 4 plays. A marker at 20 that continues resumes the grid at
    // index 4, so the note lands on step 20 itself.
    auto in = inputsFor ({ 60, 64, 67, 71 }, true);
    in.live.lengthBars = 2;
    GridCells cells {};
    cells[kStepRow][4] = 1;
    in.live.steps = ArpSequenceState::buildSteps (cells);

    in.markers[1].active = true;
    in.markers[1].stepPos = 20;
    in.markers[1].actions[0].sceneTarget = BwkMarkers::kSelectedSceneTarget;
    in.markers[1].actions[0].sceneContinue = true;

    // Pairs each event's start step with its note, so whole lists can be compared.
    auto starts = [] (const Buffer& b) {
        std::vector<std::pair<double, int>> s;
        for (const auto& e : b.events)
            s.emplace_back (e.startStep, e.note);
        return s;
    };

    // Up walk: step 4 plays 60; the continuing marker goes on with 64 at step 20,
    // then 67 at 20 + 16 - ... past the loop end.
    const auto continued = starts (render (in));
    ASSERT_EQ (continued.size(), 2u);
    EXPECT_EQ (continued[0], (std::pair<double, int> { 4.0, 60 }));
    EXPECT_EQ (continued[1], (std::pair<double, int> { 20.0, 64 }));

    // A restarting marker restarts the grid and the walk: step 20 + 4 plays 60.
    in.markers[1].actions[0].sceneContinue = false;
    const auto restarted = starts (render (in));
    ASSERT_EQ (restarted.size(), 2u);
    // Restarting at 20 puts grid index 4 at step 24 and starts the walk again at 60.
    EXPECT_EQ (restarted[1], (std::pair<double, int> { 24.0, 60 }));
}

// 60 + 24 = 84 and 100 + 24 = 124 play. 110 + 24 = 134 is above 127 and is dropped.
TEST_F (TimelineTest, GlobalTransposeDropsNotesOutOfRange)
{
    auto in = inputsFor ({ 60, 100, 110 }, false);
    in.globalTranspose = 24;

    const auto& buffer = render (in);
    ASSERT_FALSE (buffer.events.empty());
    for (const auto& e : buffer.events)
    {
        EXPECT_LE (e.note, 127);
        EXPECT_TRUE (e.note == 84 || e.note == 124) << e.note;
    }
    // The chord display is not transposed globally.
    EXPECT_EQ (buffer.chordSegments[0].notes[2], 110);
}

TEST_F (TimelineTest, ControllerLaneAsControllersOrAsVelocity)
{
    auto in = inputsFor ({ 60, 64 }, true);
    in.live.lengthBars = 1;
    in.ccLane = defaultCcLane();
    in.ccLane[0] = 0;
    in.ccLane[5] = 127;

    // Lane 74 sends the lane as controller 74, with events at steps 0 and 5 here. Lane -1 turns
    // lane values into velocities, with 0 raised to 1 and step 1 keeping 100. Lane -2 does
    // neither.
    in.ccLaneNumber = 74;
    auto buffer = &render (in);
    ASSERT_EQ (buffer->ccEvents.size(), 2u);
    EXPECT_EQ (buffer->ccEvents[0], (CcEvent { 0.0, 74, 0, 0 }));
    EXPECT_EQ (buffer->ccEvents[1], (CcEvent { 5.0, 74, 127, 5 }));

    in.ccLaneNumber = -1;
    buffer = &render (in);
    EXPECT_TRUE (buffer->ccEvents.empty());
    EXPECT_EQ (buffer->events[0].velocity, 1); // lane value 0 plays at velocity 1
    EXPECT_EQ (buffer->events[5].velocity, 127);
    EXPECT_EQ (buffer->events[1].velocity, 100);

    in.ccLaneNumber = -2;
    buffer = &render (in);
    EXPECT_TRUE (buffer->ccEvents.empty());
    EXPECT_EQ (buffer->events[0].velocity, 100);
}

// All three chord notes start together on every step, so events come in threes that share an
// onsetIndex.
TEST_F (TimelineTest, SimultaneousNotesShareAnOnset)
{
    auto in = inputsFor ({ 60, 64, 67 }, false);
    GridCells cells {};
    for (int s = 0; s < 16; ++s)
        cells[kChordRow][(size_t) s] = 1;
    in.live.steps = ArpSequenceState::buildSteps (cells);

    const auto& buffer = render (in);
    ASSERT_EQ (buffer.events.size(), 3u * (size_t) buffer.lengthSteps);
    for (size_t i = 0; i < buffer.events.size(); ++i)
    {
        EXPECT_EQ (buffer.events[i].onsetIndex, (int) (i / 3));
    }
    EXPECT_EQ (buffer.onsetCount, buffer.lengthSteps);
}

// Scene 6 applies in both bars, even though marker 1 targets scene 2. It walks Down with input
// off, starting at 71.
TEST_F (TimelineTest, SceneOverrideForcesTheSceneEverywhere)
{
    auto in = inputsFor ({ 60, 64, 67, 71 }, true);
    in.live.lengthBars = 2;
    in.scenes[6].inputEnabled = false;
    in.scenes[6].mode = 1; // Down
    in.sceneOverride = 6;

    in.markers[1].active = true;
    in.markers[1].stepPos = 16;
    in.markers[1].actions[0].sceneTarget = 2; // ignored: the scene is forced

    const auto& buffer = render (in);
    ASSERT_GE (buffer.events.size(), 2u);
    EXPECT_EQ (buffer.events[0].note, 71);
    EXPECT_EQ (buffer.events[16].note, 71); // marker 2 restarts the walk, still in scene 6
}

// The reader holds one buffer while ten rounds each publish twice. The held buffer must stay
// unchanged. The next acquire gets the last empty loop of 8 steps, with generation 2 × 10 = 20
// higher.
TEST_F (TimelineTest, PublishingNeverTouchesTheBufferTheReaderHolds)
{
    auto in = inputsFor ({ 60, 64, 67 }, false);
    timeline.render (engine, in);

    const auto* held = timeline.acquireForAudio();
    ASSERT_NE (held, nullptr);
    const auto events = held->events;
    const auto generation = held->generation;

    for (int i = 0; i < 10; ++i)
    {
        in.heldNotes = { 40 + i, 50 + i };
        timeline.render (engine, in);
        timeline.publishEmpty (8);
        EXPECT_NE (timeline.getPublished(), held);
    }

    EXPECT_EQ (held->events, events);
    EXPECT_EQ (held->generation, generation);

    const auto* next = timeline.acquireForAudio();
    EXPECT_EQ (next->lengthSteps, 8);
    EXPECT_EQ (next->generation, generation + 20);
}
} // namespace
