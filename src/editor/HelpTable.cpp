#include "editor/HelpTable.h"

#include <BinaryData.h>

#include <map>

namespace BwkHelp
{
namespace
{
struct Table
{
    bool built = false;
    std::map<juce::String, juce::String> texts;
};

Table& table()
{
    static Table t;
    return t;
}

juce::String embeddedText()
{
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource ("help_json", size); data != nullptr && size > 0)
        return juce::String::fromUTF8 (data, size);
    return {};
}

void build (const juce::String& text)
{
    auto& t = table();
    t.texts.clear();
    const auto pairs = parse (text);
    for (const auto& key : pairs.getAllKeys())
        t.texts.emplace (key, pairs[key]);
    t.built = true;
}
} // namespace

juce::StringPairArray parse (const juce::String& jsonText)
{
    juce::StringPairArray result (false);
    juce::var root;
    if (juce::JSON::parse (jsonText, root).failed())
        return result;
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return result;

    for (const auto& property : object->getProperties())
    {
        const auto key = property.name.toString();
        if (key == "_comment" || result.containsKey (key))
            continue;
        result.set (key, property.value.toString());
    }
    return result;
}

juce::String helpFor (const juce::String& key)
{
    if (key.isEmpty())
        return {};
    auto& t = table();
    if (! t.built)
        build (embeddedText());
    const auto it = t.texts.find (key);
    return it != t.texts.end() ? it->second : juce::String();
}

juce::String slug (const juce::String& displayText)
{
    return displayText.toLowerCase().replaceCharacter (' ', '-');
}

void reloadForTesting (std::optional<juce::String> jsonText)
{
    build (jsonText.value_or (embeddedText()));
}
} // namespace BwkHelp
