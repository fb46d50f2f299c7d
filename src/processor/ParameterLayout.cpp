#include "processor/PluginProcessor.h"

#include "arrange/ArpMarkers.h"

namespace
{
using Processor = BrindlewickAudioProcessor;

juce::StringArray numberLabels (int first, int last, juce::StringArray labels = {})
{
    for (int i = first; i <= last; ++i)
        labels.add (juce::String (i));
    return labels;
}

// The rate list: the tempo-synced rates, then "Free" (kFreeRateIndex).
juce::StringArray freeRateAfter (juce::StringArray synced)
{
    synced.add ("Free");
    return synced;
}

// "2.0 Hz"
juce::String formatHertz (float value, int)
{
    return juce::String (value, 1) + " Hz";
}

// "30%", rounded rather than truncated.
juce::String formatPercent (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

// Typed text reads what the text form writes: "2.0 Hz" and "2" are 2 Hz.
float parseHertz (const juce::String& text)
{
    return text.trim().getFloatValue();
}

// "30%" and "30" are both 0.30.
float parsePercent (const juce::String& text)
{
    return text.trim().getFloatValue() / 100.0f;
}

struct TextForm
{
    std::function<juce::String (float, int)> toText;
    std::function<float (const juce::String&)> fromText;
};

const TextForm hertzText { formatHertz, parseHertz };
const TextForm percentText { formatPercent, parsePercent };

juce::NormalisableRange<float> range (float start, float end, float interval, float skew)
{
    return { start, end, interval, skew };
}

struct LayoutBuilder
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    void choice (const char* id, const char* name, const juce::StringArray& labels, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id }, name, labels, defaultIndex));
    }

    void integer (const char* id, const char* name, int lo, int hi, int defaultValue, int versionHint = 0)
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint }, name, lo, hi, defaultValue));
    }

    void real (const char* id, const char* name, juce::NormalisableRange<float> r, float defaultValue,
               const TextForm* text = nullptr)
    {
        juce::AudioParameterFloatAttributes attributes;
        if (text != nullptr)
            attributes = attributes.withStringFromValueFunction (text->toText).withValueFromStringFunction (text->fromText);
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id }, name, r, defaultValue, attributes));
    }

    void boolean (const char* id, const char* name, bool defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id }, name, defaultValue));
    }
};
} // namespace

const std::array<const char*, 15> BrindlewickAudioProcessor::kPresetParamIDs {
    GLOBAL_ROOT_ID, GLOBAL_SCALE_ID, GLOBAL_VELOCITY_MODE_ID, GLOBAL_TRANSPOSE_ID,
    SYNTH_CUTOFF_ID, SYNTH_CHARACTER_ID, SYNTH_ENV_AMT_ID, SYNTH_AMP_DECAY_ID, SYNTH_SPACE_ID,
    ARP_LENGTH_ID, ARP_GRID_LENGTH_ID, ARP_COMPLEX_ID, ARP_SWING_ID, ARP_CC_LANE_NUMBER_ID,
    ARP_ARRANGER_ENABLED_ID
};

const std::array<const char*, 22> BrindlewickAudioProcessor::kListenedParamIDs {
    GLOBAL_ROOT_ID, GLOBAL_SCALE_ID, GLOBAL_VELOCITY_MODE_ID, GLOBAL_TRANSPOSE_ID,
    ARP_INPUT_ENABLED_ID, ARP_TAB_VOICING_ID, ARP_TAB_ADD_BASS_ID, ARP_TAB_CHORD_TYPE_ID,
    ARP_TAB_OCTAVE_ID, ARP_TAB_ENABLED_ID, ARP_MODE_ID, ARP_RATE_ID, ARP_FREE_HZ_ID,
    ARP_OCTAVES_ID, ARP_GATE_ID, ARP_LENGTH_ID, ARP_CHORD_ROW_TYPE_ID, ARP_GRID_LENGTH_ID,
    ARP_CC_LANE_NUMBER_ID, ARP_ARRANGER_ENABLED_ID, ARP_SWING_ID, "arpsceneindex"
};

const juce::StringArray& BrindlewickAudioProcessor::randomizeScopeLabels()
{
    static const juce::StringArray labels {
        "Everything", "Step Grid", "+ Input and Arp", "+ Modulation", "+ Swing", "+ Root and Scale",
        "Step Grid Only", "Input only", "Arp only", "Modulation only", "Swing only", "Root and Scale only"
    };
    return labels;
}

juce::AudioProcessorValueTreeState::ParameterLayout BrindlewickAudioProcessor::createParameterLayout()
{
    LayoutBuilder b;

    b.choice (ARP_MODE_ID, "Mode", BwkMarkers::modeNames(), 0);
    b.choice (ARP_RATE_ID, "Rate", freeRateAfter (BwkMarkers::syncedRateNames()), 3);
    b.real (ARP_FREE_HZ_ID, "Free Rate", range (0.1f, 50.0f, 0.01f, 0.3f), 2.0f, &hertzText);
    b.integer (ARP_OCTAVES_ID, "Octaves", 1, 6, 1);
    b.real (ARP_GATE_ID, "Gate", range (0.05f, 1.0f, 0.01f, 1.0f), 0.5f);
    b.choice (ARP_CHORD_ROW_TYPE_ID, "Chord Row",
              { "Match Chord Type", "Octave", "Power", "Triad", "Triad + Bass", "Open", "Open + Bass",
                "1st Inv", "2nd Inv" },
              0);
    b.boolean (ARP_TAB_ENABLED_ID, "Arp On", true);
    b.choice (ARP_TAB_ADD_BASS_ID, "Bass", BwkMarkers::bassNames(), 0);
    b.choice (ARP_TAB_CHORD_TYPE_ID, "Chord Type", BwkMarkers::chordTypeNames(), 4);
    b.choice (ARP_TAB_VOICING_ID, "Voicing", BwkMarkers::voicingNames(), 0);
    b.integer (ARP_TAB_OCTAVE_ID, "Octave", -2, 2, 0);
    b.boolean (ARP_INPUT_ENABLED_ID, "Input", true);
    b.choice (GLOBAL_ROOT_ID, "Root", BwkMarkers::rootNames(), 1);
    b.choice (GLOBAL_SCALE_ID, "Scale", BwkMarkers::scaleNames(), 1);
    b.real (ARP_SWING_ID, "Swing", range (0.0f, 1.0f, 0.01f, 1.0f), 0.0f);
    b.real (ARP_SPICE_ID, "Spice", range (0.0f, 1.0f, 0.01f, 1.0f), 0.5f);
    b.boolean (ARP_RANDOMIZE_TRIGGER_ID, "Randomize", false);
    b.boolean (ARP_MUTATE_TRIGGER_ID, "Mutate", false);
    b.choice (ARP_RANDOMIZE_SCOPE_ID, "Randomize Scope", randomizeScopeLabels(), 0);
    b.choice (ARP_GRID_LENGTH_ID, "Step Length", numberLabels (1, 16), 15);
    b.boolean (ARP_COMPLEX_ID, "Complex", false);
    b.boolean (ARP_ARRANGER_ENABLED_ID, "Arranger", true);
    b.choice (ARP_LENGTH_ID, "Length", numberLabels (1, 16), 3);
    b.boolean (GLOBAL_AUTOPLAY_ID, "Autoplay", false);
    b.boolean (GLOBAL_LATCH_ID, "Latch", false);
    b.choice (GLOBAL_VELOCITY_MODE_ID, "Velocity", { "Input", "Fixed" }, 0);
    b.choice (GLOBAL_TRANSPOSE_ID, "Transpose", { "+2 oct", "+1 oct", "0", "-1 oct", "-2 oct" }, 2);
    b.integer (ARP_CC_LANE_NUMBER_ID, "CC Number", -2, 127, -2);
    b.choice (GLOBAL_MIDI_CHANNEL_ID, "MIDI Channel", numberLabels (1, 16, { "Off" }), 1);
    b.real (SYNTH_CUTOFF_ID, "Synth Cutoff", range (80.0f, 18000.0f, 1.0f, 0.3f), 920.0f);
    b.real (SYNTH_CHARACTER_ID, "Synth Character", range (0.0f, 1.0f, 0.01f, 1.0f), 0.3f, &percentText);
    b.real (SYNTH_ENV_AMT_ID, "Synth Env Amt", range (0.0f, 1.0f, 0.01f, 1.0f), 0.4f, &percentText);
    b.real (SYNTH_AMP_DECAY_ID, "Synth Decay", range (0.05f, 2.0f, 0.001f, 0.4f), 0.15f);
    b.real (SYNTH_SPACE_ID, "Synth Space", range (0.0f, 1.0f, 0.01f, 1.0f), 0.3f, &percentText);
    b.boolean (SYNTH_ENABLED_ID, "Audition Synth", false);
    b.choice (GLOBAL_THEME_ID, "Theme", { "Light", "Dark" }, 1);
    b.integer ("arpsceneindex", "Scene", 1, kNumScenes, 1, 2);

    return std::move (b.layout);
}
