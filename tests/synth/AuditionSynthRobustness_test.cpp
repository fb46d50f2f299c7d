/*
 * Stress tests for AuditionSynth. randomSession scripts a whole session in advance: settings,
 * tempo, arp-off level, panics, modulation resets and MIDI notes and controllers. play applies one
 * scripted block to the synth, in a fixed order, before rendering it. A parameterised sweep over
 * sample rates, block sizes, prepared sizes and channel counts checks that every sample is finite,
 * not subnormal and below 16 in magnitude. A separate test drives the loudest corner of the
 * settings. The allocation tests first check that AllocationScope notices a single new, then
 * require that rendering after prepare allocates nothing.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "synth/SynthTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

namespace
{
// One block of a scripted session: the MIDI is built before rendering starts.
struct ScriptedBlock
{
    // Block length in samples; the allocation test resizes its buffer to this before each render.
    int numSamples;
    juce::MidiBuffer midi;
    // A snapshot of the running settings, so a change made in one block carries on into every
    // later block until it is drawn again.
    AuditionSynthSettings settings;
    double bpm;
    // Either 0 or 1, because randomSession only ever flips it; the notes tests use 1 for held
    // chord notes.
    float arpOffLevel;
    // Applied by play before the block renders, with the modulation reset first and the panic
    // second.
    bool resetModulation, panic;
};

// A random session that visits every corner: each setting at its ends, inside and a little
// outside its range, all four controllers at 0, 127 and in between, notes on and off all
// over the keyboard (stealing among the sixteen voices), odd tempos, panics, modulation
// resets, and the synthesiser switched off and on again.
std::vector<ScriptedBlock> randomSession (std::mt19937& rng, int numBlocks, int blockSize)
{
    // Returns one of six outcomes with equal chance: either end, 10 % past either end, or, in the
    // two remaining cases, a uniform value inside. For example, pick (80, 18000) can give 80,
    // 18000, -1711.2 (a negative cutoff) or 19792.
    auto pick = [&] (float low, float high) {
        switch (std::uniform_int_distribution<int> (0, 5) (rng))
        {
            case 0: return low;
            case 1: return high;
            case 2: return low - 0.1f * (high - low); // a host may be sloppy at the edges
            case 3: return high + 0.1f * (high - low);
            default: return std::uniform_real_distribution<float> (low, high) (rng);
        }
    };

    // Each call makes a fresh distribution, but all of them draw from the same rng, so the whole
    // session is fixed by the seed.
    auto chance = [&] (double p) { return std::bernoulli_distribution (p) (rng); };
    auto integer = [&] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); };

    std::vector<ScriptedBlock> blocks;
    AuditionSynthSettings settings;
    settings.enabled = true;
    // The starting state is enabled at 120 bpm in arpeggio mode; every later block inherits
    // whatever the earlier blocks changed.
    double bpm = 120.0;
    float arpOffLevel = 0.0f;

    for (int b = 0; b < numBlocks; ++b)
    {
        if (chance (0.2))
            settings.cutoff = pick (80.0f, 18000.0f);
        if (chance (0.2))
            settings.character = pick (0.0f, 1.0f);
        if (chance (0.2))
            settings.envAmount = pick (0.0f, 1.0f);
        if (chance (0.2))
            settings.ampDecay = pick (0.05f, 2.0f);
        if (chance (0.2))
            settings.space = pick (0.0f, 1.0f);
        // This 3 % toggle switches the synth off and on again and exercises its fade and clean-up.
        if (chance (0.03))
            settings.enabled = ! settings.enabled;
        if (chance (0.05))
            bpm = chance (0.2) ? (chance (0.5) ? 0.0 : 1000.0) : pick (20.0f, 300.0f);
        if (chance (0.05))
            arpOffLevel = 1.0f - arpOffLevel;

        // The members of a braced initialiser list are evaluated left to right. The two chance
        // draws therefore always take the same random numbers, and sessions repeat exactly.
        ScriptedBlock block { blockSize, {}, settings, bpm, arpOffLevel, chance (0.02), chance (0.01) };

        // Around 350 events a second at 44.1 kHz, whatever the block size.
        const double eventsPerBlock = 8.0 * blockSize / 1024.0;
        // The fraction becomes one extra event with that probability. Block size 13 gives 0.1016,
        // so usually no event; block size 4096 gives exactly 32 events.
        int numEvents = (int) eventsPerBlock + (chance (eventsPerBlock - std::floor (eventsPerBlock)) ? 1 : 0);

        for (; numEvents > 0; --numEvents)
        {
            // With a block size of 1 every event lands on sample 0.
            const int at = integer (0, blockSize - 1);
            const int channel = integer (1, 16);

            // Note-ons, note-offs and controllers come with equal chance. Note-offs often name
            // notes that are not playing.
            switch (integer (0, 2))
            {
                case 0: block.midi.addEvent (juce::MidiMessage::noteOn (channel, integer (0, 127), (juce::uint8) integer (1, 127)), at); break;
                case 1: block.midi.addEvent (juce::MidiMessage::noteOff (channel, integer (0, 127)), at); break;
                default:
                {
                    // The modulation tests show 74, 75, 70 and 71 moving settings and 73 doing
                    // nothing, so one draw in five here is a controller the synth ignores.
                    static const int controllers[] = { 74, 75, 70, 71, 73 };
                    // Half of all controller values are the extremes 0 or 127.
                    const int value = chance (0.5) ? (chance (0.5) ? 0 : 127) : integer (0, 127);
                    block.midi.addEvent (juce::MidiMessage::controllerEvent (channel, controllers[integer (0, 4)], value), at);
                }
            }
        }

        blocks.push_back (std::move (block));
    }

    return blocks;
}

// A panic is applied before render, so note-ons in the same block's MIDI still start after it.
void play (AuditionSynth& synth, juce::AudioBuffer<float>& audio, const ScriptedBlock& block)
{
    synth.setArpOffLevel (block.arpOffLevel);

    if (block.resetModulation)
        synth.resetModulation();

    if (block.panic)
        synth.stopAllNotes();

    synth.render (audio, block.midi, block.settings, block.bpm);
}
} // namespace

//==============================================================================
struct SweepCase
{
    // blockSize may be larger or smaller than preparedBlockSize, for example 4096 against 256, so
    // render must handle blocks larger than the one it was prepared for.
    double sampleRate;
    int blockSize, preparedBlockSize, numChannels;
};

class AuditionSynthSweep : public testing::TestWithParam<SweepCase>
{
};

TEST_P (AuditionSynthSweep, OutputStaysFiniteBoundedAndFreeOfDenormals)
{
    const auto& c = GetParam();
    // Each case gets its own reproducible seed; 44100 Hz with block 13 and 2 channels gives 44100
    // + 91 + 2 = 44193.
    std::mt19937 rng ((unsigned) (c.sampleRate + c.blockSize * 7 + c.numChannels));

    AuditionSynth synth;
    synth.prepare (c.sampleRate, c.preparedBlockSize);
    juce::AudioBuffer<float> audio (c.numChannels, c.blockSize);

    // About 0.8 s of audio per case, whatever the block size.
    const int numBlocks = std::max (1, (int) (0.8 * c.sampleRate) / c.blockSize);
    // For example, 192 kHz with single-sample blocks gives 153600 blocks, and 22050 Hz with
    // 4096-sample blocks gives 17640 / 4096 = 4.
    const auto session = randomSession (rng, numBlocks, c.blockSize);

    double loudest = 0.0;
    long nonZero = 0;
    int bad = 0;

    for (const auto& block : session)
    {
        // A synth that is off leaves the buffer untouched. Without this clear, the previous
        // block's samples would be checked again and counted in nonZero.
        audio.clear();
        play (synth, audio, block);

        for (int ch = 0; ch < c.numChannels; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
            {
                const float x = audio.getSample (ch, i);
                // A sample fails if it is NaN or infinite, subnormal (a sign that a decay was not
                // flushed), or 16 or louder.
                const bool ok = std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL && std::abs (x) < 16.0f;

                // bad++ runs only for failing samples, so bad counts every failure while at most
                // five are reported.
                if (! ok && bad++ < 5)
                    ADD_FAILURE() << "sample " << x << " on channel " << ch;

                loudest = std::max (loudest, (double) std::abs (x));
                nonZero += x != 0.0f ? 1 : 0;
            }
    }

    EXPECT_EQ (bad, 0);
    EXPECT_GT (nonZero, 0) << "the session should make sound";
    // Stores the peak in the test report for inspection; no limit is asserted on it here.
    RecordProperty ("loudest", std::to_string (loudest));
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndBlocks, AuditionSynthSweep,
    testing::Values (SweepCase { 22050.0, 1, 1, 2 }, SweepCase { 22050.0, 4096, 4096, 1 },
                     SweepCase { 44100.0, 13, 512, 2 }, SweepCase { 44100.0, 512, 100, 3 },
                     SweepCase { 48000.0, 64, 64, 2 }, SweepCase { 48000.0, 4096, 256, 2 },
                     SweepCase { 96000.0, 7, 7, 1 }, SweepCase { 96000.0, 1024, 1024, 2 },
                     SweepCase { 192000.0, 1, 4096, 2 }, SweepCase { 192000.0, 4096, 512, 2 }));

TEST (AuditionSynthSweep, LoudestCornerStaysBounded)
{
    // Every voice at full velocity, the sharpest resonance swept by the envelope across the
    // oscillators' partials, held chord, full space, echo feedback at its maximum.
    AuditionSynth synth;
    // Chords arrive every 40 blocks, about 213 ms at this rate, and each new chord steals voices
    // from the one before.
    synth.prepare (48000.0, 256);
    synth.setArpOffLevel (1.0f);
    // Positional initialisation, so these values follow the member order of AuditionSynthSettings.
    AuditionSynthSettings settings { 200.0f, 1.0f, 1.0f, 2.0f, 1.0f, true };
    juce::AudioBuffer<float> audio (2, 256);
    double loudest = 0.0;

    // 48000 * 3 / 256 = 562 blocks, about three seconds.
    for (int b = 0; b < 48000 * 3 / 256; ++b)
    {
        juce::MidiBuffer midi;

        // The root moves up a semitone with each chord. Root 24 gives 17 notes (24 to 120) and
        // root 35 gives 16 (35 to 125), so the voices are always full and stealing happens.
        if (b % 40 == 0)
            for (int note = 24 + (b / 40) % 12; note < 128; note += 6)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

        audio.clear();
        // 300 bpm gives the shortest echo, so repeats pile up fastest.
        synth.render (audio, midi, settings, 300.0);
        loudest = std::max ({ loudest, (double) audio.getMagnitude (0, 0, 256), (double) audio.getMagnitude (1, 0, 256) });
    }

    EXPECT_TRUE (std::isfinite (loudest));
    EXPECT_LT (loudest, 16.0);
    // The lower bound shows that the corner really sounded; without it, a silent synth would pass.
    EXPECT_GT (loudest, 0.1);
}

//==============================================================================
TEST (AuditionSynthAllocation, CounterSeesAnAllocation)
{
    // Writing the pointer to a volatile static stops the compiler from removing the new/delete
    // pair, which C++ otherwise permits.
    static int* volatile sink = nullptr;
    test::AllocationScope counter;
    sink = new int (3);
    delete sink;
    EXPECT_EQ (counter.count(), 1u);
}

TEST (AuditionSynthAllocation, RenderingAllocatesNothingAfterPrepare)
{
    std::mt19937 rng (42);
    // 1500 blocks of 256 samples are about eight seconds at 48 kHz.
    auto session = randomSession (rng, 1500, 256);

    // Make sure the session passes through a full fade-out and its clean-up, and ends with
    // blocks longer than the prepared size.
    for (int b = 600; b < 700; ++b)
        session[(size_t) b].settings.enabled = false;

    AuditionSynth synth;
    synth.prepare (48000.0, 256);
    // Allocated at 1024 before counting starts. setSize with avoidReallocating then only shrinks
    // or regrows within that storage.
    juce::AudioBuffer<float> audio (2, 1024);
    // Four times the prepared block size.
    juce::AudioBuffer<float> longAudio (2, 1024);
    juce::MidiBuffer chord;

    // 30 notes against 16 voices, all at sample 0.
    for (int note = 40; note < 70; note += 1)
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    AuditionSynthSettings wide;
    wide.enabled = true;
    wide.space = 1.0f;

    // Counting starts only here, so building the session, buffers and MIDI is not counted.
    test::AllocationScope counter;

    for (const auto& block : session)
    {
        audio.setSize (2, block.numSamples, false, false, true);
        play (synth, audio, block);
    }

    // A chord into a wide space in an oversized block, then a block without MIDI so the echo and
    // reverb tails render on their own.
    synth.render (longAudio, chord, wide, 97.0);
    synth.render (longAudio, {}, wide, 97.0);

    EXPECT_EQ (counter.count(), 0u);
}
