#include "processor/PluginProcessor.h"

// The host's parameter list, built row by row from the parameter table.
namespace
{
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

juce::StringArray toStringArray (const BwkVocab::Labels& labels)
{
    juce::StringArray out;
    for (const auto* label : labels)
        out.add (label);
    return out;
}

const TextForm* textFormOf (BwkParams::TextForm form)
{
    switch (form)
    {
        case BwkParams::TextForm::hertz: return &hertzText;
        case BwkParams::TextForm::percent: return &percentText;
        case BwkParams::TextForm::plain: break;
    }
    return nullptr;
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const BwkParams::Spec& s)
{
    const juce::ParameterID id { s.id, s.versionHint };
    switch (s.kind)
    {
        case BwkParams::Kind::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, s.name, toStringArray (s.labels), (int) s.defaultValue);
        case BwkParams::Kind::integer:
            // Named values show as numbers to the host, as an LV2 host (which shows
            // plain values) sees them too; the tools and the editor name them.
            return std::make_unique<juce::AudioParameterInt> (id, s.name, (int) s.start, (int) s.end, (int) s.defaultValue);
        case BwkParams::Kind::boolean:
            return std::make_unique<juce::AudioParameterBool> (id, s.name, s.defaultValue > 0.5f);
        case BwkParams::Kind::real:
            break;
    }

    juce::AudioParameterFloatAttributes attributes;
    if (const auto* text = textFormOf (s.text))
        attributes = attributes.withStringFromValueFunction (text->toText).withValueFromStringFunction (text->fromText);
    return std::make_unique<juce::AudioParameterFloat> (id, s.name, juce::NormalisableRange<float> { s.start, s.end, s.interval, s.skew },
                                                        s.defaultValue, attributes);
}
} // namespace

const juce::StringArray& BrindlewickAudioProcessor::randomizeScopeLabels()
{
    static const juce::StringArray labels = toStringArray (BwkVocab::labels (BwkVocab::kRandomizeScopes));
    return labels;
}

juce::AudioProcessorValueTreeState::ParameterLayout BrindlewickAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : BwkParams::kTable)
        layout.add (makeParameter (spec));
    return layout;
}
