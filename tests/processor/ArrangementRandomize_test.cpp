/*
 * Tests randomizeMarkers in its everything, scenes-only and degrees-only modes. The checks cover
 * where markers go, which actions survive, scene targets, degrees and global settings (key, swing,
 * controller lane), plus the single feedback line and the markers-changed callback. SetUp fixes
 * root, scale, swing and lane number so each test can see what a run changed. Several tests follow
 * the draw order on a second juce::Random with the same seed: first the structure, then the key
 * change, then the controller target, then the scenes, and for degrees-only mode the progression
 * or pooled degrees. A reference function reproduces that degrees-only draw sequence.
 */
#include "processor/ArrangementPatternFixture.h"

#include "arrange/Progressions.h"
#include "arrange/SceneRandomize.h"
#include "arrange/Structures.h"

#include <set>

// randomizeMarkers on a processor: scenes, degrees, global touches, feedback.

namespace
{
using namespace test;
using BwkArrangement::RandomizeMode;

constexpr int kOverrideKinds[] = { 1, 2, 3, 4, 6, 8 }; // Bass, Chord Type, Voicing, Octave, Mode, Octaves

// Fixture calling randomizeMarkers with a seeded generator and reading each marker's first action.
class RandomizeMarkersTest : public CommandFixture
{
protected:
    // Known non-default starting values, so a test can tell what a run changed and what it kept.
    void SetUp() override
    {
        set (P::GLOBAL_ROOT_ID, 1);
        set (P::GLOBAL_SCALE_ID, 0);
        set (P::ARP_SWING_ID, 0.3f);
        set (P::ARP_CC_LANE_NUMBER_ID, 20);
    }

    // Resets the log, counter and renderDirty first, so assertions see only this call's effects.
    void run (RandomizeMode mode, int lengthBars, juce::int64 seed)
    {
        log.lines.clear();
        markersChangedCalls = 0;
        processor.renderDirty = false;

        juce::Random random (seed);
        BwkArrangement::randomizeMarkers (processor, mode, lengthBars, random, log.callback(),
                                          [this] { ++markersChangedCalls; });
    }

    // A marker's section: first action's scene and degree.
    int target (int slot) const { return processor.markers[slot].actions.front().sceneTarget; }
    // The degree is the first action's transposeAmount; later actions are not read.
    int degree (int slot) const { return processor.markers[slot].actions.front().transposeAmount; }

    int markersChangedCalls = 0;
};

TEST_F (RandomizeMarkersTest, EverythingPlacesMarkersAndKeepsMarkerOnesOtherActions)
{
    const BwkMarkers::ActionEntry extra { 2, 0, false, 2, 4, 3, 0 }; // a Transpose action

    for (int n = 0; n < 20; ++n)
    {
        // The marker at 100 lies past the 4-bar loop (steps 0 to 63), and after the run only the
        // four bar starts remain.
        processor.markers = markersAt ({ 0, 100 });
        processor.markers[0].actions.push_back (extra);
        // Alternating spice covers both a moderate and a high setting with the same checks.
        set (P::ARP_SPICE_ID, n % 2 == 0 ? 0.4f : 0.95f);

        run (RandomizeMode::everything, 4, spreadSeed (n * 7919 + 12345));

        EXPECT_EQ (activePositions (processor.markers), (std::vector<int> { 0, 16, 32, 48 }));
        ASSERT_GE (processor.markers[0].actions.size(), 2u);
        EXPECT_EQ (processor.markers[0].actions[1], extra);

        // The structure starts with letter A, whose scene is the first one.
        EXPECT_EQ (target (0), 0);

        for (int slot = 0; slot < 4; ++slot)
        {
            const auto& actions = processor.markers[slot].actions;
            EXPECT_GE (target (slot), 0);
            // Targets stay below 4, since structure letters map onto the first few scenes.
            EXPECT_LT (target (slot), 4);
            EXPECT_GE (degree (slot), 0);
            EXPECT_LE (degree (slot), 6);

            // A letter that overrides scene A plays scene A plus one Param action.
            if (slot > 0 && actions.size() > 1)
            {
                ASSERT_EQ (actions.size(), 2u);
                EXPECT_EQ (target (slot), 0);
                EXPECT_EQ (actions[1].action, 1);
                EXPECT_NE (std::find (std::begin (kOverrideKinds), std::end (kOverrideKinds), actions[1].paramKind),
                           std::end (kOverrideKinds));
                EXPECT_GE (actions[1].paramValue, 0);
                // Each override value must lie within the range that numValuesFor gives for its
                // kind.
                EXPECT_LT (actions[1].paramValue, BwkMarkers::numValuesFor (actions[1].paramKind));
            }
        }

        ASSERT_EQ (log.lines.size(), 1u);
        EXPECT_EQ (log.last().first, "Randomized arrangement");
        EXPECT_EQ (log.last().second, "action.randomize_markers");
        EXPECT_EQ (markersChangedCalls, 1);
        EXPECT_TRUE (processor.renderDirty.load());
    }
}

TEST_F (RandomizeMarkersTest, ModerateSpiceSeedsScenesWithoutLaneSwingOrKeyChange)
{
    for (int n = 0; n < 20; ++n)
    {
        processor.selectScene (5);
        set (P::ARP_SWING_ID, 0.3f);
        set (P::ARP_CC_LANE_NUMBER_ID, 20);
        set (P::ARP_SPICE_ID, 0.4f);
        // A non-default controller lane in the live grid, so the check below shows that the
        // generated scenes reset it.
        for (int step = 0; step < kGridSteps; ++step)
            processor.liveGrid.setCcValue (step, 64);
        processor.markers = markersAt ({ 0 });
        const int revision = processor.sceneRevision.load();

        run (RandomizeMode::everything, 8, spreadSeed (n * 7919 + 555));

        // At spice 0.4 the run selects scene 0 and writes the scenes with a single revision bump.
        // The key is unchanged, swing is zeroed and the lane number becomes -2 instead of 20.
        EXPECT_EQ (processor.currentSceneIndex, 0);
        EXPECT_EQ (processor.sceneRevision.load(), revision + 1);
        EXPECT_EQ (index (P::GLOBAL_ROOT_ID), 1);
        EXPECT_EQ (index (P::GLOBAL_SCALE_ID), 0);
        EXPECT_EQ (index (P::ARP_CC_LANE_NUMBER_ID), -2);
        EXPECT_FLOAT_EQ (raw (P::ARP_SWING_ID), 0.0f);

        // No target: no generated scene keeps the lane it was built from.
        EXPECT_EQ (processor.liveGrid.loadCcLane(), defaultCcLane());
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        {
            if (processor.markers[slot].active)
            {
                EXPECT_EQ (processor.scenes[(size_t) target (slot)].ccLane, defaultCcLane()) << "slot " << slot;
            }
        }
    }
}

// The callback samples the quiet-window timestamp when feedback arrives; it must still be 0 then
// and be set only after the call.
TEST_F (RandomizeMarkersTest, FeedbackGoesOutBeforeTheSeedingQuietWindow)
{
    processor.feedbackQuietUntilMs = 0;
    bool quietWhenReported = true;

    juce::Random random (spreadSeed (42));
    BwkArrangement::randomizeMarkers (processor, RandomizeMode::scenesOnly, 4, random,
                                      [&] (const juce::String&, const juce::String&) { quietWhenReported = processor.feedbackQuietUntilMs.load() != 0; });

    EXPECT_FALSE (quietWhenReported);
    EXPECT_NE (processor.feedbackQuietUntilMs.load(), 0u) << "the seeding opens the window afterwards";
}

TEST_F (RandomizeMarkersTest, HighSpiceChangesTheKeyHalfTheTimeAndAlwaysPicksALaneTarget)
{
    const int runs = 400;
    int keyChanges = 0, scaleChanges = 0;
    std::map<int, int> targets;
    std::set<int> newScales;

    for (int n = 0; n < runs; ++n)
    {
        set (P::GLOBAL_ROOT_ID, 1);
        set (P::GLOBAL_SCALE_ID, 13); // Blues
        set (P::ARP_SPICE_ID, 1.0f);
        processor.markers = markersAt ({ 0 });

        run (RandomizeMode::everything, 4, spreadSeed (n * 7919 + 4242));

        const bool rootChanged = index (P::GLOBAL_ROOT_ID) != 1;
        const bool scaleChanged = index (P::GLOBAL_SCALE_ID) != 13;
        // Root and scale never change together, and the root never becomes 0.
        EXPECT_FALSE (rootChanged && scaleChanged);
        EXPECT_NE (index (P::GLOBAL_ROOT_ID), 0);
        keyChanges += rootChanged || scaleChanged ? 1 : 0;
        if (scaleChanged)
        {
            ++scaleChanges;
            newScales.insert (index (P::GLOBAL_SCALE_ID));
        }

        ++targets[index (P::ARP_CC_LANE_NUMBER_ID)];
        EXPECT_GE (raw (P::ARP_SWING_ID), 0.0f);
        EXPECT_LE (raw (P::ARP_SWING_ID), 0.5f);
    }

    // About half the runs change the key, and scale changes take between a quarter and three
    // quarters of those.
    EXPECT_GT (keyChanges, runs * 0.42);
    EXPECT_LT (keyChanges, runs * 0.58);
    EXPECT_GT (scaleChanges, keyChanges / 4);
    EXPECT_LT (scaleChanges, keyChanges * 3 / 4);
    EXPECT_GE (newScales.size(), 4u) << "a scale change from Blues can land on any other scale";

    // The lane target takes exactly three values, with shares near 0.6, 0.3 and 0.1.
    EXPECT_EQ (targets.size(), 3u);
    EXPECT_NEAR (targets[-1] / (double) runs, 0.6, 0.07);
    EXPECT_NEAR (targets[74] / (double) runs, 0.3, 0.07);
    EXPECT_NEAR (targets[75] / (double) runs, 0.1, 0.05);
}

// The key is chosen before any scene, so at spice 1, where the key changes half
// the time, no generated scene holds a degree beyond the scale it plays in.
TEST_F (RandomizeMarkersTest, EveryDegreeCellFitsTheScaleChosenForTheScenes)
{
    for (int n = 0; n < 300; ++n)
    {
        set (P::GLOBAL_ROOT_ID, 1);
        // Every third run uses the 6-degree scale and the others the 7-degree one, so both degree
        // counts get tested.
        set (P::GLOBAL_SCALE_ID, n % 3 == 0 ? 10 : 1); // Whole Tone (6 degrees) or Minor (7)
        set (P::ARP_SPICE_ID, 1.0f);
        processor.markers = markersAt ({ 0 });

        run (RandomizeMode::everything, 8, spreadSeed (n * 131 + 17));

        // Read after the run, so it reflects whatever key the run chose.
        const int degrees = processor.currentScaleDegreeCount();
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        {
            if (! processor.markers[slot].active)
                continue;
            const auto& scene = processor.scenes[(size_t) target (slot)];
            for (int row = 0; row < kDegreeRowCount; ++row)
                for (const auto cell : scene.cells[(size_t) row])
                {
                    // Each degree cell is either the octave marker or a degree no higher than the
                    // count for the chosen key.
                    EXPECT_TRUE (cell == kDegreeOctave || cell <= degrees)
                        << "run " << n << " slot " << slot << " cell " << cell << " of " << degrees << " degrees";
                }
        }
    }
}

// The draw order of a scenes randomise: structure, key change, controller target,
// then scene A with the degree count of the key just chosen.
TEST_F (RandomizeMarkersTest, TheKeyIsDrawnBeforeTheScenes)
{
    for (int n = 0; n < 40; ++n)
    {
        // With root 0 the scene is built for seven degrees unless the key draw picks a new root.
        set (P::GLOBAL_ROOT_ID, 0); // Off: seven degrees until a new root is drawn
        set (P::GLOBAL_SCALE_ID, 12); // Penta Minor
        set (P::ARP_SPICE_ID, 1.0f);
        processor.markers = markersAt ({ 0, 16, 32 });
        const auto base = processor.captureLiveAsSnapshot();
        const auto seed = spreadSeed (n * 977 + 3);

        juce::Random reference (seed);
        // Structure for three markers; only its draws matter here, so its result is discarded.
        BwkStructures::pickStructure (3, reference);
        int rootIndex = 0, scaleIndex = 12;
        // Half the time the key changes, then a coin chooses whether the root or the scale
        // changes.
        if (reference.nextFloat() < 0.5f)
        {
            if (reference.nextBool())
                rootIndex = BwkScene::pickMusicalRoot (rootIndex, reference);
            else
                scaleIndex = BwkScene::pickMusicalScale (scaleIndex, reference);
        }
        reference.nextFloat(); // a controller target is always chosen at spice 1
        const int ccTarget = BwkArrangement::pickCcTarget (reference);
        // The degree count must come from the key just drawn: 7 while the root stays 0, otherwise
        // the scale's unique degrees.
        const int degrees = rootIndex == 0 ? 7 : ArpeggiatorProcessor::numUniqueScaleDegrees (scaleIndex);
        auto sceneA = base;
        // Scene A is rebuilt from the pre-run live snapshot with the same draws, so equality
        // proves the whole order matches.
        BwkScene::randomizeSnapshot (sceneA, reference, 1.0f, ccTarget, true, true, true, degrees);

        run (RandomizeMode::scenesOnly, 4, seed);

        EXPECT_EQ (index (P::GLOBAL_ROOT_ID), rootIndex) << n;
        EXPECT_EQ (index (P::GLOBAL_SCALE_ID), scaleIndex) << n;
        EXPECT_EQ (index (P::ARP_CC_LANE_NUMBER_ID), ccTarget) << n;
        EXPECT_EQ (processor.scenes[0], sceneA) << n;
    }
}

//==============================================================================
// Degrees-only runs draw nothing but the degrees, so the draw order can be
// followed exactly.
std::vector<int> referenceDegrees (int count, juce::Random& random, bool& usedProgression)
{
    // Reproduces degrees-only mode's draws; usedProgression tells the caller which branch ran.
    std::vector<int> degrees ((size_t) count);
    const BwkProgressions::Progression* p = nullptr;
    // 75% of the time a progression is sought, and pickForCount may find none for the count, which
    // falls through to the pool.
    if (random.nextFloat() < 0.75f)
        p = BwkProgressions::pickForCount (count, random);

    usedProgression = p != nullptr;
    if (p != nullptr)
    {
        // Each progression degree may be substituted with chance 0.1, given its neighbours; -1
        // stands in for a neighbour past either end.
        for (int i = 0; i < count; ++i)
            degrees[(size_t) i] = BwkProgressions::maybeSubstitute (p->degrees[(size_t) i],
                                                                    i > 0 ? p->degrees[(size_t) i - 1] : -1,
                                                                    i + 1 < count ? p->degrees[(size_t) i + 1] : -1,
                                                                    random, 0.1f);
        return degrees;
    }

    // Weighted pool of 16 entries: 0 appears four times, 3 and 4 three times each, 1 and 5 twice,
    // 2 and 6 once.
    const int pool[] = { 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6 };
    for (int i = 0; i < count; ++i)
    {
        int d = pool[random.nextInt (16)];
        // A repeat of the previous degree is redrawn up to five more times, so repeats are rare
        // but still possible.
        for (int draws = 1; i > 0 && d == degrees[(size_t) i - 1] && draws < 6; ++draws)
            d = pool[random.nextInt (16)];
        degrees[(size_t) i] = d;
    }

    // A coin puts home (0) either at the start or at the end of the sequence.
    if (random.nextBool())
        degrees.front() = 0;
    else
        degrees.back() = 0;
    return degrees;
}

TEST_F (RandomizeMarkersTest, DegreesOnlyRewritesOnlyFirstActionDegreesOfKeptMarkers)
{
    const BwkMarkers::ActionEntry extra { 1, 0, false, 6, 3, 0, 1 };
    int progressions = 0;

    // Counts 2 and 4 have progressions and 1 and 9 do not, so both branches run.
    for (const int count : { 1, 2, 4, 9 })
    {
        for (int n = 0; n < 60; ++n)
        {
            // Slots 1.. only: marker 1 absent, so even a single marker is kept.
            auto markers = markersAt ({});
            for (int i = 1; i <= count; ++i)
            {
                markers[i].active = true;
                // Positions i * 20 reach at most 180, inside the 16-bar loop, so every marker is
                // kept and rewritten.
                markers[i].stepPos = i * 20;
                markers[i].actions.front().sceneTarget = (i * 5) % 16;
                // Each marker starts on degree 6 with an extra action, so any change other than
                // the new degree would show.
                markers[i].actions.front().transposeAmount = 6;
                markers[i].actions.push_back (extra);
            }
            processor.markers = markers;

            const auto scenes = processor.scenes;
            const auto parameters = allParameters();
            const auto seed = spreadSeed (n * 7919 + count);

            run (RandomizeMode::degreesOnly, 16, seed);

            juce::Random reference (seed);
            bool usedProgression = false;
            const auto expected = referenceDegrees (count, reference, usedProgression);
            progressions += usedProgression ? 1 : 0;

            // Slot 0 stays inactive and untouched; the marker-placement step is not taken.
            EXPECT_EQ (processor.markers[0], markers[0]);
            for (int i = 0; i < count; ++i)
            {
                auto expectedMarker = markers[i + 1];
                // Only the first action's degree may differ; targets, positions and extra actions
                // stay as they were.
                expectedMarker.actions.front().transposeAmount = expected[(size_t) i];
                EXPECT_EQ (processor.markers[i + 1], expectedMarker) << count << " markers, seed " << seed << ", marker " << i;
            }

            EXPECT_EQ (processor.scenes, scenes);
            EXPECT_EQ (allParameters(), parameters);
            ASSERT_EQ (log.lines.size(), 1u);
            EXPECT_EQ (log.last().first, "Randomized degrees");
            EXPECT_EQ (log.last().second, "action.randomize_degrees");
        }
    }

    // Both branches were exercised (counts 2 and 4 have progressions, 1 and 9 none).
    EXPECT_GT (progressions, 0);
    // 240 is the total run count, so at least one run used the pool instead of a progression.
    EXPECT_LT (progressions, 240);
}

// With only marker 1 present, degrees-only mode still places markers first, then gives every
// marker a degree.
TEST_F (RandomizeMarkersTest, DegreesOnlyOnAnEmptyArrangementPlacesMarkersOnTheFirstScene)
{
    processor.markers = markersAt ({ 0 });
    processor.markers[0].actions.front().sceneTarget = 7;
    const auto scenes = processor.scenes;
    const auto parameters = allParameters();

    run (RandomizeMode::degreesOnly, 4, spreadSeed (9));

    EXPECT_EQ (activePositions (processor.markers), (std::vector<int> { 0, 16, 32, 48 }));
    // Marker 1 keeps its own target (7), while each placed marker targets scene 0 with a single
    // action.
    EXPECT_EQ (target (0), 7);
    for (int slot = 1; slot < 4; ++slot)
    {
        EXPECT_EQ (target (slot), 0);
        EXPECT_EQ (processor.markers[slot].actions.size(), 1u);
    }
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_TRUE (degree (slot) >= 0 && degree (slot) <= 6);
    }

    EXPECT_EQ (processor.scenes, scenes);
    EXPECT_EQ (allParameters(), parameters) << "degrees only touches no lane, swing or key";
    ASSERT_EQ (log.lines.size(), 1u);
    EXPECT_EQ (log.last().first, "Placed markers, randomized degrees");
    EXPECT_EQ (log.last().second, "action.randomize_degrees");
}

TEST_F (RandomizeMarkersTest, ScenesOnlyKeepsPositionsAndDegreesButStartsActionsOver)
{
    // Scale is never an override kind, so a second action after the run is new.
    const BwkMarkers::ActionEntry old { 1, 0, false, 12, 7, 0, 1 };

    for (int n = 0; n < 20; ++n)
    {
        processor.markers = markersAt ({ 0, 40 });
        // The checks after the run show this action's degree (2) survives while sceneContinue is
        // cleared and the action rebuilt.
        processor.markers[0].actions.front() = { 0, 3, true, 2, 4, 2, 1 };
        processor.markers[0].actions.push_back (old);
        processor.markers[1].actions.front().transposeAmount = 5;
        // Slot 4 has no actions at all; it must gain a first action with degree 0.
        processor.markers[4].active = true;
        processor.markers[4].stepPos = 8;
        processor.markers[4].actions.clear();
        set (P::ARP_SPICE_ID, 0.6f);

        run (RandomizeMode::scenesOnly, 4, spreadSeed (n * 7919 + 31));

        // Positions stay in slot order (slots 0, 1 and 4); scenes-only mode moves no markers.
        EXPECT_EQ (activePositions (processor.markers), (std::vector<int> { 0, 40, 8 }));
        const std::pair<int, int> expectedDegrees[] = { { 0, 2 }, { 1, 5 }, { 4, 0 } };
        for (const auto& [slot, expectedDegree] : expectedDegrees)
        {
            const auto& actions = processor.markers[slot].actions;
            ASSERT_FALSE (actions.empty());
            EXPECT_EQ (actions.front().action, 0);
            EXPECT_FALSE (actions.front().sceneContinue);
            EXPECT_EQ (degree (slot), expectedDegree);
            EXPECT_LE (actions.size(), 2u);
            if (actions.size() == 2)
            {
                // A second action may only be a new override; the old scale action must not
                // survive.
                EXPECT_NE (actions[1].paramKind, 12);
            }
        }

        EXPECT_EQ (target (0), 0);
        ASSERT_EQ (log.lines.size(), 1u);
        EXPECT_EQ (log.last().first, "Randomized scenes");
        EXPECT_EQ (log.last().second, "action.randomize_markers");
    }
}

TEST_F (RandomizeMarkersTest, ScenesOnlyPlacesMarkersWhenOnlyMarkerOneExists)
{
    processor.markers = markersAt ({ 0 });
    // Only marker 1 exists, so scenes-only mode places markers at the four bar starts of the loop.
    run (RandomizeMode::scenesOnly, 4, spreadSeed (77));

    EXPECT_EQ (activePositions (processor.markers), (std::vector<int> { 0, 16, 32, 48 }));
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ (degree (slot), 0) << "scenes only leaves degrees alone";
    }
}
} // namespace
