#include "processor/PluginProcessor.h"

#include "processor/PresetDocument.h"
#include "processor/VarConversions.h"

namespace
{
// Settings of the player and the host, not of the music: a preset never changes them.
bool presetLeavesAlone (const juce::String& id)
{
    const auto row = BwkParams::indexOf (id.toStdString());
    return row >= 0 && BwkParams::kTable[(size_t) row].has (BwkParams::playerSetting);
}

juce::var parameterAsJson (juce::RangedAudioParameter& parameter)
{
    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
        return b->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
        return i->get();
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return c->getIndex();
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
        return (double) f->get();
    return (double) parameter.convertFrom0to1 (parameter.getValue());
}

void setParameterFromJson (juce::RangedAudioParameter& parameter, const juce::var& value)
{
    // A number that is not finite counts as absent: the parameter keeps its value.
    if (! BwkVar::isFiniteNumber (value))
        return;

    // Each typed assignment notifies the host and the listeners; out-of-range
    // values end at the parameter's limits.
    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
        *b = (bool) value;
    else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
        *i = (int) BwkParams::storedValueMeaning (parameter.getParameterID().toStdString(), BwkVar::toInt (value));
    else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        *c = BwkVar::toInt (value);
    else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
        *f = BwkVar::toFloat (value);
}
} // namespace

juce::var BrindlewickAudioProcessor::capturePresetState() const
{
    auto* params = new juce::DynamicObject();
    for (const auto* id : kPresetParamIDs)
        if (auto* parameter = parameters.getParameter (id))
            params->setProperty (id, parameterAsJson (*parameter));

    // The selected scene is the live state; its stored copy may be older.
    auto sceneList = scenes;
    sceneList[(size_t) currentSceneIndex] = captureLiveAsSnapshot();

    auto document = BwkPresetDocument::makeDocument (juce::var (params), sceneList, markers);

    // The scene it was saved on comes back with it. Scene 1 is left unsaid, as
    // documents always had it.
    if (currentSceneIndex > 0)
        if (auto* o = document.getDynamicObject())
            o->setProperty (BwkPresetDocument::selectedSceneKey, (int) currentSceneIndex);
    return document;
}

void BrindlewickAudioProcessor::applyPresetState (const juce::var& document)
{
    using BwkPresetDocument::kAbsentChordRowType;

    if (! BwkVar::isObject (document))
        return;

    feedbackQuietUntilMs = juce::Time::getMillisecondCounter() + 200;

    for (auto& scene : scenes)
    {
        scene = SceneSnapshot {};
        scene.chordRowType = kAbsentChordRowType;
    }

    if (const auto* list = document["scenes"].getArray())
        for (int i = 0; i < std::min (list->size(), kNumScenes); ++i)
            scenes[(size_t) i] = limitedToParameterRanges (BwkPresetDocument::sceneFromVar (list->getReference (i)));

    currentSceneIndex = 0;

    if (auto* params = document["params"].getDynamicObject())
    {
        for (const auto& property : params->getProperties())
        {
            const auto id = property.name.toString();
            if (presetLeavesAlone (id))
                continue;

            if (auto* parameter = parameters.getParameter (id))
                setParameterFromJson (*parameter, property.value);
        }
    }

    // Older documents kept the chord row as a global parameter only.
    const int chordRow = juce::jlimit (0, 8, intValue (Id::arpChordRowType));
    for (auto& scene : scenes)
        if (scene.chordRowType == kAbsentChordRowType)
            scene.chordRowType = chordRow;

    markers = BwkPresetDocument::markersFromVar (document["markers"]);

    // The scene the preset was saved on, or scene 1 (documents without the key).
    const auto& saved = document[BwkPresetDocument::selectedSceneKey];
    currentSceneIndex = BwkVar::isFiniteNumber (saved) ? juce::jlimit (0, kNumScenes - 1, BwkVar::toInt (saved)) : 0;
    applySnapshotToLive (scenes[(size_t) currentSceneIndex]);

    sceneOverride = -1;
    ++sceneRevision;
    ++markersRevision;
    renderDirty = true;
}

void BrindlewickAudioProcessor::presetTaken (const juce::String& id)
{
    loadedPresetId = id;
    auto now = BwkUndo::capture (*this);
    now.presetBaseline = nullptr;
    presetBaseline = std::make_shared<const BwkUndo::MusicalState> (std::move (now));
}

bool BrindlewickAudioProcessor::presetEditedSinceTaken() const
{
    if (loadedPresetId.isEmpty())
        return false;
    return presetBaseline == nullptr || ! BwkUndo::sameMusic (*presetBaseline, BwkUndo::capture (*this));
}
