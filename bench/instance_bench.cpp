#include "bench/BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <vector>

// What one instance costs a host: a playing block against the cheapest block a JUCE
// plug-in with MIDI in and out can have, creating and destroying an instance while
// another lives, and the memory each further instance holds.
namespace
{
constexpr double kSampleRate = 48000.0;

// The floor: a JUCE plug-in with a stereo output, MIDI in and out, and a block that
// leaves its MIDI as it is.
class PassThrough : public juce::AudioProcessor
{
public:
    PassThrough() : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    const juce::String getName() const override { return "PassThrough"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        // As a host's audio plug-in would read its play head once a block.
        if (auto* head = getPlayHead())
            benchmark::DoNotOptimize (head->getPosition());
        audio.clear();
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Nanoseconds per block of `processor` holding a four-note chord, playing.
double nanosPerBlock (juce::AudioProcessor& processor, int blockSize, int blocks, bool render)
{
    bench::PlayingHead head;
    processor.setPlayHead (&head);
    processor.setPlayConfigDetails (0, 2, kSampleRate, blockSize);
    processor.prepareToPlay (kSampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    for (int note : { 48, 55, 60, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    processor.processBlock (audio, midi);
    if (render)
        if (auto* ours = dynamic_cast<BrindlewickAudioProcessor*> (&processor))
            ours->renderTimelineIfNeeded();

    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        head.position += blockSize;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - started;
    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return elapsed.count() / blocks;
}

// Our playing block, with the floor measured in the same run: "x_floor" is how many
// floor blocks one of ours costs.
void BM_PlayingBlockAgainstTheFloor (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;

    PassThrough floor;
    const double floorNanos = nanosPerBlock (floor, blockSize, 200000, false);

    BrindlewickAudioProcessor processor;
    double ours = 0.0;
    for (auto _ : state)
        ours = nanosPerBlock (processor, blockSize, 20000, true);

    state.counters["floor_ns"] = floorNanos;
    state.counters["ours_ns"] = ours;
    state.counters["x_floor"] = ours / floorNanos;
}
BENCHMARK (BM_PlayingBlockAgainstTheFloor)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->Iterations (3);

// Creating and destroying an instance while another one lives (as a host adds a
// track to a project that already has one): the system presets are parsed already.
void BM_CreateAndDestroyWithAnotherAlive (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bench::ScratchPresets scratch;
    const auto& options = scratch.options;
    BrindlewickAudioProcessor alive (options);

    for (auto _ : state)
    {
        auto instance = std::make_unique<BrindlewickAudioProcessor> (options);
        benchmark::DoNotOptimize (instance.get());
    }
}
BENCHMARK (BM_CreateAndDestroyWithAnotherAlive)->Unit (benchmark::kMicrosecond);

// Heap bytes each further instance holds, from the allocator's own count, over ten
// instances after a first one.
void BM_MemoryPerFurtherInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bench::ScratchPresets scratch;
    const auto& options = scratch.options;
    BrindlewickAudioProcessor first (options);

    double perInstance = 0.0;
    for (auto _ : state)
    {
        constexpr int count = 10;
        const auto before = mallinfo2().uordblks;
        std::vector<std::unique_ptr<BrindlewickAudioProcessor>> instances;
        for (int i = 0; i < count; ++i)
            instances.push_back (std::make_unique<BrindlewickAudioProcessor> (options));
        perInstance = (double) (mallinfo2().uordblks - before) / count;
    }
    state.counters["KB_per_instance"] = perInstance / 1024.0;
}
BENCHMARK (BM_MemoryPerFurtherInstance)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

namespace
{
// The storage the audio thread renders the playing loop into, for each system
// preset: sized by the message side for the biggest chord the loop can meet.
void BM_PlayingLoopStorageOfTheSystemPresets (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bench::ScratchPresets scratch;
    const auto& options = scratch.options;
    BrindlewickAudioProcessor processor (options);
    processor.setPlayConfigDetails (0, 2, kSampleRate, 512);
    processor.prepareToPlay (kSampleRate, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    double largest = 0.0, total = 0.0;
    int count = 0;
    for (auto _ : state)
    {
        largest = total = 0.0;
        count = 0;
        for (const auto& preset : PresetManager::sharedSystemPresets())
        {
            processor.presets.applyById (preset.id);
            processor.processBlock (audio, midi); // takes the storage the preset needs
            const auto* loop = processor.playingLoop();
            const auto c = loop != nullptr ? loop->capacity() : BwkTimeline::Capacity {};
            const double bytes = 3.0 * (double) (c.events * sizeof (BwkTimeline::ArpEvent) + c.ccEvents * sizeof (BwkTimeline::CcEvent)
                                                 + c.segments * sizeof (BwkTimeline::DisplayChordSegment));
            largest = std::max (largest, bytes);
            total += bytes;
            ++count;
        }
    }
    state.counters["largest_KB"] = largest / 1024.0;
    state.counters["mean_KB"] = total / std::max (count, 1) / 1024.0;
}
BENCHMARK (BM_PlayingLoopStorageOfTheSystemPresets)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
