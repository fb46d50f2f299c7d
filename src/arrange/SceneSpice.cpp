#include "arrange/SceneRandomize.h"

#include <cmath>

namespace BwkScene
{

namespace
{
float clampSpice (float spice) noexcept { return std::clamp (spice, 0.0f, 1.0f); }

// Ramps from 0 at spice 0.2 of its way over the first fifth of the knob.
float rampR (float s) noexcept { return std::clamp (s / 0.2f, 0.0f, 1.0f); }

// 0 up to 0.1, a square-root rise to full at 0.2: features fade in quickly but
// not abruptly just above the plain setting.
float sqrtRise (float s, float full) noexcept
{
    if (s <= 0.1f)
        return 0.0f;
    if (s < 0.2f)
        return full * std::sqrt ((s - 0.1f) / 0.1f);
    return full;
}
} // namespace

int spiceAnchoredWeight (const SpiceAnchors& anchors, float spice) noexcept
{
    return (int) std::lround (spiceAnchored ((float) anchors.a, (float) anchors.b, (float) anchors.c, spice));
}

float splitChance (float spice) noexcept { return sqrtRise (clampSpice (spice), 0.15f); }
float stirChordWeight (float spice) noexcept { return sqrtRise (clampSpice (spice), 200.0f); }

float rootChance (float spice) noexcept
{
    const float s = clampSpice (spice);
    return s <= 0.0f ? 0.0f : 0.2f + 0.3f * rampR (s);
}

float rootSprinkle (float spice) noexcept
{
    const float s = clampSpice (spice);
    return s <= 0.0f ? 0.0f : 0.02f + 0.03f * rampR (s);
}

float chordChance (float spice) noexcept { return spiceAnchored (0.0f, 0.2f, 0.25f, clampSpice (spice)); }
float chordSprinkle (float spice) noexcept { return spiceAnchored (0.0f, 0.02f, 0.02f, clampSpice (spice)); }
float swapChance (float spice) noexcept { return spiceAnchored (0.0f, 0.1f, 0.1f, clampSpice (spice)); }

float degreeChance (float spice, int step) noexcept
{
    const float chance = 0.25f * clampSpice (spice);
    // The downbeat keeps its arpeggio note more often.
    return step == 0 ? chance / 3.0f : chance;
}

float mutateContinueChance (float spice) noexcept
{
    const float s = clampSpice (spice);

    if (s <= 0.2f)
        return s / 0.2f * 0.5f;

    return (s - 0.2f) / 0.8f * 0.35f + 0.5f;
}

} // namespace BwkScene
