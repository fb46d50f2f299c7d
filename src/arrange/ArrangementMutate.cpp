/*
 * Makes one to three random edits to the sections of an arrangement, working on a copy of the
 * markers and writing it back only once at least one edit has run. Each round, addSceneMoves and
 * addDegreeMoves (filtered by mode) offer weighted moves as closures over the shared Sections copy
 * and the caller's generator. One move is drawn by weight and run, and another round follows with
 * a chance taken from the spice parameter. Committing the copy sets renderDirty and calls
 * markersChanged.
 */
#include "arrange/ArrangementGenerators.h"

#include "arrange/SceneRandomize.h"
#include "model/ParameterIDs.h"

#include <algorithm>

namespace BwkArrangement
{
namespace
{
using P = ParameterIDs;
using BwkMarkers::MarkerCollection;

// Hard cap on edits per call, whatever the continue chance.
constexpr int kMaxMoves = 3;

// A candidate edit. Its closure holds references to the round's Sections and generator, so it must
// run within the round that built it.
struct Move
{
    int weight = 0;
    std::function<void()> perform;
};

// The sections inside the loop, in playing order (ties by slot). Work happens on
// a copy, so nothing changes when no move turns out to be possible.
struct Sections
{
    // A full copy of the collection, including markers past the loop end, which are written back
    // unchanged.
    MarkerCollection markers;
    // Slot indices of active markers inside the loop, sorted by step position.
    std::vector<int> slots;

    int count() const noexcept { return (int) slots.size(); }
    // Both accessors index by playing order and reach the first action, which listSections
    // guarantees exists.
    int& target (int i) { return markers[slots[(size_t) i]].actions.front().sceneTarget; }
    int& degree (int i) { return markers[slots[(size_t) i]].actions.front().transposeAmount; }
};

Sections listSections (const MarkerCollection& markers, int lengthBars)
{
    Sections sections { markers, {} };
    // Sixteen steps per bar, with bars clamped to 1..16. For example, 4 bars gives 64 steps, so a
    // marker at step 64 is left out.
    const int loopSteps = 16 * std::clamp (lengthBars, 1, 16);

    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        if (sections.markers[slot].active && sections.markers[slot].stepPos < loopSteps)
            sections.slots.push_back (slot);

    // The slots were pushed in ascending order, so the stable sort breaks step ties by slot.
    std::stable_sort (sections.slots.begin(), sections.slots.end(), [&] (int a, int b) { return sections.markers[a].stepPos < sections.markers[b].stepPos; });

    // Gives every listed marker a first action, so target() and degree() can use front().
    for (const int slot : sections.slots)
        if (sections.markers[slot].actions.empty())
            sections.markers[slot].actions.emplace_back();

    return sections;
}

// Returns the section indices, in playing order, for which the predicate holds.
template <typename Predicate>
std::vector<int> sectionsWhere (Sections& sections, Predicate predicate)
{
    std::vector<int> found;
    for (int i = 0; i < sections.count(); ++i)
        if (predicate (i))
            found.push_back (i);
    return found;
}

void addSceneMoves (std::vector<Move>& moves, Sections& sections, BwkCommands::Host& host, float spice,
                    juce::Random& random)
{
    const int count = sections.count();
    // With fewer than two sections, no scene move is offered at all, not even a new variation.
    if (count < 2)
        return;

    // Distinct scene targets, in order of first appearance.
    std::vector<int> distinctTargets;
    for (int i = 0; i < count; ++i)
        if (std::find (distinctTargets.begin(), distinctTargets.end(), sections.target (i)) == distinctTargets.end())
            distinctTargets.push_back (sections.target (i));

    // Two distinct targets ensure that 'others' is non-empty for any chosen section, since its own
    // target is one of them.
    if (distinctTargets.size() >= 2)
    {
        moves.push_back ({ 55, [&sections, &random, distinctTargets, count] {
                              const int i = random.nextInt (count);
                              std::vector<int> others;
                              for (const int t : distinctTargets)
                                  if (t != sections.target (i))
                                      others.push_back (t);
                              sections.target (i) = others[(size_t) random.nextInt ((int) others.size())];
                          } });
    }

    // Only neighbouring pairs with different targets are swappable, because swapping equal targets
    // would change nothing.
    const auto places = sectionsWhere (sections, [&] (int j) { return j + 1 < count && sections.target (j) != sections.target (j + 1); });
    if (! places.empty())
    {
        moves.push_back ({ 25, [&sections, &random, places] {
                              const int j = places[(size_t) random.nextInt ((int) places.size())];
                              std::swap (sections.target (j), sections.target (j + 1));
                          } });
    }

    // The lowest scene that neither a section nor the selected scene uses.
    const int selected = host.currentSceneIndex();
    int freeScene = -1;
    // Stops at the first scene that is free.
    for (int scene = 0; scene < ParameterIDs::kNumScenes && freeScene < 0; ++scene)
    {
        bool used = scene == selected;
        for (int i = 0; i < count && ! used; ++i)
            used = sections.target (i) == scene;
        if (! used)
            freeScene = scene;
    }

    if (freeScene >= 0)
    {
        // The weight grows with spice. At 0.5: roundHalfEven(12.5) = 12, giving weight 22. At 1.0
        // the weight is 35; at 0 it is 10.
        moves.push_back ({ roundHalfEven (spice * 25.0f) + 10, [&sections, &random, &host, freeScene, selected, count] {
                              const int i = random.nextInt (count);
                              const int target = sections.target (i);
                              // A section that follows the selected scene derives its variation
                              // from that scene's index.
                              const int source = target == BwkMarkers::kSelectedSceneTarget ? selected : target;
                              // This writes to the host at once, outside the copy. A performed
                              // move always leads to a commit, so markers and scenes stay in step.
                              host.deriveSceneVariation (source, freeScene, random);
                              sections.target (i) = freeScene;
                          } });
    }
}

void addDegreeMoves (std::vector<Move>& moves, Sections& sections, float spice, juce::Random& random)
{
    // Negative degrees count as home, not shifted.
    const auto shifted = sectionsWhere (sections, [&] (int i) { return sections.degree (i) >= 1; });
    const auto home = sectionsWhere (sections, [&] (int i) { return sections.degree (i) <= 0; });

    if (! shifted.empty())
    {
        // Nudge: the degree is clamped to 0..6, and the step is 1, or 1 or 2 above spice 0.6. For
        // example, degree 5 with step 2 gives candidates {3, 6}.
        moves.push_back ({ 50, [&sections, &random, shifted, spice] {
                              auto& degree = sections.degree (shifted[(size_t) random.nextInt ((int) shifted.size())]);
                              const int b = std::clamp (degree, 0, 6);
                              const int step = spice > 0.6f ? 1 + (random.nextBool() ? 1 : 0) : 1;

                              // The top degree can only move down.
                              std::vector<int> candidates { std::max (b - step, 0) };
                              if (b != 6)
                                  candidates.push_back (std::min (b + step, 6));
                              degree = candidates[(size_t) random.nextInt ((int) candidates.size())];
                          } });
    }

    if (! home.empty())
    {
        moves.push_back ({ 25, [&sections, &random, home, spice] {
                              auto& degree = sections.degree (home[(size_t) random.nextInt ((int) home.size())]);
                              // New degree in 1..roundHalfEven(spice*3)+1. Spice 0.5 gives 1..3,
                              // spice 0 gives always 1, and spice 1 gives 1..4.
                              degree = 1 + random.nextInt (roundHalfEven (spice * 3.0f) + 1);
                          } });
    }

    if (! shifted.empty())
    {
        // Reset a shifted section to home.
        moves.push_back ({ 15, [&sections, &random, shifted] {
                              sections.degree (shifted[(size_t) random.nextInt ((int) shifted.size())]) = 0;
                          } });
    }
}
} // namespace

//==============================================================================
bool mutateArrangement (BwkCommands::Host& host, RandomizeMode mode, int lengthBars, juce::Random& random,
                        const BwkCommands::Feedback& feedback, const BwkCommands::MarkersChanged& markersChanged)
{
    const float spice = host.raw (P::ARP_SPICE_ID);
    auto sections = listSections (host.markers(), lengthBars);
    // Drawn once; it applies after every move.
    const float continueChance = BwkScene::mutateContinueChance (spice);

    int performed = 0;
    while (performed < kMaxMoves)
    {
        // Moves are offered afresh each round: an edit can open or close others.
        std::vector<Move> moves;
        if (mode != RandomizeMode::degreesOnly)
            addSceneMoves (moves, sections, host, spice, random);
        if (mode != RandomizeMode::scenesOnly)
            addDegreeMoves (moves, sections, spice, random);

        // With no possible edit, the loop ends. In the first round this leaves performed at 0.
        if (moves.empty())
            break;

        // Every weight is at least 10, so the total is positive. For weights 55, 25, 22 and a draw
        // of 70: 70 - 55 = 15 < 25 picks the swap.
        int total = 0;
        for (const auto& move : moves)
            total += move.weight;

        int left = random.nextInt (total);
        for (const auto& move : moves)
        {
            if (left < move.weight)
            {
                move.perform();
                break;
            }
            left -= move.weight;
        }

        // Stops at three moves, or when the draw is not below continueChance.
        if (++performed == kMaxMoves || ! (random.nextFloat() < continueChance))
            break;
    }

    // No move was offered even once, so host markers are untouched.
    if (performed == 0)
    {
        BwkCommands::report (feedback, "Mutate: nothing to change", "action.mutate_arrange");
        return false;
    }

    // Commits the whole copy, replacing every slot.
    host.markers() = sections.markers;
    BwkCommands::report (feedback, "Mutated", "action.mutate_arrange");
    host.setRenderDirty();
    if (markersChanged)
        markersChanged();
    return true;
}

} // namespace BwkArrangement
