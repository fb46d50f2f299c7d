// The plug-in's entry point: the processor with Brindlewick's own editor.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    registerBrindlewickEditor();
    return new BrindlewickAudioProcessor();
}
