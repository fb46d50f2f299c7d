/*
 * Tests the preset library each processor owns. It lists the built-in system presets first (39
 * here), then the entries of a JSON user file, and it saves, overwrites and deletes user entries
 * and applies any entry by id or index to the processor's parameters. Each change re-reads the
 * file, applies itself and writes the whole file back. The tests therefore check both the
 * in-memory lists and the bytes on disk, including failed writes, links, unreadable or newer files
 * and id generation. Each test gets its own temporary folder, and every processor made in it
 * shares the user file there.
 */
#include "presets/AtomicFile.h"
#include "presets/PresetManager.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Processor = BrindlewickAudioProcessor;

class PresetManagerTest : public testing::Test
{
protected:
    // The user file path that processors built by make() use.
    juce::File userFile() const { return folder.dir.getChildFile ("UserPresets.json"); }

    void writeUserFile (const juce::String& text) { ASSERT_TRUE (userFile().replaceWithText (text)); }

    // Each call builds a separate processor whose library points at the fixture folder, so two
    // calls act like two instances sharing one file.
    std::unique_ptr<Processor> make() { return test::makeProcessor (folder.dir); }

    // Counts user entries through allPresets rather than userPresets, so the combined list is what
    // gets checked.
    static int countUser (const PresetManager& library)
    {
        return (int) std::count_if (library.allPresets.begin(), library.allPresets.end(),
                                    [] (const auto& p) { return ! p.isSystem; });
    }

    test::TempFolder folder;
};

const juce::String oneDocument = R"({"params": {"arpswing": 0.25}})";

TEST_F (PresetManagerTest, TheUserFolderIsUnderVantorelAudio)
{
    // The static location is the real per-user one, under the user application data folder inside
    // a vendor folder and a product folder, not the test folder.
    const auto file = PresetManager::getUserPresetsFile();
    EXPECT_EQ (file.getFileName(), "UserPresets.json");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Brindlewick");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Vantorel Audio");
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));

    auto p = make();
    // A processor from make() uses the fixture's file instead.
    EXPECT_EQ (p->presets.userPresetsFile(), userFile());
}

TEST_F (PresetManagerTest, WithoutAUserFileOnlyTheSystemPresetsAreListed)
{
    auto p = make();
    const auto& library = p->presets;
    // Only the 39 system presets are listed, and reading with no file creates none.
    EXPECT_EQ (library.systemCount, 39);
    EXPECT_EQ (library.allPresets.size(), 39u);
    EXPECT_TRUE (library.userPresets.empty());
    EXPECT_FALSE (userFile().exists()); // reading writes nothing
}

TEST_F (PresetManagerTest, BothFileFormsAreRead)
{
    struct Case
    {
        const char* name;
        juce::String text;
        int expected;
    };
    // An object must hold a presets array, and a bare array is taken as the list itself; any other
    // shape yields no user entries without failing. Entries that are not objects are skipped,
    // while an object with only a name is kept.
    const Case cases[] {
        { "object", R"({"presets": [{"id": "0000000a", "name": "A"}, {"id": "0000000b", "name": "B"}]})", 2 },
        { "array", R"([{"id": "0000000a", "name": "A"}])", 1 },
        { "object without presets", R"({"list": [{"id": "0000000a", "name": "A"}]})", 0 },
        { "presets not an array", R"({"presets": {"id": "0000000a", "name": "A"}})", 0 },
        { "number", "12", 0 },
        { "unparsable", "{\"presets\": [", 0 },
        { "empty", "", 0 },
        { "entries that are not objects", R"({"presets": [1, "x", [], {"name": "ok"}]})", 1 },
    };

    for (const auto& c : cases)
    {
        writeUserFile (c.text);
        auto p = make();
        EXPECT_EQ (countUser (p->presets), c.expected) << c.name;
        EXPECT_EQ (p->presets.systemCount, 39) << c.name;
    }
}

TEST_F (PresetManagerTest, EntriesWithoutANameAreSkippedAndWithoutAnIdGetOne)
{
    // Two of these four entries survive. A missing or empty name drops the entry, a missing id is
    // filled in, and file order is kept.
    writeUserFile (R"({"presets": [{"id": "11111111"}, {"id": "22222222", "name": ""}, {"name": "No id"},
                                    {"id": "33333333", "name": "Kept", "description": "text"}]})");
    auto p = make();
    const auto& users = p->presets.userPresets;
    ASSERT_EQ (users.size(), 2u);

    EXPECT_EQ (users[0].name, "No id");
    EXPECT_EQ (users[0].id.length(), 8);
    // Generated ids are eight lowercase hex digits.
    EXPECT_TRUE (users[0].id.containsOnly ("0123456789abcdef")) << users[0].id;
    EXPECT_EQ (users[1].id, "33333333");
    EXPECT_EQ (users[1].description, "text");
    EXPECT_FALSE (users[1].isSystem);

    // A new id on every load; the file itself is not rewritten.
    const auto firstId = users[0].id;
    // reload reads the file again and generates a fresh id for the entry without one, because
    // nothing was written back.
    p->presets.reload();
    EXPECT_NE (p->presets.userPresets[0].id, firstId);
    EXPECT_FALSE (userFile().loadFileAsString().contains (firstId));
}

TEST_F (PresetManagerTest, SavingTrimsTheNameAndAppendsTheEntry)
{
    auto p = make();
    // A name that is blank after trimming returns an empty id and writes no file.
    EXPECT_TRUE (p->presets.saveAsUser ("   ").isEmpty());
    EXPECT_FALSE (userFile().exists());

    p->parameters.getParameter (Processor::ARP_SWING_ID)->setValueNotifyingHost (0.3f);
    // Leading and trailing spaces and tabs are trimmed. The returned id is the new entry's, and
    // the entry lands after the 39 system presets as the 40th.
    const auto id = p->presets.saveAsUser ("  Night Drive \t");
    ASSERT_EQ (id.length(), 8);

    const auto& last = p->presets.allPresets.back();
    EXPECT_EQ (last.id, id);
    EXPECT_EQ (last.name, "Night Drive");
    EXPECT_FALSE (last.isSystem);
    EXPECT_EQ (p->presets.allPresets.size(), 40u);
    EXPECT_EQ (p->presets.systemCount, 39);

    // Another instance reads it back and applies it.
    auto other = make();
    ASSERT_EQ (countUser (other->presets), 1);
    EXPECT_EQ (other->presets.userPresets[0].name, "Night Drive");
    EXPECT_TRUE (other->presets.applyById (id));
    // The saved payload carries the parameter values from save time, so the second processor gets
    // 0.3 when it applies the entry.
    EXPECT_NEAR (other->rawValue (Processor::ARP_SWING_ID), 0.3f, 1.0e-6f);
}

TEST_F (PresetManagerTest, TheUserFileHasCrLfLineEndsAndNoByteOrderMark)
{
    auto p = make();
    ASSERT_FALSE (p->presets.saveAsUser ("Lines").isEmpty());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (userFile().loadFileAsData (bytes));
    const auto text = bytes.toString();
    // The file starts with an object indented by two spaces. Its first byte is not 0xEF, the first
    // byte of a UTF-8 byte order mark.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"presets\": [")) << text.substring (0, 40);
    EXPECT_NE (static_cast<const unsigned char*> (bytes.getData())[0], 0xef);

    int crlf = 0;
    // Every line feed must follow a carriage return. Requiring more than 100 lines shows the whole
    // document was converted, not just its first lines.
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == '\n')
        {
            ASSERT_GT (i, 0);
            EXPECT_EQ (text[i - 1], '\r') << "bare line feed at " << i;
            ++crlf;
        }
    }
    EXPECT_GT (crlf, 100);
    // The temporary file used for writing is gone after the save.
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*.tmp"), 0);
}

TEST_F (PresetManagerTest, OverwritingReplacesNameAndDocumentButKeepsTheId)
{
    writeUserFile (R"({"presets": [{"id": "aaaaaaaa", "name": "Old", "description": "d", "extra": 5,
                                    "params": {"arpswing": 0.0}}]})");
    auto p = make();
    p->parameters.getParameter (Processor::ARP_SWING_ID)->setValueNotifyingHost (0.6f);

    // Each of these fails: an empty id, a name blank after trimming, an id not in the file, and a
    // system preset's id.
    EXPECT_FALSE (p->presets.overwriteUser ("", "New"));
    EXPECT_FALSE (p->presets.overwriteUser ("aaaaaaaa", "  "));
    EXPECT_FALSE (p->presets.overwriteUser ("bbbbbbbb", "New"));
    EXPECT_FALSE (p->presets.overwriteUser ("0ea384eb", "New")); // system presets are read-only
    EXPECT_TRUE (p->presets.overwriteUser ("aaaaaaaa", " New "));

    const auto& entry = p->presets.userPresets[0];
    EXPECT_EQ (entry.id, "aaaaaaaa");
    EXPECT_EQ (entry.name, "New");
    // An overwrite leaves the description alone, trims the name and replaces the params with the
    // current parameter state (0.6).
    EXPECT_EQ (entry.description, "d");

    const auto written = juce::JSON::parse (userFile().loadFileAsString());
    const auto& saved = written["presets"][0];
    EXPECT_EQ (saved["name"].toString(), "New");
    EXPECT_NEAR ((double) saved["params"]["arpswing"], 0.6, 1.0e-6);
}

TEST_F (PresetManagerTest, WritingKeepsUnknownKeysAndLetsTheEntryFieldsWin)
{
    writeUserFile (R"({"presets": [{"id": "aaaaaaaa", "name": "A", "extra": [1, 2], "version": 1}]})");
    auto p = make();
    ASSERT_FALSE (p->presets.saveAsUser ("B").isEmpty());

    const auto written = juce::JSON::parse (userFile().loadFileAsString());
    const auto& first = written["presets"][0];
    auto keys = [] (const juce::var& object) {
        juce::StringArray list;
        for (const auto& property : object.getDynamicObject()->getProperties())
            list.add (property.name.toString());
        return list.joinIntoString (" ");
    };
    // Known fields come first, followed by the keys the file had that the library does not use, in
    // their original order; the entry gains an empty description.
    EXPECT_EQ (keys (first), "id name description extra version");
    // A fresh save writes its fields in this order, with the current params, scenes and markers.
    EXPECT_EQ (keys (written["presets"][1]), "id name description version params scenes markers");

    // Stale copies inside a payload lose to the entry's fields.
    std::vector<PresetManager::Preset> list (1);
    list[0].id = "12345678";
    list[0].name = "Fresh";
    list[0].payload = juce::JSON::parse (R"({"id": "stale", "name": "Stale", "description": "old", "params": {}})");
    // presetsArrayToJson writes the entry's own id, name and description over those in the
    // payload, even an empty description over "old", and keeps the payload's other keys after
    // them.
    const auto text = juce::JSON::parse (PresetManager::presetsArrayToJson (list));
    EXPECT_EQ (text["presets"][0]["name"].toString(), "Fresh");
    EXPECT_EQ (text["presets"][0]["id"].toString(), "12345678");
    EXPECT_EQ (text["presets"][0]["description"].toString(), "");
    EXPECT_EQ (keys (text["presets"][0]), "id name description params");
}

TEST_F (PresetManagerTest, DeletingRemovesEveryEntryWithTheId)
{
    // aaaaaaaa appears twice, and both copies go when it is deleted.
    writeUserFile (R"({"presets": [{"id": "aaaaaaaa", "name": "A"}, {"id": "bbbbbbbb", "name": "B"},
                                    {"id": "aaaaaaaa", "name": "A again"}, {"id": "cccccccc", "name": "C"}]})");
    auto p = make();
    const auto before = userFile().loadFileAsString();
    const auto modified = userFile().getLastModificationTime();

    // An empty or unknown id fails without rewriting, so the text and the modification time stay
    // the same.
    EXPECT_FALSE (p->presets.deleteUser (""));
    EXPECT_FALSE (p->presets.deleteUser ("dddddddd"));
    EXPECT_EQ (userFile().loadFileAsString(), before);
    EXPECT_EQ (userFile().getLastModificationTime(), modified);

    EXPECT_TRUE (p->presets.deleteUser ("aaaaaaaa"));
    ASSERT_EQ (p->presets.userPresets.size(), 2u);
    EXPECT_EQ (p->presets.userPresets[0].name, "B");
    EXPECT_EQ (p->presets.userPresets[1].name, "C");
    // That is 39 system presets plus the two user entries left.
    EXPECT_EQ (p->presets.allPresets.size(), 41u);
    EXPECT_EQ (juce::JSON::parse (userFile().loadFileAsString())["presets"].size(), 2);
}

// Two instances (two tracks, or two projects) share one user file: every change
// re-reads it and applies only itself, so nothing one of them saved is lost.
TEST_F (PresetManagerTest, TwoLibrariesOnOneFileLoseNothing)
{
    // Both processors work on one file. Because each change reloads it, a change made by one shows
    // up in the other's lists after that other's next change.
    auto a = make();
    auto b = make();
    auto names = [this] {
        juce::StringArray list;
        for (const auto& entry : PresetManager::readPresetsArray (userFile().loadFileAsString()))
            list.add (entry["name"].toString());
        return list.joinIntoString ("|");
    };
    auto userNames = [] (const PresetManager& library) {
        juce::StringArray list;
        for (const auto& preset : library.userPresets)
            list.add (preset.name);
        return list.joinIntoString ("|");
    };

    const auto fromA = a->presets.saveAsUser ("From track A");
    const auto fromB = b->presets.saveAsUser ("From track B");
    EXPECT_EQ (names(), "From track A|From track B");
    // B's save re-read the file first, so B's list already holds A's entry.
    EXPECT_EQ (userNames (b->presets), "From track A|From track B");

    // A never saw B's preset, yet can overwrite it, and its next save keeps it.
    a->parameters.getParameter (Processor::ARP_SWING_ID)->setValueNotifyingHost (0.7f);
    // A's list never held fromB, yet the overwrite finds it by re-reading the file.
    EXPECT_TRUE (a->presets.overwriteUser (fromB, "B, edited in A"));
    const auto another = a->presets.saveAsUser ("Another from A");
    EXPECT_EQ (names(), "From track A|B, edited in A|Another from A");
    // The overwritten entry, now at index 1, holds A's swing of 0.7.
    EXPECT_NEAR ((double) PresetManager::readPresetsArray (userFile().loadFileAsString())[1]["params"]["arpswing"], 0.7, 1.0e-6);

    // B deletes A's first preset; A's list follows at its next change.
    EXPECT_TRUE (b->presets.deleteUser (fromA));
    EXPECT_EQ (names(), "B, edited in A|Another from A");
    // B deleted fromA, so A's overwrite fails and leaves the file alone, yet the attempt still
    // refreshes A's list.
    EXPECT_FALSE (a->presets.overwriteUser (fromA, "Gone")); // no longer there
    EXPECT_EQ (names(), "B, edited in A|Another from A");
    EXPECT_EQ (userNames (a->presets), "B, edited in A|Another from A");
    EXPECT_EQ (countUser (a->presets), 2);

    // Another process edits the file between two operations: its entry stays.
    auto text = userFile().loadFileAsString();
    auto edited = juce::JSON::parse (text);
    edited["presets"].getArray()->add (juce::JSON::parse (R"({"name": "By hand", "params": {}})"));
    ASSERT_TRUE (userFile().replaceWithText (juce::JSON::toString (edited)));
    EXPECT_FALSE (b->presets.saveAsUser ("Third").isEmpty());
    EXPECT_EQ (names(), "B, edited in A|Another from A|By hand|Third");

    // An entry the file gave no id keeps the one the list showed for it.
    const auto& byHand = b->presets.userPresets[2];
    ASSERT_EQ (byHand.name, "By hand");
    EXPECT_TRUE (b->presets.deleteUser (byHand.id));
    EXPECT_EQ (names(), "B, edited in A|Another from A|Third");
    // A's list was not current after B's changes, yet deleting another removes only that entry.
    EXPECT_TRUE (a->presets.deleteUser (another));
    EXPECT_EQ (names(), "B, edited in A|Third");
}

TEST_F (PresetManagerTest, SystemPresetsWinIdTies)
{
    // The user entry reuses the id of a system preset, with different params and scenes.
    writeUserFile (R"({"presets": [{"id": "0ea384eb", "name": "Impostor", "params": {"arpswing": 0.9},
                                    "scenes": [{"mode": 5}]}]})");
    auto p = make();
    juce::Random r (2);
    test::randomiseState (*p, r);

    // applyById takes the system preset, which sets swing 0 and mode 0 whatever the randomised
    // state was.
    ASSERT_TRUE (p->presets.applyById ("0ea384eb"));
    EXPECT_EQ (p->rawValue (Processor::ARP_SWING_ID), 0.0f);
    EXPECT_EQ (p->intValue (Processor::ARP_MODE_ID), 0);

    // Applying the user entry by its index still works.
    ASSERT_TRUE (p->presets.applyByIndex (39));
    EXPECT_NEAR (p->rawValue (Processor::ARP_SWING_ID), 0.9f, 1.0e-6f);
}

TEST_F (PresetManagerTest, InvalidIndexesAndIdsChangeNothing)
{
    auto p = make();
    juce::Random r (6);
    test::randomiseState (*p, r);
    const auto before = juce::JSON::toString (p->capturePresetState());

    // With no user file the valid indexes run from 0 to 38. The captured state must stay exactly
    // the same after every failed call.
    EXPECT_FALSE (p->presets.applyByIndex (-1));
    EXPECT_FALSE (p->presets.applyByIndex (39));
    EXPECT_FALSE (p->presets.applyById (""));
    EXPECT_FALSE (p->presets.applyById ("not-there"));
    EXPECT_EQ (juce::JSON::toString (p->capturePresetState()), before);
}

// A change that cannot be written is not made: the caller hears why, the file
// keeps every byte, and the list shows what the file holds.
TEST_F (PresetManagerTest, AFailedWriteLeavesThePreviousFileIntactAndSaysSo)
{
    writeUserFile (R"({"presets": [{"id": "aaaaaaaa", "name": "Precious"}]})");
    const auto before = userFile().loadFileAsString();
    auto p = make();

    {
        // While diskFull is in scope, writes fail with a full-disk error.
        const BwkFiles::ScopedWriteFaults diskFull ({ 100, false });
        EXPECT_TRUE (p->presets.saveAsUser ("New").isEmpty());
        EXPECT_TRUE (p->presets.lastFailure().contains ("No space left on device")) << p->presets.lastFailure();
        // The failed save adds no entry to the list.
        EXPECT_EQ (countUser (p->presets), 1);

        EXPECT_FALSE (p->presets.deleteUser ("aaaaaaaa"));
        EXPECT_FALSE (p->presets.lastFailure().isEmpty());
        EXPECT_FALSE (p->presets.overwriteUser ("aaaaaaaa", "Renamed"));
        EXPECT_EQ (p->presets.userPresets[0].name, "Precious");
    }
    // Once the scope ends, the file still holds its original text and no temporary file remains.
    EXPECT_EQ (userFile().loadFileAsString(), before);
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "UserPresets.json*.tmp"), 0);

    // Once there is room the same save goes through.
    EXPECT_FALSE (p->presets.saveAsUser ("New").isEmpty());
    // A successful change clears the last failure message.
    EXPECT_TRUE (p->presets.lastFailure().isEmpty());
    // A new processor reads the file, which confirms that both entries reached the disk.
    EXPECT_EQ (countUser (make()->presets), 2);
}

// Writers once used the fixed name "UserPresets.json.tmp": a link planted there
// is never written through.
TEST_F (PresetManagerTest, ALinkAtTheOldTemporaryNameIsNotFollowed)
{
    const auto victim = folder.dir.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("mine"));
    // The link at the old temporary name points at victim.txt.
    ASSERT_TRUE (victim.createSymbolicLink (folder.dir.getChildFile ("UserPresets.json.tmp"), true));

    auto p = make();
    ASSERT_FALSE (p->presets.saveAsUser ("Clean").isEmpty());
    // victim.txt keeps its content, so the save did not write through the link, and another
    // processor can still read the new file.
    EXPECT_EQ (victim.loadFileAsString(), "mine");
    auto other = make();
    ASSERT_EQ (countUser (other->presets), 1);
    EXPECT_EQ (other->presets.userPresets[0].name, "Clean");
}

// A user file that is a link (into a synced folder, say) stays one.
TEST_F (PresetManagerTest, AUserFileThatIsALinkStaysALink)
{
    const auto synced = folder.dir.getChildFile ("synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto real = synced.getChildFile ("presets.json");
    ASSERT_TRUE (real.replaceWithText (R"({"presets": [{"id": "aaaaaaaa", "name": "Old"}]})"));
    // The user file becomes a link to the real file in the synced folder.
    ASSERT_TRUE (real.createSymbolicLink (userFile(), true));

    auto p = make();
    ASSERT_FALSE (p->presets.saveAsUser ("Synced").isEmpty());
    // The save wrote through to the target, which now holds two entries, and the user file is
    // still a link rather than a plain file.
    EXPECT_TRUE (userFile().isSymbolicLink());
    EXPECT_EQ (juce::JSON::parse (real.loadFileAsString())["presets"].size(), 2);
}

TEST_F (PresetManagerTest, AFolderWhereTheFileShouldBeIsLeftAlone)
{
    ASSERT_TRUE (userFile().createDirectory());
    ASSERT_TRUE (userFile().getChildFile ("inside").replaceWithText ("x"));

    auto p = make();
    // A folder at the file's path makes the save fail with a message about the folder, and neither
    // the folder nor its content is removed.
    EXPECT_TRUE (p->presets.saveAsUser ("Nowhere").isEmpty());
    EXPECT_TRUE (p->presets.lastFailure().contains ("folder"));
    EXPECT_TRUE (userFile().isDirectory());
    EXPECT_TRUE (userFile().getChildFile ("inside").existsAsFile());
}

TEST_F (PresetManagerTest, AMissingFolderIsCreated)
{
    const auto nested = folder.dir.getChildFile ("a").getChildFile ("b");
    // The library's folder does not exist yet, and the first save creates both levels.
    auto p = test::makeProcessor (nested);
    ASSERT_FALSE (p->presets.saveAsUser ("Deep").isEmpty());
    EXPECT_TRUE (nested.getChildFile ("UserPresets.json").existsAsFile());
}

TEST_F (PresetManagerTest, AnUnreadableUserFileIsKeptAsideBeforeItIsReplaced)
{
    // An unfinished file, as an editor might leave it when saved half way.
    const juce::String halfEdited = "{\"presets\": [ {\"id\": \"aaaaaaaa\", \"name\": \"Mine\", ";
    writeUserFile (halfEdited);

    auto p = make();
    EXPECT_EQ (countUser (p->presets), 0);
    // The first save copies the unreadable text aside and then replaces the file with one holding
    // only the new entry. The second save does not copy it again.
    ASSERT_FALSE (p->presets.saveAsUser ("First").isEmpty());
    ASSERT_FALSE (p->presets.saveAsUser ("Second").isEmpty());

    const auto kept = folder.dir.getChildFile ("UserPresets-unreadable.json");
    EXPECT_EQ (kept.loadFileAsString(), halfEdited);
    EXPECT_FALSE (folder.dir.getChildFile ("UserPresets-unreadable(2).json").exists()); // kept once
    // The half-written entry is not recovered, so the file holds First and Second.
    EXPECT_EQ (juce::JSON::parse (userFile().loadFileAsString())["presets"].size(), 2);
}

// What cannot be read is said once, in plain words, with where the file goes.
TEST_F (PresetManagerTest, AnUnreadableUserFileIsReportedOnce)
{
    struct Case
    {
        const char* name;
        juce::String text;
        const char* why;
    };
    // Each case names a reason the notice must mention: unbalanced brackets, nesting too deep, no
    // list of presets, or too many entries in one object.
    const Case cases[] {
        { "cut short", "{\"presets\": [ {\"id\": \"aaaaaaaa\", \"name\": \"Mine\", ", "brackets" },
        { "nested 70,000 deep", juce::String::repeatedString ("[", 70000) + juce::String::repeatedString ("]", 70000), "nested" },
        { "no list of presets", "{\"something\": 1}", "no list" },
        { "an object as wide as a file", "{" + juce::String::repeatedString ("\"k\": 1, ", 5000) + "\"z\": 0}", "entries" },
    };

    for (const auto& c : cases)
    {
        writeUserFile (c.text);
        auto p = make();
        EXPECT_EQ (countUser (p->presets), 0) << c.name;
        // takeUserFileNotice hands the message over once and then empties it.
        const auto notice = p->presets.takeUserFileNotice();
        EXPECT_TRUE (notice.contains ("UserPresets.json could not be read")) << c.name << ": " << notice;
        EXPECT_TRUE (notice.contains (c.why)) << c.name << ": " << notice;
        EXPECT_TRUE (notice.contains ("UserPresets-unreadable.json")) << c.name;
        EXPECT_TRUE (p->presets.takeUserFileNotice().isEmpty()) << c.name; // once

        ASSERT_FALSE (p->presets.saveAsUser ("After").isEmpty()) << c.name;
        EXPECT_EQ (folder.dir.getChildFile ("UserPresets-unreadable.json").loadFileAsString(), c.text) << c.name;
        // Removed so that the next case's save keeps its own text under the same name.
        ASSERT_TRUE (folder.dir.getChildFile ("UserPresets-unreadable.json").deleteFile());
    }
}

// A file a newer version wrote is listed as far as this one reads it, and kept
// unchanged before the first change rewrites it.
TEST_F (PresetManagerTest, ANewerUserFileIsKeptUnchangedBeforeItIsRewritten)
{
    // A top-level version of 2 marks the file as newer. Mine and Future are listed; the folder
    // entry has no name and 17 is not an object, so neither is listed.
    const juce::String newer = R"({"version": 2, "folders": ["Live"], "presets": [
        {"id": "aaaaaaaa", "name": "Mine", "version": 1, "params": {"arpswing": 0.25}},
        {"id": "bbbbbbbb", "name": "Future", "version": 3, "layers": [1, 2]},
        {"id": "cccccccc", "kind": "folder"}, 17]})";
    writeUserFile (newer);
    const auto asWritten = userFile().loadFileAsString();

    auto p = make();
    ASSERT_EQ (countUser (p->presets), 2);
    EXPECT_TRUE (p->presets.takeUserFileNotice().contains ("newer version"));

    // Before its first rewrite, the file is copied byte for byte to UserPresets-newer.json.
    ASSERT_FALSE (p->presets.saveAsUser ("Third").isEmpty());
    EXPECT_EQ (folder.dir.getChildFile ("UserPresets-newer.json").loadFileAsString(), asWritten);

    // Entries this version does not list are written back as they were.
    const auto written = juce::JSON::parse (userFile().loadFileAsString())["presets"];
    // All five entries are written back. The new one follows the two listed entries, and the
    // unlisted ones come after it unchanged.
    ASSERT_EQ (written.size(), 5);
    EXPECT_EQ (written[2]["name"].toString(), "Third");
    EXPECT_EQ (written[3]["kind"].toString(), "folder");
    EXPECT_EQ ((int) written[4], 17);
    EXPECT_EQ (written[1]["layers"].size(), 2);
}

// What the file says is what a later load does: a number too large to hold
// (read as absent) stays absent, and no text the writer emits is invalid JSON.
TEST_F (PresetManagerTest, WrittenFilesAreValidJsonThatLoadsAsRead)
{
    // 1e999 reads as infinity and is dropped, so arpswing is absent from the entry while
    // arpgridlength is kept.
    writeUserFile (R"({"presets": [{"id": "aaaaaaaa", "name": "Huge", "params": {"arpswing": 1e999, "arpgridlength": 7}}]})");
    auto p = make();
    // The name holds a tab, a bell character and quotes, which the writer must escape.
    ASSERT_FALSE (p->presets.saveAsUser (juce::String ("Tab\there, bell") + juce::String::charToString (7) + " and \"quotes\"").isEmpty());

    const auto text = userFile().loadFileAsString();
    // Neither an infinity nor a null left in its place may appear in the written text.
    EXPECT_FALSE (text.containsIgnoreCase ("inf"));
    EXPECT_FALSE (text.contains ("null"));
    // Every escape is one JSON knows.
    for (int i = text.indexOfChar ('\\'); i >= 0; i = text.indexOfChar (i + 2, '\\'))
        EXPECT_TRUE (juce::String ("\"\\/bfnrtu").containsChar (text[i + 1])) << text.substring (i, i + 8);

    auto reloaded = make();
    ASSERT_EQ (countUser (reloaded->presets), 2);
    // The tab and the bell each read back as one space, which gives two spaces before "and".
    EXPECT_EQ (reloaded->presets.userPresets[1].name, "Tab here, bell  and \"quotes\"");

    // "arpswing" is absent after the rewrite, as 1e999 was: the parameter keeps its value.
    reloaded->parameters.getParameter ("arpswing")->setValueNotifyingHost (0.3f);
    ASSERT_TRUE (reloaded->presets.applyById ("aaaaaaaa"));
    // The stored 7 comes back as the grid length.
    EXPECT_NEAR (reloaded->rawValue ("arpswing"), 0.3f, 1.0e-6f);
    EXPECT_EQ (reloaded->intValue ("arpgridlength"), 7);
}

// New ids never repeat one in the lists, and a seed makes them repeat from run
// to run over the same file.
TEST_F (PresetManagerTest, NewIdsAreUniqueAndFollowTheSeed)
{
    juce::StringArray first;
    // Two runs, each in its own empty folder, must produce the same three ids.
    for (int run = 0; run < 2; ++run)
    {
        test::TempFolder own;
        auto p = test::makeProcessor (own.dir);
        // Seeding before saving makes the ids depend only on the seed and on the ids already in
        // the file.
        p->presets.seedIds (42);
        juce::StringArray ids;
        for (int i = 0; i < 3; ++i)
            ids.add (p->presets.saveAsUser ("P" + juce::String (i)));
        if (run == 0)
            first = ids;
        else
            EXPECT_EQ (ids, first);
    }

    // The same seed over a file that already holds those ids gives new ones.
    auto p = make();
    p->presets.seedIds (42);
    // The fixture folder has no user file yet, so A gets the seed's first id. q, seeded the same,
    // reads A's entry and must pick another id.
    const auto a = p->presets.saveAsUser ("A");
    auto q = make();
    q->presets.seedIds (42);
    const auto b = q->presets.saveAsUser ("B");
    EXPECT_EQ (a, first[0]);
    EXPECT_NE (a, b);
}

TEST_F (PresetManagerTest, AFreshProcessorStartsFromDefault)
{
    // A freshly made processor is compared with a randomised one after system preset 0ea384eb is
    // applied to it. They must match in every preset parameter, in scenes and in markers, so the
    // fresh state equals that preset.
    auto fresh = make();

    auto reference = make();
    juce::Random r (31);
    test::randomiseState (*reference, r);
    ASSERT_TRUE (reference->presets.applyById ("0ea384eb"));

    for (const auto* id : Processor::kPresetParamIDs)
    {
        EXPECT_NEAR (test::normalisedValue (*fresh, id), test::normalisedValue (*reference, id), 1.0e-6f) << id;
    }
    const auto freshDoc = fresh->capturePresetState();
    const auto referenceDoc = reference->capturePresetState();
    EXPECT_EQ (juce::JSON::toString (freshDoc["scenes"]), juce::JSON::toString (referenceDoc["scenes"]));
    EXPECT_EQ (fresh->markers, reference->markers);
    // Further defaults are checked directly: arranger off, character 0.5, space 0.4, scene 0, one
    // active marker and an empty live grid.
    EXPECT_FALSE (fresh->boolValue (Processor::ARP_ARRANGER_ENABLED_ID));
    EXPECT_NEAR (fresh->rawValue (Processor::SYNTH_CHARACTER_ID), 0.5f, 1.0e-6f);
    EXPECT_NEAR (fresh->rawValue (Processor::SYNTH_SPACE_ID), 0.4f, 1.0e-6f);
    EXPECT_EQ (fresh->currentSceneIndex, 0);
    EXPECT_EQ (fresh->markers.numActive(), 1);
    EXPECT_EQ (fresh->liveGrid.load(), ArpSceneData {});
}
} // namespace
