/*
 * Assigns each outgoing MIDI message a voice by matching note pitches against the loop buffer's
 * events. VoiceTracker remembers the voice picked at each note-on, per channel and pitch, so the
 * matching note-off gets the same voice.
 */
#include "render/VoiceSplit.h"

namespace render
{
Voice voiceOfNote (const BwkTimeline::Buffer* loop, int note, double step)
{
    if (loop == nullptr)
        return Voice::chord;

    // At least one step, so the fmod below never divides by zero.
    const double length = std::max (1, loop->lengthSteps);
    const BwkTimeline::ArpEvent* best = nullptr;
    double bestDistance = 0.0;
    bool anyBass = false;
    bool anyChord = false;

    for (const auto& e : loop->events)
    {
        if (e.note != note)
            continue;
        (e.bassIndex >= 0 ? anyBass : anyChord) = true;

        if (step < 0.0)
            continue;

        // Steps since the event started, allowing half a step of early catch-up.
        auto distance = std::fmod (step + 0.5 - e.startStep, length);
        if (distance < 0.0)
            distance += length;
        if (best == nullptr || distance < bestDistance)
        {
            best = &e;
            bestDistance = distance;
        }
    }

    // A pitch played only as bass or only as chord is settled whatever the step; distance decides
    // only when the pitch plays both roles.
    if (anyBass != anyChord)
        return anyBass ? Voice::bass : Voice::chord;
    if (best != nullptr)
        return best->bassIndex >= 0 ? Voice::bass : Voice::chord;
    return Voice::chord;
}

Voice VoiceTracker::classify (const juce::MidiMessage& m, const BwkTimeline::Buffer* loop, double step)
{
    if (m.isController())
        return Voice::controller;
    if (! m.isNoteOnOrOff())
        return Voice::other;

    // Slot (channel-1)*128 + note, one of 2048. A note-off reads the slot its note-on wrote, or
    // chord if no note-on was seen.
    const auto index = (size_t) (juce::jlimit (1, 16, m.getChannel()) - 1) * 128 + (size_t) m.getNoteNumber();
    if (m.isNoteOn())
        sounding[index] = voiceOfNote (loop, m.getNoteNumber(), step);
    return sounding[index];
}
} // namespace render
