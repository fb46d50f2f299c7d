/*
 * Picks random scale degrees, grid columns, roots, scales and parameter overrides from the weight
 * tables, all through weightedPick on the caller's juce::Random. mutateSnapshot wraps the
 * snapshot's cells in getter and setter lambdas and hands them to stirOneColumn. stirOneColumn
 * reads a column's current kind, zeroes that kind's weight, then rewrites the column. pickDegree
 * serves both this and the grid builder. The root and scale pickers zero the current choice's
 * weight, and the override picker redraws up to six times when it lands on the scene's value.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/WeightedPick.h"
#include "model/Vocabulary.h"

#include <cmath>

namespace BwkScene
{

using BwkMarkers::ParamKind;
using detail::weightedPick;

int pickDegree (juce::Random& random, float spice, int degreeCount)
{
    // Clamping to 1..7 means zero or negative counts still give degree 1, and counts above seven
    // behave as seven.
    const int n = std::clamp (degreeCount, 1, 7);

    // Scales with fewer distinct degrees have no fourth or seventh to avoid.
    if (n != 7)
        return random.nextInt (n) + 1;

    // Spice is clamped before the test, so any spice at or below 0.1, negatives included, takes
    // the safe table whose fourth and seventh weigh zero.
    const auto& weights = std::clamp (spice, 0.0f, 1.0f) <= 0.1f ? kDegreeWeightsSafe : kDegreeWeightsFull;
    // weightedPick returns a 0-based index; adding one gives the degree 1..7.
    return weightedPick (weights, random, 0) + 1;
}

//==============================================================================
void stirOneColumn (juce::Random& random, float spice, int columns, int degreeCount,
                    const CellGetter& getCell, const CellSetter& setCell)
{
    const float s = std::clamp (spice, 0.0f, 1.0f);
    // The column is chosen uniformly among the first `columns`, clamped to 1..kGridSteps.
    const int col = random.nextInt (std::clamp (columns, 1, kGridSteps));

    // Stays -1 for an empty column; otherwise it holds the first non-zero row, which decides the
    // kind excluded below.
    int currentRow = -1;
    for (int row = 0; row < kGridRows; ++row)
    {
        if (getCell (row, col) != 0)
        {
            currentRow = row;
            break;
        }
    }

    // Worked at spice 0.5: step 500, root 200, chord 200 (sqrtRise is full from 0.2), degree 400,
    // plus rest 100, a total of 1400 before the current kind is zeroed.
    int stepWeight = (int) std::lround (800.0f - 600.0f * s);
    int rootWeight = 200;
    int chordWeight = (int) std::lround (stirChordWeight (s));
    int degreeWeight = (int) std::lround (800.0f * s);

    // Never re-roll a column into what it already is.
    if (currentRow == kStepRow)
        stepWeight = 0;
    else if (currentRow == kRootRow)
        rootWeight = 0;
    else if (currentRow == kChordRow)
        chordWeight = 0;
    else if (currentRow >= 0)
        degreeWeight = 0;

    constexpr int restWeight = 100;
    // Index order 0 rest, 1 step, 2 root, 3 chord, 4 degree must match the switch below.
    const std::array<int, 5> weights { restWeight, stepWeight, rootWeight, chordWeight, degreeWeight };
    const int kind = weightedPick (weights, random, 0);

    // The degree is drawn before the column is cleared, and only for a degree pick.
    const int degree = kind == 4 ? pickDegree (random, s, degreeCount) : 0;

    // Every row of the column is zeroed first, so the column ends up holding one kind at most and
    // a rest pick leaves it empty.
    for (int row = 0; row < kGridRows; ++row)
        setCell (row, col, 0);

    switch (kind)
    {
        case 1: setCell (kStepRow, col, 1); break;
        case 2: setCell (kRootRow, col, 1); break;
        case 3: setCell (kChordRow, col, 1); break;
        // Degrees share one row and store the degree value itself rather than 1.
        case 4: setCell (kDegreeRowCount - 1, col, degree); break;
        default: break;
    }
}

void mutateSnapshot (SceneSnapshot& snapshot, juce::Random& random, float spice, int degreeCount)
{
    const float s = std::clamp (spice, 0.0f, 1.0f);

    const CellGetter getCell = [&snapshot] (int row, int step) {
        return (int) snapshot.cells[(size_t) row][(size_t) step];
    };

    const CellSetter setCell = [&snapshot] (int row, int step, int value) {
        snapshot.cells[(size_t) row][(size_t) step] = value;
    };

    stirOneColumn (random, s, kGridSteps, degreeCount, getCell, setCell);

    const float chance = mutateContinueChance (s);

    // Each extra stir needs the previous one to have continued, giving one to four stirs in all;
    // the same column may be drawn twice. At spice 0.2 the chance is 0.5, so a single column
    // happens half the time.
    for (int extra = 0; extra < 3; ++extra)
    {
        if (random.nextFloat() >= chance)
            break;

        stirOneColumn (random, s, kGridSteps, degreeCount, getCell, setCell);
    }
}

//==============================================================================
int pickMusicalRoot (int rootIndex, juce::Random& random)
{
    const int b = std::clamp (rootIndex, 0, 12);

    // Candidate 0 is Off and always weighs 0; candidate k is pitch class k - 1.
    std::array<int, 13> weights {};

    for (int k = 1; k <= 12; ++k)
    {
        const int base = kPitchBase[(size_t) (k - 1)];

        if (b == 0)
            weights[(size_t) k] = base;
        else if (k != b)
            weights[(size_t) k] = kCofWeight[(size_t) kCofDist[(size_t) (((k - b) % 12 + 12) % 12)]] * base;
    }

    return weightedPick (weights, random, b);
}

int pickMusicalScale (int scaleIndex, juce::Random& random)
{
    auto weights = kScaleWeights;
    // Out-of-range indices clamp to the table's ends before the current scale is zeroed.
    weights[(size_t) std::clamp (scaleIndex, 0, (int) weights.size() - 1)] = 0;
    return weightedPick (weights, random, 0);
}

std::pair<ParamKind, int> pickParamOverride (const SceneSnapshot& snapshot, juce::Random& random)
{
    // weightedPick sums plain ints, so the kind weights are copied out of the struct table.
    std::array<int, kOverrideKindWeights.size()> kindWeights {};
    for (size_t i = 0; i < kindWeights.size(); ++i)
        kindWeights[i] = kOverrideKindWeights[i].weight;

    const auto kind = kOverrideKindWeights[(size_t) weightedPick (kindWeights, random, 0)].kind;

    auto drawFrom = [&random] (const auto& table, int current) {
        // Redraw a value equal to the scene's; the sixth draw stands regardless.
        int value = weightedPick (table, random, 0);
        for (int draw = 1; draw < 6 && value == current; ++draw)
            value = weightedPick (table, random, 0);
        return value;
    };

    int value = 0;

    switch (kind)
    {
        case ParamKind::bass: value = drawFrom (kBassWeights, std::clamp (snapshot.bass, 0, 5)); break;
        case ParamKind::chordType: value = drawFrom (kChordTypeWeights, std::clamp (snapshot.chordType, 0, BwkVocab::lastIndex (BwkVocab::kChordTypes))); break;
        case ParamKind::voicing: value = drawFrom (kVoicingWeights, std::clamp (snapshot.voicing, 0, 6)); break;
        // Octave and octaves are shifted into table indices (octave + 2, octaves - 1) before the
        // comparison.
        case ParamKind::octave: value = drawFrom (kOctaveWeights, std::clamp (snapshot.octave, -2, 2) + 2); break;
        case ParamKind::mode: value = drawFrom (kModeWeights, std::clamp (snapshot.mode, 0, BwkVocab::lastIndex (BwkVocab::kModes))); break;
        case ParamKind::octaves: value = drawFrom (kOctavesWeights, std::clamp (snapshot.octaves, 1, 6) - 1); break;
        default: break;
    }

    return { kind, value };
}

} // namespace BwkScene
