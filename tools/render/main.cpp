/*
 * Command-line entry point of brindlewick-render. It parses the arguments, builds a processor,
 * then works in a fixed order that mirrors a host: restore the state, apply the preset, apply the
 * --set values, check that every output is writable, run the editing commands, and only then play
 * the processor offline and write the requested files. Listings return before any state is
 * touched. Each failure prints one prefixed line to stderr and returns its exit code, and the
 * first failed output ends the run.
 */
#include "render/Commands.h"
#include "render/MidiFiles.h"
#include "render/OfflineHost.h"
#include "render/Parameters.h"
#include "render/PianoRoll.h"
#include "render/RenderOptions.h"
#include "render/StateFiles.h"
#include "render/WavStream.h"

#include "presets/MidiExport.h"
#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
// Returns the code so callers can write `return failWith (...)` in one line.
int failWith (int code, const juce::String& message)
{
    std::cerr << "brindlewick-render: " << message << std::endl;
    return code;
}

int failWith (const render::Outcome& outcome)
{
    return failWith (outcome.exitCode, outcome.error);
}

// A run with none of these would do nothing, so main reports it as a bad argument instead of
// succeeding silently.
bool hasWork (const render::RenderOptions& o)
{
    return o.listPresets || o.listParams || o.rendersAnything() || o.savePresetName.isNotEmpty() || o.deletePreset.isNotEmpty();
}

// Everything the run will write is checked before anything is rendered or written.
render::Outcome checkOutputs (const render::RenderOptions& o, const BrindlewickAudioProcessor& processor)
{
    // Stops at the first unwritable file, before any command or render has changed anything.
    for (const auto& file : o.outputFiles())
        if (const auto outcome = render::commands::checkWritable (file); ! outcome.ok())
            return outcome;

    if (o.savePresetName.isNotEmpty() || o.deletePreset.isNotEmpty())
    {
        const auto presetFile = processor.presets.userPresetsFile();
        // The user's own folder is made on first use, as the plug-in does; a folder
        // given with --user-presets has to exist.
        if (o.userPresetsFolder == juce::File())
            presetFile.getParentDirectory().createDirectory();
        // --save-preset and --delete-preset rewrite the library file, so that file must be
        // writable too.
        return render::commands::checkWritable (presetFile);
    }
    return {};
}

int renderOutputs (BrindlewickAudioProcessor& processor, const render::RenderOptions& options)
{
    // Rendering audio means listening through the audition synth.
    if (options.wavFile != juce::File())
        if (auto* synthOn = processor.parameters.getParameter (BrindlewickAudioProcessor::SYNTH_ENABLED_ID))
            synthOn->setValueNotifyingHost (1.0f);

    render::OfflineHost host (processor, options);
    render::WavStream wav;
    if (options.wavFile != juce::File())
    {
        if (! wav.open (options.wavFile, options.sampleRate))
            return failWith (render::exitBadFile, wav.errorMessage());
        // A false return from the sink stops the run, and WavStream keeps returning false after
        // its first failed write.
        host.setAudioSink ([&wav] (const juce::AudioBuffer<float>& block, int n) { return wav.write (block, n); });
    }

    const bool played = host.run();

    if (options.printEvents)
        for (const auto& event : host.getEvents())
            std::cout << render::OfflineHost::formatEvent (event) << "\n";

    if (options.dumpLoop)
        std::cout << host.getLoopAsPlayed();

    // Flushed before any file is written, so printed events and the loop reach stdout even if a
    // later write fails.
    std::cout << std::flush;

    using namespace render;
    // Each output is written whole or not at all; the first failure is the answer.
    const auto written = [] (const juce::Result& result) { return result.wasOk() ? exitOk : failWith (exitBadFile, result.getErrorMessage()); };

    if (options.wavFile != juce::File())
    {
        // A run stops when a block cannot be written; the write says why.
        if (! played)
            return failWith (exitBadFile, wav.errorMessage().isNotEmpty() ? wav.errorMessage()
                                                                         : "cannot write " + options.wavFile.getFullPathName() + ": the run did not complete");
        // finish() writes the header and moves the temporary file into place; until then the
        // target is untouched.
        if (const auto code = written (wav.finish()); code != exitOk)
            return code;
    }

    const auto& events = host.getEvents();
    if (options.midiFile != juce::File())
        if (const auto code = written (midifiles::write (midifiles::singleTrack (events, host.getTempoMarks(), host.endPpq()), options.midiFile)); code != exitOk)
            return code;

    if (options.midiTracksFile != juce::File())
        if (const auto code = written (midifiles::write (midifiles::splitTracks (events, host.getTempoMarks(), host.endPpq()), options.midiTracksFile)); code != exitOk)
            return code;

    if (options.exportLoopFile != juce::File())
    {
        const auto& loop = host.getBufferAsPlayed();
        // When no loop was played, a null buffer is passed to the export.
        const auto file = BwkMidiExport::bufferToMidiFile (loop ? &*loop : nullptr, host.getBpmAsPlayed());
        if (const auto code = written (BwkMidiExport::writeMidiFile (file, options.exportLoopFile)); code != exitOk)
            return code;
    }

    if (options.rollFile != juce::File())
        if (const auto code = written (pianoroll::writePng (pianoroll::draw (events, host.endPpq()), options.rollFile)); code != exitOk)
            return code;

    // Saved last, after every render output succeeded, so it holds the processor as the commands
    // and the run left it.
    if (options.saveStateFile != juce::File())
        if (const auto outcome = saveState (processor, options.saveStateFile); ! outcome.ok())
            return failWith (outcome);

    return exitOk;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = render::parseArguments (args);
    // Argument errors are reported before JUCE is initialised or any processor exists.
    if (! parsed.ok())
        return failWith (render::exitBadArguments, parsed.error);

    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << render::usage();
        return render::exitOk;
    }

    if (! hasWork (options))
        return failWith (render::exitBadArguments,
                         "nothing to write: ask for --midi, --midi-tracks, --export-loop, --wav, --roll, --events, --dump-loop, "
                         "--save-state, --save-preset or --delete-preset (see --help)");

    // JUCE is started only once there is work to do, so --help and bad arguments never start it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    BrindlewickAudioProcessor::Options processorOptions;
    if (options.userPresetsFolder != juce::File())
        processorOptions.userPresetsFolder = options.userPresetsFolder;
    auto processor = std::make_unique<BrindlewickAudioProcessor> (processorOptions);
    auto& brindlewick = *processor;

    // One seed drives the processor's randomness, the synth and new preset ids, so two runs with
    // the same seed can repeat each other.
    if (options.seed.has_value())
    {
        brindlewick.useSeededRandom (*options.seed);
        brindlewick.synth.setRandomSeed (*options.seed);
        brindlewick.presets.seedIds (*options.seed); // new preset ids, for the same user file
    }

    // Said once a run, before anything else happens to the file.
    if (const auto notice = brindlewick.presets.takeUserFileNotice(); notice.isNotEmpty())
        std::cerr << "brindlewick-render: " << notice << std::endl;

    // Listings return at once, before the state, preset or --set values are applied, and any other
    // requested outputs are skipped.
    if (options.listPresets)
    {
        std::cout << render::listPresets (brindlewick) << std::flush;
        return render::exitOk;
    }

    if (options.listParams)
    {
        std::cout << render::parameters::list (brindlewick.parameters) << std::flush;
        return render::exitOk;
    }

    // As a host would: the project's state first, then the preset the user picks.
    if (options.stateFile != juce::File())
        if (const auto outcome = render::restoreState (brindlewick, options.stateFile); ! outcome.ok())
            return failWith (outcome);

    if (options.preset.isNotEmpty())
        if (const auto outcome = render::applyPreset (brindlewick, options.preset); ! outcome.ok())
            return failWith (outcome);

    // Applied in the order typed and after the preset, so they override its values. The first
    // value that is rejected ends the run.
    for (const auto& [id, value] : options.sets)
        if (const auto error = render::parameters::set (brindlewick.parameters, id, value); error.isNotEmpty())
            return failWith (render::exitBadArguments, error);

    // Nothing has been written yet; everything that will be must be writable.
    if (const auto outcome = checkOutputs (options, brindlewick); ! outcome.ok())
        return failWith (outcome);

    juce::StringArray messages;
    const auto commandOutcome = render::commands::run (brindlewick, options, messages);
    // Printed before the outcome is checked, so the user sees what the commands reported even when
    // one failed.
    for (const auto& message : messages)
        std::cerr << message << std::endl;
    if (! commandOutcome.ok())
        return failWith (commandOutcome);

    // Commands such as --save-preset alone need no playback.
    if (! options.rendersAnything())
        return render::exitOk;

    return renderOutputs (brindlewick, options);
}
