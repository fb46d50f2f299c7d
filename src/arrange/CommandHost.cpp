/*
 * Gives commands typed access to the processor's parameter tree. Writes are wrapped in begin/end
 * change gestures, and reads return a default when the id is unknown or the parameter has another
 * type.
 */
#include "arrange/CommandHost.h"

namespace BwkCommands
{
namespace
{
// A missing id or a type other than ParameterType means nothing is written, with no error.
template <typename ParameterType, typename Value>
void writeAsGesture (juce::AudioProcessorValueTreeState& tree, const char* id, Value value)
{
    if (auto* p = dynamic_cast<ParameterType*> (tree.getParameter (id)))
    {
        // The gesture brackets the single assignment, so the host sees one complete change.
        p->beginChangeGesture();
        *p = value;
        p->endChangeGesture();
    }
}
} // namespace

float Host::raw (const char* id)
{
    // An unknown id reads as 0.
    if (auto* value = parameters().getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

void Host::setChoice (const char* id, int index)
{
    writeAsGesture<juce::AudioParameterChoice> (parameters(), id, index);
}

void Host::setInt (const char* id, int value)
{
    writeAsGesture<juce::AudioParameterInt> (parameters(), id, value);
}

void Host::setBool (const char* id, bool value)
{
    writeAsGesture<juce::AudioParameterBool> (parameters(), id, value);
}

void Host::setFloat (const char* id, float value)
{
    writeAsGesture<juce::AudioParameterFloat> (parameters(), id, value);
}

int Host::numChoices (const char* id)
{
    // Non-choice or unknown parameters report 0 choices.
    if (auto* p = dynamic_cast<juce::AudioParameterChoice*> (parameters().getParameter (id)))
        return p->choices.size();
    return 0;
}

juce::Range<int> Host::intRange (const char* id)
{
    // Other parameter types get a default, empty range.
    if (auto* p = dynamic_cast<juce::AudioParameterInt*> (parameters().getParameter (id)))
        return p->getRange();
    return {};
}

juce::NormalisableRange<float> Host::floatRange (const char* id)
{
    if (auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters().getParameter (id)))
        return p->getNormalisableRange();
    return {};
}

} // namespace BwkCommands
