#include "presets/PresetManager.h"

#include "presets/AtomicFile.h"
#include "processor/PluginProcessor.h"
#include "processor/VarConversions.h"

#include <BinaryData.h>

namespace
{
// The keys an entry object carries in front of its document.
bool isEntryKey (const juce::Identifier& key)
{
    return key == juce::Identifier ("id") || key == juce::Identifier ("name") || key == juce::Identifier ("description");
}
} // namespace

PresetManager::PresetManager (BrindlewickAudioProcessor& p, const juce::File& userFolder)
    : processor (p)
    , userFile (userFolder == juce::File() ? getUserPresetsFile() : userFolder.getChildFile (userFileName))
{
    reload();
}

juce::File PresetManager::getUserPresetsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Vantorel Audio")
        .getChildFile ("Brindlewick")
        .getChildFile (userFileName);
}

void PresetManager::reload()
{
    systemPresets.clear();
    userPresets.clear();
    loadSystemFromBinaryData();
    loadUserFromDisk();
    rebuildAllList();
}

void PresetManager::loadSystemFromBinaryData()
{
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource (systemResourceName, size); data != nullptr && size > 0)
        systemPresets = entriesFrom (juce::String::fromUTF8 (data, size), true);
}

void PresetManager::loadUserFromDisk()
{
    userFileUnreadable = false;
    if (! userFile.existsAsFile())
        return;

    const auto text = userFile.loadFileAsString();
    userPresets = entriesFrom (text, false);

    // Text that is not a preset file at all (a half-edited file, a file of a newer
    // version) is kept aside before the first save replaces it.
    if (text.trim().isNotEmpty())
    {
        const auto parsed = juce::JSON::parse (text);
        const bool recognised = parsed.isArray() || parsed["presets"].isArray();
        userFileUnreadable = ! recognised;
    }
}

void PresetManager::rebuildAllList()
{
    allPresets = systemPresets;
    allPresets.insert (allPresets.end(), userPresets.begin(), userPresets.end());
    systemCount = (int) systemPresets.size();
}

juce::Array<juce::var> PresetManager::readPresetsArray (const juce::String& text)
{
    if (text.trim().isEmpty())
        return {};

    const auto parsed = juce::JSON::parse (text);
    if (const auto* list = parsed.getArray())
        return *list;

    if (BwkVar::isObject (parsed))
        if (const auto* list = parsed["presets"].getArray())
            return *list;

    return {};
}

std::vector<PresetManager::Preset> PresetManager::entriesFrom (const juce::String& text, bool isSystem)
{
    std::vector<Preset> list;
    for (const auto& element : readPresetsArray (text))
    {
        if (! BwkVar::isObject (element))
            continue;

        Preset preset;
        preset.isSystem = isSystem;
        preset.id = element["id"].toString();
        preset.name = element["name"].toString();
        preset.description = element["description"].toString();
        preset.payload = element;

        if (preset.name.isEmpty())
            continue;

        // Not written back: an entry without an id gets a new one on every load.
        if (preset.id.isEmpty())
            preset.id = generateId();

        list.push_back (std::move (preset));
    }
    return list;
}

juce::String PresetManager::generateId()
{
    const auto value = (juce::uint32) juce::Random::getSystemRandom().nextInt();
    return juce::String::formatted ("%08x", (unsigned int) value);
}

bool PresetManager::applyByIndex (int index)
{
    if (index < 0 || index >= (int) allPresets.size())
        return false;

    processor.applyPresetState (allPresets[(size_t) index].payload);
    return true;
}

bool PresetManager::applyById (const juce::String& id)
{
    if (id.isEmpty())
        return false;

    for (const auto& preset : allPresets)
    {
        if (preset.id == id)
        {
            processor.applyPresetState (preset.payload);
            return true;
        }
    }
    return false;
}

juce::String PresetManager::saveAsUser (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    Preset preset;
    preset.isSystem = false;
    preset.id = generateId();
    preset.name = trimmed;
    preset.payload = processor.capturePresetState();

    rereadUserFile();
    userPresets.push_back (preset);
    writeUserPresetsToDisk();
    rebuildAllList();
    return preset.id;
}

bool PresetManager::overwriteUser (const juce::String& idToFind, const juce::String& name)
{
    // Copied: the caller may pass a reference into the list the re-read replaces.
    const auto id = idToFind;
    const auto trimmed = name.trim();
    if (id.isEmpty() || trimmed.isEmpty())
        return false;

    rereadUserFile();
    for (auto& preset : userPresets)
    {
        if (preset.id == id)
        {
            preset.name = trimmed;
            preset.payload = processor.capturePresetState();
            writeUserPresetsToDisk();
            rebuildAllList();
            return true;
        }
    }

    rebuildAllList();
    return false;
}

bool PresetManager::deleteUser (const juce::String& idToRemove)
{
    // Copied: the caller may pass a reference into the list the re-read replaces.
    const auto id = idToRemove;
    if (id.isEmpty())
        return false;

    rereadUserFile();
    const auto before = userPresets.size();
    std::erase_if (userPresets, [&id] (const Preset& p) { return p.id == id; });
    if (userPresets.size() != before)
        writeUserPresetsToDisk();

    rebuildAllList();
    return userPresets.size() != before;
}

void PresetManager::rereadUserFile()
{
    // After a failed write this list holds changes the file lacks; it stays the
    // reference until a write succeeds.
    if (userListAheadOfFile)
        return;

    const auto known = userPresets;
    userPresets.clear();
    loadUserFromDisk();

    // An entry without an id in the file gets a new id on every read; it keeps the
    // one this list gave it, so the id the editor holds still finds it.
    std::vector<bool> taken (known.size(), false);
    for (auto& preset : userPresets)
    {
        if (preset.payload["id"].toString().isNotEmpty())
            continue;

        for (size_t i = 0; i < known.size(); ++i)
        {
            if (! taken[i] && known[i].name == preset.name && known[i].payload["id"].toString().isEmpty())
            {
                preset.id = known[i].id;
                taken[i] = true;
                break;
            }
        }
    }
}

bool PresetManager::keepUnreadableUserFile() const
{
    if (! userFileUnreadable || ! userFile.existsAsFile())
        return true;

    const auto kept = userFile.getSiblingFile ("UserPresets-unreadable.json").getNonexistentSibling (false);
    if (! userFile.copyFileTo (kept))
        return false;

    userFileUnreadable = false;
    return true;
}

bool PresetManager::writeUserPresetsToDisk() const
{
    if (! keepUnreadableUserFile())
    {
        userListAheadOfFile = true;
        return false;
    }

    // "\r\n" line ends whatever the platform.
    const bool written = BwkFiles::replaceFileContents (userFile, presetsArrayToJson (userPresets, "\r\n"));
    userListAheadOfFile = ! written;
    return written;
}

juce::String PresetManager::presetsArrayToJson (const std::vector<Preset>& list, const char* lineEnd)
{
    juce::Array<juce::var> entries;
    for (const auto& preset : list)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("id", preset.id);
        entry->setProperty ("name", preset.name);
        entry->setProperty ("description", preset.description);

        // The entry's own fields win over stale copies inside a payload read from a file.
        if (auto* payload = preset.payload.getDynamicObject())
            for (const auto& property : payload->getProperties())
                if (! isEntryKey (property.name))
                    entry->setProperty (property.name, property.value);

        entries.add (juce::var (entry));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("presets", entries);
    // Written with the line ends wanted rather than converted afterwards: replacing
    // in a string of a few hundred kilobytes is slow.
    juce::MemoryOutputStream out;
    out.setNewLineString (lineEnd);
    juce::JSON::writeToStream (out, juce::var (root), false, 15);
    return out.toUTF8();
}
