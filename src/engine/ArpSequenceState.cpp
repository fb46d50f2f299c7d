#include "engine/ArpSequenceState.h"

#include <limits>

namespace
{
int32_t degreeCode (int32_t cell) noexcept
{
    // Cells loaded from a damaged document can hold any number; saturate rather
    // than overflow. Such codes mean nothing to the renderer and are skipped there.
    constexpr auto highest = std::numeric_limits<int32_t>::max() - kStepCodeDegreeBase;
    return cell > highest ? std::numeric_limits<int32_t>::max() : cell + kStepCodeDegreeBase;
}
} // namespace

StepCodes ArpSequenceState::buildSteps (const GridCells& cells) noexcept
{
    StepCodes steps {};

    for (size_t step = 0; step < (size_t) kGridSteps; ++step)
    {
        auto& codes = steps[step];
        int count = 0;

        auto add = [&] (int32_t code) {
            if (count < kMaxStepCodes)
                codes[(size_t) count++] = code;
        };

        for (size_t row = 0; row < (size_t) kDegreeRowCount; ++row)
        {
            const auto cell = cells[row][step];

            // -9 would make code 0 and end the list early.
            if (cell != 0 && cell != -kStepCodeDegreeBase)
                add (degreeCode (cell));
        }

        if (cells[kChordRow][step] != 0)
            add (kStepCodeChord);

        if (cells[kStepRow][step] != 0)
            add (kStepCodeArp);

        if (cells[kRootRow][step] != 0)
            add (kStepCodeRoot);

        codes[(size_t) count] = kStepCodeEnd;
    }

    return steps;
}
