/*
 * Carries out the randomise and mutate commands and the trigger service that runs them. Both read
 * spice and the randomize scope parameter and decode the scope through a fixed table of twelve
 * entries. Randomise rebuilds a captured snapshot and applies it to the live scene, then sets the
 * lane target, swing and chord row type; mutate makes one to four weighted small edits straight on
 * the live grid and parameters. Every draw here is taken from the caller's juce::Random, so the
 * order and number of draws shape the result.
 */
#include "arrange/PatternOperations.h"

#include "arrange/ArrangementGenerators.h"
#include "arrange/SceneRandomize.h"
#include "model/ParameterIDs.h"

#include <algorithm>
#include <cmath>

namespace BwkPattern
{
namespace
{
using P = ParameterIDs;

// Index 0..15 clamped, then turned into a step count of 1..16.
int gridLength (BwkCommands::Host& host)
{
    return std::clamp (host.index (P::ARP_GRID_LENGTH_ID), 0, kGridSteps - 1) + 1;
}

// A negative lane value marks a step with no controller value; true when any step within the
// length has one.
bool laneHasValue (const LiveSceneData& live, int steps)
{
    for (int step = 0; step < steps; ++step)
        if (live.ccValue (step) >= 0)
            return true;
    return false;
}

void stepChoice (BwkCommands::Host& host, const char* id, juce::Random& random)
{
    host.setChoice (id, choiceStep (host.index (id), host.numChoices (id), random));
}

void stepInteger (BwkCommands::Host& host, const char* id, juce::Random& random)
{
    const auto range = host.intRange (id);
    host.setInt (id, integerStep (host.index (id), range.getStart(), range.getEnd(), random));
}

void stepFloat (BwkCommands::Host& host, const char* id, float delta, juce::Random& random)
{
    const auto range = host.floatRange (id);
    host.setFloat (id, floatStep (host.raw (id), delta, range.start, range.end, random));
}

// Edits one controller step within the step length: an empty step gets a fresh value 0..127, a set
// one moves by 1..span.
void mutateLaneStep (LiveSceneData& live, int steps, float s, juce::Random& random)
{
    const int step = random.nextInt (steps);
    const int value = live.ccValue (step);

    if (value < 0)
    {
        live.setCcValue (step, random.nextInt (128));
        return;
    }

    const int direction = random.nextBool() ? 1 : -1;
    // Span grows with spice: s = 0 gives 8, s = 1 gives 38, so a move is 1..38 at most.
    const int span = (int) std::lround (30.0f * s + 8.0f);
    // For example 127 pushed up clamps back to 127, which equals the old value, so the step below
    // pushes it down instead.
    int next = std::clamp (value + direction * (1 + random.nextInt (span)), 0, 127);

    // At a limit, push the other way instead.
    if (next == value)
        next = std::clamp (value - direction * (1 + random.nextInt (span)), 0, 127);

    live.setCcValue (step, next);
}

// The enumerators index the weight array of mutatePattern, and their order must match its inScope
// array.
enum Category
{
    gridCategory,
    inputCategory,
    arpCategory,
    modulationCategory,
    swingCategory,
    rootAndScaleCategory,
    numCategories
};

void mutateCategory (BwkCommands::Host& host, int category, float s, int steps, int degreeCount,
                     juce::Random& random)
{
    auto& live = host.liveGrid();

    switch (category)
    {
        case gridCategory:
            BwkScene::stirOneColumn (
                random, s, steps, degreeCount,
                [&live] (int row, int step) { return (int) live.cell (row, step); },
                [&live] (int row, int step, int value) { live.setCell (row, step, value); });
            break;

        case inputCategory:
            // Each of the four Input parameters is equally likely.
            switch (random.nextInt (4))
            {
                case 0: stepChoice (host, P::ARP_TAB_CHORD_TYPE_ID, random); break;
                case 1: stepChoice (host, P::ARP_TAB_ADD_BASS_ID, random); break;
                case 2: stepChoice (host, P::ARP_TAB_VOICING_ID, random); break;
                default: stepInteger (host, P::ARP_TAB_OCTAVE_ID, random); break;
            }
            break;

        case arpCategory:
            switch (random.nextInt (4))
            {
                case 0: stepChoice (host, P::ARP_MODE_ID, random); break;
                case 1: stepChoice (host, P::ARP_CHORD_ROW_TYPE_ID, random); break;
                case 2: stepInteger (host, P::ARP_OCTAVES_ID, random); break;
                // The gate moves by 0.08 at spice 0 up to 0.28 at spice 1.
                default: stepFloat (host, P::ARP_GATE_ID, 0.2f * s + 0.08f, random); break;
            }
            break;

        case modulationCategory:
            mutateLaneStep (live, steps, s, random);
            break;

        case swingCategory:
            // Swing moves by 0.06 at spice 0 up to 0.16 at spice 1.
            stepFloat (host, P::ARP_SWING_ID, 0.1f * s + 0.06f, random);
            break;

        // Reached for the root and scale category; a chance of 1 leaves the key change to
        // maybeChangeKey alone.
        default:
            BwkArrangement::maybeChangeKey (host, 1.0f, random);
            break;
    }
}
} // namespace

//==============================================================================
RandomizeScope decodeScope (int scopeIndex) noexcept
{
    //                                          grid   input  arp    mod    swing  key    only
    static constexpr std::array<RandomizeScope, kNumScopes> scopes { {
        /* Everything          */ RandomizeScope { true, true, true, true, true, true, false },
        /* Step Grid           */ RandomizeScope { true, false, false, false, false, false, false },
        /* + Input and Arp     */ RandomizeScope { true, true, true, false, false, false, false },
        /* + Modulation        */ RandomizeScope { true, true, true, true, false, false, false },
        /* + Swing             */ RandomizeScope { true, true, true, true, true, false, false },
        /* + Root and Scale    */ RandomizeScope { true, true, true, true, true, true, false },
        /* Step Grid Only      */ RandomizeScope { true, false, false, false, false, false, true },
        /* Input only          */ RandomizeScope { false, true, false, false, false, false, true },
        /* Arp only            */ RandomizeScope { false, false, true, false, false, false, true },
        /* Modulation only     */ RandomizeScope { false, false, false, true, false, false, true },
        /* Swing only          */ RandomizeScope { false, false, false, false, true, false, true },
        /* Root and Scale only */ RandomizeScope { false, false, false, false, false, true, true },
    } };

    // Out-of-range indexes clamp, so -3 gives Everything and 20 gives Root and Scale only;
    // Everything holds the same flags as "+ Root and Scale".
    return scopes[(size_t) std::clamp (scopeIndex, 0, kNumScopes - 1)];
}

// Bands of v: below 0.55 (55 % of draws) the chord's own shape, then rows 1..8 in bands of 0.06,
// 0.06, 0.12, 0.06, 0.06, 0.04, 0.03 and 0.02; v = 0.7 gives 3, v = 0.3 with chord type 5 gives 0.
int chordRowForDraw (float v, int chordType) noexcept
{
    // Off, Root, Octave and Power have no third of their own to match.
    if (v < 0.55f)
        return chordType < 4 ? 3 : 0;
    if (v < 0.61f)
        return 1;
    if (v < 0.67f)
        return 2;
    if (v < 0.79f)
        return 3;
    if (v < 0.85f)
        return 4;
    if (v < 0.91f)
        return 5;
    if (v < 0.95f)
        return 6;
    if (v < 0.98f)
        return 7;
    return 8;
}

int choiceStep (int current, int count, juce::Random& random)
{
    if (count < 2)
        return current;
    return integerStep (current, 0, count - 1, random);
}

// Reflects at the ends: at hi with direction +1 the result is hi - 1; the clamp pulls a current
// value outside lo..hi back in.
int integerStep (int current, int lo, int hi, juce::Random& random)
{
    if (lo >= hi)
        return current;

    const int direction = random.nextBool() ? 1 : -1;
    int next = current + direction;
    if (next < lo || next > hi)
        next = current - direction;
    return std::clamp (next, lo, hi);
}

// With no movement at a limit (within 1e-6), the step goes the other way; at hi with +delta it
// becomes hi - delta.
float floatStep (float current, float delta, float lo, float hi, juce::Random& random)
{
    const float direction = random.nextBool() ? 1.0f : -1.0f;
    const float next = std::clamp (current + direction * delta, lo, hi);

    if (std::abs (next - current) < 0.000001f)
        return std::clamp (current - direction * delta, lo, hi);
    return next;
}

//==============================================================================
void randomizePattern (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback)
{
    // The snapshot is taken before any key change and filled by randomizeSnapshot below.
    auto snapshot = host.captureLiveAsSnapshot();
    const float spice = host.raw (P::ARP_SPICE_ID);
    const int scopeIndex = std::clamp (host.index (P::ARP_RANDOMIZE_SCOPE_ID), 0, kNumScopes - 1);
    const auto scope = decodeScope (scopeIndex);

    // Cumulative scopes add a controller target only at higher spice.
    int ccTarget = -2;
    bool targetChosen = false;
    // Only scopes always pick a target; cumulative ones need spice of at least 0.5 and then a draw
    // below spice, so spice 0.7 picks 70 % of the time. Below 0.5 no draw is taken.
    if (scope.modulation && (scope.only || (spice >= 0.5f && random.nextFloat() < spice)))
    {
        ccTarget = BwkArrangement::pickCcTarget (random);
        targetChosen = true;
    }

    if (scope.rootAndScale)
    {
        // For cumulative scopes the chance is (spice - 0.9) * 5: 0 up to spice 0.9, 0.25 at 0.95,
        // 0.5 at 1.
        const float chance = scopeIndex == kRootAndScaleOnlyScope ? 1.0f : std::max ((spice - 0.9f) * 5.0f, 0.0f);
        BwkArrangement::maybeChangeKey (host, chance, random);
    }

    // Read after the key change, which may have changed the scale.
    const int degreeCount = host.currentScaleDegreeCount();
    BwkScene::randomizeSnapshot (snapshot, random, spice, ccTarget, scope.grid, scope.input, scope.arp, degreeCount);

    // Modulation in scope without a target resets the lane instead of leaving a randomised one.
    if (scope.modulation && ! targetChosen)
        snapshot.ccLane = defaultCcLane();

    host.applySnapshotToLive (snapshot);

    if (scope.modulation)
        host.setInt (P::ARP_CC_LANE_NUMBER_ID, ccTarget);

    if (scope.swing)
    {
        float swing = 0.0f;
        if (scopeIndex == kSwingOnlyScope)
        {
            const float r = random.nextFloat();
            // Cubing the draw skews swing low; the top is 0.5 * max(spice, 0.5), so 0.25 at low
            // spice and 0.5 at spice 1.
            swing = r * r * r * std::max (spice, 0.5f) * 0.5f;
        }
        else
        {
            swing = BwkArrangement::pickSwing (spice, random);
        }

        host.setFloat (P::ARP_SWING_ID, swing);
    }

    // Uses the chord type of the randomised snapshot, so the row type matches the new chord.
    if (scope.arp)
        host.setChoice (P::ARP_CHORD_ROW_TYPE_ID, chordRowForDraw (random.nextFloat(), snapshot.chordType));

    host.setRenderDirty();
    BwkCommands::report (feedback, "Randomized", "action.randomize");
}

void mutatePattern (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback)
{
    // Spice is clamped here, as the weights and steps assume 0..1.
    const float s = std::clamp (host.raw (P::ARP_SPICE_ID), 0.0f, 1.0f);
    const int scopeIndex = std::clamp (host.index (P::ARP_RANDOMIZE_SCOPE_ID), 0, kNumScopes - 1);
    const auto scope = decodeScope (scopeIndex);
    const int steps = gridLength (host);
    const int degreeCount = host.currentScaleDegreeCount();

    // A cumulative scope leaves an empty lane alone: the lane is probably off.
    const bool laneInPlay = scopeIndex >= kFirstOnlyScope || laneHasValue (host.liveGrid(), steps);

    // Weights on a 100 scale: with Everything at spice 1 they are 65, 10, 15, 8 and 2, so a grid
    // column is edited 65 % of the time. Root and scale gets no weight here.
    std::array<float, numCategories> weights {};
    weights[gridCategory] = scope.grid ? 65.0f : 0.0f;
    weights[inputCategory] = scope.input ? 10.0f : 0.0f;
    weights[arpCategory] = scope.arp ? 15.0f : 0.0f;
    weights[modulationCategory] = scope.modulation && laneInPlay ? 8.0f * s : 0.0f;
    weights[swingCategory] = scope.swing ? 2.0f * s : 0.0f;

    float total = 0.0f;
    for (const float w : weights)
        total += w;

    // At spice 0 a scope of only spice-weighted categories still gets its edit.
    if (total <= 0.0f)
    {
        const std::array<bool, numCategories> inScope { scope.grid, scope.input, scope.arp,
                                                        scope.modulation, scope.swing, scope.rootAndScale };
        for (size_t c = 0; c < weights.size(); ++c)
            weights[c] = inScope[c] ? 1.0f : 0.0f;

        total = 0.0f;
        for (const float w : weights)
            total += w;
    }

    if (total > 0.0f)
    {
        // Highest weighted category among grid..swing, a fallback when rounding leaves the draw
        // above every weight.
        int lastWeighted = gridCategory;
        for (int c = gridCategory; c <= swingCategory; ++c)
            if (weights[(size_t) c] > 0.0f)
                lastWeighted = c;

        const float continueChance = BwkScene::mutateContinueChance (s);
        constexpr int maxMoves = 4;

        for (int move = 0; move < maxMoves; ++move)
        {
            // Roulette pick: with weights 65, 10, 15, 8, 2 a draw of 0.7 gives 70, which passes
            // grid (65) and leaves 5, inside input's 10.
            float left = random.nextFloat() * total;
            int category = -1;

            for (int c = gridCategory; c <= swingCategory && category < 0; ++c)
            {
                if (left < weights[(size_t) c])
                    category = c;
                else
                    left -= weights[(size_t) c];
            }

            // Happens when only root and scale carries weight, since every weight tested above is
            // 0, or through float rounding.
            if (category < 0)
                category = weights[rootAndScaleCategory] > 0.0f ? (int) rootAndScaleCategory : lastWeighted;

            // The first move always happens; each further one needs a draw below continueChance,
            // up to four in all.
            mutateCategory (host, category, s, steps, degreeCount, random);

            if (! (random.nextFloat() < continueChance))
                break;
        }
    }

    host.setRenderDirty();
    BwkCommands::report (feedback, "Mutated", "action.mutate");
}

// Runs randomise before mutate when both are pending. The commands are called without feedback, so
// each line is reported once here. Setting the trigger back to off lets its next press be a rising
// edge again.
bool serviceTriggerRequests (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback)
{
    bool ran = false;

    if (host.takeRandomizeRequest())
    {
        randomizePattern (host, random);
        host.setBool (P::ARP_RANDOMIZE_TRIGGER_ID, false);
        BwkCommands::report (feedback, "Randomized", "action.randomize");
        ran = true;
    }

    if (host.takeMutateRequest())
    {
        mutatePattern (host, random);
        host.setBool (P::ARP_MUTATE_TRIGGER_ID, false);
        BwkCommands::report (feedback, "Mutated", "action.mutate");
        ran = true;
    }

    return ran;
}

} // namespace BwkPattern
