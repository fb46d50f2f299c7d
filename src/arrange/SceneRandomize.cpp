/*
 * Regenerates a scene's arp settings, input settings, grid and controller lane, each from weighted
 * or thresholded draws on the caller's generator. The grid is first built as a StepPlan holding
 * one kind per step. A template lays out steps and rests, and an optional split re-templates the
 * tail. Roots, chords, a role swap and degrees are then layered in that order, and writePlan
 * finally turns the plan into grid cells. Every stage after the templates changes only non-rest
 * steps, so the templates alone decide which steps sound.
 */
#include "arrange/SceneRandomize.h"
#include "arrange/WeightedPick.h"

#include <cmath>

namespace BwkScene
{

using detail::weightedPick;

void randomizeSnapshot (SceneSnapshot& snapshot, juce::Random& random, float spice, int ccTarget,
                        bool grid, bool input, bool arp, int degreeCount)
{
    if (arp)
        randomizeArpSettings (snapshot, random, spice);

    if (input)
        randomizeInputSettings (snapshot, random, spice);

    if (grid)
        randomizeGrid (snapshot.cells, random, spice, degreeCount);

    if (ccTarget != -2)
        randomizeCcLane (snapshot.ccLane, random, ccTarget);
}

//==============================================================================
void randomizeArpSettings (SceneSnapshot& snapshot, juce::Random& random, float spice)
{
    // Mode weights slide between each row's three anchors with spice; at spice 0, Up and Down
    // weigh 20 each against 1 for As Played.
    snapshot.mode = weightedPick (spiceAnchoredWeights (kModeSpiceAnchors, spice), random, 0);

    const float r = random.nextFloat();
    // Thresholds give octaves 1 and 2 at 40% each, 3 at 15% and 4 at 5%.
    snapshot.octaves = r < 0.4f ? 1 : r < 0.8f ? 2
                                  : r < 0.95f  ? 3
                                               : 4;

    // Square root leans towards longer notes.
    snapshot.gate = std::sqrt (random.nextFloat()) * 0.8f + 0.2f;

    // Only 1/32, 1/16 and 1/8 have non-zero anchors, and at spice up to 0.5 only 1/16 does, so the
    // rate there is always 1/16.
    snapshot.rate = weightedPick (spiceAnchoredWeights (kRateSpiceAnchors, spice), random, 0);
}

void randomizeInputSettings (SceneSnapshot& snapshot, juce::Random& random, float spice)
{
    const float bassDraw = random.nextFloat();
    // Half the time no bass, 40% one, and 10% a value from 2 to 5.
    const int bassCount = bassDraw < 0.5f ? 0 : bassDraw < 0.9f ? 1
                                                                : 2 + random.nextInt (4);

    // The chord type is drawn before the bass is stored, so the silence check below can see it.
    snapshot.chordType = weightedPick (spiceAnchoredWeights (kChordTypeSpiceAnchors, spice), random, 0);

    // Without chord and without bass the scene would be silent.
    snapshot.bass = (bassCount == 0 && snapshot.chordType == 0) ? 1 : bassCount;

    const float voicingDraw = random.nextFloat();
    // 80% voicing 0, 15% voicing 1, 5% a value from 2 to 6.
    snapshot.voicing = voicingDraw < 0.8f ? 0 : voicingDraw < 0.95f ? 1
                                                                    : 2 + random.nextInt (5);

    const float octaveDraw = random.nextFloat();
    // 85% stay at octave 0; -1 takes 8%, +1 takes 6%, and +2 and -2 take half a percent each.
    snapshot.octave = octaveDraw < 0.85f    ? 0
                      : octaveDraw < 0.93f  ? -1
                      : octaveDraw < 0.99f  ? 1
                      : octaveDraw < 0.995f ? 2
                                            : -2;
}

//==============================================================================
void applyTemplate (StepPlan& plan, int templateIndex, int fromStep, juce::Random& random)
{
    // Steps before fromStep keep what an earlier template wrote, which is how the split in
    // randomizeGrid layers two templates; a negative fromStep starts at 0.
    for (int l = std::max (fromStep, 0); l < kGridSteps; ++l)
    {
        // m makes templates 6 and 7 repeat every eight steps.
        const int m = l % 8;
        bool on = false;

        switch (templateIndex)
        {
            case 0: on = true; break;
            case 1: on = (l % 2) == 1; break;
            case 2: on = (l % 2) == 0; break;
            case 3: on = (l % 4) != 3; break;
            case 4: on = l == 0 || l == 2 || l == 3 || l == 5 || l == 8 || l == 10 || l == 11 || l == 13; break;
            case 5:
            {
                // Template 5 draws a fresh density between 0.4 and 0.8 for every step, then tests
                // the step against it.
                const float p = random.nextFloat() * 0.4f + 0.4f;
                on = random.nextFloat() < p;
                break;
            }
            case 6: on = m == 0 || m == 1 || m == 3 || m == 4 || m == 6; break;
            case 7: on = m == 0 || m == 3 || m == 6; break;
            // An unknown template index leaves every step from fromStep a rest.
            default: break;
        }

        plan[(size_t) l] = on ? PlanKind::step : PlanKind::rest;
    }
}

void writePlan (const StepPlan& plan, GridCells& cells) noexcept
{
    // Clearing first means rests need no write.
    for (auto& row : cells)
        row.fill (0);

    for (int i = 0; i < kGridSteps; ++i)
    {
        const auto step = (size_t) i;
        const int kind = plan[step];

        if (kind == PlanKind::step)
            cells[kStepRow][step] = 1;
        else if (kind == PlanKind::root)
            cells[kRootRow][step] = 1;
        else if (kind == PlanKind::chord)
            cells[kChordRow][step] = 1;
        else if (kind > PlanKind::degreeBase)
            cells[kDegreeRowCount - 1][step] = kind - PlanKind::degreeBase;
    }
}

int wrapDegree (int degree, int degreeCount) noexcept
{
    const int d = std::clamp (degreeCount, 1, 7);
    // The double modulo handles negatives: degree 0 with d = 7 gives ((-1 % 7) + 7) % 7 + 1 = 7,
    // and degree 9 gives 2.
    return ((degree - 1) % d + d) % d + 1;
}

namespace
{
void placeAccents (StepPlan& plan, std::initializer_list<int> steps, int kind) noexcept
{
    // Only sounding steps are promoted, so accents never turn a rest into a note.
    for (int i : steps)
        if (plan[(size_t) i] != PlanKind::rest)
            plan[(size_t) i] = kind;
}

void addRoots (StepPlan& plan, juce::Random& random, float s)
{
    if (random.nextFloat() < rootChance (s))
    {
        // One draw decides whether a root pattern is placed at all; it lands on step 0, steps 0
        // and 8, or steps 0, 4, 8 and 12.
        switch (random.nextInt (3))
        {
            case 0: placeAccents (plan, { 0 }, PlanKind::root); break;
            case 1: placeAccents (plan, { 0, 8 }, PlanKind::root); break;
            default: placeAccents (plan, { 0, 4, 8, 12 }, PlanKind::root); break;
        }
    }

    const float sprinkle = rootSprinkle (s);
    // The sprinkle runs even when no pattern was placed, and it converts plain steps only, leaving
    // existing accents alone.
    for (auto& kind : plan)
        if (kind == PlanKind::step && random.nextFloat() < sprinkle)
            kind = PlanKind::root;
}

void addChords (StepPlan& plan, juce::Random& random, float s)
{
    if (random.nextFloat() < chordChance (s))
    {
        switch (random.nextInt (6))
        {
            case 0: placeAccents (plan, { 4, 12 }, PlanKind::chord); break;
            case 1: placeAccents (plan, { 2, 10, 6, 14 }, PlanKind::chord); break;
            case 2: placeAccents (plan, { 6, 14 }, PlanKind::chord); break;
            case 3: placeAccents (plan, { 7, 15 }, PlanKind::chord); break;
            case 4: placeAccents (plan, { 13, 15 }, PlanKind::chord); break;
            default: placeAccents (plan, { 15 }, PlanKind::chord); break;
        }
    }

    const float sprinkle = chordSprinkle (s);
    // Unlike the root sprinkle, this one accepts any non-rest kind, so it can overwrite roots with
    // chords.
    for (auto& kind : plan)
        if (kind != PlanKind::rest && random.nextFloat() < sprinkle)
            kind = PlanKind::chord;
}

void swapRoles (StepPlan& plan, juce::Random& random, float s)
{
    if (random.nextFloat() >= swapChance (s))
        return;

    // Map from kind (Rest, Step, Root, Chord) to its new kind.
    std::array<int, 4> map { PlanKind::rest, PlanKind::step, PlanKind::root, PlanKind::chord };

    // 70% of the time root and chord trade places. Otherwise chord swaps with step, root or
    // itself, then root swaps with step or itself, which can also move plain steps.
    if (random.nextFloat() < 0.7f)
    {
        std::swap (map[PlanKind::root], map[PlanKind::chord]);
    }
    else
    {
        std::swap (map[PlanKind::chord], map[(size_t) (1 + random.nextInt (3))]);
        std::swap (map[PlanKind::root], map[(size_t) (1 + random.nextInt (2))]);
    }

    // Rests are never remapped, so the set of sounding steps is preserved.
    for (auto& kind : plan)
        if (kind != PlanKind::rest)
            kind = map[(size_t) kind];
}

void addDegrees (StepPlan& plan, juce::Random& random, float s, int degreeCount)
{
    const int d = std::clamp (degreeCount, 1, 7);
    // previous carries the last degree written across steps, so the stepwise branch can move from
    // it; -1 means none yet.
    int previous = -1;

    for (int i = 0; i < kGridSteps; ++i)
    {
        auto& kind = plan[(size_t) i];

        // The rest test comes first, so rests consume no random draw.
        if (kind == PlanKind::rest || random.nextFloat() >= degreeChance (s, i))
            continue;

        if (s >= 0.2f && previous > 0 && random.nextFloat() < 0.2f)
        {
            // Stepwise motion from the last degree, by one or two, wrapping in 1..d.
            const bool big = random.nextFloat() >= 0.7f;
            const bool up = random.nextBool();
            // A big move is two degrees, otherwise one: previous 7 moving up by two reaches 9,
            // which wrapDegree turns into 2.
            previous += up ? (1 + (big ? 1 : 0)) : -(1 + (big ? 1 : 0));
            previous = wrapDegree (previous, d);
        }
        else
        {
            previous = pickDegree (random, s, d);
        }

        // The degree replaces whatever kind the step had, roots and chords included.
        kind = PlanKind::degreeBase + previous;
    }
}
} // namespace

void randomizeGrid (GridCells& cells, juce::Random& random, float spice, int degreeCount)
{
    const float s = std::clamp (spice, 0.0f, 1.0f);

    // Template 1 (off-beats only) can only appear after a split, never from step 0.
    static constexpr std::array<int, 7> firstTemplates { 0, 2, 3, 4, 5, 6, 7 };
    // At spice 0 template 0 fills every step and no draw is made for the choice.
    const int firstTemplate = s <= 0.0f ? 0 : firstTemplates[(size_t) random.nextInt (7)];

    StepPlan plan {};
    applyTemplate (plan, firstTemplate, 0, random);

    const float split = splitChance (s);
    // Each step from 2 on gets one split test; the first hit re-templates from that step with one
    // of templates 0..5, so at most one split happens.
    for (int f = 2; f < kGridSteps; ++f)
    {
        if (random.nextFloat() < split)
        {
            applyTemplate (plan, random.nextInt (6), f, random);
            break;
        }
    }

    addRoots (plan, random, s);
    addChords (plan, random, s);
    swapRoles (plan, random, s);
    addDegrees (plan, random, s, degreeCount);

    writePlan (plan, cells);
}

} // namespace BwkScene
