// brindlewick-snapshot: renders the editor to PNG files, so its look can be
// reviewed without a DAW. One file per tab, theme and layout height, plus the
// stand-alone header and the preset dialogs.
//
//   brindlewick-snapshot OUTPUT_FOLDER [--scale N]

#include "processor/ProcessorCommands.h"
#include "editor/ArpTab.h"
#include "editor/InlineDialog.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "presets/AtomicFile.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
struct Variant
{
    juce::String name;
    bool dark = true;
    bool expanded = false;
    bool standalone = false;
    int tab = 0;
    int dialog = 0; // 0 none, 1 save, 2 confirm delete, 3 unreadable user file, 4 failed save
    int width = 0, height = 0; // window size; 0 = the unscaled layout
    bool longNames = false; // the longest scale and preset names in the header
    bool busyArrangement = false; // a 16-bar arrangement with every marker slot in use
    int lane = 74; // the lane's destination on the Arp tab
};

void setParameter (BrindlewickAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Fills the arranger: 16 bars, a seeded arrangement, every marker slot active and
// one marker with an action of each kind.
void makeBusyArrangement (BrindlewickAudioProcessor& p)
{
    setParameter (p, BrindlewickAudioProcessor::ARP_ARRANGER_ENABLED_ID, 1.0f);
    setParameter (p, BrindlewickAudioProcessor::ARP_LENGTH_ID, 15.0f);
    juce::Random random (7);
    BwkArrangement::randomizeMarkers (p, BwkArrangement::RandomizeMode::everything, 16, random);
    for (int slot = p.markers.findFreeSlot(), step = 8; slot >= 0; slot = p.markers.findFreeSlot(), step += 24)
    {
        p.markers[slot].active = true;
        p.markers[slot].stepPos = step;
    }
    auto& actions = p.markers[1].actions;
    actions.resize (1);
    BwkMarkers::ActionEntry param;
    param.action = (int) BwkMarkers::ActionKind::param;
    BwkMarkers::ActionEntry transpose;
    transpose.action = (int) BwkMarkers::ActionKind::transpose;
    transpose.transposeAmount = -5;
    transpose.transposeUnit = 0;
    BwkMarkers::ActionEntry degree;
    degree.action = (int) BwkMarkers::ActionKind::degree;
    degree.transposeAmount = 3;
    actions.insert (actions.end(), { param, transpose, degree });
    p.renderDirty = true;
    p.renderTimelineIfNeeded();
}

// Holds a chord and plays a few blocks, so the chord display has something to show.
void playAChord (BrindlewickAudioProcessor& p)
{
    p.setPlayConfigDetails (0, 2, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    for (int block = 0; block < 4; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 60, 63, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        p.processBlock (audio, midi);
        p.renderTimelineIfNeeded();
    }
}

// A busy grid from a fixed seed and the transport mid-loop, so the Arp tab shows
// lit cells of every row, the lane, the playing column and the scene halo.
void fillGridAndPlay (BrindlewickAudioProcessor& p, int lane)
{
    p.useSeededRandom (11);
    setParameter (p, BrindlewickAudioProcessor::ARP_RANDOMIZE_SCOPE_ID, 6.0f); // Step Grid Only
    setParameter (p, BrindlewickAudioProcessor::ARP_CC_LANE_NUMBER_ID, (float) lane);
    setParameter (p, BrindlewickAudioProcessor::ARP_SPICE_ID, 0.9f);
    setParameter (p, BrindlewickAudioProcessor::ARP_GRID_LENGTH_ID, 13.0f); // 14 steps: the last two dimmed
    BwkPattern::randomizePattern (p, p.getSharedRandom());
    for (int i = 0; i < 4; ++i)
        BwkPattern::mutatePattern (p, p.getSharedRandom());
    for (int s = 0; s < 16; s += 3)
        p.liveGrid.setCcValue (s, 20 + s * 6);
    if (lane == BwkVocab::kLaneChance || lane == BwkVocab::kLaneRatchet)
        for (int s = 0; s < 16; ++s) // every height, and so every strike count
            p.liveGrid.setCcValue (s, s % 5 == 4 ? kCcLaneEmpty : (s * 9) % 128);
    p.transport.store (TransportState::forBlock (48000.0, 120.0, 0.0, true));
    p.playingCell = 22;
}

bool render (const Variant& v, const juce::File& folder, const juce::File& scratch, float scale)
{
    BrindlewickAudioProcessor::Options options;
    options.settingsFile = scratch.getChildFile ("settings.xml");
    options.userPresetsFolder = scratch;
    // A user preset file cut short: the window explains it when it opens.
    const auto userFile = scratch.getChildFile ("UserPresets.json");
    if (v.dialog == 3)
        userFile.replaceWithText ("{\"presets\": [ {\"id\": \"aaaaaaaa\", \"name\": \"Mine\", ");
    juce::AudioProcessor::setTypeOfNextNewPlugin (v.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                               : juce::AudioProcessor::wrapperType_Undefined);
    BrindlewickAudioProcessor processor (options);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // As on a machine without sound: the MIDI goes to the application's own port.
    if (v.standalone)
        processor.standaloneOutput = { {}, "Brindlewick Out", true };

    setParameter (processor, BrindlewickAudioProcessor::GLOBAL_THEME_ID, v.dark ? 1.0f : 0.0f);
    setParameter (processor, BrindlewickAudioProcessor::ARP_COMPLEX_ID, v.expanded ? 1.0f : 0.0f);
    if (v.busyArrangement)
        makeBusyArrangement (processor);
    playAChord (processor);
    if (v.tab == 0)
        fillGridAndPlay (processor, v.lane);

    juce::String presetName;
    if (v.longNames)
    {
        setParameter (processor, BrindlewickAudioProcessor::GLOBAL_ROOT_ID, 2.0f); // C#
        setParameter (processor, BrindlewickAudioProcessor::GLOBAL_SCALE_ID, 12.0f); // Penta Minor
        for (const auto& preset : processor.presets.allPresets)
            if (preset.name.length() > presetName.length())
                presetName = preset.name;
    }

    BrindlewickAudioProcessorEditor editor (processor);
    if (v.width > 0)
        editor.setSize (v.width, v.height);
    else
        editor.setSize (BrindlewickAudioProcessorEditor::kNativeWidth, editor.getNativeHeight());
    auto& view = editor.getMainView();
    view.getTabs().setCurrentTabIndex (v.tab);
    for (int i = 0; i < view.getPresetBox().getNumItems(); ++i)
        if (presetName.isNotEmpty() && view.getPresetBox().getItemText (i) == presetName)
            view.getPresetBox().setSelectedItemIndex (i, juce::dontSendNotification);
    view.timerCallback();
    if (auto* arp = dynamic_cast<ArpTab*> (&view.getTabPage (0)); arp != nullptr && v.tab == 0)
        arp->timerCallback();

    if (v.dialog == 1)
    {
        auto* d = editor.showInlineDialog ("Save Preset", "Name for the preset:");
        d->addTextEditor ("name", "My Preset", "Preset name:");
        d->addButton ("Save As", 1);
        d->addButton ("Overwrite", 2);
        d->addButton ("Delete", 3);
        d->addButton ("Cancel", 0);
    }
    else if (v.dialog == 2)
    {
        auto* d = editor.showInlineDialog ("Are you sure?", "\"My Preset\" will be permanently deleted.");
        d->setMessageBold (true);
        d->addButton ("Delete", 1);
        d->setButtonTextColour (1, juce::Colours::red);
        d->addButton ("Cancel", 0);
    }

    else if (v.dialog == 4)
    {
        // A save on a full disk, through the real dialog and its button.
        const BwkFiles::ScopedWriteFaults diskFull ({ 0, false });
        view.promptSavePreset();
        if (auto* d = editor.getTopInlineDialog())
        {
            d->findTextEditor ("name")->setText ("My Preset");
            d->findButton (1)->onClick();
        }
    }

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    const auto file = folder.getChildFile (v.name + ".png");
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    const bool ok = png.writeImageToStream (image, out) && BwkFiles::replaceFileContents (file, out.getData(), out.getDataSize()).wasOk();
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
    processor.releaseResources();
    userFile.deleteFile();
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: brindlewick-snapshot OUTPUT_FOLDER [--scale N]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    float scale = 1.0f;
    if (argc >= 4 && juce::String (argv[2]) == "--scale")
        scale = juce::jlimit (0.25f, 4.0f, (float) juce::String (argv[3]).getDoubleValue());

    registerBrindlewickEditor();
    const char* tabNames[] { "arp", "arranger", "settings" };
    std::vector<Variant> variants;
    for (bool dark : { true, false })
        for (bool expanded : { false, true })
            for (int tab = 0; tab < 3; ++tab)
                variants.push_back ({ juce::String (tabNames[tab]) + (dark ? "-dark" : "-light") + (expanded ? "-expanded" : "-compact"),
                                      dark, expanded, false, tab, 0 });
    for (bool dark : { true, false })
    {
        const juce::String theme = dark ? "-dark" : "-light";
        variants.push_back ({ "standalone" + theme, dark, false, true, 0, 0 });
        variants.push_back ({ "settings-standalone" + theme, dark, false, true, 2, 0 });
        variants.push_back ({ "dialog-save" + theme, dark, false, false, 0, 1 });
        variants.push_back ({ "dialog-delete" + theme, dark, false, false, 0, 2 });
        variants.push_back ({ "dialog-user-presets" + theme, dark, false, false, 0, 3 });
        variants.push_back ({ "dialog-preset-not-saved" + theme, dark, false, false, 0, 4 });
    }
    for (bool dark : { true, false })
        for (bool expanded : { false, true })
        {
            Variant busy { juce::String ("arranger-busy") + (dark ? "-dark" : "-light") + (expanded ? "-expanded" : "-compact"), dark, expanded, false, 1, 0 };
            busy.busyArrangement = true;
            variants.push_back (busy);
        }
    // The smallest window, and one wider than the layout (letterbox margins).
    variants.push_back ({ "size-smallest-dark", true, false, false, 0, 0, 621, 562 });
    variants.push_back ({ "size-wide-light", false, false, false, 0, 1, 1100, 750 });
    variants.push_back ({ "header-long-names-dark", true, false, true, 0, 0, 0, 0, true });
    // The lane as chances and as ratchets.
    for (bool dark : { true, false })
        for (const int lane : { BwkVocab::kLaneChance, BwkVocab::kLaneRatchet })
        {
            Variant v { juce::String ("arp-lane-") + (lane == BwkVocab::kLaneChance ? "chance" : "ratchet") + (dark ? "-dark" : "-light"),
                        dark, false, false, 0, 0 };
            v.lane = lane;
            variants.push_back (v);
        }

    juce::TemporaryFile scratchHandle;
    const auto scratch = scratchHandle.getFile();
    scratch.createDirectory();
    bool ok = true;
    for (const auto& v : variants)
        ok = render (v, folder, scratch, scale) && ok;
    scratch.deleteRecursively();
    return ok ? 0 : 1;
}
