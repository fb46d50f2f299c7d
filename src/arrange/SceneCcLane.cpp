/*
 * Builds a random 16-step controller lane for a scene. One of five shape helpers is chosen with
 * equal odds and writes a curve of values in -1..1 into every step. The curve is then mapped to
 * MIDI values 0..127, and for two targets the floor is lifted by a random amount so the lane
 * cannot reach 0.
 */
#include "arrange/SceneRandomize.h"

#include <cmath>

namespace BwkScene
{

namespace
{
using Curve = std::array<float, kGridSteps>;

float clampUnit (float v) noexcept { return std::clamp (v, -1.0f, 1.0f); }

// A slow random walk.
void shapeDrift (Curve& y, juce::Random& random)
{
    // Starts within -0.8..0.8 and moves by at most 0.3 per step, clamped to -1..1.
    y[0] = random.nextFloat() * 1.6f - 0.8f;

    for (size_t i = 1; i < y.size(); ++i)
        y[i] = clampUnit (y[i - 1] + random.nextFloat() * 0.6f - 0.3f);
}

// A motif of 4 or 8 steps, repeated with a transform per repetition.
void shapeMotif (Curve& y, juce::Random& random)
{
    // A length of 4 repeats four times across the 16 steps, a length of 8 twice.
    const int length = random.nextInt (2) != 0 ? 8 : 4;

    std::array<float, 8> base {};
    for (int j = 0; j < length; ++j)
        base[(size_t) j] = random.nextFloat() * 2.0f - 1.0f;

    for (int k = 0; k < kGridSteps / length; ++k)
    {
        // 0 as is, 1 raised, 2 lowered, 3 reversed, 4 inverted.
        const int transform = k == 0 ? 0 : random.nextInt (5);
        // A magnitude of 0.3..0.5, drawn on every repetition; only the raise keeps it positive,
        // and only raise and lower use it.
        float offset = random.nextFloat() * 0.2f + 0.3f;
        if (transform != 1)
            offset = -offset;

        for (int j = 0; j < length; ++j)
        {
            float value = base[(size_t) j];

            switch (transform)
            {
                case 1:
                case 2: value += offset; break;
                case 3: value = base[(size_t) (length - 1 - j)]; break;
                case 4: value = -value; break;
                default: break;
            }

            y[(size_t) (k * length + j)] = clampUnit (value);
        }
    }
}

// Writes `count` echoes after a hit, each `decay` times the one before.
void writeEchoes (Curve& y, std::array<bool, kGridSteps>& marked, int pos, float value, float decay, int count)
{
    for (int e = 1; e <= count; ++e)
    {
        // Echoes past the last step wrap round to the start.
        const auto at = (size_t) ((pos + e) % kGridSteps);
        // A hit of 0.9 with decay 0.5 echoes as 0.45, then 0.225, and so on.
        y[at] = value * std::pow (decay, (float) e);
        marked[at] = true;
    }
}

// Four accents a beat apart, alternately flipped, with optional echoes and a
// little noise elsewhere.
void shapeAccents (Curve& y, juce::Random& random)
{
    const float polarity = random.nextInt (2) == 0 ? -1.0f : 1.0f;

    const int offsetDraw = random.nextInt (100);
    // Offset 1, 2 or 3 with 15 % each, 0 with 55 %.
    const int offset = offsetDraw < 15 ? 1 : offsetDraw < 30 ? 2
                                         : offsetDraw < 45   ? 3
                                                             : 0;

    // Drawn whether or not echoes are written, so the later draws do not shift with that choice.
    const float echoDraw = random.nextFloat();
    const int echoExtra = random.nextInt (3);
    const float decayDraw = random.nextFloat();

    std::array<float, 4> accents {};
    for (size_t k = 0; k < accents.size(); ++k)
    {
        const float a = random.nextFloat() * 0.3f + 0.7f;
        accents[k] = (k % 2) == 1 ? a * polarity : a;
    }

    std::array<bool, kGridSteps> marked {};

    // Echoes go first so the accents overwrite any that land on them; with four echoes the last
    // reaches the next accent's step.
    if (echoDraw < 0.6f)
    {
        const float decay = decayDraw * 0.35f + 0.4f;
        for (size_t k = 0; k < accents.size(); ++k)
            writeEchoes (y, marked, offset + 4 * (int) k, accents[k], decay, echoExtra + 2);
    }

    for (size_t k = 0; k < accents.size(); ++k)
    {
        const auto at = (size_t) (offset + 4 * (int) k);
        y[at] = accents[k];
        marked[at] = true;
    }

    // Steps untouched by an accent or echo get noise of up to 0.2 either way.
    for (size_t i = 0; i < y.size(); ++i)
        if (! marked[i])
            y[i] = random.nextFloat() * 0.4f - 0.2f;
}

// Four to seven evenly spread pulses of random sign, with optional echoes.
void shapePulses (Curve& y, juce::Random& random)
{
    const int count = random.nextInt (4) + 4;

    std::array<float, 7> amplitudes {};
    std::array<int, 7> positions {};

    for (int l = 0; l < count; ++l)
    {
        const bool negative = random.nextInt (2) != 0;
        const float amplitude = random.nextFloat() * 0.2f + 0.8f;
        amplitudes[(size_t) l] = negative ? -amplitude : amplitude;
        // Positions spread by integer division: five pulses sit at 0, 3, 6, 9 and 12.
        positions[(size_t) l] = kGridSteps * l / count;
    }

    const float echoDraw = random.nextFloat();
    const int echoExtra = random.nextInt (3);
    const float decayDraw = random.nextFloat();

    std::array<bool, kGridSteps> marked {};

    if (echoDraw < 0.6f)
    {
        const float decay = decayDraw * 0.35f + 0.4f;
        for (int l = 0; l < count; ++l)
            writeEchoes (y, marked, positions[(size_t) l], amplitudes[(size_t) l], decay, echoExtra + 2);
    }

    // Pulses are written after the echoes and overwrite any that land on them.
    for (int l = 0; l < count; ++l)
        y[(size_t) positions[(size_t) l]] = amplitudes[(size_t) l];

    // Only steps still exactly 0 get the small jitter of up to 0.05.
    for (auto& v : y)
        if (v == 0.0f)
            v = random.nextFloat() * 0.1f - 0.05f;
}

// A ramp, an arch, a bowl or a sine, with a little jitter.
void shapeContour (Curve& y, juce::Random& random)
{
    const int contour = random.nextInt (5);
    const float phase = random.nextFloat() * juce::MathConstants<float>::twoPi;

    for (size_t i = 0; i < y.size(); ++i)
    {
        // x runs from 0 at the first step to 1 at the sixteenth.
        const float x = (float) i / 15.0f;
        float v = 0.0f;

        switch (contour)
        {
            case 0: v = 2.0f * x - 1.0f; break;
            case 1: v = 1.0f - 2.0f * x; break;
            // The arch goes from -1 at x = 0 up to 1 at x = 0.5 and back; case 3 is its mirror,
            // and the sine below makes two cycles.
            case 2: v = 8.0f * x * (1.0f - x) - 1.0f; break;
            case 3: v = 1.0f - 8.0f * x * (1.0f - x); break;
            default: v = std::sin (2.0f * juce::MathConstants<float>::twoPi * x + phase); break;
        }

        y[i] = clampUnit (v + random.nextFloat() * 0.16f - 0.08f);
    }
}

int toMidi (float v) noexcept
{
    return (int) std::clamp (std::lround (v), 0L, 127L);
}
} // namespace

void randomizeCcLane (CcLane& lane, juce::Random& random, int ccTarget)
{
    Curve y {};

    switch (random.nextInt (5))
    {
        case 0: shapeDrift (y, random); break;
        case 1: shapeMotif (y, random); break;
        case 2: shapeAccents (y, random); break;
        case 3: shapePulses (y, random); break;
        default: shapeContour (y, random); break;
    }

    for (size_t i = 0; i < lane.size(); ++i)
        lane[i] = toMidi ((y[i] + 1.0f) * 0.5f * 127.0f);

    // Velocity and controller 75 should not drop to silence: lift the floor.
    const int liftLimit = ccTarget == -1 ? 48 : ccTarget == 75 ? 32
                                                               : 0;

    if (liftLimit > 0)
    {
        // Rescales 0..127 into a..127: with a = 32, 0 becomes 32, 64 becomes about 79.9, rounded
        // to 80, and 127 stays 127.
        const int a = random.nextInt (liftLimit + 1);

        if (a > 0)
            for (auto& v : lane)
                v = toMidi ((float) std::clamp ((int) v, 0, 127) * (float) (127 - a) / 127.0f + (float) a);
    }
}

} // namespace BwkScene
