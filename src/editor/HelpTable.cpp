/*
 * Holds one process-wide map of help texts, built from the embedded help_json resource and looked
 * up by exact key. helpFor builds the map on its first use, and reloadForTesting rebuilds it from
 * given text. parse first checks the whole document with JUCE's JSON parser. It then walks the
 * top-level object by hand so that the first of any duplicate keys wins, with skipValue finding
 * where each member's value ends.
 */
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
    // One table shared by helpFor and reloadForTesting; built stays false until the first build.
    static Table t;
    return t;
}

juce::String embeddedText()
{
    int size = 0;
    // A missing or empty resource gives an empty string, which parse turns into an empty table, so
    // every lookup then returns empty.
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
    // Set even when the text was empty or invalid, so a bad resource is not read again on every
    // lookup.
    t.built = true;
}
} // namespace

namespace
{
using Cursor = juce::String::CharPointerType;

void skipSpace (Cursor& c)
{
    while (! c.isEmpty() && juce::CharacterFunctions::isWhitespace (*c))
        ++c;
}

// Moves to the comma or closing brace after an object member's value (the
// document is already known to be valid JSON).
void skipValue (Cursor& c)
{
    // Bracket and brace nesting; a comma or closing brace ends the value only at depth 0. Strings
    // are consumed whole, so commas or brackets inside them never count.
    int depth = 0;
    while (! c.isEmpty())
    {
        const auto ch = *c;
        if (ch == '"')
        {
            juce::var ignored;
            if (juce::JSON::parseQuotedString (c, ignored).failed())
                return;
            continue;
        }
        if (depth == 0 && (ch == ',' || ch == '}'))
            return;
        if (ch == '{' || ch == '[')
            ++depth;
        else if (ch == '}' || ch == ']')
            --depth;
        ++c;
    }
}
} // namespace

juce::StringPairArray parse (const juce::String& jsonText)
{
    juce::StringPairArray result (false);
    juce::var root;
    if (juce::JSON::parse (jsonText, root).failed() || ! root.isObject())
        return result;

    // JUCE's parser keeps the last of duplicate keys; the table keeps the first,
    // so the object is walked in document order here.
    auto c = jsonText.getCharPointer();
    skipSpace (c);
    if (*c != '{')
        return result;
    ++c;
    for (;;)
    {
        skipSpace (c);
        if (*c != '"')
            break;
        juce::var key;
        if (juce::JSON::parseQuotedString (c, key).failed())
            break;
        skipSpace (c);
        if (*c != ':')
            break;
        ++c;
        skipSpace (c);
        const auto start = c;
        skipValue (c);
        const auto name = key.toString();
        if (name != "_comment" && ! result.containsKey (name))
            result.set (name, juce::JSON::fromString (juce::String (start, c).trim()).toString());
        skipSpace (c);
        if (*c != ',')
            break;
        ++c;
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
