/*
 * Checks BwkFiles' file replacement: whole-buffer writes through replaceFileContents, a streamed
 * FileReplacement that is opened, written and committed, write faults injected through
 * ScopedWriteFaults, symbolic links, a folder in the target's place, and FileLock. Every test
 * works in a TempFolder of its own, and most compare the folder's listing afterwards so any
 * temporary file left behind makes them fail.
 */
#include "presets/AtomicFile.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class AtomicFileTest : public testing::Test
{
protected:
    // A path inside the test's folder; the file need not exist.
    juce::File file (const char* name) const { return folder.dir.getChildFile (name); }

    // Every name in the folder, so a leftover temporary file shows.
    juce::StringArray names() const
    {
        juce::StringArray list;
        // The listing is not recursive and is sorted, so the comparison with a one-name
        // StringArray does not depend on directory order.
        for (const auto& f : folder.dir.findChildFiles (juce::File::findFilesAndDirectories, false))
            list.add (f.getFileName());
        list.sort (false);
        return list;
    }

    static juce::MemoryBlock bytes (size_t size, int seed)
    {
        juce::MemoryBlock block (size);
        // Seeded, so the same size and seed always give the same bytes.
        juce::Random r (seed);
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) r.nextInt (256);
        return block;
    }

    test::TempFolder folder;
};

TEST_F (AtomicFileTest, ReplacesTheContentsAndLeavesNothingElse)
{
    const auto target = file ("out.bin");
    // Sizes cover an empty file, a single byte, the two values either side of 16384, and one far
    // larger.
    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 4096, (size_t) 16383, (size_t) 16384, (size_t) 300000 })
    {
        const auto data = bytes (size, (int) size);
        ASSERT_TRUE (BwkFiles::replaceFileContents (target, data.getData(), data.getSize()).wasOk()) << size;
        juce::MemoryBlock read;
        ASSERT_TRUE (target.loadFileAsData (read));
        EXPECT_EQ (read, data) << size;
        // After every round only the target remains in the folder.
        EXPECT_EQ (names(), juce::StringArray ("out.bin"));
    }
}

TEST_F (AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    const auto target = file ("mode.txt");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // The old file gets a known mode that the replacement must carry over.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    ASSERT_TRUE (BwkFiles::replaceFileContents (target, juce::String ("new")).wasOk());
    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also holds the file type, so masking with 07777 leaves just the permission and
    // special bits to compare.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    EXPECT_EQ (target.loadFileAsString(), "new");
}

// A nearly full disk or a failing device, met at every point of the write: the
// target keeps every byte it had, no temporary file stays, and the failure says why.
TEST_F (AtomicFileTest, AFailedWriteLeavesTheTargetAsItWas)
{
    const auto target = file ("precious.bin");
    const auto before = bytes (9702, 1);
    const auto replacement = bytes (9702, 2);

    struct Case
    {
        const char* name;
        BwkFiles::WriteFaults faults;
    };
    // The limits read against the 9702-byte replacement as the case names say: 9701 leaves it one
    // byte short, and the last case fails only at close.
    const Case cases[] {
        { "no room at all", { 0, false } },
        { "room for one byte", { 1, false } },
        { "room for 4 KB", { 4096, false } },
        { "one byte short", { 9701, false } },
        { "the close fails", { -1, true } },
    };

    for (const auto& c : cases)
    {
        // The target is rewritten with `before` each round, so every case starts from the same
        // contents.
        ASSERT_TRUE (target.replaceWithData (before.getData(), before.getSize()));
        juce::Result result = juce::Result::ok();
        {
            // The faults last only for this inner block, so they are gone before the target is
            // read back and before the final write.
            const BwkFiles::ScopedWriteFaults faults (c.faults);
            result = BwkFiles::replaceFileContents (target, replacement.getData(), replacement.getSize());
        }
        EXPECT_TRUE (result.failed()) << c.name;
        // The failure message must name the target by its full path.
        EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName())) << c.name;
        juce::MemoryBlock read;
        ASSERT_TRUE (target.loadFileAsData (read));
        EXPECT_EQ (read, before) << c.name;
        EXPECT_EQ (names(), juce::StringArray ("precious.bin")) << c.name;
    }

    // The same write goes through once the disk has room.
    ASSERT_TRUE (BwkFiles::replaceFileContents (target, replacement.getData(), replacement.getSize()).wasOk());
    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, replacement);
}

TEST_F (AtomicFileTest, AStreamedFileCanRewriteItsHeaderAndIsCheckedWhole)
{
    const auto target = file ("stream.bin");
    {
        // Writes go to a temporary file; the target changes only at commit.
        BwkFiles::FileReplacement replacement (target);
        ASSERT_TRUE (replacement.open().wasOk());
        auto& out = replacement.stream();
        ASSERT_TRUE (out.write ("HEADxxxxbody", 12));
        // Seeking back to 4 overwrites "xxxx" in place, and seeking to 12, the end, appends: HEAD,
        // 1234, body, tail.
        ASSERT_TRUE (out.setPosition (4));
        ASSERT_TRUE (out.write ("1234", 4));
        ASSERT_TRUE (out.setPosition (12));
        ASSERT_TRUE (out.write ("tail", 4));
        ASSERT_TRUE (replacement.commit().wasOk());
    }
    EXPECT_EQ (target.loadFileAsString(), "HEAD1234bodytail");

    // A replacement dropped before its commit leaves no trace.
    {
        // Destroyed at the end of this scope without a commit: the target keeps its committed text
        // and the temporary file goes.
        BwkFiles::FileReplacement abandoned (target);
        ASSERT_TRUE (abandoned.open().wasOk());
        abandoned.stream().write ("half", 4);
        // While open, the temporary file exists beside the target.
        EXPECT_TRUE (abandoned.temporaryFile().existsAsFile());
    }
    EXPECT_EQ (target.loadFileAsString(), "HEAD1234bodytail");
    EXPECT_EQ (names(), juce::StringArray ("stream.bin"));
}

// Links planted where a writer once put its temporary file are never followed;
// a target that is itself a link is written through and stays a link.
TEST_F (AtomicFileTest, LinksAreNeverFollowedExceptTheTargetItself)
{
    const auto victim = file ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("do not touch"));
    const auto target = file ("out.mid");
    // A link named out.mid.tmp points at victim.txt; the write must leave the victim's text as it
    // was.
    ASSERT_TRUE (victim.createSymbolicLink (file ("out.mid.tmp"), true));

    ASSERT_TRUE (BwkFiles::replaceFileContents (target, juce::String ("midi")).wasOk());
    EXPECT_EQ (victim.loadFileAsString(), "do not touch");
    EXPECT_EQ (target.loadFileAsString(), "midi");

    // The target a link into another folder (a synced folder, say).
    const auto synced = file ("synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto real = synced.getChildFile ("UserPresets.json");
    ASSERT_TRUE (real.replaceWithText ("old"));
    const auto link = file ("UserPresets.json");
    // UserPresets.json in the test folder becomes a link to the real file inside synced.
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    // Writing through the link replaces the file inside synced, the link stays a link, and synced
    // still holds a single entry, so nothing temporary is left there.
    ASSERT_TRUE (BwkFiles::replaceFileContents (link, juce::String ("new")).wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_EQ (synced.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A link whose file does not exist yet gets it.
    const auto dangling = file ("dangling.json");
    // dangling.json points at later.json, which does not exist yet; the write must create it
    // inside synced.
    ASSERT_TRUE (synced.getChildFile ("later.json").createSymbolicLink (dangling, true));
    ASSERT_TRUE (BwkFiles::replaceFileContents (dangling, juce::String ("made")).wasOk());
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (synced.getChildFile ("later.json").loadFileAsString(), "made");
}

TEST_F (AtomicFileTest, AFolderInTheWayIsReportedAndKept)
{
    const auto target = file ("out.wav");
    // A directory takes the target's name: the call must fail, say "folder" in its message and
    // leave the directory.
    ASSERT_TRUE (target.createDirectory());
    const auto result = BwkFiles::replaceFileContents (target, juce::String ("x"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("folder"));
    EXPECT_TRUE (target.isDirectory());
}

TEST_F (AtomicFileTest, AHeldLockKeepsOthersOutUntilReleased)
{
    const auto lockFile = file ("UserPresets.json.lock");
    {
        const BwkFiles::FileLock first (lockFile, 0);
        ASSERT_TRUE (first.locked());

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // While first holds the lock, second cannot take it, and given 100 it must have spent at
        // least 50 ms before giving up.
        const BwkFiles::FileLock second (lockFile, 100);
        EXPECT_FALSE (second.locked());
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 50.0); // it waited, but not for ever
    }
    // Once both locks have gone out of scope, a new lock on the same file succeeds without
    // waiting.
    const BwkFiles::FileLock third (lockFile, 0);
    EXPECT_TRUE (third.locked());
}
} // namespace
