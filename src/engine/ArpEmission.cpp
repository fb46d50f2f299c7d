#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"
#include "engine/EmissionTiming.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace BwkEmission;

ArpeggiatorProcessor::ArpeggiatorProcessor()
{
    // Room for any realistic block, so the audio thread does not allocate.
    pendingOffs.reserve (1024);
    soundingNotes.reserve (1024);
    freeRatePendingOffs.reserve (1024);
    freeRatePendingOns.reserve (1024);
    queued.reserve (4096);
}

void ArpeggiatorProcessor::queue (int sample, int order, uint8_t status, int data1, int data2) noexcept
{
    QueuedMessage m;
    m.sample = sample;
    m.order = order;
    m.bytes[0] = status;
    m.bytes[1] = (uint8_t) data1;
    m.bytes[2] = (uint8_t) data2;
    queued.push_back (m);
}

void ArpeggiatorProcessor::flushQueue (juce::MidiBuffer& midi) noexcept
{
    // A note that ends on the very sample where it starts again must be re-struck,
    // not cut: at equal positions offs of earlier notes go first, then ons.
    // Insertion sort: stable, allocation-free, and linear on the nearly ordered queue.
    auto before = [] (const QueuedMessage& a, const QueuedMessage& b) { return a.sample != b.sample ? a.sample < b.sample : a.order < b.order; };

    for (size_t i = 1; i < queued.size(); ++i)
    {
        const auto m = queued[i];
        size_t j = i;
        for (; j > 0 && before (m, queued[j - 1]); --j)
            queued[j] = queued[j - 1];
        queued[j] = m;
    }

    for (const auto& m : queued)
        midi.addEvent (m.bytes, 3, m.sample);

    queued.clear();
}

void ArpeggiatorProcessor::removeSounding (int note) noexcept
{
    if (auto it = std::find (soundingNotes.begin(), soundingNotes.end(), note); it != soundingNotes.end())
        soundingNotes.erase (it);
}

double ArpeggiatorProcessor::swungPosition (const BwkTimeline::Buffer& buffer, double x, float swing) noexcept
{
    const double c = std::floor (x);
    const double f = x - c;

    double w = swing;
    for (const auto& segment : buffer.chordSegments)
    {
        if (segment.startStep <= c && c < segment.endStep)
        {
            if (segment.swing >= 0.0f)
                w = std::min (segment.swing, 1.0f);
            break;
        }
    }

    // Every pair of sixteenths is divided (1 + w/2) : (1 - w/2).
    const bool even = ((long long) c % 2) == 0;
    return even ? c + f * (1.0 + w / 2.0) : c + w / 2.0 + f * (1.0 - w / 2.0);
}

namespace
{
int sampleInBlock (double x, double startStep, double samplesPerStep, int numSamples) noexcept
{
    return clampToBlock (roundedSample (x, startStep, samplesPerStep), numSamples);
}

// The swung position of x, a position since the transport origin: the loop's own
// swing pattern, repeated every pass.
double swungAbsolute (const BwkTimeline::Buffer& buffer, double x, double loopLength, float swing) noexcept
{
    const double base = loopLength * std::floor (x / loopLength);
    return base + ArpeggiatorProcessor::swungPosition (buffer, x - base, swing);
}

// Where a note of pass `base` starts and ends on the host's timeline (grid steps).
// Swing moves a ratchet's step, not its strikes: they keep their even shares of the
// step as swing stretches or shortens it, and their ends are fixed with them.
struct Placement
{
    double on = 0.0;
    double off = 0.0;
    bool offSwung = false; // off is final; otherwise it is swung when it falls due
};

Placement placeNote (const BwkTimeline::Buffer& buffer, const BwkTimeline::ArpEvent& e, double base, double loopLength,
                     float swing) noexcept
{
    if (e.strikes <= 1 || ! (e.stepLength > 0.0))
        return { base + ArpeggiatorProcessor::swungPosition (buffer, e.startStep, swing), base + e.startStep + e.length, false };

    const double from = swungAbsolute (buffer, e.stepStart, loopLength, swing);
    const double to = swungAbsolute (buffer, e.stepStart + e.stepLength, loopLength, swing);
    auto at = [&] (double x) { return base + from + (x - e.stepStart) / e.stepLength * (to - from); };
    return { at (e.startStep), at (e.startStep + e.length), true };
}

double offPosition (const BwkTimeline::Buffer& buffer, const ArpeggiatorProcessor::PendingOff& off, double loopLength,
                    float swing) noexcept
{
    return off.swung ? off.step : swungAbsolute (buffer, off.step, loopLength, swing);
}
} // namespace

bool ArpeggiatorProcessor::queueNoteOn (int sample, int note, int velocity, int channel) noexcept
{
    // Two rows asking for the same key on the same sample strike it once.
    const auto status = (uint8_t) (0x90 | (channel - 1));
    for (const auto& m : queued)
        if (m.sample == sample && m.bytes[0] == status && m.bytes[1] == (uint8_t) note)
            return false;

    queue (sample, kOrderNoteOn, status, note, velocity);
    soundingNotes.push_back (note);
    return true;
}

void ArpeggiatorProcessor::endBeforeRestrike (const BwkTimeline::Buffer& buffer, const Strike& strike, int note,
                                              int channel) noexcept
{
    // A key is never struck while it still sounds: a loop note that reaches past the
    // loop end, or a long gate overtaken by the next strike of its key, ends on the
    // sample of the new strike (its off goes out before the new note-on). An off due
    // earlier in the block keeps its own sample.
    const double L = std::max (buffer.lengthSteps, 1);
    for (size_t i = 0; i < pendingOffs.size(); ++i)
    {
        const auto& off = pendingOffs[i];
        if (off.note != note || off.onSample == strike.sample)
            continue;
        const auto due = roundedSample (offPosition (buffer, off, L, strike.swing), strike.startStep, strike.samplesPerStep);
        if (due > strike.sample)
        {
            queueNoteOff (strike.sample, off.onSample, note, channel);
            pendingOffs.erase (pendingOffs.begin() + (std::ptrdiff_t) i);
        }
        return;
    }
}

void ArpeggiatorProcessor::queueNoteOff (int sample, int onSample, int note, int channel) noexcept
{
    queue (sample, onSample == sample ? kOrderOwnNoteOff : kOrderNoteOff, (uint8_t) (0x80 | (channel - 1)), note, 0);
    removeSounding (note);
}

void ArpeggiatorProcessor::sendAllPendingOffsNow (int channel) noexcept
{
    for (const auto& off : pendingOffs)
        queueNoteOff (0, -1, off.note, channel);
    pendingOffs.clear();
}

void ArpeggiatorProcessor::catchUpChordStart (const BwkTimeline::Buffer& buffer, double startStep, double anchorStep,
                                              double from, float swing, double samplesPerStep, int strikeSample,
                                              int channel) noexcept
{
    // Notes of the loop that began between the anchor and this block and would
    // still be sounding now start at once: at the block start, or at the keys when
    // they went down inside this block.
    const double L = std::max (buffer.lengthSteps, 1);
    const double earliest = startStep - std::min (L, startStep - anchorStep);

    for (const auto& e : buffer.events)
    {
        const double passes = std::ceil ((earliest - e.startStep) / L);
        const double k = e.startStep + L * passes;
        const auto place = e.strikes > 1 ? placeNote (buffer, e, L * passes, L, swing)
                                         : Placement { swungAbsolute (buffer, k, L, swing), k + e.length, false };
        const double offAt = place.offSwung ? place.off : swungAbsolute (buffer, place.off, L, swing);
        if (earliest <= k && place.on < from && offAt > startStep && BwkTimeline::stepPlays (e, buffer.chanceSeed, (long long) passes))
        {
            endBeforeRestrike (buffer, { strikeSample, startStep, samplesPerStep, swing }, e.note, channel);
            if (queueNoteOn (strikeSample, e.note, e.velocity, channel))
                pendingOffs.push_back ({ place.off, e.note, strikeSample, place.offSwung });
        }
    }
}

void ArpeggiatorProcessor::emitFromTimeline (const BwkTimeline::Buffer& buffer, double startStep, double endStep,
                                             double anchorStep, double samplesPerStep, float swing, int numSamples,
                                             int channel, bool notesHeld, juce::MidiBuffer& midi, double keyStep) noexcept
{
    if (numSamples <= 0 || samplesPerStep <= 0.0 || ! std::isfinite (startStep) || ! std::isfinite (samplesPerStep))
        return;

    channel = clampChannel (channel);
    const auto s = std::clamp (swing, 0.0f, 1.0f);
    const double L = std::max (buffer.lengthSteps, 1);

    // Notes started in earlier blocks: their offs come before any note-on.
    for (auto& off : pendingOffs)
        off.onSample = -1;

    // A block that continues the last one takes over exactly where it stopped; a
    // loop or a jump of the host ends every note at once and starts afresh here.
    // Hosts that ramp the tempo inside a block land a little off the prediction; a
    // tempo change inside the last block moves this block's start by up to that
    // block's length times the change, and is a tempo change, not a jump.
    double tolerance = std::max (0.02, 2.0 / samplesPerStep);
    if (synced.active && synced.samplesPerStep > 0.0 && synced.samplesPerStep != samplesPerStep)
    {
        const double lastBlockSteps = synced.endStep - synced.startStep;
        tolerance += std::abs (lastBlockSteps) * std::abs (synced.samplesPerStep / samplesPerStep - 1.0);
    }
    const bool continues = synced.active && std::abs (startStep - synced.endStep) <= tolerance;
    if (synced.active && ! continues)
        sendAllPendingOffsNow (channel);

    double from = continues ? synced.nextFrom : startStep - (0.5 - kTieGuard) / samplesPerStep;
    const double to = startStep + (numSamples - 0.5 + kTieGuard) / samplesPerStep;

    // A chord struck inside this block: nothing of it before its anchor, and what the
    // loop starts between the anchor and the key sounds at the key.
    const bool struckHere = notesHeld && keyStep >= startStep;
    if (struckHere && anchorStep > from)
        from = anchorStep;
    const int keySample = struckHere ? sampleInBlock (keyStep, startStep, samplesPerStep, numSamples) : 0;

    if (notesHeld && startStep > anchorStep && ! buffer.events.empty())
        catchUpChordStart (buffer, startStep, anchorStep, from, s, samplesPerStep, keySample, channel);

    // Every pass of the loop that overlaps the block; a long block over a short loop
    // holds several.
    for (auto pass = (long long) std::floor (from / L); pass <= (long long) std::floor (to / L); ++pass)
    {
        const double base = (double) pass * L;

        if (notesHeld)
        {
            for (const auto& e : buffer.events)
            {
                // Swing moves a note by at most half a step: one further away from the
                // block than a step cannot start in it, and needs no placing.
                if (base + e.startStep + 1.0 < from || base + e.startStep - 1.0 >= to)
                    continue;

                const auto place = placeNote (buffer, e, base, L, s);
                const double t = place.on;
                if (from <= t && t < to && BwkTimeline::stepPlays (e, buffer.chanceSeed, pass))
                {
                    const int sample = struckHere && t < keyStep ? std::max (keySample, sampleInBlock (t, startStep, samplesPerStep, numSamples))
                                                   : sampleInBlock (t, startStep, samplesPerStep, numSamples);
                    endBeforeRestrike (buffer, { sample, startStep, samplesPerStep, s }, e.note, channel);
                    if (queueNoteOn (sample, e.note, e.velocity, channel))
                        pendingOffs.push_back ({ place.off, e.note, sample, place.offSwung });
                }
            }
        }

        for (const auto& c : buffer.ccEvents)
        {
            const double t = base + swungPosition (buffer, c.time, s);
            if (from <= t && t < to)
                queue (sampleInBlock (t, startStep, samplesPerStep, numSamples), kOrderController,
                       (uint8_t) (0xb0 | (channel - 1)), std::clamp ((int) c.controller, 0, 127),
                       std::min ((int) c.value, 127));
        }
    }

    // Offs that fall due in this block, including those of notes it started; one
    // that is overdue (the tempo rose) goes out at once.
    for (size_t i = 0; i < pendingOffs.size();)
    {
        const auto& off = pendingOffs[i];
        const double t = offPosition (buffer, off, L, s);
        if (t < to)
        {
            queueNoteOff (sampleInBlock (t, startStep, samplesPerStep, numSamples), off.onSample, off.note, channel);
            pendingOffs.erase (pendingOffs.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }

    synced = { true, endStep, to, samplesPerStep, startStep };
    flushQueue (midi);
}

void ArpeggiatorProcessor::flushSoundingNotes (juce::MidiBuffer* midi, int channel) noexcept
{
    if (midi != nullptr)
    {
        channel = clampChannel (channel);
        for (const auto note : soundingNotes)
            midi->addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), 0);
    }

    soundingNotes.clear();
    pendingOffs.clear();
    freeRatePendingOffs.clear();
    freeRatePendingOns.clear();
    synced = {};
    freeRun = {};
}

void ArpeggiatorProcessor::publishChordSnapshot (const int* notes, int count) noexcept
{
    count = std::clamp (count, 0, kChordSnapshotSize);

    // Notes first, count last, inside a sequence lock the reader can retry on.
    chordLock.beginWrite();
    for (int i = 0; i < count; ++i)
        chordSnapshot[(size_t) i].store (notes[i], std::memory_order_release);
    chordSnapshotCount.store (count, std::memory_order_release);
    chordLock.endWrite();
}

std::vector<int> ArpeggiatorProcessor::snapshotChordNotes() const
{
    std::vector<int> notes;
    notes.reserve (kChordSnapshotSize);

    chordLock.read ([&] {
        const auto count = std::clamp (chordSnapshotCount.load (std::memory_order_acquire), 0, kChordSnapshotSize);
        notes.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
            notes[(size_t) i] = chordSnapshot[(size_t) i].load (std::memory_order_acquire);
    });

    return notes;
}
