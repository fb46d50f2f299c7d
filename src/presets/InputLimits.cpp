/*
 * Guards preset and state text with single linear scans before the framework's parsers see it.
 * checkJson and checkXml walk the bytes once. They track how deep brackets or open tags go, count
 * an object's commas or an element's equals signs, and fail with a reason written to complete a
 * sentence about the input ("it ..."). parseJson, parseXml and xmlFromStateBlob run the scan first
 * and pass the text to the JUCE parser only when it succeeds. readFile caps how much of a file is
 * read, and dropNonFiniteNumbers cleans an already parsed value in place.
 */
#include "presets/InputLimits.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace BwkLimits
{
namespace
{
// The message follows the same sentence form as every other reason here; with a limit of 32 it
// reads "it is nested more than 32 levels deep".
juce::Result tooDeep() { return juce::Result::fail ("it is nested more than " + juce::String (kMaxNesting) + " levels deep"); }
juce::Result tooWide() { return juce::Result::fail ("it has an element with more than " + juce::String (kMaxMembers) + " entries"); }

// Shifting by 20 gives whole mebibytes rounded down: 4u << 20 shows as "4 MB", and 1.5 MB would
// show as "1 MB".
juce::String megabytes (size_t bytes) { return juce::String ((int) (bytes >> 20)) + " MB"; }

// Where `needle` next starts at or after `from`, or `size`.
size_t find (const char* text, size_t size, size_t from, const char* needle)
{
    // A plain scan costing size times needle length; the needles used here are at most three
    // characters, so the whole check stays linear. Returning `size` when nothing is found lets
    // callers test `i >= size` for an unfinished construct.
    const auto length = std::strlen (needle);
    for (size_t i = from; i + length <= size; ++i)
        if (std::memcmp (text + i, needle, length) == 0)
            return i;
    return size;
}

bool startsWith (const char* text, size_t size, size_t at, const char* prefix)
{
    const auto length = std::strlen (prefix);
    // The bounds test comes first, so a prefix that would run past the end is false and memcmp
    // never reads beyond `size`.
    return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
}
} // namespace

juce::Result checkJson (const char* text, size_t size)
{
    // The open brackets and, for objects, their separators so far.
    std::array<char, kMaxNesting + 1> open {};
    // Index 0 is never used: depth runs from 1 to kMaxNesting, which is why both arrays hold one
    // more slot than the limit.
    std::array<int, kMaxNesting + 1> commas {};
    int depth = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];
        // Brackets and commas inside strings must not count. A backslash skips the character after
        // it, so \" does not end the string. The loop leaves `i` on the closing quote, and the
        // outer ++i steps past it.
        if (c == '"')
        {
            for (++i; i < size && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            // Also reached when the text ends in a backslash inside a string.
            if (i >= size)
                return juce::Result::fail ("a text in it never ends");
        }
        else if (c == '{' || c == '[')
        {
            // Tested before the increment, so depth never passes kMaxNesting and every index stays
            // inside the arrays.
            if (depth == kMaxNesting)
                return tooDeep();
            ++depth;
            open[(size_t) depth] = c;
            commas[(size_t) depth] = 0;
        }
        else if (c == '}' || c == ']')
        {
            // A closer must match the kind opened at the current depth: "[}" fails, and so does a
            // "]" with nothing open.
            if (depth == 0 || open[(size_t) depth] != (c == '}' ? '{' : '['))
                return juce::Result::fail ("its brackets do not match");
            --depth;
        }
        else if (c == ',' && depth > 0 && open[(size_t) depth] == '{' && ++commas[(size_t) depth] >= kMaxMembers)
        {
            // Only objects are counted. 1024 members need 1023 commas and pass; the 1024th comma
            // reaches the limit and fails, so the 1025th member is refused.
            return tooWide();
        }
    }
    if (depth != 0)
        return juce::Result::fail ("it ends before its brackets close");
    return juce::Result::ok();
}

// Depth counts elements opened and not yet closed. Comments, CDATA sections and processing
// instructions are skipped whole, so a '<' inside them is never read as a tag.
juce::Result checkXml (const char* text, size_t size)
{
    int depth = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] != '<')
            continue;

        // The longer "<!" forms are tested before plain "<!", so only other declarations are
        // refused. Adding the terminator's length minus one leaves `i` on its '>': for "<!--x-->"
        // at 0, find returns 5 and i becomes 7. When there is no terminator, find returns `size`,
        // so `i` lands past the end and the test below fails it.
        if (startsWith (text, size, i, "<!--"))
            i = find (text, size, i + 4, "-->") + 2;
        else if (startsWith (text, size, i, "<![CDATA["))
            i = find (text, size, i + 9, "]]>") + 2;
        else if (startsWith (text, size, i, "<?"))
            i = find (text, size, i + 2, "?>") + 1;
        else if (startsWith (text, size, i, "<!"))
            return juce::Result::fail ("it declares a document type");
        else
        {
            const bool closing = startsWith (text, size, i, "</");
            int attributes = 0;
            char quote = 0;
            // Inside a quoted attribute value, '>' and '=' are ordinary characters. Outside
            // quotes, each '=' counts as one attribute.
            size_t j = i + 1;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=' && ++attributes > kMaxMembers)
                    return tooWide();
                else if (c == '>')
                    break;
            }
            // `j` reaching `size` means no unquoted '>' followed the '<'.
            if (j >= size)
                return juce::Result::fail ("a tag in it never ends");

            // A closer with no matching opener drives depth below zero. An opener whose '>' comes
            // right after '/' (as in "<br/>") closes itself and does not add a level.
            if (closing)
            {
                if (--depth < 0)
                    return juce::Result::fail ("it closes an element it never opened");
            }
            else if (text[j - 1] != '/' && ++depth > kMaxNesting)
            {
                return tooDeep();
            }
            // This leaves `i` on the tag's '>' for the loop's ++i.
            i = j;
        }
        // Only the skip branches above can leave `i` at or past the end.
        if (i >= size)
            return juce::Result::fail ("a comment or section in it never ends");
    }
    return juce::Result::ok();
}

juce::Result parseJson (const juce::String& text, juce::var& result)
{
    // Cleared first, so a refusal by the scan also leaves `result` void.
    result = juce::var();
    const auto* utf8 = text.toRawUTF8();
    // The scan runs over the same text as UTF-8 bytes.
    if (auto checked = checkJson (utf8, std::strlen (utf8)); checked.failed())
        return checked;

    auto parsed = juce::JSON::parse (text, result);
    if (parsed.failed())
        result = juce::var();
    return parsed;
}

std::unique_ptr<juce::XmlElement> parseXml (const char* text, size_t size, juce::String* whyNot)
{
    auto checked = checkXml (text, size);
    // When the scan refuses the text, the parser is never called.
    auto xml = checked.wasOk() ? juce::parseXML (juce::String::fromUTF8 (text, (int) size)) : nullptr;
    if (xml == nullptr && whyNot != nullptr)
        *whyNot = checked.failed() ? checked.getErrorMessage() : juce::String ("it is not valid XML");
    return xml;
}

std::unique_ptr<juce::XmlElement> xmlFromStateBlob (const void* data, size_t size, juce::String* whyNot)
{
    auto refuse = [whyNot] (const juce::String& why) -> std::unique_ptr<juce::XmlElement> {
        if (whyNot != nullptr)
            *whyNot = why;
        return nullptr;
    };

    // Checked before anything is read from `data`.
    if (size > kMaxDocumentBytes)
        return refuse ("it is larger than " + megabytes (kMaxDocumentBytes));

    // The framework's wrapping: a magic number, the text's length, the text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // Needs the 8-byte header plus at least one byte of text.
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return refuse ("it is not a saved state");

    const auto stated = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // The stated length is trusted only up to what is present. For size 108 and a stated length of
    // 500, 100 bytes are parsed.
    return parseXml (static_cast<const char*> (data) + 8, std::min (size - 8, stated), whyNot);
}

juce::Result readFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data)
{
    // Emptied first, so every failure leaves `data` empty.
    data.reset();
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return juce::Result::fail (std::strerror (errno));

    juce::MemoryOutputStream out;
    std::array<char, 65536> chunk;
    for (;;)
    {
        const auto got = ::read (fd, chunk.data(), chunk.size());
        // A read interrupted by a signal is retried instead of being reported as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            // errno is saved before close, which may overwrite it.
            const auto error = errno;
            ::close (fd);
            return juce::Result::fail (std::strerror (error));
        }
        if (got == 0)
            break;
        // Tested before each write, so at most maxBytes are kept and reading stops at the first
        // chunk that would pass the limit. A 40 MB file against the 32 MB limit fails without
        // reading the rest.
        if (out.getDataSize() + (size_t) got > maxBytes)
        {
            ::close (fd);
            return juce::Result::fail ("it is larger than " + megabytes (maxBytes));
        }
        out.write (chunk.data(), (size_t) got);
    }
    ::close (fd);
    data = out.getMemoryBlock();
    return juce::Result::ok();
}

// Recurses through arrays and objects. A non-finite number becomes void in an array, which keeps
// later indexes in place, and is removed from an object.
void dropNonFiniteNumbers (juce::var& value)
{
    auto nonFinite = [] (const juce::var& v) { return v.isDouble() && ! std::isfinite ((double) v); };

    if (auto* array = value.getArray())
    {
        for (auto& element : *array)
        {
            if (nonFinite (element))
                element = juce::var();
            else
                dropNonFiniteNumbers (element);
        }
    }
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();
        // Names are gathered and removed after the loop, because removing a property during the
        // indexed walk would shift the later ones.
        juce::Array<juce::Identifier> dropped;
        for (int i = 0; i < properties.size(); ++i)
        {
            auto* v = properties.getVarPointerAt (i);
            if (nonFinite (*v))
                dropped.add (properties.getName (i));
            else
                dropNonFiniteNumbers (*v);
        }
        for (const auto& name : dropped)
            object->removeProperty (name);
    }
}
} // namespace BwkLimits
