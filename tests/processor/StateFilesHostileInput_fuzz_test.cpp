#include "presets/InputLimits.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

// States and preset files built to hurt: nested deeper than any stack, wide
// enough to make a parser quadratic, full of elements no version of ours wrote,
// or holding values outside every range. Nothing may crash or hang, a refused
// state changes nothing, and nothing unknown is ever saved back. (These run
// under ASan and UBSan too.)
namespace
{
juce::MemoryBlock wrapped (const juce::String& xml)
{
    // Wrapped by hand, the way the framework does: building an XmlElement this
    // deep is what cannot be done.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    return out.getMemoryBlock();
}

juce::String stateText (BrindlewickAudioProcessor& p)
{
    juce::MemoryBlock data;
    p.getStateInformation (data);
    return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize())->toString();
}

// The saved state's XML with `extra` inserted before the end of the root.
juce::String savedWith (BrindlewickAudioProcessor& p, const juce::String& extra)
{
    auto text = stateText (p);
    const auto end = text.lastIndexOf ("</PARAMS>");
    return text.substring (0, end) + extra + text.substring (end);
}

class StateFilesHostileInput : public testing::Test
{
protected:
    std::unique_ptr<BrindlewickAudioProcessor> make() { return test::makeProcessor (folder.dir); }
    test::TempFolder folder;
};

TEST_F (StateFilesHostileInput, DeeplyNestedStatesChangeNothing)
{
    auto p = make();
    juce::Random r (5);
    test::randomiseState (*p, r);
    const auto before = stateText (*p);

    for (const int depth : { 40, 2500, 20000, 100000 })
    {
        const auto nested = juce::String::repeatedString ("<x>", depth) + juce::String::repeatedString ("</x>", depth);
        const auto data = wrapped (savedWith (*p, nested));
        p->setStateInformation (data.getData(), (int) data.getSize());
        EXPECT_EQ (stateText (*p), before) << depth;
    }

    // Over the size limit: refused before it is read.
    const auto padding = juce::String::repeatedString ("<y/>", (int) (BwkLimits::kMaxDocumentBytes / 4));
    const auto huge = wrapped (savedWith (*p, padding));
    p->setStateInformation (huge.getData(), (int) huge.getSize());
    EXPECT_EQ (stateText (*p), before);
}

TEST_F (StateFilesHostileInput, UnknownElementsAndAttributesAreNeverSavedBack)
{
    auto source = make();
    juce::Random r (8);
    test::randomiseState (*source, r);
    const auto expected = stateText (*source);

    // 100,000 elements no version wrote, an unknown attribute on the root and an
    // unknown parameter: the known parts restore, nothing else stays.
    auto text = savedWith (*source, juce::String::repeatedString ("<Junk a=\"1\"/>", 100000) + "<PARAM id=\"nosuch\" value=\"3\"/>");
    text = text.replaceFirstOccurrenceOf ("<PARAMS ", "<PARAMS future=\"yes\" ");
    const auto data = wrapped (text);

    auto p = make();
    p->setStateInformation (data.getData(), (int) data.getSize());
    const auto saved = stateText (*p);
    EXPECT_EQ (saved, expected);
    EXPECT_FALSE (saved.contains ("Junk"));
    EXPECT_FALSE (saved.contains ("future"));
    EXPECT_FALSE (saved.contains ("nosuch"));
}

TEST_F (StateFilesHostileInput, RestoredParameterValuesAreLimitedBeforeTheyAreSavedAgain)
{
    auto p = make();
    auto text = stateText (*p);
    const std::pair<const char*, const char*> junk[] { { "arpswing", "1e30" }, { "synthcutoff", "-5" }, { "arpmode", "99" }, { "arpcclanenumber", "-1000" }, { "root", "3.7" } };
    auto xml = juce::parseXML (text);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        for (const auto& [id, value] : junk)
            if (param->getStringAttribute ("id") == id)
                param->setAttribute ("value", value);
    const auto data = wrapped (xml->toString());
    p->setStateInformation (data.getData(), (int) data.getSize());

    const auto saved = juce::parseXML (stateText (*p));
    for (auto* param : saved->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        const auto value = (float) param->getDoubleAttribute ("value");
        const auto& range = p->parameters.getParameter (id)->getNormalisableRange();
        EXPECT_GE (value, range.start) << id;
        EXPECT_LE (value, range.end) << id;
        EXPECT_NEAR (value, p->rawValue (id.toRawUTF8()), 1.0e-5f * std::max (1.0f, std::abs (value))) << id; // what is saved is what plays
    }
    EXPECT_EQ (p->intValue ("arpmode"), 15);
    EXPECT_EQ (p->intValue ("root"), 4);
}

TEST_F (StateFilesHostileInput, HostileUserFilesAreReadWithoutHarm)
{
    const auto file = folder.dir.getChildFile ("UserPresets.json");
    const juce::String texts[] {
        juce::String::repeatedString ("[", 70000),
        "{\"presets\": [" + juce::String::repeatedString ("{\"a\": ", 50000) + "1" + juce::String::repeatedString ("}", 50000) + "]}",
        "{\"presets\": [{\"name\": \"" + juce::String::repeatedString ("\\", 1001) + "\"}]}",
        "{\"presets\": [{\"name\": \"x\", \"params\": {\"root\": 1e999, \"scale\": -1e999}, \"scenes\": [1e999, {\"gate\": 1e999}]}]}",
    };
    for (const auto& text : texts)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        auto p = make();
        for (const auto& preset : p->presets.userPresets)
            p->presets.applyById (preset.id);
        test::expectFiniteAndWithinRanges (*p);
    }

    juce::var parsed;
    EXPECT_TRUE (BwkLimits::parseJson (juce::String::repeatedString ("{\"a\":", 100000), parsed).failed());
}
} // namespace
