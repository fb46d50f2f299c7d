#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class BrindlewickAudioProcessor;

// The preset library: the read-only system presets embedded in the plug-in,
// followed by the user's presets from "UserPresets.json". Message thread only.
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

    // Reads both libraries. `userFolder` replaces the user's application-data
    // folder "Vantorel Audio"/"Brindlewick" (tests and tools); empty means that folder.
    explicit PresetManager (BrindlewickAudioProcessor& processor, const juce::File& userFolder = {});

    void reload();
    void loadSystemFromBinaryData();
    void loadUserFromDisk();
    void rebuildAllList();

    // Applies a preset through the processor. False, with nothing changed, for an
    // index out of range or an id that no preset has; system presets win id ties.
    bool applyByIndex (int index);
    bool applyById (const juce::String& id);

    // The user file may be shared by several instances (and edited by hand), so
    // each of the three changes below re-reads it, applies just its own change,
    // writes the result through a temporary file and keeps it as this list.

    // Saves the current state as a new user preset; returns its id, or an empty
    // string when the trimmed name is empty (nothing is saved then).
    juce::String saveAsUser (const juce::String& name);

    // Replaces the name and document of the first user preset with this id; false
    // when the file no longer has one.
    bool overwriteUser (const juce::String& id, const juce::String& name);

    // Removes every user preset with this id; false when there was none.
    bool deleteUser (const juce::String& id);

    // Replaces the user file with the current user list, through a temporary file
    // beside it, so a failed write leaves the previous file as it was. Returns
    // false on failure; nothing is reported to the host.
    bool writeUserPresetsToDisk() const;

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
    // with the given line ends.
    static juce::String presetsArrayToJson (const std::vector<Preset>& list, const char* lineEnd = "\r\n");

    // Eight lower-case hex digits from the shared system random generator.
    static juce::String generateId();

    std::vector<Preset> systemPresets;
    std::vector<Preset> userPresets;
    std::vector<Preset> allPresets; // systemPresets followed by userPresets
    int systemCount = 0;

private:
    static std::vector<Preset> entriesFrom (const juce::String& text, bool isSystem);

    // The user list from the file as it is now, unless the last write failed.
    void rereadUserFile();
    bool keepUnreadableUserFile() const;

    BrindlewickAudioProcessor& processor;
    juce::File userFile;

    // The user file existed but could not be read as a preset file; it is kept
    // under another name before the first write replaces it.
    mutable bool userFileUnreadable = false;

    // The last write failed: this list holds changes the file does not.
    mutable bool userListAheadOfFile = false;
};
