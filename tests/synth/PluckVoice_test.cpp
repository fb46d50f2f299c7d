/*
 * Tests StandalonePluckVoice outside a synthesiser. ReferencePluck writes the sound out in plain
 * double precision: two groups of three detuned sawtooths and a sine sub, a trapezoidal
 * state-variable low-pass per side swept by a filter ADSR, and an amplitude ADSR. It runs beside
 * the voice from the same seed and knobs and must agree to within one millionth. KnobSources owns
 * the atomics the voice reads, and tests change them with set between blocks. VoiceRig renders one
 * voice block by block onto the end of its output. The other tests measure pitch by spectral peak
 * and check envelope timing in arp and chord modes, hard and tail-off stops, refusal without a
 * sample rate, and which sounds the voice accepts.
 */
#include <gtest/gtest.h>

#include "synth/StandalonePluckSound.h"
#include "synth/StandalonePluckVoice.h"
#include "synth/SynthTestSupport.h"

#include <functional>

using namespace SynthTest;

namespace
{
// Settings a voice reads, as plain numbers.
struct Knobs
{
    float cutoff = 920.0f, character = 0.3f, envAmount = 0.4f, ampDecay = 0.15f;
    // 0.5 is the neutral modulation: offset turns it into 0, leaving every setting unscaled.
    float cutoffModulation = 0.5f, decayModulation = 0.5f, characterModulation = 0.5f, envAmountModulation = 0.5f;
    // Above 0.5 the voice is in chord mode (sustain 0.7); at or below 0.5 it is in arp mode
    // (sustain 0).
    float arpOffLevel = 0.0f;
};

// The atomics a voice under test points at.
struct KnobSources
{
    explicit KnobSources (const Knobs& knobs) { set (knobs); }

    void set (const Knobs& knobs)
    {
        cutoff = knobs.cutoff;
        character = knobs.character;
        envAmount = knobs.envAmount;
        ampDecay = knobs.ampDecay;
        cutoffModulation = knobs.cutoffModulation;
        decayModulation = knobs.decayModulation;
        characterModulation = knobs.characterModulation;
        envAmountModulation = knobs.envAmountModulation;
        arpOffLevel = knobs.arpOffLevel;
    }

    // The same order as the one BareVoices uses; a pointer in the wrong slot would make the voice
    // read the wrong knob.
    PluckVoiceSources pointers() const
    {
        return { &cutoff, &character, &envAmount, &ampDecay, &cutoffModulation, &decayModulation,
                 &characterModulation, &envAmountModulation, &arpOffLevel };
    }

    // The voice keeps pointers to these, so a KnobSources must outlive any voice built from it.
    std::atomic<float> cutoff, character, envAmount, ampDecay, cutoffModulation, decayModulation,
        characterModulation, envAmountModulation, arpOffLevel;
};

// The pluck written out plainly, one side after the other, as the sound is defined; the
// voice may compute shared values once, but must sound the same.
class ReferencePluck
{
public:
    ReferencePluck (double sampleRateToUse, juce::int64 seed)
        : sampleRate (sampleRateToUse)
        , random (seed)
    {
        amp.setSampleRate (sampleRate);
        filter.setSampleRate (sampleRate);
        // The amp parameters are only placeholders, because start sets them again. The filter
        // envelope stays fixed at a 2 ms attack, 120 ms decay, 0.25 sustain and 50 ms release.
        amp.setParameters ({ 0.003f, 0.25f, 0.0f, 0.08f });
        filter.setParameters ({ 0.002f, 0.12f, 0.25f, 0.05f });
    }

    void start (int note, float velocity, const Knobs& knobs)
    {
        // Note 81 maps to 440 Hz, so note 69 sounds at 220 Hz, an octave below concert pitch.
        const double base = 440.0 * std::pow (2.0, (note - 81) / 12.0);
        const double e = limit (knobs.character + offset (knobs.characterModulation), 0.0, 1.0);
        // The groups sit at base / r and base * r, 2 * (9e + 5) cents apart: 10 cents at e = 0 and
        // 28 cents at e = 1.
        const double r = std::pow (2.0, (9.0 * e + 5.0) / 1200.0);
        // Within a group the outer oscillators sit s cents either side, 3 to 21 cents. At e = 1
        // the widest sits 14 + 21 = 35 cents from the base.
        const double s = 18.0 * e + 3.0;
        const double cents[3] = { 0.0, -s, s };

        // The random draws are used in a fixed order: three A phases, three B phases, then the
        // sub. The voice must draw in the same order to match.
        for (int i = 0; i < 3; ++i)
        {
            incA[i] = base / r * std::pow (2.0, cents[i] / 1200.0) / sampleRate;
            phaseA[i] = random.nextDouble();
        }

        for (int i = 0; i < 3; ++i)
        {
            incB[i] = base * r * std::pow (2.0, cents[i] / 1200.0) / sampleRate;
            // Moves each B phase half a cycle from its draw and wraps it; a draw of 0.7 gives 0.2.
            const double p = random.nextDouble() + 0.5;
            phaseB[i] = p - std::floor (p);
        }

        subInc = base / 2.0 / sampleRate;
        subPhase = random.nextDouble();

        // Runs once at the start so the envelope range and mix are ready before the first block;
        // render runs it again per block.
        blockParams (knobs);
        left = {};
        right = {};

        // decayModulation 0 gives a factor of 2^-2 = 0.25 and 1 gives 4. So 0.05 s becomes 0.0125
        // s, while 2 s times 4 is held at 4 s.
        const double multiplier = std::pow (2.0, 4.0 * offset (knobs.decayModulation));
        const bool chord = knobs.arpOffLevel > 0.5f;
        const double decay = limit (multiplier * knobs.ampDecay, 0.01, 4.0);
        // Arp notes die away to zero with an 80 ms release. Chord notes hold at 0.7 with a 200 ms
        // release.
        amp.setParameters ({ 0.003f, (float) decay, chord ? 0.7f : 0.0f, chord ? 0.2f : 0.08f });

        velocityGain = velocity * 0.15f;
        amp.noteOn();
        filter.noteOn();
        active = true;
    }

    void stop()
    {
        amp.noteOff();
        filter.noteOff();
    }

    // Adds into the output rather than overwriting it. It stops at the sample where the amp
    // envelope ends, leaving the rest of the block untouched, and stays silent after that.
    void render (float* outLeft, float* outRight, int numSamples, const Knobs& knobs)
    {
        if (! active)
            return;

        // Knob values are read once per block, so the reference and the voice agree only if both
        // update at the same block boundaries; this is why the cases vary blockPattern.
        blockParams (knobs);

        for (int n = 0; n < numSamples; ++n)
        {
            const double a = amp.getNextSample();
            const double f = filter.getNextSample();
            // The filter envelope sweeps the cutoff linearly in Hz from base to peak.
            const double cutoff = baseCutoff + f * (peakCutoff - baseCutoff);

            double sA = 0.0, sB = 0.0;

            for (int i = 0; i < 3; ++i)
            {
                // Each sample uses the phases before they advance.
                sA += 2.0 * phaseA[i] - 1.0;
                sB += 2.0 * phaseB[i] - 1.0;
            }

            // 0.5773503 is 1/sqrt(3), which scales the sum of three sawtooths.
            sA *= 0.5773503;
            sB *= 0.5773503;

            for (int i = 0; i < 3; ++i)
            {
                phaseA[i] += incA[i];
                phaseA[i] -= std::floor (phaseA[i]);
                phaseB[i] += incB[i];
                phaseB[i] -= std::floor (phaseB[i]);
            }

            const double sub = 0.35 * std::sin (2.0 * juce::MathConstants<double>::pi * subPhase);
            // The two groups cross-mix: at c = 1, mixA is 0.9 and mixB is 0, so left hears only A
            // and right only B. At c = 0 both sides get the same input.
            const double inLeft = mixA * sA + mixB * sB + sub;
            const double inRight = mixB * sA + mixA * sB + sub;

            // Each side has its own filter state but the same cutoff and envelopes.
            outLeft[n] += (float) (step (left, inLeft, cutoff) * a * velocityGain);
            outRight[n] += (float) (step (right, inRight, cutoff) * a * velocityGain);

            subPhase += subInc;
            subPhase -= std::floor (subPhase);

            // Checked after the sample is written, so the envelope's last sample is still output.
            if (! amp.isActive())
            {
                active = false;
                return;
            }
        }
    }

    bool active = false;

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    static double limit (double v, double lo, double hi) { return std::min (std::max (v, lo), hi); }
    // Clamps a modulation to 0..1 and centres it, giving an offset from -0.5 to 0.5.
    static double offset (float modulation) { return limit (modulation, 0.0, 1.0) - 0.5; }

    // With the defaults at 48 kHz: base cutoff 920 Hz, peak 920 * 2^(5 * 0.4) = 3680 Hz, q = 1 +
    // 5.5 * 0.3 = 2.65, mixA 0.585, mixB 0.315. Both cutoffs are held to 0.45 of the sample rate.
    void blockParams (const Knobs& knobs)
    {
        const double cutoff = knobs.cutoff * std::pow (2.0, 4.0 * offset (knobs.cutoffModulation));
        const double nyquist = 0.45 * sampleRate;
        baseCutoff = limit (cutoff, 20.0, nyquist);
        const double amount = limit (knobs.envAmount + offset (knobs.envAmountModulation), 0.0, 1.0);
        peakCutoff = limit (baseCutoff * std::pow (2.0, 5.0 * amount), baseCutoff, nyquist);
        const double c = limit (knobs.character + offset (knobs.characterModulation), 0.0, 1.0);
        q = 1.0 + 5.5 * c;
        mixA = (float) (0.45 + 0.45 * c);
        mixB = (float) (0.45 - 0.45 * c);
    }

    double step (State& state, double input, double cutoff) const
    {
        // The second clamp, at 0.49 of the sample rate, keeps the tan argument below pi/2, so g
        // stays finite.
        const double limited = cutoff < 20.0 ? 20.0 : std::min (cutoff, 0.49 * sampleRate);
        const double g = std::tan (juce::MathConstants<double>::pi * limited / sampleRate);
        // k is the damping, 1/q; q is never allowed below 0.5 here.
        const double k = 1.0 / std::max (q, 0.5);
        // A trapezoidal state-variable step: solves for the high-pass output, then band and low
        // from it. The states are updated to 2 * output - state, and the low-pass output is
        // returned.
        const double high = (input - (k + g) * state.s1 - state.s2) / (g * g + k * g + 1.0);
        const double band = g * high + state.s1;
        const double low = g * band + state.s2;
        state.s1 = g * high + band;
        state.s2 = g * band + low;
        return low;
    }

    double sampleRate;
    juce::Random random;
    juce::ADSR amp, filter;
    double phaseA[3] {}, phaseB[3] {}, incA[3] {}, incB[3] {}, subPhase = 0.0, subInc = 0.0;
    double baseCutoff = 0.0, peakCutoff = 0.0, q = 1.0;
    float mixA = 0.0f, mixB = 0.0f, velocityGain = 0.0f;
    State left, right;
};

// A voice driven directly, outside a synthesiser.
struct VoiceRig
{
    // sources is declared before voice, so the atomics exist when the voice takes their pointers.
    VoiceRig (double sampleRateToUse, const Knobs& knobsToUse, juce::int64 seed = 99)
        : sampleRate (sampleRateToUse)
        , knobs (knobsToUse)
        , sources (knobsToUse)
        , voice (sources.pointers())
    {
        voice.setCurrentPlaybackSampleRate (sampleRate);
        voice.setRandomSeed (seed);
    }

    // 8192 is the centred pitch wheel.
    void start (int note, float velocity = 0.8f) { voice.startNote (note, velocity, &sound, 8192); }

    // Renders numSamples in blocks of blockSize onto the end of the output.
    void render (int numSamples, int blockSize = 128)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        output.resize ((size_t) numChannels);

        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min (blockSize, numSamples - done);
            // The voice adds into the buffer, so it must be cleared each block.
            buffer.clear();
            voice.renderNextBlock (buffer, 0, n);

            for (int ch = 0; ch < numChannels; ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
        }
    }

    // Rounds to the nearest sample; 0.003 s at 48 kHz is 144.
    int seconds (double s) const { return (int) std::lround (s * sampleRate); }
    int length() const { return (int) output[0].size(); }

    double sampleRate;
    Knobs knobs;
    KnobSources sources;
    StandalonePluckVoice voice;
    StandalonePluckSound sound;
    int numChannels = 2;
    Channels output;
};
} // namespace

//==============================================================================
struct ReferenceCase
{
    const char* name;
    double sampleRate;
    int note;
    float velocity;
    Knobs knobs;
    // Block sizes used in turn and repeated until the length is done.
    std::vector<int> blockPattern;
    double stopAt, length;
    // If set, runs before each block so knobs can move while the note sounds.
    std::function<void (int block, Knobs&)> perBlock;
};

class PluckVoiceMatchesReference : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P (PluckVoiceMatchesReference, WithinOneMillionth)
{
    const auto& c = GetParam();
    Knobs knobs = c.knobs;
    KnobSources sources (knobs);
    StandalonePluckVoice voice (sources.pointers());
    StandalonePluckSound sound;
    voice.setCurrentPlaybackSampleRate (c.sampleRate);
    // The same seed for both, so the random phases match.
    voice.setRandomSeed (7);
    ReferencePluck reference (c.sampleRate, 7);

    voice.startNote (c.note, c.velocity, &sound, 8192);
    reference.start (c.note, c.velocity, knobs);

    const int total = (int) (c.length * c.sampleRate);
    const int stopSample = (int) (c.stopAt * c.sampleRate);
    bool stopped = false;
    double worst = 0.0, loudest = 0.0;
    // 4096 covers the largest block in any pattern.
    juce::AudioBuffer<float> actual (2, 4096), expected (2, 4096);

    for (int done = 0, block = 0; done < total; ++block)
    {
        // For example, the pattern {1, 17, 256, 3} gives blocks of 1, 17, 256, 3, 1, 17 and so on,
        // with the last one shortened to fit.
        const int n = std::min (c.blockPattern[(size_t) block % c.blockPattern.size()], total - done);

        if (c.perBlock)
        {
            c.perBlock (block, knobs);
            // The reference reads knobs directly; the voice sees the change only through the
            // atomics, so set must run before the voice renders.
            sources.set (knobs);
        }

        // Both are stopped at the first block boundary at or after stopSample.
        if (! stopped && done >= stopSample)
        {
            voice.stopNote (0.0f, true);
            reference.stop();
            stopped = true;
        }

        actual.clear();
        expected.clear();
        voice.renderNextBlock (actual, 0, n);
        reference.render (expected.getWritePointer (0), expected.getWritePointer (1), n, knobs);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                worst = std::max (worst, (double) std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));
                loudest = std::max (loudest, (double) std::abs (expected.getSample (ch, i)));
            }

        done += n;
    }

    EXPECT_LT (worst, 1.0e-6);
    EXPECT_GT (loudest, 0.01) << "the case should make sound";
    // Each case is long enough for the release to finish, so both must have ended by the last
    // sample.
    EXPECT_FALSE (reference.active);
    EXPECT_FALSE (voice.isSounding()) << "the voice ends with its envelope";
}

static Knobs knobsWith (std::function<void (Knobs&)> change)
{
    Knobs knobs;
    change (knobs);
    return knobs;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, PluckVoiceMatchesReference,
    testing::Values (
        ReferenceCase { "DefaultsArp48k", 48000.0, 60, 0.8f, Knobs {}, { 64 }, 0.3, 0.5, nullptr },
        ReferenceCase { "BrightChord44k", 44100.0, 69, 1.0f, knobsWith ([] (Knobs& k) { k.cutoff = 18000.0f; k.character = 1.0f; k.envAmount = 1.0f; k.arpOffLevel = 1.0f; }), { 1, 17, 256, 3 }, 0.4, 0.8, nullptr },
        ReferenceCase { "DarkModulated96k", 96000.0, 100, 0.5f, knobsWith ([] (Knobs& k) {
                            k.cutoff = 80.0f; k.character = 0.0f; k.envAmount = 0.0f; k.cutoffModulation = 1.0f;
                            k.decayModulation = 0.0f; k.characterModulation = 0.2f; k.envAmountModulation = 0.9f; }), { 512 }, 0.2, 0.4, nullptr },
        ReferenceCase { "SweptWhileSounding22k", 22050.0, 127, 0.7f, knobsWith ([] (Knobs& k) { k.cutoff = 8000.0f; k.arpOffLevel = 1.0f; }), { 32, 5, 100 }, 0.5, 1.0, [] (int block, Knobs& k) {
                           // Sweeps the cutoff up to 19403 Hz, beyond the 9922.5 Hz limit at this
                           // rate, so the clamp is exercised as well.
                           k.cutoff = 100.0f + 97.0f * (float) (block % 200);
                           k.characterModulation = (float) (block % 7) / 6.0f;
                           k.envAmountModulation = (float) (block % 5) / 4.0f;
                       } },
        ReferenceCase { "LowNote192k", 192000.0, 0, 0.3f, knobsWith ([] (Knobs& k) { k.cutoff = 300.0f; k.character = 0.6f; k.ampDecay = 2.0f; k.arpOffLevel = 1.0f; }), { 4096, 1 }, 0.3, 0.6, nullptr }),
    [] (const testing::TestParamInfo<ReferenceCase>& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================
// Pitch: the oscillators sound one octave below the note's concert pitch.
struct PitchCase
{
    int note;
    double sampleRate;
    double expectedHz;
};

class PluckVoicePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P (PluckVoicePitch, SawtoothGroupsSoundAtTheMappedFrequency)
{
    const auto& c = GetParam();

    // Full character puts group A on the left and group B on the right only, so the
    // difference of the sides holds the six sawtooths without the centred sub.
    VoiceRig rig (c.sampleRate, knobsWith ([] (Knobs& k) { k.character = 1.0f; k.envAmount = 0.0f; k.cutoff = 6000.0f; k.arpOffLevel = 1.0f; }));
    rig.start (c.note);
    rig.render (rig.seconds (2.3));

    std::vector<float> side (rig.output[0].size());

    for (size_t i = 0; i < side.size(); ++i)
        side[i] = rig.output[0][i] - rig.output[1][i];

    // The window skips the attack and the first decay, and the search band is 50 to 2000 Hz.
    const double measured = peakFrequency (side, rig.seconds (0.3), rig.seconds (2.0), c.sampleRate, 50.0, 2000.0);

    // The six oscillators sit within 35 cents of the note's frequency.
    EXPECT_LT (std::abs (centsBetween (measured, c.expectedHz)), 40.0) << "measured " << measured << " Hz";
}

TEST_P (PluckVoicePitch, SubOscillatorSoundsAnOctaveBelowTheSawtooths)
{
    const auto& c = GetParam();
    // The default character of 0.3 feeds the sub equally to both sides, so the sum of the sides
    // keeps it.
    VoiceRig rig (c.sampleRate, knobsWith ([] (Knobs& k) { k.envAmount = 0.0f; k.cutoff = 6000.0f; k.arpOffLevel = 1.0f; }));
    rig.start (c.note);
    rig.render (rig.seconds (2.3));

    std::vector<float> mid (rig.output[0].size());

    for (size_t i = 0; i < mid.size(); ++i)
        mid[i] = rig.output[0][i] + rig.output[1][i];

    // Below the sawtooths' lowest partials only the sine sub sounds.
    const double measured = peakFrequency (mid, rig.seconds (0.3), rig.seconds (2.0), c.sampleRate,
                                           c.expectedHz * 0.3, c.expectedHz * 0.8);
    // A 0.2 Hz tolerance fits because the sub has no detune.
    EXPECT_NEAR (measured, c.expectedHz / 2.0, 0.2);
}

INSTANTIATE_TEST_SUITE_P (Notes, PluckVoicePitch,
                          testing::Values (PitchCase { 69, 48000.0, 220.0 }, PitchCase { 81, 48000.0, 440.0 },
                                           PitchCase { 57, 44100.0, 110.0 }, PitchCase { 81, 96000.0, 440.0 }));

//==============================================================================
// Envelopes: arpeggio notes pluck and die away, chord-mode notes hold at 0.7.
struct DecayCase
{
    float ampDecay;
    float decayModulation;
    // The effective decay is ampDecay * 2^(4 * (decayModulation - 0.5)), held between 0.01 and 4
    // s.
    double effectiveDecay;
};

class PluckVoiceArpDecay : public testing::TestWithParam<DecayCase>
{
};

TEST_P (PluckVoiceArpDecay, HeldArpNoteFallsSilentWithinTheDecayTime)
{
    const auto& c = GetParam();
    VoiceRig rig (48000.0, knobsWith ([&] (Knobs& k) { k.ampDecay = c.ampDecay; k.decayModulation = c.decayModulation; }));
    rig.start (60);
    rig.render (rig.seconds (c.effectiveDecay + 0.5));

    const int attackEnd = rig.seconds (0.003);
    // The decay starts after the 3 ms attack.
    const int decayEnd = attackEnd + rig.seconds (c.effectiveDecay);

    for (const auto& channel : rig.output)
    {
        // The stretch from 80 % to 90 % of the decay must still be audible, so the envelope has
        // not ended early.
        EXPECT_GT (rms (channel, attackEnd + (decayEnd - attackEnd) * 8 / 10, attackEnd + (decayEnd - attackEnd) * 9 / 10), 1.0e-4)
            << "still sounding late in the decay";
        // The envelope steps in single precision, so long decays may run on by a hair.
        EXPECT_EQ (maxAbs (channel, decayEnd + rig.seconds (0.001 + 0.02 * c.effectiveDecay), rig.length()), 0.0)
            << "silent once the decay is over";
    }

    // An arp note held at sustain 0 is silent but still sounding until it is released.
    EXPECT_TRUE (rig.voice.isSounding()) << "the note is still held";
    rig.voice.stopNote (0.0f, true);
    rig.render (64);
    EXPECT_FALSE (rig.voice.isSounding());
}

INSTANTIATE_TEST_SUITE_P (Decays, PluckVoiceArpDecay,
                          testing::Values (DecayCase { 0.05f, 0.5f, 0.05 }, DecayCase { 0.15f, 0.5f, 0.15 },
                                           DecayCase { 0.6f, 0.5f, 0.6 }, DecayCase { 0.6f, 0.0f, 0.15 },
                                           DecayCase { 0.15f, 1.0f, 0.6 }, DecayCase { 2.0f, 1.0f, 4.0 },
                                           DecayCase { 0.05f, 0.0f, 0.0125 }));

TEST (PluckVoiceChordMode, HeldChordNoteSustainsAtSevenTenthsUntilReleased)
{
    auto chord = [] (float decay) { return knobsWith ([=] (Knobs& k) { k.arpOffLevel = 1.0f; k.envAmount = 0.0f; k.ampDecay = decay; }); };

    // With the filter envelope out of play, the voices differ only by their amplitude envelopes.
    VoiceRig shortDecay (48000.0, chord (0.05f)), longDecay (48000.0, chord (4.0f)), otherDecay (48000.0, chord (0.2f));

    for (auto* rig : { &shortDecay, &longDecay, &otherDecay })
    {
        rig->start (64);
        rig->render (rig->seconds (1.5));
    }

    // Just after the short decay the long one has barely moved from full level.
    const int from = shortDecay.seconds (0.06), to = shortDecay.seconds (0.07);
    double product = 0.0, power = 0.0;

    for (int i = from; i < to; ++i)
    {
        product += (double) shortDecay.output[0][(size_t) i] * longDecay.output[0][(size_t) i];
        power += (double) longDecay.output[0][(size_t) i] * longDecay.output[0][(size_t) i];
    }

    // This is the least-squares gain of the short render against the long one. With the long one
    // still near full level, it comes to about 0.7.
    EXPECT_NEAR (product / power, 0.7, 0.01);

    // Once both have reached the sustain they are the same, whatever their decay.
    for (int ch = 0; ch < 2; ++ch)
    {
        // 0.21 s is past the 0.2 s decay and the attack of the 0.2 s rig, so both renders hold at
        // sustain.
        EXPECT_LT (maxAbsDifference (shortDecay.output[(size_t) ch], otherDecay.output[(size_t) ch], shortDecay.seconds (0.21), shortDecay.length()), 1.0e-7);
    }

    EXPECT_GT (rms (shortDecay.output[0], shortDecay.seconds (1.4), shortDecay.seconds (1.5)), 1.0e-3);

    // Released, the note fades within its 0.2 s release.
    shortDecay.voice.stopNote (0.0f, true);
    const int releaseStart = shortDecay.length();
    shortDecay.render (shortDecay.seconds (0.3));
    EXPECT_GT (rms (shortDecay.output[0], releaseStart, releaseStart + shortDecay.seconds (0.1)), 1.0e-4);
    // 0.201 s allows one millisecond past the 200 ms release.
    EXPECT_EQ (maxAbs (shortDecay.output[0], releaseStart + shortDecay.seconds (0.201), shortDecay.length()), 0.0);
    EXPECT_FALSE (shortDecay.voice.isSounding());
}

//==============================================================================
TEST (PluckVoiceStop, HardStopSilencesAtOnceAndFreesTheVoice)
{
    VoiceRig rig (48000.0, knobsWith ([] (Knobs& k) { k.arpOffLevel = 1.0f; }));
    rig.start (60);
    rig.render (rig.seconds (0.1));
    ASSERT_GT (rms (rig.output[0], 0, rig.length()), 1.0e-3);

    // Without tail-off the voice must stop and free itself within the call.
    rig.voice.stopNote (0.0f, false);
    EXPECT_FALSE (rig.voice.isSounding());
    EXPECT_FALSE (rig.voice.isVoiceActive());

    const int stoppedAt = rig.length();
    rig.render (rig.seconds (0.1));
    EXPECT_EQ (maxAbs (rig.output[0], stoppedAt, rig.length()), 0.0);
}

TEST (PluckVoiceStop, TailOffInArpModeEndsWithinItsShortRelease)
{
    // A 1 s decay keeps the note loud at release, so the 80 ms arp release has something to fade.
    VoiceRig rig (48000.0, knobsWith ([] (Knobs& k) { k.ampDecay = 1.0f; }));
    rig.start (60);
    rig.render (rig.seconds (0.1));
    rig.voice.stopNote (0.0f, true);
    EXPECT_TRUE (rig.voice.isSounding()) << "the release still sounds";

    const int releaseStart = rig.length();
    rig.render (rig.seconds (0.2));
    EXPECT_GT (rms (rig.output[0], releaseStart, releaseStart + rig.seconds (0.04)), 1.0e-4);
    // 81 ms allows one millisecond past the 80 ms release.
    EXPECT_EQ (maxAbs (rig.output[0], releaseStart + rig.seconds (0.081), rig.length()), 0.0);
    EXPECT_FALSE (rig.voice.isSounding());
}

TEST (PluckVoiceStop, WithoutASampleRateNoNoteStartsAndTheVoiceStaysFree)
{
    KnobSources sources (Knobs {});
    juce::Synthesiser synth;
    auto* voice = new StandalonePluckVoice (sources.pointers());
    synth.addVoice (voice);
    synth.addSound (new StandalonePluckSound());

    // The synth was never given a sample rate, so the voice is offered the note but must refuse
    // it.
    synth.noteOn (1, 60, 1.0f);

    EXPECT_FALSE (voice->isSounding());
    EXPECT_FALSE (voice->isVoiceActive()) << "a voice that cannot sound must not stay claimed";
}

TEST (PluckVoiceSound, PlaysEveryNoteOnEveryChannelAndOnlyPluckVoicesTakeIt)
{
    StandalonePluckSound sound;
    // Default-constructed without sources; only canPlaySound is used here.
    StandalonePluckVoice voice;

    for (int note : { 0, 64, 127 })
    {
        EXPECT_TRUE (sound.appliesToNote (note));
    }

    for (int channel : { 1, 10, 16 })
    {
        EXPECT_TRUE (sound.appliesToChannel (channel));
    }

    // Accepts every note and channel, so only the voice's own check can turn it down.
    struct OtherSound : juce::SynthesiserSound
    {
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    } other;

    EXPECT_TRUE (voice.canPlaySound (&sound));
    EXPECT_FALSE (voice.canPlaySound (&other));
}
