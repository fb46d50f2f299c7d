#pragma once

#include <atomic>

// Transport of one block. A bar is always four beats; a grid step is a sixteenth,
// so samples per step = samplesPerBar / 16.
struct TransportState
{
    double sampleRate = 44100.0;
    double bpm = 120.0;
    double samplePosition = 0.0;
    bool isPlaying = false;
    double samplesPerBeat = 22050.0;
    double samplesPerBar = 88200.0;
    double stepPosition = 0.0; // grid steps since the transport origin at the block start

    double samplesPerStep() const noexcept { return samplesPerBar / 16.0; }

    static TransportState forBlock (double sampleRate, double bpm, double position, bool playing) noexcept
    {
        const auto perBeat = 60.0 / bpm * sampleRate;
        return { sampleRate, bpm, position, playing, perBeat, perBeat * 4.0, 0.0 };
    }
};

// The processor's copy of the last block's transport. The audio thread writes it
// and the message thread (renderer, editor) reads it, field by field, without locks.
class SharedTransport
{
public:
    void store (const TransportState& t) noexcept
    {
        sampleRate.store (t.sampleRate, std::memory_order_relaxed);
        bpm.store (t.bpm, std::memory_order_relaxed);
        samplePosition.store (t.samplePosition, std::memory_order_relaxed);
        samplesPerBeat.store (t.samplesPerBeat, std::memory_order_relaxed);
        samplesPerBar.store (t.samplesPerBar, std::memory_order_relaxed);
        isPlaying.store (t.isPlaying, std::memory_order_release);
    }

    TransportState load() const noexcept
    {
        TransportState t;
        t.isPlaying = isPlaying.load (std::memory_order_acquire);
        t.sampleRate = sampleRate.load (std::memory_order_relaxed);
        t.bpm = bpm.load (std::memory_order_relaxed);
        t.samplePosition = samplePosition.load (std::memory_order_relaxed);
        t.samplesPerBeat = samplesPerBeat.load (std::memory_order_relaxed);
        t.samplesPerBar = samplesPerBar.load (std::memory_order_relaxed);
        return t;
    }

    double getBpm() const noexcept { return bpm.load (std::memory_order_relaxed); }
    bool getIsPlaying() const noexcept { return isPlaying.load (std::memory_order_acquire); }

private:
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<double> bpm { 120.0 };
    std::atomic<double> samplePosition { 0.0 };
    std::atomic<bool> isPlaying { false };
    std::atomic<double> samplesPerBeat { 22050.0 };
    std::atomic<double> samplesPerBar { 88200.0 };
};
