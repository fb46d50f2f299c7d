#include "tools/RunTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Every kind of output on a real, nearly full disk: a small tmpfs with 4 KB left
// (mounted when the tests run as root; AtomicFile_test injects the same faults
// without one). Each run must fail with status 3 and say so, leave the file it
// would have replaced byte for byte as it was, and leave nothing else behind.
namespace
{
class RenderFullDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a tmpfs needs root; the write faults are covered by AtomicFile_test";
        ASSERT_TRUE (disk.createDirectory());
        if (::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
        {
            disk.deleteRecursively();
            GTEST_SKIP() << "no tmpfs here: " << std::strerror (errno);
        }
        mounted = true;
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2 (disk.getFullPathName().toRawUTF8(), MNT_DETACH);
        disk.deleteRecursively();
    }

    // Fills the disk, then frees `left` bytes of it.
    void fillLeaving (int left)
    {
        const auto filler = disk.getChildFile ("filler");
        const int fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        std::vector<char> page (4096, 'f');
        off_t size = 0;
        while (::write (fd, page.data(), page.size()) == (ssize_t) page.size())
            size += (off_t) page.size();
        ASSERT_EQ (::ftruncate (fd, std::max<off_t> (0, size - left)), 0);
        ::close (fd);
    }

    juce::StringArray names() const
    {
        juce::StringArray list;
        for (const auto& f : disk.findChildFiles (juce::File::findFilesAndDirectories, false))
            list.add (f.getFileName());
        list.sort (false);
        return list;
    }

    juce::File disk = juce::File::createTempFile ("bwk-full-disk");
    bool mounted = false;
};

TEST_F (RenderFullDisk, EveryOutputFailsWholeAndSaysSo)
{
    struct Case
    {
        const char* option;
        const char* fileName;
        int left; // bytes free when the run starts: less than the file needs
    };
    const Case cases[] {
        { "--save-state", "project.state", 4096 },
        { "--midi", "out.mid", 4096 },
        { "--midi-tracks", "tracks.mid", 4096 },
        { "--export-loop", "loop.mid", 0 }, // a loop is well under a page
        { "--wav", "out.wav", 4096 },
        { "--roll", "roll.png", 4096 },
        { "--save-preset", "UserPresets.json", 4096 },
    };

    const juce::String before = R"({"presets": [{"id": "aaaaaaaa", "name": "Precious", "params": {"arpswing": 0.25}}]})";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.option);
        const auto target = disk.getChildFile (c.fileName);
        ASSERT_TRUE (target.replaceWithText (before, false, false, "\n"));
        fillLeaving (c.left);
        const auto namesBefore = names();

        juce::StringArray args { "--notes", "C4,Eb4,G4", "--bars", "32", "--preset", "ARR - Westwards", "--user-presets", disk.getFullPathName(), c.option };
        args.add (juce::String (c.option) == "--save-preset" ? juce::String ("Mine") : target.getFullPathName());
        const auto run = test::runRenderTool (args);

        EXPECT_EQ (run.exitCode, 3) << run.output;
        EXPECT_TRUE (run.output.contains ("No space left on device")) << run.output;
        EXPECT_EQ (target.loadFileAsString(), before);
        auto after = names();
        after.removeString ("UserPresets.json.lock");
        EXPECT_EQ (after, namesBefore);

        ASSERT_TRUE (target.deleteFile());
        ASSERT_TRUE (disk.getChildFile ("filler").deleteFile());
    }
}
} // namespace
