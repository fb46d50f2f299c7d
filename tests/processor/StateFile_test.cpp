/*
 * Checks that BwkStateFile::save writes exactly the bytes that getStateInformation produces and
 * that load restores them whole into a fresh processor. It also checks that a failed load or save
 * changes nothing and reports the offending path in its error message. Each test builds its
 * processors through test::makeProcessor on a temporary folder owned by the fixture.
 */
#include "processor/StateFile.h"

#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class StateFileTest : public testing::Test
{
protected:
    std::unique_ptr<BrindlewickAudioProcessor> make() { return test::makeProcessor (folder.dir); }

    // The processor's current state as a host would save it; every comparison in this file is
    // byte-exact against this block.
    static juce::MemoryBlock stateOf (BrindlewickAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    test::TempFolder folder;
};

TEST_F (StateFileTest, AStateWrittenToAFileLoadsBackWhole)
{
    auto a = make();
    juce::Random r (11);
    test::randomiseState (*a, r);
    const auto file = folder.dir.getChildFile ("song.brindlewick");
    ASSERT_TRUE (BwkStateFile::save (*a, file).wasOk());

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // The file holds the host-state bytes and nothing else, with no header or wrapper around them.
    EXPECT_EQ (onDisk, stateOf (*a));

    auto b = make();
    ASSERT_TRUE (BwkStateFile::load (*b, file).wasOk());
    EXPECT_EQ (stateOf (*b), stateOf (*a));
}

// What cannot be loaded changes nothing and says why, naming the file.
TEST_F (StateFileTest, FilesThatAreNotAStateChangeNothing)
{
    const auto missing = folder.dir.getChildFile ("missing.brindlewick");
    const auto preset = folder.dir.getChildFile ("preset.brindlewick");
    // Valid JSON in the shape of a preset file, but not a binary state.
    preset.replaceWithText ("{\"presets\": []}");
    const auto huge = folder.dir.getChildFile ("huge.brindlewick");
    {
        juce::FileOutputStream out (huge);
        // The `true` argument zero-fills the block: 1u << 20 is 1,048,576 bytes, and five writes
        // give a 5,242,880-byte file.
        const juce::MemoryBlock megabyte (1u << 20, true);
        for (int i = 0; i < 5; ++i)
            out.write (megabyte.getData(), megabyte.getSize());
    }
    const auto otherXml = folder.dir.getChildFile ("other.brindlewick");
    {
        juce::MemoryBlock block;
        // A well-formed, binary-wrapped XML document whose root tag is not the one the processor
        // writes.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMEONE_ELSE"), block);
        otherXml.replaceWithData (block.getData(), block.getSize());
    }

    // folder.dir is a directory, so it covers loading from something that is not a regular file at
    // all.
    for (const auto& file : { missing, preset, huge, otherXml, folder.dir })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        auto p = make();
        // Each case gets a fresh processor with seed 3, so every case starts from the same
        // randomised state, and `before` can catch any partial change.
        juce::Random r (3);
        test::randomiseState (*p, r);
        const auto before = stateOf (*p);
        const auto result = BwkStateFile::load (*p, file);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName()));
        EXPECT_EQ (stateOf (*p), before);
    }
}

TEST_F (StateFileTest, AWriteThatCannotHappenIsReportedWithThePath)
{
    auto p = make();
    const auto notAFolder = folder.dir.getChildFile ("plain-file");
    notAFolder.replaceWithText ("not a folder");
    // The target's parent is a regular file, so its folder cannot be created. The error must name
    // that parent, and the plain file must keep its text.
    const auto target = notAFolder.getChildFile ("song.brindlewick");
    const auto result = BwkStateFile::save (*p, target);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (notAFolder.getFullPathName()));
    EXPECT_EQ (notAFolder.loadFileAsString(), "not a folder");
}
} // namespace
