// brindlewick-snapshot: renders the editor to PNG files, so its look can be
// reviewed without a DAW. One file per tab, theme and layout height, plus the
// stand-alone header and the preset dialogs.
//
//   brindlewick-snapshot OUTPUT_FOLDER [--scale N]

#include "editor/InlineDialog.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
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
    int dialog = 0; // 0 none, 1 save, 2 confirm delete
    int width = 0, height = 0; // window size; 0 = the unscaled layout
    bool longNames = false; // the longest scale and preset names in the header
};

void setParameter (BrindlewickAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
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

bool render (const Variant& v, const juce::File& folder, const juce::File& scratch, float scale)
{
    BrindlewickAudioProcessor::Options options;
    options.settingsFile = scratch.getChildFile ("settings.xml");
    options.userPresetsFolder = scratch;
    juce::AudioProcessor::setTypeOfNextNewPlugin (v.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                               : juce::AudioProcessor::wrapperType_Undefined);
    BrindlewickAudioProcessor processor (options);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    setParameter (processor, BrindlewickAudioProcessor::GLOBAL_THEME_ID, v.dark ? 1.0f : 0.0f);
    setParameter (processor, BrindlewickAudioProcessor::ARP_COMPLEX_ID, v.expanded ? 1.0f : 0.0f);
    playAChord (processor);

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

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    const auto file = folder.getChildFile (v.name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const bool ok = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
    processor.releaseResources();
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
        variants.push_back ({ "dialog-save" + theme, dark, false, false, 0, 1 });
        variants.push_back ({ "dialog-delete" + theme, dark, false, false, 0, 2 });
    }
    // The smallest window, and one wider than the layout (letterbox margins).
    variants.push_back ({ "size-smallest-dark", true, false, false, 0, 0, 621, 562 });
    variants.push_back ({ "size-wide-light", false, false, false, 0, 1, 1100, 750 });
    variants.push_back ({ "header-long-names-dark", true, false, true, 0, 0, 0, 0, true });

    juce::TemporaryFile scratchHandle;
    const auto scratch = scratchHandle.getFile();
    scratch.createDirectory();
    bool ok = true;
    for (const auto& v : variants)
        ok = render (v, folder, scratch, scale) && ok;
    scratch.deleteRecursively();
    return ok ? 0 : 1;
}
