#pragma once

#include "model/ArpMarkers.h"
#include "arrange/SceneWeights.h"
#include "model/SceneData.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <utility>

// Generators that invent or vary one scene. Stateless: each works on the snapshot
// it is given and draws from the caller's random generator, so the same seed and
// arguments always give the same scene. Spice (0..1) steers them all: low spice
// gives plain on-the-beat patterns, high spice more chords, degrees, rests and
// unusual modes. Message thread only.
namespace BwkScene
{

//==============================================================================
// Whole scenes

// Regenerates the parts that are switched on, in the order arp, input, grid,
// controller lane; a part that is off draws nothing. ccTarget uses the encoding of
// the lane destination: -2 leaves the lane alone, -1 is velocity, else a
// controller number. degreeCount bounds the degrees the grid may use (1..7).
void randomizeSnapshot (SceneSnapshot& snapshot, juce::Random& random, float spice, int ccTarget,
                        bool grid, bool input, bool arp, int degreeCount);

// Re-rolls one to four grid columns.
void mutateSnapshot (SceneSnapshot& snapshot, juce::Random& random, float spice, int degreeCount);

using CellGetter = std::function<int (int row, int step)>;
using CellSetter = std::function<void (int row, int step, int value)>;

// Re-rolls one column among the first `columns` into a rest, a step, a root, a
// chord or a degree, never keeping the kind it had.
void stirOneColumn (juce::Random& random, float spice, int columns, int degreeCount,
                    const CellGetter& getCell, const CellSetter& setCell);

// The chance that a mutation goes on to another column: 0 .. 0.5 .. 0.85.
float mutateContinueChance (float spice) noexcept;

// A scale degree 1..7 among the first degreeCount; with all seven available, low
// spice avoids the fourth and the seventh.
int pickDegree (juce::Random& random, float spice, int degreeCount);

// Wraps a degree that stepped past either end back into 1..degreeCount.
int wrapDegree (int degree, int degreeCount) noexcept;

//==============================================================================
// The parts of randomizeSnapshot, in the order it runs them

// mode, octaves, gate, rate.
void randomizeArpSettings (SceneSnapshot& snapshot, juce::Random& random, float spice);

// bass, chordType, voicing, octave.
void randomizeInputSettings (SceneSnapshot& snapshot, juce::Random& random, float spice);

// Builds a step plan and writes it over the whole grid.
void randomizeGrid (GridCells& cells, juce::Random& random, float spice, int degreeCount);

// Shapes a new lane; velocity and controller 75 get a random floor lift.
void randomizeCcLane (CcLane& lane, juce::Random& random, int ccTarget);

//==============================================================================
// Pickers for the arrangement and pattern commands

// A new root choice 1..12 (C..B), never Off and never the current one; roots a
// fifth away weigh most.
int pickMusicalRoot (int rootIndex, juce::Random& random);

// A new scale choice 0..13, never the current one.
int pickMusicalScale (int scaleIndex, juce::Random& random);

// A Param action (kind, value index) that would change the scene audibly.
std::pair<BwkMarkers::ParamKind, int> pickParamOverride (const SceneSnapshot& snapshot, juce::Random& random);

//==============================================================================
// Step plan: one kind per step, written into the grid at the end.

namespace PlanKind
{
inline constexpr int rest = 0;
inline constexpr int step = 1;
inline constexpr int root = 2;
inline constexpr int chord = 3;
inline constexpr int degreeBase = 9; // Degree n is stored as n + 9
} // namespace PlanKind

using StepPlan = std::array<int, kGridSteps>;

inline constexpr int kNumTemplates = 8;

// Sets steps fromStep..15 to Step where the template is on, else Rest. Template 5
// draws two numbers per step; the others draw nothing.
void applyTemplate (StepPlan& plan, int templateIndex, int fromStep, juce::Random& random);

// Clears the grid and writes each step's kind into its row (Degree into row 2).
void writePlan (const StepPlan& plan, GridCells& cells) noexcept;

//==============================================================================
// Spice curves

// Linear between a (spice 0), b (0.5) and c (1).
inline float spiceAnchored (float a, float b, float c, float spice) noexcept
{
    if (spice <= 0.5f)
    {
        const float t = std::clamp (2.0f * spice, 0.0f, 1.0f);
        return (1.0f - t) * a + t * b;
    }

    const float t = std::clamp (2.0f * spice - 1.0f, 0.0f, 1.0f);
    return (1.0f - t) * b + t * c;
}

// Rounded to the nearest integer, halves away from zero.
int spiceAnchoredWeight (const SpiceAnchors& anchors, float spice) noexcept;

template <size_t N>
std::array<int, N> spiceAnchoredWeights (const std::array<SpiceAnchors, N>& rows, float spice) noexcept
{
    std::array<int, N> weights {};
    for (size_t i = 0; i < N; ++i)
        weights[i] = spiceAnchoredWeight (rows[i], spice);
    return weights;
}

float splitChance (float spice) noexcept;
float rootChance (float spice) noexcept;
float rootSprinkle (float spice) noexcept;
float chordChance (float spice) noexcept;
float chordSprinkle (float spice) noexcept;
float swapChance (float spice) noexcept;
float degreeChance (float spice, int step) noexcept; // a third of it on step 0
float stirChordWeight (float spice) noexcept; // chord weight base of stirOneColumn

} // namespace BwkScene
