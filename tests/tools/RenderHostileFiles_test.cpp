/*
 * Feeds the render tool files built to be endless or deeply nested. It checks that each is refused
 * with exit status 3 and a message naming the problem. It also checks that a user preset file the
 * tool cannot parse is reported, kept word for word under a new name, and replaced when a preset
 * is saved. TempFolder gives each test its own folder, passed as --user-presets and deleted on
 * destruction.
 */
#include "tools/RunTool.h"

#include <gtest/gtest.h>

// Files given to the renderer that would once crash it or read without end: each
// is refused with status 3 and a message that says what is wrong.
namespace
{
struct TempFolder
{
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    juce::File dir = juce::File::createTempFile ("bwk-hostile");
};

TEST (RenderHostileFiles, HostileInputIsRefusedWithAReason)
{
    TempFolder folder;
    const auto deepDocument = folder.dir.getChildFile ("deep.json");
    // 100000 nested arrays, far beyond the 32 levels the tool accepts.
    ASSERT_TRUE (deepDocument.replaceWithText ("{\"params\": " + juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000) + "}"));

    const auto deepState = folder.dir.getChildFile ("deep.state");
    {
        const auto xml = "<PARAMS>" + juce::String::repeatedString ("<x>", 100000) + juce::String::repeatedString ("</x>", 100000) + "</PARAMS>";
        juce::MemoryOutputStream out;
        // A four-byte marker and the XML's byte length frame the text. The file is therefore taken
        // as a saved state, and the refusal comes from the nesting.
        out.writeInt (0x21324356);
        out.writeInt ((int) xml.getNumBytesAsUTF8());
        out << xml;
        ASSERT_TRUE (deepState.replaceWithData (out.getData(), out.getDataSize()));
    }

    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] {
        { { "--state", "/dev/zero" }, "larger than 4 MB" },
        { { "--preset", "/dev/zero" }, "larger than 4 MB" },
        { { "--preset", deepDocument.getFullPathName() }, "nested more than 32 levels" },
        { { "--state", deepState.getFullPathName() }, "nested more than 32 levels" },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({ "--notes", "C4", "--events", "--user-presets", folder.dir.getFullPathName() });
        const auto run = test::runRenderTool (args);
        EXPECT_EQ (run.exitCode, 3) << c.args.joinIntoString (" ") << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
    }
}

// A user file this version cannot read is named once, with where it will go,
// and kept unchanged when the first preset is saved.
TEST (RenderHostileFiles, AnUnreadableUserFileIsNamedAndKept)
{
    TempFolder folder;
    const auto userFile = folder.dir.getChildFile ("UserPresets.json");
    const juce::String nested = juce::String::repeatedString ("[", 70000);
    ASSERT_TRUE (userFile.replaceWithText (nested));

    // Listing still succeeds, while naming the unreadable file and the name it will be moved to.
    const auto listed = test::runRenderTool ({ "--list-presets", "--user-presets", folder.dir.getFullPathName() });
    EXPECT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_TRUE (listed.output.contains ("UserPresets.json could not be read")) << listed.output;
    EXPECT_TRUE (listed.output.contains ("UserPresets-unreadable.json")) << listed.output;

    const auto saved = test::runRenderTool ({ "--notes", "C4", "--save-preset", "Fresh", "--user-presets", folder.dir.getFullPathName() });
    EXPECT_EQ (saved.exitCode, 0) << saved.output;
    // The moved file keeps the unreadable text byte for byte.
    EXPECT_EQ (folder.dir.getChildFile ("UserPresets-unreadable.json").loadFileAsString(), nested);
    EXPECT_TRUE (userFile.loadFileAsString().contains ("\"Fresh\""));
}
} // namespace
