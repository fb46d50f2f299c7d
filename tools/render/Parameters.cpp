/*
 * Turns the processor's parameters into a readable listing and applies --set text to them. Both
 * paths go through the value tree's ranged parameters and branch on the concrete JUCE type:
 * choice, bool, int, and then anything else as a continuous range. Both read the shared parameter
 * table for units and for the names some integer values carry. Values are converted to 0..1 and
 * written with setValueNotifyingHost. Problems come back as message text, so the caller decides
 * what to print.
 */
#include "render/Parameters.h"

#include "render/RenderOptions.h"

#include "model/Parameters.h"

namespace render::parameters
{
namespace
{
// The unit a parameter's numbers are in, from the parameter table ("-" for an
// index or a 0..1 amount).
juce::String unitOf (const juce::String& id)
{
    // A parameter missing from the table (index below zero) gets "-" like a unitless one, so every
    // listing row keeps its five columns.
    const auto row = BwkParams::indexOf (id.toStdString());
    return row >= 0 ? BwkParams::kTable[(size_t) row].unit : "-";
}

// The pitch class of a note name without an octave ("Eb", "D#", "c"), or none.
std::optional<int> pitchClassOf (const juce::String& text)
{
    const auto t = text.trim();
    // Text that starts with a digit is refused here, since "1" with the octave appended would read
    // as MIDI note 14.
    if (t.isEmpty() || ! juce::String ("ABCDEFGabcdefg").containsChar (t[0]))
        return std::nullopt;
    // The octave 4 is appended only so parseNote accepts a bare name, and it drops out in the
    // modulo: "Eb" gives 63 % 12 = 3, and "D#" gives the same 3.
    if (const auto note = parseNote (t + "4"))
        return *note % 12;
    return std::nullopt;
}

juce::String number (double v)
{
    // Four decimals, then trailing zeros and a bare point are stripped: 0.05 prints as "0.05", 2.0
    // as "2" and 0.0 as "0".
    return juce::String (v, 4).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::StringArray allIds (const juce::AudioProcessorValueTreeState& tree)
{
    juce::StringArray ids;
    for (auto* p : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->getParameterID());
    return ids;
}

// Builds the values column: choices as "index label" pairs, switches as "0 off | 1 on", integers
// as their named values followed by a numeric range, and anything else as start..end with its
// step.
juce::String describeValues (juce::RangedAudioParameter& p)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
    {
        juce::StringArray items;
        for (int i = 0; i < choice->choices.size(); ++i)
            items.add (juce::String (i) + " " + choice->choices[i]);
        return items.joinIntoString (" | ");
    }
    if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        return "0 off | 1 on";
    if (auto* integer = dynamic_cast<juce::AudioParameterInt*> (&p))
    {
        // Named values first ("-2 Off"), then the numbers that have no name.
        const auto row = BwkParams::indexOf (p.getParameterID().toStdString());
        juce::StringArray items;
        auto first = integer->getRange().getStart();
        // Names are read from the range start upward for as long as the table has one, so named
        // values must sit at the bottom of the range. For example, names for -2 and -1 in a -2..16
        // range read "-2 <name> | -1 <name> | 0..16".
        for (; row >= 0 && BwkParams::kTable[(size_t) row].nameOf (first) != nullptr; ++first)
            items.add (juce::String (first) + " " + BwkParams::kTable[(size_t) row].nameOf (first));
        items.add (juce::String (first) + ".." + juce::String (integer->getRange().getEnd()));
        return items.joinIntoString (" | ");
    }

    const auto& range = p.getNormalisableRange();
    return number (range.start) + ".." + number (range.end) + " step " + number (range.interval);
}

juce::String describeDefault (juce::RangedAudioParameter& p)
{
    // The default is stored normalised, so it is mapped back to the parameter's own units before
    // it is printed or rounded to an index.
    const float value = p.convertFrom0to1 (p.getDefaultValue());
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
        return juce::String (juce::roundToInt (value)) + " " + choice->choices[juce::roundToInt (value)];
    if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        return value > 0.5f ? "1 on" : "0 off";
    if (const auto row = BwkParams::indexOf (p.getParameterID().toStdString()); row >= 0)
        if (const auto* name = BwkParams::kTable[(size_t) row].nameOf (juce::roundToInt (value)))
            return number (value) + " " + name;
    return number (value);
}
} // namespace

// One tab-separated row per ranged parameter, in the processor's order; names are cut to 64
// characters.
juce::String list (const juce::AudioProcessorValueTreeState& tree)
{
    juce::String out;
    for (auto* p : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            out << ranged->getParameterID() << "\t" << ranged->getName (64) << "\t" << describeValues (*ranged) << "\t"
                << describeDefault (*ranged) << "\t" << unitOf (ranged->getParameterID()) << "\n";
    return out;
}

juce::StringArray closestIds (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return closestMatches (allIds (tree), id.toLowerCase());
}

juce::String set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& text)
{
    // An unknown ID and a parameter that is not ranged both give null here, and both end in the
    // message with suggestions.
    auto* p = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter (id));
    if (p == nullptr)
    {
        const auto closest = closestIds (tree, id);
        return "--set: there is no parameter '" + id + "'" + (closest.isEmpty() ? juce::String (" (see --list-params)") : " (did you mean " + closest.joinIntoString (", ") + "? see --list-params)");
    }

    const auto value = parseNumber (text);
    // whole is false when the text is not a number at all, so the integer check below also refuses
    // non-numbers without reading the value.
    const bool whole = value && *value == std::floor (*value);
    const juce::String prefix = "--set " + id + ": ";

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
    {
        // A number is always the index ("arplength=3" is the fourth label, "4"); a
        // label is matched when the text is not a number.
        int index = -1;
        if (value)
        {
            if (whole && *value >= 0 && *value < choice->choices.size())
                index = (int) *value;
        }
        else
        {
            // Every exact label is tried before any pitch match, and the first hit ends each loop,
            // so a literal label beats an enharmonic one.
            for (int i = 0; i < choice->choices.size() && index < 0; ++i)
                if (choice->choices[i].equalsIgnoreCase (text))
                    index = i;

            // A note name is matched by its pitch, so "Eb" finds "D#".
            if (const auto pitch = pitchClassOf (text); index < 0 && pitch.has_value())
                for (int i = 0; i < choice->choices.size() && index < 0; ++i)
                    if (pitchClassOf (choice->choices[i]) == pitch)
                        index = i;
        }
        if (index < 0)
            return prefix + "'" + text + "' is not one of its choices: " + describeValues (*p);
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
        return {};
    }

    if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (p))
    {
        const auto t = text.toLowerCase();
        // The text is compared after lowercasing, so "ON" and "True" work; any word other than
        // these six is refused.
        const bool on = t == "1" || t == "on" || t == "true";
        if (! on && t != "0" && t != "off" && t != "false")
            return prefix + "takes 0 or 1 (or off, on), got '" + text + "'";
        toggle->setValueNotifyingHost (on ? 1.0f : 0.0f);
        return {};
    }

    if (auto* integer = dynamic_cast<juce::AudioParameterInt*> (p))
    {
        // A named value by its name ("--set arpcclanenumber=Chance").
        const auto row = BwkParams::indexOf (id.toStdString());
        // Names are checked only when the text is not a number, so "3" always means the value 3.
        // The loop stops at the first value without a name, as describeValues does.
        if (! value && row >= 0)
            for (int v = integer->getRange().getStart(); BwkParams::kTable[(size_t) row].nameOf (v) != nullptr; ++v)
                if (text.trim().equalsIgnoreCase (BwkParams::kTable[(size_t) row].nameOf (v)))
                {
                    integer->setValueNotifyingHost (integer->convertTo0to1 ((float) v));
                    return {};
                }

        const auto range = integer->getRange();
        if (! whole || *value < range.getStart() || *value > range.getEnd())
        {
            juce::StringArray names;
            for (int v = range.getStart(); row >= 0 && BwkParams::kTable[(size_t) row].nameOf (v) != nullptr; ++v)
                names.add (BwkParams::kTable[(size_t) row].nameOf (v));
            return prefix + "takes a whole number from " + juce::String (range.getStart()) + " to " + juce::String (range.getEnd()) + (names.isEmpty() ? juce::String() : " or a name (" + names.joinIntoString (", ") + ")") + ", got '" + text + "'";
        }
        integer->setValueNotifyingHost (integer->convertTo0to1 ((float) *value));
        return {};
    }

    // Compared in the parameter's own precision: the documented minimum 0.05 is
    // 0.05 as a float, a hair above 0.05 as a double.
    const auto& range = p->getNormalisableRange();
    if (! value || (float) *value < range.start || (float) *value > range.end)
        return prefix + "takes a number from " + number (range.start) + " to " + number (range.end) + ", got '" + text + "'";
    p->setValueNotifyingHost (p->convertTo0to1 ((float) *value));
    return {};
}
} // namespace render::parameters
