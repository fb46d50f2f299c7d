#include "presets/InputLimits.h"
#include "presets/PresetManager.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

// Several programs (plug-in instances in other hosts, command-line runs) change
// one user preset file at once. Every change a program was told succeeded must
// be in the file at the end, and nothing else may be touched.
namespace
{
constexpr int kWorkers = 3;
constexpr int kRounds = 120;

// Five presets a musician had before the workers started.
juce::String olderPresets()
{
    juce::String entries;
    for (int i = 0; i < 5; ++i)
        entries << (i > 0 ? ", " : "") << R"({"id": "0000000)" << i << R"(", "name": "Older )" << i
                << R"(", "description": "", "params": {"arpswing": 0.)" << i << "}}";
    return "{\"presets\": [" + entries + "]}";
}

// What the answers a worker printed leave behind: its presets by id.
std::map<juce::String, juce::String> expectedFrom (const juce::String& output, int& answered, int& failed)
{
    std::map<juce::String, juce::String> alive;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto kind = line.substring (0, 2);
        const auto rest = line.substring (2);
        const auto id = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto name = rest.fromFirstOccurrenceOf (" ", false, false);
        if (kind == "S " || kind == "O ")
            alive[id] = name;
        else if (kind == "D ")
            alive.erase (id);
        else
        {
            failed += kind == "F " ? 1 : 0;
            continue;
        }
        ++answered;
    }
    return alive;
}

TEST (PresetFileConcurrency, EveryAnsweredChangeIsKeptAndNothingElseIsTouched)
{
    test::TempFolder folder;
    const auto file = folder.dir.getChildFile ("UserPresets.json");
    ASSERT_TRUE (file.replaceWithText (olderPresets()));
    const auto olderBefore = PresetManager::readPresetsArray (file.loadFileAsString());

    // A reader polling the file all along must never see it missing or cut short.
    // It reads through one descriptor, as the library does: the framework's
    // loadFileAsData compares with the size of whatever file has the name a moment
    // later, which a rename in between changes.
    std::atomic<bool> running { true };
    std::atomic<int> reads { 0 }, badReads { 0 };
    std::thread reader ([&] {
        while (running)
        {
            juce::MemoryBlock data;
            if (BwkLimits::readFile (file, BwkLimits::kMaxPresetFileBytes, data).failed()
                || PresetManager::readPresetsArray (data.toString()).size() < 5)
                ++badReads;
            ++reads;
        }
    });

    std::vector<std::unique_ptr<juce::ChildProcess>> workers;
    for (int w = 0; w < kWorkers; ++w)
    {
        workers.push_back (std::make_unique<juce::ChildProcess>());
        const juce::StringArray args { BWK_PRESET_WORKER, folder.dir.getFullPathName(), juce::String (w), juce::String (kRounds), juce::String (100 + w) };
        ASSERT_TRUE (workers.back()->start (args, juce::ChildProcess::wantStdOut));
    }

    std::vector<juce::String> outputs;
    for (auto& worker : workers)
    {
        outputs.push_back (worker->readAllProcessOutput());
        EXPECT_TRUE (worker->waitForProcessToFinish (120000));
        EXPECT_EQ (worker->getExitCode(), 0u);
    }
    running = false;
    reader.join();

    EXPECT_EQ (badReads.load(), 0) << "of " << reads.load() << " reads";

    const auto final = PresetManager::readPresetsArray (file.loadFileAsString());
    int answered = 0, failed = 0;
    for (int w = 0; w < kWorkers; ++w)
    {
        const auto expected = expectedFrom (outputs[(size_t) w], answered, failed);

        std::map<juce::String, juce::String> found;
        for (const auto& entry : final)
            if (entry["name"].toString().startsWith ("w" + juce::String (w) + "-"))
                found[entry["id"].toString()] = entry["name"].toString();
        EXPECT_EQ (found, expected) << "worker " << w;
    }
    EXPECT_EQ (failed, 0); // nobody waited past the lock's time limit
    EXPECT_EQ (answered, kWorkers * kRounds);

    // The presets nobody was asked to change are exactly as they were, in front.
    ASSERT_GE (final.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (juce::JSON::toString (final[i]), juce::JSON::toString (olderBefore[i])) << i;

    // One lock file beside the presets, and no temporary file left behind.
    juce::StringArray names;
    for (const auto& f : folder.dir.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("UserPresets.json", "UserPresets.json.lock"));
}
} // namespace
