/*
 * Holds the factory presets, parsed once from the bundled resource, and the user presets from one
 * JSON file, and applies either kind through PresetHost. allPresets is the factory list followed
 * by the user list, with systemCount at the boundary, so an index shifts whenever the user list
 * changes. Every change to the user file goes through changeUserFile: it takes the lock, re-reads
 * the file, applies the edit to the fresh list, keeps an unreadable or newer file aside, writes
 * the file and rebuilds allPresets. If that fails, the in-memory list returns to what was read.
 * Messages about the user file collect in `notice` and go out once through takeUserFileNotice.
 */
#include "presets/PresetManager.h"

#include "presets/AtomicFile.h"
#include "presets/InputLimits.h"

#include <BinaryData.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace
{
// The keys an entry object carries in front of its document.
bool isEntryKey (const juce::Identifier& key)
{
    // presetsArrayToJson writes these from the Preset fields, so copies of them inside a payload
    // are skipped.
    return key == juce::Identifier ("id") || key == juce::Identifier ("name") || key == juce::Identifier ("description");
}

bool isObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

// A format version above ours, where one is given.
bool isNewerVersion (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble() ? (double) v > 1.0 : false; }

// A name as the lists show it: control characters (a pasted tab or bell) become
// spaces, and surrounding white space goes.
juce::String cleanName (const juce::String& name)
{
    // For "\tBass\x07", the tab and bell become spaces, giving " Bass ", which trims to "Bass". A
    // name made only of control characters ends up empty, and callers reject it.
    juce::String clean;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        clean += (c < 32 || c == 127) ? juce::juce_wchar (' ') : c;
    }
    return clean.trim();
}

// The framework writes a bell character as "\a", which JSON does not have.
juce::String withValidEscapes (const juce::String& json)
{
    // Most documents have no such escape and are returned unchanged without a scan.
    if (! json.contains ("\\a"))
        return json;

    juce::String fixed;
    fixed.preallocateBytes (json.getNumBytesAsUTF8() + 16);
    bool inString = false;
    for (auto p = json.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (inString && c == '\\')
        {
            const auto next = p.getAndAdvance();
            fixed << (next == 'a' ? juce::String ("\\u0007") : juce::String::charToString ('\\') + juce::String::charToString (next));
            continue;
        }
        if (c == '"')
            inString = ! inString;
        fixed += c;
    }
    return fixed;
}

juce::File lockFileFor (const juce::File& userFile)
{
    // The lock sits beside the file that links resolve to, so two paths to the same file share one
    // lock.
    const auto real = BwkFiles::resolveLinks (userFile);
    return real.getSiblingFile (real.getFileName() + ".lock");
}
} // namespace

PresetManager::PresetManager (PresetHost& h, const juce::File& userFolder)
    : host (h)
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

const std::vector<PresetManager::Preset>& PresetManager::sharedSystemPresets()
{
    // Parsed once per process, on first use, and shared read-only by every instance:
    // the documents are reference-counted values that no one changes.
    static const std::vector<Preset> shared = [] {
        std::vector<Preset> list;
        int size = 0;
        // Elements that are not objects, or have no name, are skipped. A factory entry without an
        // id gets a random one once per process, so it is stable across instances but not across
        // runs.
        if (const auto* data = BinaryData::getNamedResource (systemResourceName, size); data != nullptr && size > 0)
        {
            for (const auto& element : readPresetsArray (juce::String::fromUTF8 (data, size)))
            {
                if (! isObject (element) || element["name"].toString().isEmpty())
                    continue;
                Preset preset { true, element["id"].toString(), element["name"].toString(), element["description"].toString(), element };
                if (preset.id.isEmpty())
                    preset.id = generateId();
                list.push_back (std::move (preset));
            }
        }
        return list;
    }();
    return shared;
}

void PresetManager::loadSystemFromBinaryData()
{
    systemPresets = sharedSystemPresets();
}

void PresetManager::loadUserFromDisk()
{
    auto file = readUserFile();
    // The notice is set before takeFromFile moves the presets out of `file`.
    noteUserFile (file, false);
    takeFromFile (file);
}

void PresetManager::rebuildAllList()
{
    // The copy is rebuilt after every change to either list, so indexes into allPresets hold only
    // until the next change.
    allPresets = systemPresets;
    allPresets.insert (allPresets.end(), userPresets.begin(), userPresets.end());
    systemCount = (int) systemPresets.size();
}

juce::Array<juce::var> PresetManager::readPresetsArray (const juce::String& text)
{
    juce::var parsed;
    // A bare array or an object with a "presets" array is accepted; anything else yields an empty
    // list.
    if (text.trim().isEmpty() || BwkLimits::parseJson (text, parsed).failed())
        return {};

    if (const auto* list = parsed.getArray())
        return *list;

    if (isObject (parsed))
        if (const auto* list = parsed["presets"].getArray())
            return *list;

    return {};
}

PresetManager::UserFile PresetManager::readUserFile() const
{
    // A missing file leaves `file` as constructed, with no presets.
    UserFile file;
    if (! userFile.exists())
        return file;

    // Returns a copy of `file` with the kind and the reason set.
    auto unreadable = [&file] (const juce::String& why) {
        file.kind = UserFile::Kind::unreadable;
        file.why = why;
        return file;
    };

    juce::MemoryBlock data;
    if (auto read = BwkLimits::readFile (userFile, BwkLimits::kMaxPresetFileBytes, data); read.failed())
        return unreadable (read.getErrorMessage());

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    file.kind = UserFile::Kind::readable;
    // A file that is empty or holds only white space is readable and holds no presets.
    if (text.trim().isEmpty())
        return file;

    juce::var root;
    if (auto parsed = BwkLimits::parseJson (text, root); parsed.failed())
        return unreadable (parsed.getErrorMessage());

    const juce::Array<juce::var>* list = root.getArray();
    if (list == nullptr && isObject (root))
    {
        // Any top-level key besides "presets" marks the file as newer.
        list = root["presets"].getArray();
        // Keys we never write, or a version above ours: a newer version wrote it.
        for (const auto& property : root.getDynamicObject()->getProperties())
            if (property.name != juce::Identifier ("presets"))
                file.kind = UserFile::Kind::newer;
    }
    if (list == nullptr)
        return unreadable ("it holds no list of presets");

    for (auto element : *list)
    {
        // Cleaned before the checks, so the entry is written back as valid JSON.
        BwkLimits::dropNonFiniteNumbers (element);
        // Entries that are not objects, or have no name, are not listed but are kept and written
        // back after the listed ones.
        if (! isObject (element) || element["name"].toString().isEmpty())
        {
            file.unlisted.add (element);
            continue;
        }
        if (isNewerVersion (element["version"]))
            file.kind = UserFile::Kind::newer;

        // Not written back until the file next changes: an entry without an id
        // gets a new one on every read.
        Preset preset { false, element["id"].toString(), element["name"].toString(), element["description"].toString(), element };
        // The whole element is the payload, including its entry keys; presetsArrayToJson drops
        // those copies when writing.
        file.presets.push_back (std::move (preset));
    }
    return file;
}

void PresetManager::takeFromFile (UserFile& file)
{
    // An entry without an id in the file keeps the id this list gave it, so the id
    // the editor holds still finds it.
    const auto known = userPresets;
    // Each known preset can lend its id once. If the file has two id-less entries named "Pad" and
    // the list held two id-less "Pad" presets with ids A and B, they get A and B; a third gets a
    // new id.
    std::vector<bool> taken (known.size(), false);
    for (auto& preset : file.presets)
    {
        if (preset.id.isNotEmpty())
            continue;

        for (size_t i = 0; i < known.size() && preset.id.isEmpty(); ++i)
        {
            // An empty "id" in the payload means the known preset also had no id in the file, so
            // its id was generated here.
            if (! taken[i] && known[i].name == preset.name && known[i].payload["id"].toString().isEmpty())
            {
                preset.id = known[i].id;
                taken[i] = true;
            }
        }
        if (preset.id.isEmpty())
            preset.id = generateId();
    }
    userPresets = std::move (file.presets);
    unlistedEntries = std::move (file.unlisted);
}

void PresetManager::noteUserFile (const UserFile& file, bool keptAside)
{
    const auto name = juce::String (userFileName);
    // keptAside is true only after keepAside has succeeded; a readable file then leaves the notice
    // as it was.
    if (file.kind == UserFile::Kind::unreadable)
    {
        notice = name + " could not be read (" + file.why + "), so the presets in it are not listed. "
                 + (keptAside ? "It was kept unchanged as " + juce::String (unreadableFileName) + " beside the new " + name + "."
                              : "Nothing is lost: the next preset you save keeps it unchanged as " + juce::String (unreadableFileName) + ".");
    }
    else if (file.kind == UserFile::Kind::newer)
    {
        notice = name + " was written by a newer version of Brindlewick; this version lists the presets it can read. "
                 + (keptAside ? "The original was kept unchanged as " + juce::String (newerFileName) + "."
                              : "The next change you make keeps the original unchanged as " + juce::String (newerFileName) + ".");
    }
    else if (! keptAside)
    {
        notice.clear();
    }
}

juce::String PresetManager::takeUserFileNotice()
{
    // `noticeGiven` remembers the last text handed out, so each distinct notice is returned once.
    if (notice.isEmpty() || notice == noticeGiven)
        return {};
    noticeGiven = notice;
    return notice;
}

juce::String PresetManager::generateId()
{
    // Eight hex digits from the system random source. Nothing checks them against existing ids,
    // unlike newId.
    const auto value = (juce::uint32) juce::Random::getSystemRandom().nextInt();
    return juce::String::formatted ("%08x", (unsigned int) value);
}

juce::String PresetManager::newId()
{
    auto taken = [this] (const juce::String& id) {
        auto same = [&id] (const Preset& p) { return p.id == id; };
        return std::any_of (systemPresets.begin(), systemPresets.end(), same) || std::any_of (userPresets.begin(), userPresets.end(), same);
    };

    // Draws from idRandom until the id is in neither list.
    for (;;)
        if (const auto id = juce::String::formatted ("%08x", (unsigned int) (juce::uint32) idRandom.nextInt()); ! taken (id))
            return id;
}

bool PresetManager::applyByIndex (int index)
{
    // Indexes count factory presets first, then user presets.
    if (index < 0 || index >= (int) allPresets.size())
        return false;

    host.applyPresetState (allPresets[(size_t) index].payload);
    host.presetTaken (allPresets[(size_t) index].id);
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
            host.applyPresetState (preset.payload);
            host.presetTaken (preset.id);
            return true;
        }
    }
    return false;
}

juce::Result PresetManager::keepAside (UserFile::Kind kind) const
{
    // Aside names are formed beside the resolved file, not beside a link to it.
    const auto real = BwkFiles::resolveLinks (userFile);
    const auto asideName = kind == UserFile::Kind::newer ? newerFileName : unreadableFileName;
    // Only a file is ever moved; a folder in its place is the user's to sort out.
    if (! real.existsAsFile())
        return juce::Result::fail ("cannot write " + real.getFullPathName() + ": it is a folder or not a file");

    // A second name for the same file, never over another file: the original
    // stays byte for byte, and the user file is still there until it is replaced.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A free name beside the file, for example with a number added when the aside name exists.
        const auto aside = real.getSiblingFile (asideName).getNonexistentSibling (false);
        if (::link (real.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
            return juce::Result::ok();
        // Another process took the name between the choice and the link, so another free name is
        // tried, up to 100 times.
        if (errno == EEXIST)
            continue;
        // A file system without hard links: move it instead.
        if (::rename (real.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
            return juce::Result::ok();
        break;
    }
    // errno is from the last failing link or rename.
    return juce::Result::fail ("cannot keep " + real.getFullPathName() + " as " + asideName + ": " + juce::String (std::strerror (errno)));
}

bool PresetManager::changeUserFile (const std::function<bool (std::vector<Preset>&)>& change)
{
    failure.clear();
    // Held until this method returns; the lock object's destructor releases it.
    const BwkFiles::FileLock lock (lockFileFor (userFile), kLockTimeoutMs);
    if (! lock.locked())
    {
        failure = "cannot change " + userFile.getFullPathName() + ": another program has held it for "
                  + juce::String (kLockTimeoutMs / 1000) + " s (or " + lockFileFor (userFile).getFileName() + " cannot be made)";
        // Keeps allPresets in step with userPresets even though nothing was read.
        rebuildAllList();
        return false;
    }

    // What the file holds now: other instances and programs may have changed it.
    auto file = readUserFile();
    // Read under the lock: takeFromFile replaces userPresets and unlistedEntries, so edits made by
    // other instances since the last read are kept.
    takeFromFile (file);
    // The list as read, restored by `fail` when keeping aside or writing fails.
    const auto asRead = userPresets;

    // A change returning false means there is nothing to write; the list stays as re-read.
    if (! change (userPresets))
    {
        rebuildAllList();
        return false;
    }

    auto fail = [this, &asRead] (const juce::String& reason) {
        failure = reason;
        userPresets = asRead;
        rebuildAllList();
        return false;
    };

    // The file is kept aside before it is replaced, so its contents survive the write.
    if (file.kind == UserFile::Kind::unreadable || file.kind == UserFile::Kind::newer)
    {
        if (auto kept = keepAside (file.kind); kept.failed())
            return fail (kept.getErrorMessage());
        noteUserFile (file, true);
    }

    // Unlisted entries are written after the listed presets, with CRLF line ends.
    if (auto written = BwkFiles::replaceFileContents (userFile, presetsArrayToJson (userPresets, "\r\n", unlistedEntries)); written.failed())
        return fail (written.getErrorMessage());

    rebuildAllList();
    return true;
}

juce::String PresetManager::saveAsUser (const juce::String& name)
{
    failure.clear();
    // An empty cleaned name returns empty and leaves `failure` empty, unlike a failed write.
    const auto trimmed = cleanName (name);
    if (trimmed.isEmpty())
        return {};

    Preset preset;
    preset.name = trimmed;
    preset.payload = host.capturePresetState();

    const bool saved = changeUserFile ([this, &preset] (std::vector<Preset>& list) {
        // The id is drawn inside the change, so newId checks it against the freshly re-read list.
        preset.id = newId();
        list.push_back (preset);
        return true;
    });
    if (! saved)
        return {};
    host.presetTaken (preset.id);
    return preset.id;
}

bool PresetManager::overwriteUser (const juce::String& idToFind, const juce::String& name)
{
    failure.clear();
    // Copied: the caller may pass a reference into the list the re-read replaces.
    const auto id = idToFind;
    const auto trimmed = cleanName (name);
    if (id.isEmpty() || trimmed.isEmpty())
        return false;

    const auto document = host.capturePresetState();
    // Returns false when the id is not in the re-read list, for example because another program
    // deleted it.
    const bool saved = changeUserFile ([&] (std::vector<Preset>& list) {
        for (auto& preset : list)
        {
            if (preset.id == id)
            {
                preset.name = trimmed;
                preset.payload = document;
                return true;
            }
        }
        return false;
    });
    if (saved)
        host.presetTaken (id);
    return saved;
}

bool PresetManager::deleteUser (const juce::String& idToRemove)
{
    failure.clear();
    const auto id = idToRemove;
    if (id.isEmpty())
        return false;

    return changeUserFile ([&id] (std::vector<Preset>& list) {
        // True only when at least one entry was removed.
        return std::erase_if (list, [&id] (const Preset& p) { return p.id == id; }) > 0;
    });
}

bool PresetManager::writeUserPresetsToDisk()
{
    // Copied before changeUserFile, because its re-read replaces userPresets. The copy then
    // replaces whatever the file held.
    const auto mine = userPresets;
    return changeUserFile ([&mine] (std::vector<Preset>& list) {
        list = mine;
        return true;
    });
}

juce::String PresetManager::presetsArrayToJson (const std::vector<Preset>& list, const char* lineEnd, const juce::Array<juce::var>& unlisted)
{
    juce::Array<juce::var> entries;
    for (const auto& preset : list)
    {
        // The entry's own keys are set first, so they lead each entry when written.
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
    // Entries from the unlisted list follow the presets, as they were read.
    entries.addArray (unlisted);

    auto* root = new juce::DynamicObject();
    root->setProperty ("presets", entries);
    // Written with the line ends wanted rather than converted afterwards: replacing
    // in a string of a few hundred kilobytes is slow.
    juce::MemoryOutputStream out;
    out.setNewLineString (lineEnd);
    // Written across several lines, with 15 decimal places for doubles.
    juce::JSON::writeToStream (out, juce::var (root), false, 15);
    // The framework's output may hold "\a", which is rewritten so the file stays valid JSON.
    return withValidEscapes (out.toUTF8());
}
