/*
 * Exercises the input guards. checkJson and checkXml scan raw UTF-8 bytes for nesting depth,
 * object or attribute width and balanced brackets or tags before anything is parsed, and parseJson
 * parses only text that passes. xmlFromStateBlob unwraps a saved-state blob only within the size
 * and depth limits. readFile refuses anything over a byte limit, and dropNonFiniteNumbers strips
 * infinities from a parsed value. Table tests pair each input with whether it must be accepted,
 * and the case name is printed on failure.
 */
#include "presets/InputLimits.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds depth levels of brackets, so depth 3 gives "[[[]]]"; each opening bracket adds one level.
juce::String nestedJson (int depth) { return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth); }

juce::String nestedXml (int depth)
{
    // Every level opens an element carrying an attribute, so the scanner must step over attribute
    // text while it counts depth.
    return juce::String::repeatedString ("<a x=\"1\">", depth) + juce::String::repeatedString ("</a>", depth);
}

// Passes the byte pointer and the UTF-8 byte count, not the character count, because the checks
// work on bytes.
bool acceptsJson (const juce::String& text) { return BwkLimits::checkJson (text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk(); }
bool acceptsXml (const juce::String& text) { return BwkLimits::checkXml (text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk(); }

juce::MemoryBlock stateBlob (const juce::String& xml)
{
    juce::MemoryBlock blob;
    // The XML must parse because the result is dereferenced, which is why the deep blob further
    // down is built by hand.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);
    return blob;
}

TEST (InputLimits, JsonIsCheckedForDepthWidthAndBalance)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    // The width cases hold kMaxMembers + 1 members (refused) and kMaxMembers - 1 members
    // (accepted). The hundred-thousand-element array must still pass.
    const Case cases[] {
        { "a preset file's depth", nestedJson (BwkLimits::kMaxNesting), true },
        { "one level more", nestedJson (BwkLimits::kMaxNesting + 1), false },
        { "70,000 levels", nestedJson (70000), false },
        { "brackets inside texts", R"({"a": "[[[[{{{{", "b": "\"]]]"})", true },
        { "an escaped backslash ends the text", R"({"a": "\\", "b": [1]})", true },
        { "a text that never ends", R"({"a": "abc)", false },
        { "unbalanced", R"({"a": [1, 2})", false },
        { "cut short", R"({"presets": [{"id": 1)", false },
        { "a wide object", "{" + juce::String::repeatedString ("\"k\": 1, ", BwkLimits::kMaxMembers) + "\"z\": 0}", false },
        { "an object just inside the width", "{" + juce::String::repeatedString ("\"k\": 1, ", BwkLimits::kMaxMembers - 2) + "\"z\": 0}", true },
        { "a long array", "[" + juce::String::repeatedString ("1, ", 100000) + "1]", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (acceptsJson (c.text), c.accepted) << c.name;

    juce::var parsed;
    // A depth of 100,000 fails before parsing, and parsed is left void rather than half filled.
    EXPECT_TRUE (BwkLimits::parseJson (nestedJson (100000), parsed).failed());
    EXPECT_TRUE (parsed.isVoid());
    EXPECT_TRUE (BwkLimits::parseJson (R"({"presets": [1, 2]})", parsed).wasOk());
    EXPECT_EQ (parsed["presets"].size(), 2);
}

TEST (InputLimits, XmlIsCheckedForDepthWidthAndDocumentTypes)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    // Empty elements open and close at once, so 100,000 of them side by side stay at depth one. A
    // DOCTYPE is refused outright, and a > inside a quoted attribute value does not end the tag.
    const Case cases[] {
        { "a state's depth", nestedXml (BwkLimits::kMaxNesting), true },
        { "one level more", nestedXml (BwkLimits::kMaxNesting + 1), false },
        { "100,000 levels", nestedXml (100000), false },
        { "empty elements do not nest", juce::String::repeatedString ("<a/>", 100000), true },
        { "a declaration and comments", "<?xml version=\"1.0\"?><!-- <a><a><a> --><r><![CDATA[<<<]]></r>", true },
        { "a document type (entities)", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", false },
        { "a quoted >", "<r a=\"1>2\"><b/></r>", true },
        { "too many attributes", "<r " + juce::String::repeatedString ("a=\"1\" ", BwkLimits::kMaxMembers + 1) + "/>", false },
        { "closing what never opened", "</r><r>", false },
        { "a tag that never ends", "<r a=\"1", false },
        { "a comment that never ends", "<r><!-- ", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (acceptsXml (c.text), c.accepted) << c.name;
}

TEST (InputLimits, StateBlobsAreUnwrappedOnlyWithinTheLimits)
{
    const auto good = stateBlob ("<PARAMS><PARAM id=\"root\" value=\"2\"/></PARAMS>");
    const auto xml = BwkLimits::xmlFromStateBlob (good.getData(), good.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));

    juce::String why;
    // Eighteen bytes of text with no state header are refused, and the reason is written to why.
    EXPECT_EQ (BwkLimits::xmlFromStateBlob ("not a state at all", 18, &why), nullptr);
    EXPECT_TRUE (why.contains ("not a saved state"));

    // Built by hand: the parser would not survive making it.
    const auto deep = "<PARAMS>" + nestedXml (100000) + "</PARAMS>";
    // A marker int, then the text's byte length, then the text itself. The expected reason is the
    // nesting, so this header must get past the other checks.
    juce::MemoryOutputStream wrapped;
    wrapped.writeInt (0x21324356);
    wrapped.writeInt ((int) deep.getNumBytesAsUTF8());
    wrapped << deep;
    EXPECT_EQ (BwkLimits::xmlFromStateBlob (wrapped.getData(), wrapped.getDataSize(), &why), nullptr);
    EXPECT_TRUE (why.contains ("nested"));

    // The valid blob sits at the front of a block one byte over kMaxDocumentBytes, so the total
    // size alone is what gets it refused.
    juce::MemoryBlock huge (BwkLimits::kMaxDocumentBytes + 1);
    huge.copyFrom (good.getData(), 0, good.getSize());
    EXPECT_EQ (BwkLimits::xmlFromStateBlob (huge.getData(), huge.getSize(), &why), nullptr);
    EXPECT_TRUE (why.contains ("larger than"));
}

TEST (InputLimits, ReadsStopAtTheLimit)
{
    juce::MemoryBlock data;
    // /dev/zero never ends, so the read must stop at 1 << 20 bytes (1 MB), fail, and leave data
    // empty.
    const auto zero = BwkLimits::readFile (juce::File ("/dev/zero"), 1u << 20, data);
    EXPECT_TRUE (zero.failed());
    EXPECT_TRUE (zero.getErrorMessage().contains ("larger than 1 MB"));
    EXPECT_EQ (data.getSize(), 0u);

    test::TempFolder folder;
    const auto file = folder.dir.getChildFile ("small.json");
    ASSERT_TRUE (file.replaceWithText ("{\"a\": 1}"));
    // The text is exactly 8 bytes. A limit of 8 passes and 7 fails, so the limit is inclusive.
    ASSERT_TRUE (BwkLimits::readFile (file, 8, data).wasOk());
    EXPECT_EQ (data.toString(), "{\"a\": 1}");
    EXPECT_TRUE (BwkLimits::readFile (file, 7, data).failed());
    EXPECT_TRUE (BwkLimits::readFile (folder.dir.getChildFile ("missing"), 8, data).failed());
}

TEST (InputLimits, NumbersThatAreNotFiniteAreDropped)
{
    auto value = juce::JSON::parse (R"({"a": 1e999, "b": [1, -1e999, {"c": 1e999, "d": 2.5}], "e": "1e999"})");
    // 1e999 parses to infinity. Object members holding it are removed, and an array element
    // becomes null so the positions after it keep their index. The string "1e999" is left alone.
    BwkLimits::dropNonFiniteNumbers (value);
    EXPECT_EQ (juce::JSON::toString (value, true), R"({"b": [1, null, {"d": 2.5}], "e": "1e999"})");
}
} // namespace
