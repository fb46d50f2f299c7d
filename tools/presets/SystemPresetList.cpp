/*
 * Assembles every system preset in library order (base presets, both arranger halves, then the
 * scene presets) and serializes the list in the library's JSON preset format. Each entry is
 * flagged as a system preset and carries its document as payload.
 */
#include "presets/SystemPresetList.h"

#include "presets/PresetManager.h"

namespace presetgen
{
std::vector<GeneratedPreset> allSystemPresets()
{
    auto list = basePresets();

    auto add = [&list] (const std::vector<Definition>& definitions) {
        for (const auto& d : definitions)
            list.push_back ({ d.id, d.name, documentFor (d) });
    };

    add (arrangerPresetsFirstHalf());
    add (arrangerPresetsSecondHalf());
    add (scenePresets());
    return list;
}

juce::String systemPresetsFileText()
{
    std::vector<PresetManager::Preset> entries;
    for (const auto& p : allSystemPresets())
    {
        PresetManager::Preset entry;
        entry.isSystem = true;
        entry.id = p.id;
        entry.name = p.name;
        entry.payload = p.document;
        entries.push_back (entry);
    }

    // The library's own file format; "\n" line ends keep the committed file diffable.
    return PresetManager::presetsArrayToJson (entries, "\n") + "\n";
}
} // namespace presetgen
