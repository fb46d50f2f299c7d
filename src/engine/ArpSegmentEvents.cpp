/*
 * Lays out one segment's arpeggio events: for each arp step from startStep to endStep, the grid
 * step's codes pick the next walk note, the lowest chord note, the chord-row shape or scale
 * degrees. Each chosen note is degree-shifted and transposed unless it is the pedal bass, then
 * added to the buffer with its step, lengths and marker slot. The caller's cursor carries the walk
 * across segments.
 */
#include "engine/ArpeggiatorProcessor.h"
#include "engine/ArpTimeline.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// The bass voices the chord really has: the notes its bass option added that are
// still there after the clamp and merge. Root "Off" adds no pedal, and held notes
// played as they are get no bass at all.
int addedBassVoices (std::span<const int> chord, std::span<const int> heldNotes, const ArpSequenceState& state,
                     int root, int scale) noexcept
{
    const int asked = ArpeggiatorProcessor::bassVoiceCount (state.bass);
    if (asked == 0)
        return 0;

    auto withoutBass = state;
    withoutBass.bass = 0;
    ArpChordNotes plain;
    ArpeggiatorProcessor::previewChordNotes (heldNotes, withoutBass, root, scale, plain);
    // Works by rendering the chord again with bass 0 and taking the size difference: a 5-note
    // chord against 3 plain notes with 2 asked gives 2. The rest of this file treats the first
    // numBass chord notes as those bass voices.
    return std::clamp ((int) chord.size() - plain.size(), 0, asked);
}
} // namespace

void ArpeggiatorProcessor::appendSegmentEvents (BwkTimeline::Buffer& out,
                                                std::span<const int> chord, std::span<const int> heldNotes,
                                                const ArpSequenceState& state, int startStep, int endStep,
                                                int phase, int degreeShift, int transpose, int root, int scale,
                                                int markerSlot, ArpStepCursor& cursor, uint8_t velocity,
                                                double bpm) const
{
    if (endStep <= startStep || chord.empty())
        return;

    ArpChordNotes chordRow;
    if (state.chordRowType != 0)
        buildChordRowTriad (heldNotes, state, root, scale, chordRow);
    else
        chordRow.assign (chord);

    // A fixed seed makes the random modes choose the same notes on every render of the same
    // segment.
    juce::Random random (42);

    const int numBass = addedBassVoices (chord, heldNotes, state, root, scale);
    // The root code's note, chord[0], is tagged as bass voice 0 only when the chord really has a
    // bass voice.
    const int bassTag = numBass > 0 ? 0 : -1;
    const bool pedal = state.bass == 5;

    // Faster than a sixteenth the gate is ignored and notes fill their step.
    const auto stepLength = BwkTimeline::stepLengthInGridSteps (state.rate, state.freeHz, bpm);
    const auto L = (float) stepLength;
    const auto gate = std::clamp (state.gate, 0.05f, 1.0f);
    const double length = L >= 1.0f ? L * gate : L;
    // lengthLong keeps the whole step below two grid steps: at L = 1 and gate 0.5, length is 0.5
    // and lengthLong is 1.
    const double lengthLong = L >= 2.0f ? L * gate : L;

    const int count = (int) chord.size();
    const auto scaleIndex = (size_t) std::clamp (scale, 0, kNumScales - 1);
    const int g = std::clamp ((int) state.gridLength, 1, 16);

    double t = startStep;
    // m counts arp steps from the segment's phase, and m % g picks the grid step, so a segment can
    // start inside the grid.
    int m = std::max (phase, 0);
    int stepIndex = 0;

    auto emit = [&] (int note, int tag) {
        // The pedal bass is neither shifted nor transposed.
        if (! (tag >= 0 && pedal))
        {
            note = std::clamp (BwkTimeline::applyDegreeShift (note, degreeShift, root, scale), 0, 127);
            // The transpose is added after the clamp, so it can push a note past 0..127; the clamp
            // below then pins it to the edge.
            note += transpose;
        }

        BwkTimeline::ArpEvent e;
        e.startStep = t;
        e.length = length;
        e.lengthLong = lengthLong;
        e.note = std::clamp (note, 0, 127);
        e.velocity = velocity;
        e.bassIndex = tag;
        e.stepIndex = stepIndex;
        e.markerSlot = markerSlot;
        // Placeholder; render renumbers it while sorting and then sets the real onset groups.
        e.onsetIndex = 0;
        e.stepStart = t;
        e.stepLength = stepLength;
        out.addEvent (e);
    };

    while (t < endStep)
    {
        const auto& codes = state.steps[(size_t) (m % g)];

        if (codes[0] != kStepCodeEnd)
        {
            // The walk advances on every step that plays anything.
            int chosen = -1;
            // Called once for every step with any code, even without an arp code, so the walk
            // keeps pace with the grid; chosen is the chord index, tagged as bass only when it
            // falls among the bass voices.
            const int arp = nextArpNote (cursor, chord, state.mode, state.octaves, random, &chosen);
            stepIndex = (int) std::floor (t);

            for (const auto code : codes)
            {
                if (code == kStepCodeEnd)
                    break;

                if (code == kStepCodeArp)
                {
                    if (arp >= 0)
                        emit (arp, chosen >= 0 && chosen < numBass ? chosen : -1);
                }
                else if (code == kStepCodeRoot)
                {
                    emit (chord[0], bassTag);
                }
                else if (code == kStepCodeChord)
                {
                    for (const auto note : chordRow)
                        emit (note, -1);
                }
                else if (code >= 10 && code <= 17)
                {
                    const int d = code - 10;
                    if (root >= 0)
                    {
                        const int ref = count > numBass ? chord[(size_t) numBass] : chord[0];
                        const int base = std::min (root + 60, 127);
                        // Places the degree in the octave of the first non-bass chord note: root 0
                        // and ref 48 give base 60 and octave -1.
                        const int octave = (int) std::floor ((ref - base) / 12.0);
                        emit (std::clamp (root + 60 + kScaleIntervals[scaleIndex][(size_t) d], 0, 127) + 12 * octave, -1);
                    }
                    else
                    {
                        // Without a key, degrees count up the non-bass chord notes and stop at the
                        // top one: count 4, numBass 1 and d 5 give index min(5, 2) + 1 = 3.
                        const int i = std::min (d, count - 1 - numBass) + numBass;
                        if (i >= 0 && i < count)
                            emit (chord[(size_t) i], -1);
                    }
                }
            }
        }

        // t may advance by a fraction of a grid step, while m moves one grid cell per arp step
        // whatever the rate.
        t += stepLength;
        m += 1;
    }
}
