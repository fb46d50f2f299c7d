#include "render/OfflineHost.h"
#include "render/RenderOptions.h"

#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
int failWith (int code, const juce::String& message)
{
    std::cerr << "brindlewick-render: " << message << std::endl;
    return code;
}

// Options whose machinery the plug-in does not have yet are refused plainly
// instead of being ignored.
juce::String unavailableOption (const render::RenderOptions& o)
{
    if (o.preset.isNotEmpty())
        return "--preset";
    if (o.stateFile != juce::File())
        return "--state";
    if (o.saveStateFile != juce::File())
        return "--save-state";
    if (o.listPresets)
        return "--list-presets";
    return {};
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

    if (const auto option = unavailableOption (options); option.isNotEmpty())
        return failWith (render::exitBadArguments, option + " is not available in this version");

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    auto& brindlewick = dynamic_cast<BrindlewickAudioProcessor&> (*processor);
    if (options.seed.has_value())
    {
        juce::Random::getSystemRandom().setSeed (*options.seed);
        brindlewick.synth.setRandomSeed (*options.seed);
    }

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

    if (options.midiFile != juce::File()
        && ! render::OfflineHost::writeMidiFile (host.getEvents(), options.bpm, options.sampleRate, options.midiFile))
        return failWith (render::exitBadFile, "cannot write " + options.midiFile.getFullPathName());

    if (options.wavFile != juce::File()
        && ! render::OfflineHost::writeWavFile (host.getAudio(), options.sampleRate, options.wavFile))
        return failWith (render::exitBadFile, "cannot write " + options.wavFile.getFullPathName());

    std::cout << std::flush;
    return render::exitOk;
}
