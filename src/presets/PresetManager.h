#pragma once

#include "presets/PresetHost.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// The preset library: the read-only system presets embedded in the plug-in,
// followed by the user's presets from "UserPresets.json". Message thread only.
//
// The user file is shared by every instance and every command-line run, so each
// change takes a lock on "UserPresets.json.lock" beside it, reads the file again,
// applies just its own change and writes the result as every file is written
// (AtomicFile.h). A change that cannot be written is not made: the list then
// shows what the file holds, and lastFailure() says why.
class PresetManager
{
public:
    struct Preset
    {
        bool isSystem = false;
        juce::String id; // eight lower-case hex digits for generated ids
        juce::String name; // never empty in the lists
        juce::String description;
        juce::var payload; // the preset document; for file entries the whole entry object
    };

    static constexpr const char* systemResourceName = "SystemPresets_json";
    static constexpr const char* userFileName = "UserPresets.json";

    // Where a user file this version cannot use is kept, beside it, before the
    // first change replaces it: one it cannot read, and one a newer version wrote.
    static constexpr const char* unreadableFileName = "UserPresets-unreadable.json";
    static constexpr const char* newerFileName = "UserPresets-newer.json";

    // How long a change waits for another program holding the user file's lock.
    static constexpr int kLockTimeoutMs = 5000;

    // Reads both libraries. `userFolder` replaces the user's application-data
    // folder "Vantorel Audio"/"Brindlewick" (tests and tools); empty means that folder.
    explicit PresetManager (PresetHost& host, const juce::File& userFolder = {});

    void reload();
    void loadSystemFromBinaryData();

    // The embedded system presets, parsed on first use and shared by all instances.
    static const std::vector<Preset>& sharedSystemPresets();
    void loadUserFromDisk();
    void rebuildAllList();

    // Applies a preset through the host. False, with nothing changed, for an
    // index out of range or an id that no preset has; system presets win id ties.
    bool applyByIndex (int index);
    bool applyById (const juce::String& id);

    // Saves the current state as a new user preset; returns its id, or an empty
    // string when nothing was saved (an empty name, or the file could not be written).
    juce::String saveAsUser (const juce::String& name);

    // Replaces the name and document of the first user preset with this id; false
    // when the file no longer has one or cannot be written.
    bool overwriteUser (const juce::String& id, const juce::String& name);

    // Removes every user preset with this id; false when there was none or the
    // file cannot be written.
    bool deleteUser (const juce::String& id);

    // Replaces the user file with the current user list, under the lock. Returns
    // false on failure (lastFailure() says why).
    bool writeUserPresetsToDisk();

    // Why the last change of the user file failed, in words for the user; empty
    // after a change that succeeded or changed nothing.
    const juce::String& lastFailure() const noexcept { return failure; }

    // A plain-words notice about the user file (it cannot be read, or a newer
    // version wrote it, and where it is kept), given once: empty afterwards.
    juce::String takeUserFileNotice();

    // Where this library keeps the user's presets.
    juce::File userPresetsFile() const { return userFile; }

    // The user's own preset file: "UserPresets.json" in the user application-data
    // folder under "Vantorel Audio"/"Brindlewick".
    static juce::File getUserPresetsFile();

    // The entries of a preset file's text: the array under "presets" of a top-level
    // object, or a top-level array itself; anything else gives an empty list.
    static juce::Array<juce::var> readPresetsArray (const juce::String& text);

    // The file text for a list: {"presets": [ {"id", "name", "description", then the
    // payload's other keys in order}, ... ]}, in the framework's multi-line JSON
    // with the given line ends. Entries this version does not list (`unlisted`)
    // follow, as they were read.
    static juce::String presetsArrayToJson (const std::vector<Preset>& list, const char* lineEnd = "\r\n",
                                            const juce::Array<juce::var>& unlisted = {});

    // Eight lower-case hex digits from the shared system random generator.
    static juce::String generateId();

    // New ids come from a generator of this library's own, never equal to an id
    // the lists hold; seeding it makes them repeat for the same files.
    void seedIds (juce::int64 seed) { idRandom.setSeed (seed); }

    std::vector<Preset> systemPresets;
    std::vector<Preset> userPresets;
    std::vector<Preset> allPresets; // systemPresets followed by userPresets
    int systemCount = 0;

private:
    // What the user file holds, as far as this version can tell.
    struct UserFile
    {
        enum class Kind
        {
            missing,
            readable,
            newer, // readable, but written by a newer version
            unreadable
        };
        Kind kind = Kind::missing;
        juce::String why; // for unreadable files
        std::vector<Preset> presets;
        juce::Array<juce::var> unlisted; // entries kept but not listed
    };

    UserFile readUserFile() const;
    // Makes the file's entries this list (moved out of `file`; its kind stays).
    void takeFromFile (UserFile& file);
    void noteUserFile (const UserFile& file, bool keptAside);
    juce::String newId();

    // Locks, re-reads, applies `change` to the list and writes it. The change says
    // whether there is anything to write.
    bool changeUserFile (const std::function<bool (std::vector<Preset>&)>& change);
    juce::Result keepAside (UserFile::Kind kind) const;

    PresetHost& host;
    juce::File userFile;
    juce::Array<juce::var> unlistedEntries;
    juce::String failure;
    juce::String notice;
    juce::String noticeGiven;
    juce::Random idRandom;
};
