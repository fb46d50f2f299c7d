/*
 * Generates an arrangement on the host. randomizeMarkers either keeps the existing markers or
 * places new ones at bar starts, then lists the active slots in slot order. randomizeScenes picks
 * a song structure for that count, builds one scene per distinct letter (or an override on scene
 * A), seeds the scenes and points each marker's first action at its scene. assignDegrees writes
 * each section's degree into the same first action. The pick helpers below also serve pattern
 * randomising.
 */
#include "arrange/ArrangementGenerators.h"

#include "arrange/Progressions.h"
#include "arrange/SceneRandomize.h"
#include "arrange/Structures.h"
#include "model/ParameterIDs.h"

#include <algorithm>
#include <cmath>

namespace BwkArrangement
{
namespace
{
using P = ParameterIDs;
using BwkMarkers::ActionEntry;
using BwkMarkers::ArpMarker;
using BwkMarkers::MarkerCollection;

// Bar starts are multiples of this value. Loops are capped at kMaxBars bars.
constexpr int kStepsPerBar = 16;
constexpr int kMaxBars = 16;

// A marker closer than this to a bar start takes that bar's place.
constexpr int kMarkerClearance = 8;

// One record per structure letter: the scene it plays, or scene A plus an override.
struct LetterMeta
{
    // Index into the seeded scene list. Override letters keep 0, which is scene A.
    int sceneIndex = 0;
    bool isOverride = false;
    // Kind and value for the param action that an override letter appends.
    int paramKind = 0;
    int paramValue = 0;
};

// Creates a default first action when the marker has none, so callers can always write its
// section.
ActionEntry& firstAction (ArpMarker& marker)
{
    if (marker.actions.empty())
        marker.actions.emplace_back();
    return marker.actions.front();
}

// True when an active marker lies fewer than kMarkerClearance steps away on either side. For
// example, a marker at step 20 blocks bar 1 (step 16).
bool activeMarkerNear (const MarkerCollection& markers, int step)
{
    for (const auto& m : markers.markers)
        if (m.active && std::abs (m.stepPos - step) < kMarkerClearance)
            return true;
    return false;
}

// Slot 0, marker 1, is ignored: only added markers count.
bool hasAddedMarkers (const MarkerCollection& markers)
{
    for (int slot = 1; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        if (markers[slot].active)
            return true;
    return false;
}

// Grid rows of `from` replace those of `into` over steps first..last.
void takeColumns (SceneSnapshot& into, const SceneSnapshot& from, int first, int last)
{
    // The column range is inclusive and must lie within 0..kGridSteps-1.
    for (size_t row = 0; row < (size_t) kGridRows; ++row)
        for (int step = first; step <= last; ++step)
            into.cells[row][(size_t) step] = from.cells[row][(size_t) step];
}

// Scenes for each structure letter; assigns markers their scenes and overrides.
void randomizeScenes (BwkCommands::Host& host, RandomizeMode mode, bool kept, const std::vector<int>& listed,
                      float spice, juce::Random& random, const BwkCommands::Feedback& feedback)
{
    auto& markers = host.markers();
    const int count = (int) listed.size();

    // Kept markers start over as plain scene switches, but keep their degrees.
    if (kept)
    {
        // Other actions, including earlier param overrides, are dropped.
        for (const int slot : listed)
        {
            auto& marker = markers[slot];
            ActionEntry entry;
            entry.transposeAmount = marker.actions.empty() ? 0 : marker.actions.front().transposeAmount;
            marker.actions = { entry };
        }
    }

    // The number of distinct letters sizes letterMeta. Letter 'A' is scene A.
    const auto letters = BwkStructures::pickStructure (count, random);
    const int distinct = BwkStructures::numDistinctLetters (letters);

    // The rare key change comes first, so every degree cell of the new scenes fits
    // the scale they play in.
    maybeChangeKey (host, std::max ((spice - 0.9f) * 5.0f, 0.0f), random);

    // Captured after any key change, so every scene starts from the current key.
    const auto base = host.captureLiveAsSnapshot();
    const int degreeCount = host.currentScaleDegreeCount();

    // Stays -2 unless a target is picked. The same value goes to the scene randomiser and the CC
    // lane parameter.
    int ccTarget = -2;
    bool targetChosen = false;
    // From spice 0.5 only; at spice 0.7 this is a 70 % chance.
    if (spice >= 0.5f && random.nextFloat() < spice)
    {
        ccTarget = pickCcTarget (random);
        targetChosen = true;
    }

    // Each call draws a new random scene from the same live base.
    const auto freshScene = [&] {
        auto scene = base;
        BwkScene::randomizeSnapshot (scene, random, spice, ccTarget, true, true, true, degreeCount);
        return scene;
    };

    const SceneSnapshot sceneA = freshScene();
    std::vector<SceneSnapshot> scenes { sceneA };
    std::vector<LetterMeta> letterMeta ((size_t) distinct);

    // Per remaining letter: 30 % gives A mutated twice, 25 % a blend, 20 % a fresh scene, and 25 %
    // an override on scene A.
    for (int j = 1; j < distinct; ++j)
    {
        auto& meta = letterMeta[(size_t) j];
        const float u = random.nextFloat();

        if (u < 0.3f)
        {
            auto scene = sceneA;
            BwkScene::mutateSnapshot (scene, random, spice, degreeCount);
            BwkScene::mutateSnapshot (scene, random, spice, degreeCount);
            scenes.push_back (scene);
        }
        else if (u < 0.55f)
        {
            // A blend: A's settings and lane with a fresh tail, or a fresh scene
            // that opens with A's head.
            const int w = 4 + random.nextInt (10);
            const bool keepA = random.nextBool();
            const auto other = freshScene();

            auto scene = keepA ? sceneA : other;
            if (keepA)
                takeColumns (scene, other, w, kGridSteps - 1);
            else
                takeColumns (scene, sceneA, 0, w - 1);

            scenes.push_back (scene);
        }
        else if (u < 0.75f)
        {
            scenes.push_back (freshScene());
        }
        else
        {
            // The continue skips the sceneIndex update below, so the letter plays scene 0.
            const auto [kind, value] = BwkScene::pickParamOverride (sceneA, random);
            meta = { 0, true, (int) kind, value };
            continue;
        }

        // Points at the scene just pushed.
        meta.sceneIndex = (int) scenes.size() - 1;
    }

    // Shown before seeding: the seeding opens the quiet window that keeps the
    // parameter writes below from reporting.
    BwkCommands::report (feedback, mode == RandomizeMode::everything ? "Randomized arrangement" : "Randomized scenes",
                         "action.randomize_markers");

    // Without a chosen target, every scene gets the default lane.
    if (! targetChosen)
        for (auto& scene : scenes)
            scene.ccLane = defaultCcLane();

    // Seeds before the parameter writes, as the comment above requires.
    host.seedRandomizedScenes (scenes);
    host.setInt (P::ARP_CC_LANE_NUMBER_ID, ccTarget);
    host.setFloat (P::ARP_SWING_ID, pickSwing (spice, random));

    for (int i = 0; i < count; ++i)
    {
        auto& marker = markers[listed[(size_t) i]];
        auto& first = firstAction (marker);

        // Sections beyond the structure fall back to letter A. The clamp keeps the index inside
        // letterMeta.
        const int letter = i < letters.length() ? (int) (letters[i] - 'A') : 0;
        const auto& meta = letterMeta[(size_t) std::clamp (letter, 0, distinct - 1)];
        first.sceneTarget = meta.sceneIndex;

        // The override follows the first action, which still plays scene A.
        if (meta.isOverride)
        {
            ActionEntry entry;
            entry.action = (int32_t) BwkMarkers::ActionKind::param;
            entry.sceneTarget = 0;
            entry.sceneContinue = false;
            entry.paramKind = meta.paramKind;
            entry.paramValue = meta.paramValue;
            entry.transposeAmount = 0;
            entry.transposeUnit = 1;
            marker.actions.push_back (entry);
        }
    }
}

// Degree of each listed marker's section: a progression of that many chords
// (three times in four, when one exists), else draws from a weighted pool, each
// avoiding the previous section's degree, with the first or last section home.
void assignDegrees (MarkerCollection& markers, const std::vector<int>& listed, juce::Random& random)
{
    const int count = (int) listed.size();
    std::vector<int> degrees ((size_t) count);

    const BwkProgressions::Progression* progression = nullptr;
    // A quarter of the time the pool is used directly. It is also used when no progression fits
    // the count.
    if (random.nextFloat() < 0.75f)
        progression = BwkProgressions::pickForCount (count, random);

    if (progression != nullptr)
    {
        const auto& p = progression->degrees;
        for (int i = 0; i < count; ++i)
        {
            // Ends use -1 as the missing neighbour. The substitution chance is 0.1.
            const int previous = i > 0 ? p[(size_t) i - 1] : -1;
            const int next = i + 1 < count ? p[(size_t) i + 1] : -1;
            degrees[(size_t) i] = BwkProgressions::maybeSubstitute (p[(size_t) i], previous, next, random, 0.1f);
        }
    }
    else
    {
        // Weights out of 16: degree 0 four, 3 and 4 three each, 1 and 5 two each, 2 and 6 one
        // each.
        static constexpr std::array<int, 16> pool { 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6 };
        constexpr int maxDraws = 6;

        for (int i = 0; i < count; ++i)
        {
            int degree = pool[(size_t) random.nextInt ((int) pool.size())];
            // Up to six draws in all. After that, a repeat of the previous degree is kept.
            for (int draws = 1; i > 0 && degree == degrees[(size_t) i - 1] && draws < maxDraws; ++draws)
                degree = pool[(size_t) random.nextInt ((int) pool.size())];
            degrees[(size_t) i] = degree;
        }

        // Requires count >= 1, which randomizeMarkers ensures by checking listed.
        if (random.nextBool())
            degrees.front() = 0;
        else
            degrees.back() = 0;
    }

    for (int i = 0; i < count; ++i)
        firstAction (markers[listed[(size_t) i]]).transposeAmount = degrees[(size_t) i];
}
} // namespace

//==============================================================================
int placeMarkers (MarkerCollection& markers, int lengthBars, juce::Random& random)
{
    // Resets every slot from 1 up. Marker 1 in slot 0 stays.
    lengthBars = std::clamp (lengthBars, 1, kMaxBars);

    for (int slot = 1; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        markers[slot] = ArpMarker {};

    // Long loops get a marker every other bar, and now and then one between.
    const bool sparse = lengthBars >= 12 || (lengthBars >= 5 && ! random.nextBool());

    int nextSlot = 1;
    // Placement stops once the slots run out, even if bars remain.
    for (int bar = 0; bar < lengthBars && nextSlot < BwkMarkers::kNumMarkerSlots; ++bar)
    {
        // Dense loops consider every bar. Sparse loops consider even bars and each odd bar with
        // chance 0.3.
        bool considered = ! sparse || bar % 2 == 0;
        if (! considered)
            considered = random.nextFloat() < 0.3f;

        // For example, bar 3 starts at step 48.
        const int step = kStepsPerBar * bar;
        // Mainly marker 1 can block a bar here, since new markers are a whole bar apart.
        if (! considered || activeMarkerNear (markers, step))
            continue;

        auto& marker = markers[nextSlot++];
        marker.active = true;
        marker.stepPos = step;
    }

    // nextSlot starts at 1, so this is the number of markers placed.
    return nextSlot - 1;
}

int pickCcTarget (juce::Random& random)
{
    // r < 0.6 gives -1, 0.6..0.9 gives 74, and the rest gives 75.
    const float r = random.nextFloat();
    if (r < 0.6f)
        return -1;
    return r < 0.9f ? 74 : 75;
}

float pickSwing (float spice, juce::Random& random)
{
    if (spice >= 0.5f && random.nextFloat() < spice)
    {
        const float r = random.nextFloat();
        // Cubing favours small swing. For spice 0.8 and r 0.5: 0.125 * 0.8 * 0.5 = 0.05.
        return r * r * r * spice * 0.5f;
    }

    return 0.0f;
}

bool maybeChangeKey (BwkCommands::Host& host, float chance, juce::Random& random)
{
    // A chance of 0 or below never changes the key.
    if (! (random.nextFloat() < chance))
        return false;

    // The current index is clamped before the pick, which avoids it.
    if (random.nextBool())
        host.setChoice (P::GLOBAL_ROOT_ID,
                        BwkScene::pickMusicalRoot (std::clamp (host.index (P::GLOBAL_ROOT_ID), 0, 12), random));
    else
        host.setChoice (P::GLOBAL_SCALE_ID,
                        BwkScene::pickMusicalScale (std::clamp (host.index (P::GLOBAL_SCALE_ID), 0, 13), random));

    return true;
}

int roundHalfEven (float value) noexcept
{
    // Floor, not truncation, so negatives work. For -0.5: whole -1 is odd, giving 0.
    const float below = std::floor (value);
    const float fraction = value - below;
    const int whole = (int) below;

    if (fraction > 0.5f)
        return whole + 1;
    if (fraction < 0.5f)
        return whole;
    // Exact halves go to the even side: 12.5 becomes 12, and 1.5 becomes 2.
    return whole % 2 == 0 ? whole : whole + 1;
}

//==============================================================================
void randomizeMarkers (BwkCommands::Host& host, RandomizeMode mode, int lengthBars, juce::Random& random,
                       const BwkCommands::Feedback& feedback, const BwkCommands::MarkersChanged& markersChanged)
{
    const float spice = host.raw (P::ARP_SPICE_ID);
    auto& markers = host.markers();

    // Scenes-only and degrees-only keep an arrangement that has markers of its own.
    const bool kept = mode != RandomizeMode::everything && hasAddedMarkers (markers);
    // Everything mode always re-places markers.
    if (! kept)
        placeMarkers (markers, lengthBars, random);

    // Lists slots in order, not by step. Sections therefore take structure letters in slot order.
    std::vector<int> listed;
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        if (markers[slot].active)
            listed.push_back (slot);

    // Writes feedback itself for everything and scenes-only.
    if (mode != RandomizeMode::degreesOnly)
        randomizeScenes (host, mode, kept, listed, spice, random, feedback);

    if (mode != RandomizeMode::scenesOnly)
    {
        if (! listed.empty())
            assignDegrees (markers, listed, random);

        // Degrees-only reports here, since randomizeScenes did not run.
        if (mode == RandomizeMode::degreesOnly)
            BwkCommands::report (feedback, kept ? "Randomized degrees" : "Placed markers, randomized degrees",
                                 "action.randomize_degrees");
    }

    // Runs in every mode, even when nothing was listed.
    host.setRenderDirty();
    if (markersChanged)
        markersChanged();
}

} // namespace BwkArrangement
