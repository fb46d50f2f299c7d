/*
 * Builds the Default and Empty base presets from one fixed template that differs only in synth
 * character, synth space and whether the default step row is kept. Every scene slot holds the same
 * scene, and the first marker's first action is reset.
 */
#include "presets/SystemPresetList.h"

#include "processor/PresetDocument.h"

namespace presetgen
{
namespace
{
juce::var baseDocument (double character, double space, bool stepRowOn)
{
    // Keys in the order the library has always had them.
    auto* params = new juce::DynamicObject();
    params->setProperty ("root", 1);
    params->setProperty ("scale", 1);
    params->setProperty ("velocitymode", 0);
    // 2 is what paramsFor writes for no octave transpose (2 - 0); likewise arplength 3 and
    // arpgridlength 15 below stand for four bars and sixteen steps, since paramsFor stores bars -
    // 1 and gridLength - 1.
    params->setProperty ("globaltranspose", 2);
    params->setProperty ("synthcutoff", 920.0);
    params->setProperty ("synthcharacter", character);
    params->setProperty ("synthenvamt", 0.4);
    params->setProperty ("synthampdecay", 0.15);
    params->setProperty ("synthspace", space);
    params->setProperty ("arplength", 3);
    params->setProperty ("arpchordrowtype", 0);
    params->setProperty ("arpgridlength", 15);
    params->setProperty ("arpcomplex", false);
    params->setProperty ("arpswing", 0.0);
    params->setProperty ("arpcclanenumber", -2);
    params->setProperty ("arparrangerenabled", false);

    SceneSnapshot scene;
    // Empty clears the step row the default snapshot carries; Default keeps it.
    if (! stepRowOn)
        scene.cells[kStepRow].fill (0);

    BwkPresetDocument::SceneArray scenes;
    scenes.fill (scene);

    BwkMarkers::MarkerCollection markers;
    auto& first = markers[0].actions.front();
    first = BwkMarkers::ActionEntry {};
    first.paramKind = 0;
    first.transposeUnit = 0;

    return BwkPresetDocument::makeDocument (juce::var (params), scenes, markers, false);
}
} // namespace

std::vector<GeneratedPreset> basePresets()
{
    return {
        { "0ea384eb", "Default", baseDocument (0.5, 0.4, true) },
        { "e3583ce4", "Empty", baseDocument (0.3, 0.3, false) },
    };
}
} // namespace presetgen
