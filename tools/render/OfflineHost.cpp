#include "render/OfflineHost.h"

#include "processor/ProcessorCommands.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace render
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    return info;
}

OfflineHost::OfflineHost (juce::AudioProcessor& p, const RenderOptions& o)
    : processor (p)
    , options (o)
{
    playHead.bpm = options.bpm;
    playHead.sampleRate = options.sampleRate;
}

juce::String OfflineHost::applyParameterSets()
{
    for (const auto& [id, value] : options.sets)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (
            dynamic_cast<BrindlewickAudioProcessor&> (processor).parameters.getParameter (id));

        if (parameter == nullptr)
            return "--set: there is no parameter '" + id + "'";

        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            return "--set: " + id + " takes values from " + juce::String (range.start) + " to " + juce::String (range.end) + ", got " + juce::String (value);

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    }
    return {};
}

void OfflineHost::processBlock (juce::MidiBuffer& midi, juce::int64 blockStart, bool playing)
{
    playHead.playing = playing;
    playHead.timeInSamples = std::max<juce::int64> (0, blockStart);

    block.clear();
    processor.processBlock (block, midi);

    for (const auto metadata : midi)
        events.push_back ({ blockStart + metadata.samplePosition, metadata.getMessage() });

    // The audio starts with the transport, like the MIDI file.
    const auto n = block.getNumSamples();
    if (blockStart >= 0 && blockStart + n <= audio.getNumSamples())
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.copyFrom (c, (int) blockStart, block, c, 0, n);

    midi.clear();

    // In place of the message thread: the processor's timer serves the randomise
    // and mutate triggers, then refreshes the loop.
    if (auto* brindlewick = dynamic_cast<BrindlewickAudioProcessor*> (&processor))
        brindlewick->timerCallback();
}

void OfflineHost::run()
{
    const int n = options.blockSize;
    const double samplesPerBar = 60.0 / options.bpm * options.sampleRate * 4.0;
    const auto playBlocks = (juce::int64) std::ceil (samplesPerBar * options.bars / n);

    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (0, 2, options.sampleRate, n);
    processor.prepareToPlay (options.sampleRate, n);

    block.setSize (2, n);
    audio.setSize (2, (int) ((playBlocks + 1) * n));
    audio.clear();

    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Pre-roll: the keys go down while the transport is stopped.
    for (const auto note : options.notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) options.velocity), 0);
    processBlock (midi, -n, false);

    for (juce::int64 b = 0; b < playBlocks; ++b)
        processBlock (midi, b * n, true);

    // One stopped block after the last bar so every note that started also ends.
    processBlock (midi, playBlocks * n, false);

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

juce::String OfflineHost::formatEvent (const OutputEvent& event)
{
    const auto& m = event.message;
    juce::String kind = "other";
    int data1 = 0;
    int data2 = 0;

    if (m.isNoteOn())
    {
        kind = "on";
        data1 = m.getNoteNumber();
        data2 = m.getVelocity();
    }
    else if (m.isNoteOff())
    {
        kind = "off";
        data1 = m.getNoteNumber();
        data2 = m.getVelocity();
    }
    else if (m.isController())
    {
        kind = "cc";
        data1 = m.getControllerNumber();
        data2 = m.getControllerValue();
    }
    else
    {
        const auto* raw = m.getRawData();
        data1 = m.getRawDataSize() > 1 ? raw[1] : 0;
        data2 = m.getRawDataSize() > 2 ? raw[2] : 0;
    }

    const int channel = std::max (1, m.getChannel());
    return juce::String (event.sample) + "\t" + kind + "\t" + juce::String (channel) + "\t" + juce::String (data1) + "\t" + juce::String (data2);
}

juce::String OfflineHost::dumpLoop (const juce::AudioProcessor& processor)
{
    const auto* brindlewick = dynamic_cast<const BrindlewickAudioProcessor*> (&processor);
    const auto* buffer = brindlewick != nullptr ? brindlewick->timeline.getPublished() : nullptr;
    if (buffer == nullptr)
        return "length\t0\n";

    juce::String out;
    out << "length\t" << buffer->lengthSteps << "\n";

    for (const auto& e : buffer->events)
        out << "note\t" << e.startStep << "\t" << e.length << "\t" << e.note << "\t" << (int) e.velocity << "\t"
            << e.bassIndex << "\t" << e.markerSlot << "\n";

    for (const auto& c : buffer->ccEvents)
        out << "cc\t" << c.time << "\t" << c.controller << "\t" << (int) c.value << "\n";

    for (const auto& segment : buffer->chordSegments)
    {
        juce::StringArray notes;
        for (int i = 0; i < segment.noteCount; ++i)
            notes.add (juce::String (segment.notes[(size_t) i]));

        out << "segment\t" << segment.startStep << "\t" << segment.endStep << "\t" << segment.root << "\t"
            << segment.swing << "\t" << notes.joinIntoString (",") << "\n";
    }

    return out;
}

bool OfflineHost::writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file);
    {
        auto stream = temp.getFile().createOutputStream();
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

bool OfflineHost::writeMidiFile (const std::vector<OutputEvent>& events, double bpm, double sampleRate,
                                 const juce::File& file)
{
    constexpr int ticksPerQuarter = 480;
    const double samplesPerQuarter = 60.0 / bpm * sampleRate;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)).withTimeStamp (0.0));

    double lastTick = 0.0;
    for (const auto& event : events)
    {
        // The pre-roll block's messages land on the first tick.
        const double tick = std::max (0.0, std::round ((double) event.sample / samplesPerQuarter * ticksPerQuarter));
        auto message = event.message;
        message.setTimeStamp (tick);
        track.addEvent (message);
        lastTick = std::max (lastTick, tick);
    }

    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (lastTick));
    track.updateMatchedPairs();

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (track);

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! midiFile.writeTo (out, 1))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace render
