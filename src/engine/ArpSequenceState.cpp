#include "engine/ArpSequenceState.h"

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
            // Only degrees 1..7 and the octave (8) are degree codes; any other value
            // (from a damaged document) would alias the end, arp, root or chord codes.
            const auto cell = cells[row][step];
            if (cell >= 1 && cell <= kDegreeOctave)
                add (cell + kStepCodeDegreeBase);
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
