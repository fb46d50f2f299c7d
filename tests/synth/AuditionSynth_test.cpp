/*
 * Behavioural tests for AuditionSynth, most of them run through AuditionRig. In each rig, add
 * queues messages stamped in absolute samples, and each render call appends that many samples to
 * output and advances position. The dry path and its fade-in are checked against BareVoices, a
 * plain juce::Synthesiser with the same sixteen seeded voices. The echo is checked against a DC
 * blocker recomputed inline, and controller modulation against renders with the setting moved by
 * hand. Further tests cover the output-bus layout, the echo line's length limit, switching off,
 * arp versus chord envelopes, panic and prepare.
 */
#include <gtest/gtest.h>

#include "synth/StandalonePluckSound.h"
#include "synth/SynthTestSupport.h"

using namespace SynthTest;

namespace
{
// Voice i is seeded with seed + i. BareVoices matches the audition synth only if the synth seeds
// its voices the same way.
constexpr juce::int64 seed = 1234;

// The sixteen voices alone in a plain synthesiser, seeded like the audition synth's: what
// the audition path must sound like without space and fade.
struct BareVoices
{
    // Copies the four settings into atomics that the voices read. All four modulation sources
    // point at the one neutral value, 0.5, which is where resetModulation returns every
    // controller.
    explicit BareVoices (const AuditionSynthSettings& settings, double sampleRate, float arpOff = 0.0f)
        : cutoff (settings.cutoff)
        , character (settings.character)
        , envAmount (settings.envAmount)
        , ampDecay (settings.ampDecay)
        , arpOffLevel (arpOff)
    {
        // The order must match PluckVoiceSources: four settings, four modulations, then the
        // arp-off level.
        const PluckVoiceSources sources { &cutoff, &character, &envAmount, &ampDecay, &neutral, &neutral,
                                          &neutral, &neutral, &arpOffLevel };

        for (int i = 0; i < AuditionSynth::numVoices; ++i)
        {
            // juce::Synthesiser takes ownership of the voices and the sound added to it and
            // deletes them itself.
            auto* voice = new StandalonePluckVoice (sources);
            voice->setRandomSeed (seed + i);
            synth.addVoice (voice);
        }

        synth.addSound (new StandalonePluckSound());
        // Without a sample rate no note starts, as PluckVoice_test shows.
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    // Uses the same block size as the rig, because the voices update parameters once per block and
    // the two paths must see the same block boundaries. 48000 samples in blocks of 256 give 187
    // full blocks and a final one of 128.
    Channels render (const std::vector<TimedMessage>& messages, int numChannels, int numSamples, int blockSize)
    {
        Channels output ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        for (int position = 0; position < numSamples; position += blockSize)
        {
            const int n = std::min (blockSize, numSamples - position);
            buffer.setSize (numChannels, n, false, false, true);
            buffer.clear();
            juce::MidiBuffer midi;

            for (const auto& timed : messages)
                if (timed.sample >= position && timed.sample < position + n)
                    midi.addEvent (timed.message, timed.sample - position);

            synth.renderNextBlock (buffer, midi, 0, n);

            for (int ch = 0; ch < numChannels; ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
        }

        return output;
    }

    // neutral is the only atomic with its own initialiser; the others are set in the constructor's
    // initialiser list.
    std::atomic<float> cutoff, character, envAmount, ampDecay, neutral { 0.5f }, arpOffLevel;
    juce::Synthesiser synth;
};

// Rises from 0 at x = 0 through 0.5 at x = 0.5 to 1 at x = 1.
double raisedCosine (double x)
{
    return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * x);
}

std::vector<TimedMessage> someChords (const AuditionRig& rig)
{
    // Overlapping notes with mixed velocities and staggered releases, then a loud note on its own
    // at 0.4 s.
    return { noteOn (0, 60), noteOn (0, 64, 90), noteOn (rig.seconds (0.01), 67, 70, 3),
             noteOff (rig.seconds (0.3), 60), noteOff (rig.seconds (0.3), 64), noteOff (rig.seconds (0.35), 67, 3),
             noteOn (rig.seconds (0.4), 72, 127), noteOff (rig.seconds (0.5), 72) };
}
} // namespace

//==============================================================================
TEST (AuditionSynthDryPath, WithoutSpaceTheOutputIsTheVoicesFadedIn)
{
    AuditionRig rig;
    rig.settings.space = 0.0f;
    rig.add ({ noteOn (0, 60), noteOn (0, 64), noteOff (rig.seconds (0.3), 60), noteOff (rig.seconds (0.3), 64) });
    rig.render (rig.seconds (1.0));

    // Built after space is set to 0, so both paths share the same settings.
    BareVoices bare (rig.settings, rig.sampleRate);
    const auto expected = bare.render (rig.messages, 2, rig.seconds (1.0), rig.blockSize);

    // 50 ms of raised-cosine fade-in, block by block (2400 samples at 48 kHz, nine whole
    // blocks of 256), then the voices unchanged.
    double worstFade = 0.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        // i / 2400 reaches only 0.96 by sample 2304. Block 9 (samples 2304 to 2559) holds the end
        // of the fade and is checked by neither loop; the exact comparison starts at sample 2560.
        for (int i = 0; i < 9 * rig.blockSize; ++i)
            worstFade = std::max (worstFade, std::abs (rig.output[(size_t) ch][(size_t) i] - raisedCosine (i / 2400.0) * expected[(size_t) ch][(size_t) i]));

        EXPECT_LT (maxAbsDifference (rig.output[(size_t) ch], expected[(size_t) ch], 10 * rig.blockSize, rig.seconds (1.0)), 1.0e-7);
    }

    EXPECT_LT (worstFade, 1.0e-5);
    // Guards against a pass where both paths are silent.
    EXPECT_GT (maxAbs (rig.output[0], 0, rig.seconds (0.3)), 0.01);

    // No tail: once the notes have ended, nothing follows.
    EXPECT_EQ (maxAbs (rig.output[0], rig.seconds (0.6), rig.seconds (1.0)), 0.0);
    EXPECT_EQ (maxAbs (rig.output[1], rig.seconds (0.6), rig.seconds (1.0)), 0.0);
}

TEST (AuditionSynthDryPath, SpaceLeavesATailAfterTheNotes)
{
    AuditionRig rig;
    // Half space, with the note released at 0.1 s, so everything after 0.6 s can only be tail.
    rig.settings.space = 0.5f;
    rig.add ({ noteOn (0, 60), noteOff (rig.seconds (0.1), 60) });
    rig.render (rig.seconds (1.0));

    EXPECT_GT (rms (rig.output[0], rig.seconds (0.6), rig.seconds (1.0)), 1.0e-4);
    EXPECT_GT (rms (rig.output[1], rig.seconds (0.6), rig.seconds (1.0)), 1.0e-4);
}

TEST (AuditionSynthOutputBus, MonoGetsTheAverageOfBothSides)
{
    AuditionRig stereo (48000.0, 256, 2), mono (48000.0, 256, 1);

    for (auto* rig : { &stereo, &mono })
    {
        // Both rigs get the same settings and notes and differ only in channel count.
        rig->settings.character = 0.9f; // the sides differ most
        rig->add (someChords (*rig));
        rig->render (rig->seconds (0.8));
    }

    double worst = 0.0;

    for (size_t i = 0; i < mono.output[0].size(); ++i)
        worst = std::max (worst, std::abs (mono.output[0][i] - 0.5 * (stereo.output[0][i] + stereo.output[1][i])));

    EXPECT_LT (worst, 1.0e-6);
    // Without differing sides, the averaging check above would prove nothing.
    EXPECT_GT (maxAbsDifference (stereo.output[0], stereo.output[1], 0, stereo.seconds (0.8)), 0.01) << "sides should differ";
}

TEST (AuditionSynthOutputBus, FurtherChannelsCarryTheLeftSide)
{
    AuditionRig rig (48000.0, 256, 3);
    rig.add (someChords (rig));
    rig.render (rig.seconds (0.8));

    // An exact copy: not even rounding may differ between channel 2 and channel 0.
    EXPECT_EQ (maxAbsDifference (rig.output[2], rig.output[0], 0, rig.seconds (0.8)), 0.0);
    EXPECT_GT (maxAbs (rig.output[2], 0, rig.seconds (0.8)), 0.01);
}

//==============================================================================
// The echo is an eighth note long, but never longer than its one-second line.
namespace
{
// A short pluck at `noteAt`, after the fade-in, with the given space and tempo.
AuditionRig& pluckOnce (AuditionRig& rig, float space, double bpm, int noteAt, int length)
{
    // A short decay, a high note at full velocity and release after 60 ms keep the pluck brief,
    // well before its echo.
    rig.settings.space = space;
    rig.settings.ampDecay = 0.05f;
    rig.bpm = bpm;
    rig.add ({ noteOn (noteAt, 84, 127), noteOff (noteAt + rig.seconds (0.06), 84) });
    rig.render (length);
    return rig;
}

// Expects b to be at least as long as a, and returns -1 when the two are identical.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return (int) i;

    return -1;
}
} // namespace

struct EchoCase
{
    double bpm;
    double sampleRate;
    // The eighth note in samples, 30 / bpm * sampleRate, rounded. For example, 77 bpm at 22050 Hz
    // gives 8590.9, so 8591.
    int expectedDelay;
};

class AuditionSynthEcho : public testing::TestWithParam<EchoCase>
{
};

TEST_P (AuditionSynthEcho, RepeatsTheDcBlockedSoundAfterAnEighthNote)
{
    const auto& c = GetParam();
    const int noteAt = 6000; // after the fade-in, which would otherwise colour the dry reference
    // 3000 samples past the echo's first repeat are enough for the 20 ms comparison window.
    const int length = noteAt + c.expectedDelay + 3000;

    // Only the echo depends on the tempo: against the slowest echo the two renders part
    // exactly where the faster echo comes in.
    AuditionRig dry (c.sampleRate), wet (c.sampleRate), slowest (c.sampleRate);
    pluckOnce (dry, 0.0f, c.bpm, noteAt, length);
    pluckOnce (wet, 1.0f, c.bpm, noteAt, length);
    pluckOnce (slowest, 1.0f, 20.0, noteAt, length);

    // getDelayLength reports the echo length that the render used.
    EXPECT_EQ (wet.synth.getDelayLength(), c.expectedDelay);
    // The dry sound and the reverb are the same in both renders, so the first differing sample is
    // where the faster echo begins.
    EXPECT_EQ (firstDifference (wet.output[0], slowest.output[0]), noteAt + c.expectedDelay);
    EXPECT_EQ (firstDifference (wet.output[1], slowest.output[1]), noteAt + c.expectedDelay);

    // Until the reverb answers the repeat (its shortest comb is about 25 ms), the difference
    // is the repeat alone: the DC-blocked dry sound at 0.7 x 0.8 for full space.
    const double coefficient = 1.0 / (1.0 + juce::MathConstants<double>::twoPi * 200.0 / c.sampleRate);
    const int span = wet.seconds (0.02);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& in = dry.output[(size_t) ch];
        double lastIn = 0.0, lastOut = 0.0, worst = 0.0, loudest = 0.0;

        for (int i = 0; i < noteAt + span; ++i)
        {
            // y[n] = c * (y[n-1] + x[n] - x[n-1]), run over the dry render, with the fade-in long
            // finished by noteAt.
            lastOut = coefficient * (lastOut + in[(size_t) i] - lastIn);
            lastIn = in[(size_t) i];

            if (i >= noteAt)
            {
                const auto t = (size_t) (i + c.expectedDelay);
                // Subtracting the slowest render removes the dry sound and the reverb, leaving
                // only the repeat within the window.
                const double repeat = (double) wet.output[(size_t) ch][t] - slowest.output[(size_t) ch][t];
                worst = std::max (worst, std::abs (repeat - 0.56 * lastOut));
                loudest = std::max (loudest, std::abs (repeat));
            }
        }

        EXPECT_LT (worst, 1.0e-5);
        // Shows that the repeat is really there, so a match of nothing against nothing cannot
        // pass.
        EXPECT_GT (loudest, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P (Tempos, AuditionSynthEcho,
                          testing::Values (EchoCase { 120.0, 48000.0, 12000 }, EchoCase { 90.0, 48000.0, 16000 },
                                           EchoCase { 120.0, 44100.0, 11025 }, EchoCase { 300.0, 96000.0, 9600 },
                                           EchoCase { 77.0, 22050.0, 8591 }));

TEST (AuditionSynthEchoLimit, SlowTemposEchoFromTheEndOfTheLine)
{
    // At 48 kHz the line holds 48004 samples, so nothing echoes later than 48003 samples.
    const int noteAt = 6000;
    const int length = noteAt + 48003 + 2000;
    AuditionRig at20 (48000.0), at5 (48000.0), full (48000.0), shorter (48000.0);
    pluckOnce (at20, 1.0f, 20.0, noteAt, length);
    pluckOnce (at5, 1.0f, 5.0, noteAt, length);
    // At 48 kHz an eighth note lasts 1440000 / bpm samples, so this tempo gives exactly 48003.
    pluckOnce (full, 1.0f, 1440000.0 / 48003.0, noteAt, length); // exactly 48003 samples
    // 1440000 / 30 = 48000 samples, three short of the limit.
    pluckOnce (shorter, 1.0f, 30.0, noteAt, length); // 48000 samples

    // At 20 bpm, 1440000 / 20 = 72000 samples. The reported length is not clamped, even though the
    // echo itself comes from the end of the line.
    EXPECT_EQ (at20.synth.getDelayLength(), 72000) << "the eighth note itself";
    EXPECT_EQ (full.synth.getDelayLength(), 48003);
    // Whole renders match sample for sample, so 20 bpm and 5 bpm both echo at 48003.
    EXPECT_EQ (firstDifference (at20.output[0], full.output[0]), -1);
    EXPECT_EQ (firstDifference (at5.output[0], full.output[0]), -1);
    // The 30 bpm echo arrives three samples earlier than the clamped echo, so the renders part
    // there.
    EXPECT_EQ (firstDifference (at20.output[0], shorter.output[0]), noteAt + 48000);
}

//==============================================================================
// A controller on the outgoing MIDI moves a setting: the result sounds exactly like the
// setting moved by hand.
struct ModulationCase
{
    const char* name;
    int controller, value;
    // before is applied to all three rigs; equivalent is applied only to the rig that plays
    // without the controller.
    std::function<void (AuditionSynthSettings&)> before, equivalent;
    bool changesSound;
};

class AuditionSynthModulation : public testing::TestWithParam<ModulationCase>
{
};

TEST_P (AuditionSynthModulation, SoundsLikeTheEquivalentSetting)
{
    const auto& c = GetParam();
    AuditionRig modulated, equivalent, plain;

    for (auto* rig : { &modulated, &equivalent, &plain })
    {
        // Some space keeps the reverb and echo in the comparison, so modulation must match through
        // them too.
        rig->settings.space = 0.3f;
        c.before (rig->settings);
        rig->add ({ noteOn (0, 62), noteOn (0, 69, 80), noteOff (rig->seconds (0.4), 62), noteOff (rig->seconds (0.4), 69) });
    }

    // Controller values arrive as value / 127 (see the reset test) and are offset from the 0.5
    // centre before they scale a setting.
    modulated.add (controller (0, c.controller, c.value, 5));
    c.equivalent (equivalent.settings);

    for (auto* rig : { &modulated, &equivalent, &plain })
        rig->render (rig->seconds (0.8));

    for (int ch = 0; ch < 2; ++ch)
    {
        // The controller path and the hand-set path must agree to within one millionth on both
        // sides.
        EXPECT_LT (maxAbsDifference (modulated.output[(size_t) ch], equivalent.output[(size_t) ch], 0, modulated.seconds (0.8)), 1.0e-6);

        if (c.changesSound)
        {
            // Only cases marked changesSound must also differ from the plain render, so the
            // controller is shown to have done something.
            EXPECT_GT (maxAbsDifference (modulated.output[(size_t) ch], plain.output[(size_t) ch], 0, modulated.seconds (0.8)), 1.0e-3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Controllers, AuditionSynthModulation,
    testing::Values (
        ModulationCase { "Cc74UpTwoOctaves", 74, 127, [] (auto& s) { s.cutoff = 500.0f; }, [] (auto& s) { s.cutoff = 2000.0f; }, true },
        ModulationCase { "Cc74DownTwoOctaves", 74, 0, [] (auto& s) { s.cutoff = 2000.0f; }, [] (auto& s) { s.cutoff = 500.0f; }, true },
        ModulationCase { "Cc74StopsAtTheNyquistLimit", 74, 127, [] (auto& s) { s.cutoff = 8000.0f; s.envAmount = 0.0f; },
                         [] (auto& s) { s.cutoff = 21600.0f; }, true },
        ModulationCase { "Cc75StretchesTheDecay", 75, 127, [] (auto& s) { s.ampDecay = 0.1f; }, [] (auto& s) { s.ampDecay = 0.4f; }, true },
        ModulationCase { "Cc75ShortensTheDecay", 75, 0, [] (auto& s) { s.ampDecay = 0.4f; }, [] (auto& s) { s.ampDecay = 0.1f; }, true },
        ModulationCase { "Cc70RaisesTheCharacter", 70, 127, [] (auto& s) { s.character = 0.3f; }, [] (auto& s) { s.character = 0.8f; }, true },
        ModulationCase { "Cc70CharacterStopsAtZero", 70, 0, [] (auto& s) { s.character = 0.3f; }, [] (auto& s) { s.character = 0.0f; }, true },
        ModulationCase { "Cc71RaisesTheEnvelopeAmount", 71, 127, [] (auto& s) { s.envAmount = 0.2f; }, [] (auto& s) { s.envAmount = 0.7f; }, true },
        ModulationCase { "Cc73DoesNothing", 73, 127, [] (auto&) {}, [] (auto&) {}, false },
        ModulationCase { "Cc1DoesNothing", 1, 0, [] (auto&) {}, [] (auto&) {}, false },
        ModulationCase { "Cc74CentreIsNeutral", 74, 64, [] (auto& s) { s.cutoff = 1000.0f; },
                         [] (auto& s) { s.cutoff = 1000.0f * std::exp2 (4.0f * (64.0f / 127.0f - 0.5f)); }, false }),
    [] (const testing::TestParamInfo<ModulationCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (AuditionSynthModulation, ResetReturnsEveryControllerToNeutral)
{
    AuditionRig modulated, plain;

    for (auto* rig : { &modulated, &plain })
        rig->add ({ noteOn (0, 60), noteOff (rig->seconds (0.1), 60) });

    // These four values are read back below as 1, 0, 10/127 and 100/127.
    modulated.add ({ controller (0, 74, 127), controller (0, 75, 0), controller (0, 70, 10), controller (0, 71, 100) });

    const int resetAt = modulated.seconds (0.5);
    // Both rigs stop at the same sample, half a second in, so the second note starts at resetAt in
    // each.
    modulated.render (resetAt);
    plain.render (resetAt);

    const auto moved = modulated.synth.getModulation();
    EXPECT_FLOAT_EQ (moved.cutoff, 1.0f);
    EXPECT_FLOAT_EQ (moved.decay, 0.0f);
    EXPECT_FLOAT_EQ (moved.character, 10.0f / 127.0f);
    EXPECT_FLOAT_EQ (moved.envAmount, 100.0f / 127.0f);

    modulated.synth.resetModulation();

    for (const float value : { modulated.synth.getModulation().cutoff, modulated.synth.getModulation().decay,
                               modulated.synth.getModulation().character, modulated.synth.getModulation().envAmount })
        EXPECT_EQ (value, 0.5f);

    for (auto* rig : { &modulated, &plain })
    {
        rig->add ({ noteOn (resetAt, 64), noteOff (resetAt + rig->seconds (0.1), 64) });
        rig->render (rig->seconds (0.4));
    }

    // The earlier stretch differs because of the modulation. The later stretch must match exactly,
    // so neither the controllers nor the first note leave anything behind.
    EXPECT_GT (maxAbsDifference (modulated.output[0], plain.output[0], 0, resetAt), 1.0e-3);
    EXPECT_EQ (maxAbsDifference (modulated.output[0], plain.output[0], resetAt, modulated.position), 0.0);
    // Guards against the later stretch matching only because both are silent.
    EXPECT_GT (maxAbs (modulated.output[0], resetAt, modulated.position), 0.01);
}

//==============================================================================
TEST (AuditionSynthFade, SwitchingOffFadesOutIn50msAndForgetsEverything)
{
    // A 64-sample block size lets the block-wise fade be checked to within one block.
    AuditionRig on (48000.0, 64), off (48000.0, 64);
    const int switchAt = on.seconds (0.5);

    for (auto* rig : { &on, &off })
    {
        // Space makes sure that the reverb and echo tails must fade as well.
        rig->settings.space = 0.4f;
        rig->synth.setArpOffLevel (1.0f); // held chord notes
        rig->add ({ noteOn (0, 60), noteOn (0, 64), noteOn (0, 67) });
        rig->render (switchAt);
    }

    // Only the off rig is switched off; the on rig is the reference for the fade.
    off.settings.enabled = false;
    on.render (on.seconds (0.5));
    off.render (off.seconds (0.5));

    // 2400 samples of raised cosine from full level down: 37 whole blocks of 64 samples.
    double worst = 0.0;

    // 37 * 64 = 2368. The block from 2368 to 2431 holds the end of the fade, so silence is checked
    // from 2432, which is 38 * 64.
    for (int ch = 0; ch < 2; ++ch)
        for (int t = 0; t < 37 * 64; ++t)
        {
            const size_t i = (size_t) (switchAt + t);
            worst = std::max (worst, std::abs (off.output[(size_t) ch][i] - raisedCosine (1.0 - t / 2400.0) * on.output[(size_t) ch][i]));
        }

    EXPECT_LT (worst, 1.0e-5);
    EXPECT_GT (maxAbs (on.output[0], switchAt + 2400, on.position), 0.01) << "still sounding when left on";
    EXPECT_EQ (maxAbs (off.output[0], switchAt + 2432, off.position), 0.0);
    EXPECT_EQ (maxAbs (off.output[1], switchAt + 2432, off.position), 0.0);
    // The fade level at zero and no sounding voices show that the synth has reset its state, not
    // merely muted it.
    EXPECT_EQ (off.synth.getFadeLevel(), 0.0f);
    EXPECT_EQ (off.synth.getNumSoundingVoices(), 0);

    // Back on without new notes: no old voice or echo comes back.
    off.settings.enabled = true;
    const int backOn = off.position;
    // 1.2 s is longer than the one-second echo line, so any echo still held would show up.
    off.render (off.seconds (1.2));
    EXPECT_EQ (maxAbs (off.output[0], backOn, off.position), 0.0);

    off.add (noteOn (off.position, 72));
    const int newNote = off.position;
    off.render (off.seconds (0.2));
    EXPECT_GT (maxAbs (off.output[0], newNote, off.position), 0.01);
}

TEST (AuditionSynthFade, WhileOffAndFadedOutNothingIsTouchedOrPlayed)
{
    AuditionSynth synth;
    synth.prepare (48000.0, 128);
    AuditionSynthSettings settings;
    settings.enabled = false;
    settings.space = 1.0f;

    juce::AudioBuffer<float> buffer (2, 128);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 128);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
    // The note and the controller are both ignored, because the synth is off and already faded.
    synth.render (buffer, midi, settings, 120.0);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
        {
            ASSERT_EQ (buffer.getSample (ch, i), 0.25f);
        }

    EXPECT_EQ (synth.getNumSoundingVoices(), 0);
    EXPECT_EQ (synth.getModulation().cutoff, 0.5f) << "controllers are not read while idle";
    EXPECT_FALSE (synth.isRunning (false));
    EXPECT_TRUE (synth.isRunning (true));
}

//==============================================================================
TEST (AuditionSynthNotes, ArpOffLevelDecidesBetweenPluckAndHeldChord)
{
    // The pluck rig keeps the default arp-off level of 0; only the chord rig gets 1.
    AuditionRig pluck, chord;
    chord.synth.setArpOffLevel (1.0f);

    for (auto* rig : { &pluck, &chord })
    {
        rig->add (noteOn (0, 60));
        rig->render (rig->seconds (1.0));
    }

    // Neither note is released. The pluck decays to silence on its own, while the chord note holds
    // at its sustain.
    EXPECT_EQ (maxAbs (pluck.output[0], pluck.seconds (0.5), pluck.seconds (1.0)), 0.0);
    EXPECT_GT (rms (chord.output[0], chord.seconds (0.5), chord.seconds (1.0)), 1.0e-3);
}

TEST (AuditionSynthNotes, PanicReleasesEveryNote)
{
    AuditionRig rig;
    rig.synth.setArpOffLevel (1.0f);

    for (int note = 40; note < 60; ++note)
        rig.add (noteOn (0, note));

    rig.render (rig.seconds (0.3));
    // The first four notes are stolen, so all sixteen voices sound.
    EXPECT_EQ (rig.synth.getNumSoundingVoices(), AuditionSynth::numVoices) << "twenty notes steal among sixteen voices";

    rig.synth.stopAllNotes();
    const int stoppedAt = rig.position;
    rig.render (rig.seconds (0.5));

    // Sound just after the panic shows that the voices enter their release rather than being cut.
    EXPECT_GT (maxAbs (rig.output[0], stoppedAt, stoppedAt + 64), 0.0) << "released, not cut";
    // 0.21 s is just past the 0.2 s chord release.
    EXPECT_EQ (maxAbs (rig.output[0], stoppedAt + rig.seconds (0.21), rig.position), 0.0);
    EXPECT_EQ (rig.synth.getNumSoundingVoices(), 0);
}

TEST (AuditionSynthNotes, PrepareSilencesNotesAndTails)
{
    AuditionRig rig;
    rig.settings.space = 1.0f;
    rig.synth.setArpOffLevel (1.0f);
    rig.add (noteOn (0, 60));
    rig.render (rig.seconds (0.5));

    // Preparing again at another rate, in the middle of a held note with full space.
    rig.synth.prepare (44100.0, 512);
    EXPECT_EQ (rig.synth.getNumSoundingVoices(), 0);
    EXPECT_EQ (rig.synth.getFadeLevel(), 0.0f);

    const int preparedAt = rig.position;
    // 1.5 s is longer than the echo line, so a stored echo or reverb tail would appear here.
    rig.render (rig.seconds (1.5));
    EXPECT_EQ (maxAbs (rig.output[0], preparedAt, rig.position), 0.0);
}
