/*
 * Fills the scene slots from a generated list and derives one scene from another by mutation. Both
 * treat the selected scene's live parameters and grid as its real data, not its stored slot. So
 * they read through captureLiveAsSnapshot and write through applySnapshotToLive when the selected
 * scene is involved, then bump sceneRevision and mark rendering dirty.
 */
#include "processor/PluginProcessor.h"

#include "arrange/SceneRandomize.h"

void BrindlewickAudioProcessor::seedRandomizedScenes (const std::vector<SceneSnapshot>& list)
{
    if (list.empty())
        return;

    // The selected scene keeps its live edits unless the list overwrites it.
    if (currentSceneIndex != 0)
        scenes[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    // List entries past the slot count are dropped, and slots past the list's length keep their
    // old contents.
    const auto count = std::min (list.size(), scenes.size());
    std::copy_n (list.begin(), count, scenes.begin());

    feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;
    applySnapshotToLive (scenes[0]);
    currentSceneIndex = 0;

    ++sceneRevision;
    renderDirty = true;
}

void BrindlewickAudioProcessor::deriveSceneVariation (int source, int target, juce::Random& random)
{
    source = juce::jlimit (0, kNumScenes - 1, source);
    target = juce::jlimit (0, kNumScenes - 1, target);
    if (source == target)
        return;

    const auto spice = rawValue (Id::arpSpice);

    // The selected scene's current data are live, not its stored copy.
    auto snapshot = source == currentSceneIndex ? captureLiveAsSnapshot() : scenes[(size_t) source];
    const auto degrees = currentScaleDegreeCount();

    BwkScene::mutateSnapshot (snapshot, random, spice, degrees);
    BwkScene::mutateSnapshot (snapshot, random, spice, degrees);

    if (target == currentSceneIndex)
        applySnapshotToLive (snapshot);
    else
        scenes[(size_t) target] = snapshot;

    ++sceneRevision;
    renderDirty = true;
}
