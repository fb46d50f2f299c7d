#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
// Rounded to the nearest integer, halves away from zero.
int nearest (double x) noexcept { return (int) std::round (x); }

int clampChannel (int channel) noexcept { return std::clamp (channel, 1, 16); }

// Order of messages at the same sample: offs of notes that started earlier, then
// note-ons, then offs of notes that started on that very sample (a note that ends
// where it begins must still start before it stops), then controllers.
constexpr int kOrderNoteOff = 0;
constexpr int kOrderNoteOn = 1;
constexpr int kOrderOwnNoteOff = 2;
constexpr int kOrderController = 3;
} // namespace

ArpeggiatorProcessor::ArpeggiatorProcessor()
{
    // Room for any realistic block, so the audio thread does not allocate.
    pendingOffs.reserve (1024);
    soundingNotes.reserve (1024);
    freeRatePendingOffs.reserve (1024);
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

int ArpeggiatorProcessor::sendDueOffs (double from, double to, double offset, double samplesPerStep, float swing,
                                       const BwkTimeline::Buffer& buffer, int numSamples, int channel) noexcept
{
    int sent = 0;
    for (size_t i = 0; i < pendingOffs.size();)
    {
        const auto t = swungPosition (buffer, pendingOffs[i].step, swing) * samplesPerStep;
        if (from <= t && t < to)
        {
            const auto note = pendingOffs[i].note;
            const auto sample = std::clamp (nearest (t - from + offset), 0, numSamples - 1);
            queue (sample, pendingOffs[i].onSample == sample ? kOrderOwnNoteOff : kOrderNoteOff,
                   (uint8_t) (0x80 | (channel - 1)), note, 0);
            removeSounding (note);
            pendingOffs.erase (pendingOffs.begin() + (std::ptrdiff_t) i);
            ++sent;
        }
        else
        {
            ++i;
        }
    }
    return sent;
}

void ArpeggiatorProcessor::emitFromTimeline (const BwkTimeline::Buffer& buffer, double startStep, double endStep,
                                             double anchorStep, double samplesPerStep, float swing, int numSamples,
                                             int channel, bool notesHeld, juce::MidiBuffer& midi) noexcept
{
    if (numSamples <= 0 || samplesPerStep <= 0.0)
        return;

    // Notes started in earlier blocks: their offs come before any note-on.
    for (auto& off : pendingOffs)
        off.onSample = -1;

    channel = clampChannel (channel);
    const uint8_t noteOnStatus = (uint8_t) (0x90 | (channel - 1));
    const uint8_t noteOffStatus = (uint8_t) (0x80 | (channel - 1));
    const double L = std::max (buffer.lengthSteps, 1);

    auto wrapIntoLoop = [L] (double step) {
        while (step >= L)
            step -= L;
        return step;
    };

    // Offs left over from a longer loop go out at once.
    for (size_t i = 0; i < pendingOffs.size();)
    {
        if (pendingOffs[i].step >= L)
        {
            queue (0, kOrderNoteOff, noteOffStatus, pendingOffs[i].note, 0);
            removeSounding (pendingOffs[i].note);
            pendingOffs.erase (pendingOffs.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }

    // A chord struck just before this block: notes that would already be sounding
    // since the anchor start now, at the block start.
    if (notesHeld && startStep > anchorStep)
    {
        const double from = startStep - std::min (L, startStep - anchorStep);
        for (const auto& e : buffer.events)
        {
            const double k = e.startStep + L * std::ceil ((from - e.startStep) / L);
            if (from <= k && k < startStep && k + e.length > startStep)
            {
                queue (0, kOrderNoteOn, noteOnStatus, e.note, e.velocity);
                soundingNotes.push_back (e.note);
                pendingOffs.push_back ({ wrapIntoLoop (k + e.length), e.note, 0 });
            }
        }
    }

    const auto s = std::clamp (swing, 0.0f, 1.0f);
    const double span = L * samplesPerStep;
    double p = std::fmod (startStep * samplesPerStep, span);
    if (p < 0.0)
        p += span;
    const double q = p + (endStep - startStep) * samplesPerStep;

    struct Range
    {
        double from, to, offset;
    };
    const Range ranges[2] { { p, std::min (q, span), 0.0 }, { 0.0, q - span, span - p } };
    const int numRanges = q <= span ? 1 : 2;

    for (int r = 0; r < numRanges; ++r)
    {
        const auto& range = ranges[r];

        sendDueOffs (range.from, range.to, range.offset, samplesPerStep, s, buffer, numSamples, channel);

        if (notesHeld)
        {
            for (const auto& e : buffer.events)
            {
                const auto t = swungPosition (buffer, e.startStep, s) * samplesPerStep;
                if (range.from <= t && t < range.to)
                {
                    const auto sample = std::clamp (nearest (t - range.from + range.offset), 0, numSamples - 1);
                    queue (sample, kOrderNoteOn, noteOnStatus, e.note, e.velocity);
                    soundingNotes.push_back (e.note);
                    pendingOffs.push_back ({ wrapIntoLoop (e.startStep + e.length), e.note, sample });
                }
            }
        }

        for (const auto& c : buffer.ccEvents)
        {
            const auto t = swungPosition (buffer, c.time, s) * samplesPerStep;
            if (range.from <= t && t < range.to)
                queue (std::clamp (nearest (t - range.from + range.offset), 0, numSamples - 1), kOrderController,
                       (uint8_t) (0xb0 | (channel - 1)), std::clamp ((int) c.controller, 0, 127),
                       std::min ((int) c.value, 127));
        }

        // Notes that start and end within this range stop in this block.
        sendDueOffs (range.from, range.to, range.offset, samplesPerStep, s, buffer, numSamples, channel);
    }

    flushQueue (midi);
}

void ArpeggiatorProcessor::sendDueFreeOffs (double old, double phase, double hz, double sampleRate, int numSamples,
                                            int channel) noexcept
{
    for (size_t i = 0; i < freeRatePendingOffs.size();)
    {
        const auto& off = freeRatePendingOffs[i];
        if (old <= off.time && off.time < phase)
        {
            const auto sample = std::clamp (nearest ((off.time - old) / hz * sampleRate), 0, numSamples - 1);
            queue (sample, off.onSample == sample ? kOrderOwnNoteOff : kOrderNoteOff, (uint8_t) (0x80 | (channel - 1)),
                   off.note, 0);
            removeSounding (off.note);
            freeRatePendingOffs.erase (freeRatePendingOffs.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }
}

void ArpeggiatorProcessor::processFreeRateBlock (const BwkTimeline::Buffer& buffer, double& phase, int& onsetIndex,
                                                 double hz, float gate, int numSamples, double sampleRate,
                                                 int channel, juce::MidiBuffer& midi) noexcept
{
    if (numSamples <= 0 || hz <= 0.0 || sampleRate <= 0.0)
        return;

    channel = clampChannel (channel);
    for (auto& off : freeRatePendingOffs)
        off.onSample = -1;

    const double old = phase;
    phase = old + numSamples * hz / sampleRate;
    const int groups = std::max (buffer.onsetCount, 1);

    sendDueFreeOffs (old, phase, hz, sampleRate, numSamples, channel);

    for (auto i = (long long) std::floor (old) + 1; i <= (long long) std::floor (phase); ++i)
    {
        const int sample = std::clamp (nearest (((double) i - old) / hz * sampleRate), 0, numSamples - 1);
        queueFreeRateStep (buffer, onsetIndex, sample, gate, (double) i, channel);
        onsetIndex = (onsetIndex + 1) % groups;
    }

    // A gate that ends within the block of its note-on ends here: the phase only grows.
    sendDueFreeOffs (old, phase, hz, sampleRate, numSamples, channel);

    flushQueue (midi);
}

void ArpeggiatorProcessor::emitFreeRateStep (const BwkTimeline::Buffer& buffer, int group, int sampleOffset,
                                             float gate, double stepTime, int channel, juce::MidiBuffer& midi) noexcept
{
    queueFreeRateStep (buffer, group, sampleOffset, gate, stepTime, channel);
    flushQueue (midi);
}

void ArpeggiatorProcessor::queueFreeRateStep (const BwkTimeline::Buffer& buffer, int group, int sampleOffset,
                                              float gate, double stepTime, int channel) noexcept
{
    channel = clampChannel (channel);
    for (const auto& e : buffer.events)
    {
        if (e.onsetIndex != group || e.note < 0 || e.note > 127)
            continue;

        queue (sampleOffset, kOrderNoteOn, (uint8_t) (0x90 | (channel - 1)), e.note, e.velocity);
        soundingNotes.push_back (e.note);
        freeRatePendingOffs.push_back ({ stepTime + gate, e.note, sampleOffset });
    }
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
