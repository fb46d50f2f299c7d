/*
 * Saves and loads a processor's full state as a file, using the same bytes getStateInformation
 * produces. save fails without writing when there is nothing to write. load checks the bytes
 * before handing them to setStateInformation.
 */
#include "processor/StateFile.h"

#include "presets/AtomicFile.h"
#include "presets/InputLimits.h"
#include "processor/PluginProcessor.h"

namespace BwkStateFile
{
juce::Result save (BrindlewickAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    if (data.isEmpty())
        return juce::Result::fail ("there was no state to write");
    return BwkFiles::replaceFileContents (file, data.getData(), data.getSize());
}

juce::Result load (BrindlewickAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    if (const auto read = BwkLimits::readFile (file, BwkLimits::kMaxDocumentBytes, data); read.failed())
        return juce::Result::fail ("cannot read " + file.getFullPathName() + ": " + read.getErrorMessage());

    juce::String whyNot;
    const auto xml = BwkLimits::xmlFromStateBlob (data.getData(), data.getSize(), &whyNot);
    // The root tag must match the parameter tree's type, so a well-formed but foreign state blob
    // is refused before setStateInformation sees it.
    if (xml == nullptr || ! xml->hasTagName (processor.parameters.state.getType()))
        return juce::Result::fail (file.getFullPathName() + " is not a saved Brindlewick state"
                                   + (whyNot.isNotEmpty() ? " (" + whyNot + ")" : juce::String()));

    processor.setStateInformation (data.getData(), (int) data.getSize());
    return juce::Result::ok();
}
} // namespace BwkStateFile
