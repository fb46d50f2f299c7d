#include "render/OfflineHost.h"
#include "render/RenderOptions.h"
#include "render/StateFiles.h"

#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
int failWith (int code, const juce::String& message)
{
    std::cerr << "brindlewick-render: " << message << std::endl;
    return code;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = render::parseArguments (args);
    if (! parsed.ok())
        return failWith (render::exitBadArguments, parsed.error);

    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << render::usage();
        return render::exitOk;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    BrindlewickAudioProcessor::Options processorOptions;
    if (options.userPresetsFolder != juce::File())
        processorOptions.userPresetsFolder = options.userPresetsFolder;
    std::unique_ptr<juce::AudioProcessor> processor (std::make_unique<BrindlewickAudioProcessor> (processorOptions));

    auto& brindlewick = dynamic_cast<BrindlewickAudioProcessor&> (*processor);
    if (options.seed.has_value())
    {
        brindlewick.useSeededRandom (*options.seed);
        brindlewick.synth.setRandomSeed (*options.seed);
    }

    if (options.listPresets)
    {
        std::cout << render::listPresets (brindlewick) << std::flush;
        return render::exitOk;
    }

    // As a host would: the project's state first, then the preset the user picks.
    if (options.stateFile != juce::File())
        if (const auto outcome = render::restoreState (brindlewick, options.stateFile); ! outcome.ok())
            return failWith (outcome.exitCode, outcome.error);

    if (options.preset.isNotEmpty())
        if (const auto outcome = render::applyPreset (brindlewick, options.preset); ! outcome.ok())
            return failWith (outcome.exitCode, outcome.error);

    render::OfflineHost host (*processor, options);
    if (const auto error = host.applyParameterSets(); error.isNotEmpty())
        return failWith (render::exitBadArguments, error);

    // Rendering audio means listening through the audition synth.
    if (options.wavFile != juce::File())
        if (auto* synthOn = brindlewick.parameters.getParameter (BrindlewickAudioProcessor::SYNTH_ENABLED_ID))
            synthOn->setValueNotifyingHost (1.0f);

    host.run();

    if (options.printEvents)
        for (const auto& event : host.getEvents())
            std::cout << render::OfflineHost::formatEvent (event) << "\n";

    if (options.dumpLoop)
        std::cout << render::OfflineHost::dumpLoop (*processor);

    if (options.midiFile != juce::File() && ! render::OfflineHost::writeMidiFile (host.getEvents(), options.bpm, options.sampleRate, options.midiFile))
        return failWith (render::exitBadFile, "cannot write " + options.midiFile.getFullPathName());

    if (options.wavFile != juce::File() && ! render::OfflineHost::writeWavFile (host.getAudio(), options.sampleRate, options.wavFile))
        return failWith (render::exitBadFile, "cannot write " + options.wavFile.getFullPathName());

    if (options.saveStateFile != juce::File())
        if (const auto outcome = render::saveState (brindlewick, options.saveStateFile); ! outcome.ok())
            return failWith (outcome.exitCode, outcome.error);

    std::cout << std::flush;
    return render::exitOk;
}
