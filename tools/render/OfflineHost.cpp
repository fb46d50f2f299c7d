/*
 * Plays a processor as a host would: a scripted play head reports tempo, position and loop, and
 * run plays a stopped pre-roll, a one-sample block pressing the keys, the main bars' spans, the
 * tail spans after the keys go up, and stopped ring-out blocks. Every block passes through
 * processBlock, which records each MIDI message left in the buffer with its output sample, quarter
 * note and voice and hands the audio to the sink. formatEvent and dumpLoop turn events and the
 * loop into tab-separated text.
 */
#include "render/OfflineHost.h"

#include "processor/PluginProcessor.h"

namespace render
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setPpqPosition (ppq);
    // A hair of tolerance, so a bar line reached by adding up blocks counts as reached.
    info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0 + 1.0e-9) * 4.0);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    info.setIsRecording (false);
    // Looping is reported only when a loop length was set, and the loop always starts at quarter
    // note 0.
    info.setIsLooping (loopEndPpq > 0.0);
    if (loopEndPpq > 0.0)
        info.setLoopPoints (LoopPoints { 0.0, loopEndPpq });
    return info;
}

OfflineHost::OfflineHost (juce::AudioProcessor& p, const RenderOptions& o)
    : processor (p)
    , options (o)
    , tempoMap (o.sampleRate, o.bpm, o.tempoChanges)
{
    playHead.sampleRate = options.sampleRate;
    playHead.bpm = tempoMap.bpmOfBar (0);
    // A loopBars of 0 gives 0 here, which getPosition reports as not looping.
    playHead.loopEndPpq = 4.0 * options.loopBars;
}

void OfflineHost::addKeys (juce::MidiBuffer& midi, bool down, int offset) const
{
    for (const auto note : options.notes)
        midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) options.velocity)
                            : juce::MidiMessage::noteOff (1, note),
                       offset);
}

void OfflineHost::noteTempo (double ppq, double bpm)
{
    // A mark is kept only where the tempo differs from the last one kept, so consecutive spans at
    // one tempo add a single mark.
    if (tempoMarks.empty() || tempoMarks.back().bpm != bpm)
        tempoMarks.push_back ({ ppq, bpm });
}

bool OfflineHost::processBlock (juce::MidiBuffer& midi, int numSamples, const BlockPlace& place)
{
    const auto* span = place.span;
    const double sampleRate = options.sampleRate;

    playHead.playing = span != nullptr;
    playHead.timeInSamples = place.hostSample;
    playHead.ppq = place.hostPpq;
    playHead.bpm = span != nullptr ? span->bpm : tempoMap.bpmAt ((double) place.hostSample);

    // Wraps the preallocated block's channels at this block's length, so nothing is allocated per
    // block; clearing keeps the previous block's audio out.
    juce::AudioBuffer<float> audio (block.getArrayOfWritePointers(), block.getNumChannels(), numSamples);
    audio.clear();
    processor.processBlock (audio, midi);

    auto* brindlewick = dynamic_cast<BrindlewickAudioProcessor*> (&processor);
    const auto* loop = brindlewick != nullptr ? brindlewick->timeline.getPublished() : nullptr;
    const double quartersPerSample = playHead.bpm / (60.0 * sampleRate);

    for (const auto metadata : midi)
    {
        // Stopped blocks give every message the fixed stoppedPpq; inside a span the position comes
        // from the message's sample offset.
        OutputEvent event { place.outputSample + metadata.samplePosition, place.stoppedPpq, metadata.getMessage() };
        double step = -1.0;
        if (span != nullptr)
        {
            // At 48000 Hz and 120 bpm a sample is 1/24000 quarter; a message 10 samples into a
            // block 96000 samples past the span start is about 4.0004 quarters in, and step counts
            // four per quarter on the host timeline. Outside a span step stays -1.
            const double into = (double) (place.hostSample - span->hostStart + metadata.samplePosition) * quartersPerSample;
            event.ppq = span->outputPpq + into;
            step = (span->hostPpq + into) * 4.0;
        }
        event.voice = voices.classify (event.message, loop, step);
        events.push_back (std::move (event));
    }
    midi.clear();

    bool ok = true;
    // The pre-roll and key blocks have negative output samples and never reach the sink.
    if (audioSink && place.outputSample >= 0)
    {
        if (place.ringOutPosition >= 0)
        {
            // The last fadeOutSeconds of the ring-out fall to silence on a raised cosine.
            const auto fadeSamples = (double) std::llround (fadeOutSeconds * sampleRate);
            const auto fadeStart = (double) std::llround (ringOutSeconds * sampleRate) - fadeSamples;
            for (int i = 0; i < numSamples; ++i)
            {
                // For a 2 s ring-out with a 0.5 s fade at 48000 Hz, fadeStart is 72000 and
                // fadeSamples 24000; position 84000 gives f 0.5 and gain 0.5, while gain is 1
                // before 72000 and 0 from 96000 on.
                const auto f = juce::jlimit (0.0, 1.0, ((double) (place.ringOutPosition + i) - fadeStart) / fadeSamples);
                const auto gain = (float) (0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * f));
                for (int c = 0; c < audio.getNumChannels(); ++c)
                    audio.getWritePointer (c)[i] *= gain;
            }
        }
        // A false from the sink ends playSpans and the ring-out loop, and run then returns false.
        ok = audioSink (audio, numSamples);
    }

    // In place of the message thread: the processor's timer serves the randomise
    // and mutate triggers, then refreshes the loop.
    if (brindlewick != nullptr)
        brindlewick->timerCallback();
    return ok;
}

bool OfflineHost::playSpans (const std::vector<PlaySpan>& spans, juce::MidiBuffer& midi, juce::int64& outputSample)
{
    for (const auto& span : spans)
    {
        noteTempo (span.outputPpq, span.bpm);
        const double quartersPerSample = span.bpm / (60.0 * options.sampleRate);

        for (auto host = span.hostStart; host < span.hostEnd;)
        {
            // Blocks are cut at the span's end, so no block straddles a loop jump or a tempo
            // change.
            const int n = (int) std::min<juce::int64> (options.blockSize, span.hostEnd - host);
            BlockPlace place;
            place.outputSample = outputSample;
            place.hostSample = host;
            place.hostPpq = span.hostPpq + (double) (host - span.hostStart) * quartersPerSample;
            place.span = &span;
            if (! processBlock (midi, n, place))
                return false;
            host += n;
            outputSample += n;
        }
    }
    return true;
}

bool OfflineHost::run()
{
    const int n = options.blockSize;
    const double sampleRate = options.sampleRate;

    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (0, 2, sampleRate, n);
    processor.prepareToPlay (sampleRate, n);
    block.setSize (2, n);

    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Stopped pre-roll, long enough for the audition synth to fade in; then the keys
    // go down in a one-sample block just before the transport starts, so a chord
    // struck there is in the audio from its first sample on.
    const int preRollBlocks = std::max (1, (int) std::ceil (fadeInSeconds * sampleRate / n));
    for (int b = 0; b < preRollBlocks; ++b)
    {
        BlockPlace place;
        // The first block starts at -(preRollBlocks × n) - 1 and the last ends at -2, so the
        // one-sample key block sits at -1 and playing begins at sample 0.
        place.outputSample = -(juce::int64) (preRollBlocks - b) * n - 1;
        processBlock (midi, n, place);
    }
    addKeys (midi, true, 0);
    BlockPlace keysDown;
    keysDown.outputSample = -1;
    processBlock (midi, 1, keysDown);

    juce::int64 outputSample = 0;
    // The main bars are output bars 0 to bars - 1, mapped onto the host cycle when one is set.
    auto spans = planSpans (tempoMap, options.loopBars, 0, options.bars);
    bool ok = playSpans (spans, midi, outputSample);

    // The loop as it played, while the keys are still down.
    heldLoop = dumpLoop (processor);
    if (const auto* brindlewick = dynamic_cast<const BrindlewickAudioProcessor*> (&processor))
    {
        if (const auto* published = brindlewick->timeline.getPublished())
            heldBuffer = *published;
        heldBpm = brindlewick->transport.getBpm();
    }

    // The keys go up at the last bar line; the tail bars let what sounds ring on.
    addKeys (midi, false, 0);
    if (ok && options.tailBars > 0)
    {
        spans = planSpans (tempoMap, options.loopBars, options.bars, options.tailBars);
        ok = playSpans (spans, midi, outputSample);
    }

    // The transport stops where it got to. With audio, stopped blocks follow while
    // the echo and reverb ring out, faded to silence.
    BlockPlace stopped;
    // spans was replaced only when tail bars were due, so the stop lands at the end of the tail or
    // else of the main bars.
    stopped.hostSample = spans.empty() ? 0 : spans.back().hostEnd;
    stopped.hostPpq = spans.empty() ? 0.0 : spans.back().hostPpq + (double) (spans.back().hostEnd - spans.back().hostStart) * spans.back().bpm / (60.0 * sampleRate);
    stopped.stoppedPpq = endPpq();

    // Without an audio sink the ring-out is one block, which still carries the key note-offs when
    // no tail played.
    const auto ringOut = audioSink ? (juce::int64) std::llround (ringOutSeconds * sampleRate) : (juce::int64) n;
    for (juce::int64 done = 0; ok && done < ringOut;)
    {
        const int len = (int) std::min<juce::int64> (n, ringOut - done);
        stopped.outputSample = outputSample;
        stopped.ringOutPosition = done;
        ok = processBlock (midi, len, stopped);
        done += len;
        outputSample += len;
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return ok;
}

// One line per event: output sample, kind, channel, then two data bytes; channel is at least 1,
// since messages without a channel report 0.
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

    // A chance or ratchet lane: each step that plays notes once, with its chance
    // (-1 for an empty cell) and whether the first pass plays it, or with its
    // strike count.
    const bool chance = buffer->laneDestination == BwkVocab::kLaneChance;
    const bool ratchet = buffer->laneDestination == BwkVocab::kLaneRatchet;
    double lastStep = -1.0;
    for (const auto& e : buffer->events)
    {
        // Only an event whose stepStart differs from the one before writes a line, so runs of
        // events on one step give one line; other lanes write none.
        if (! (chance || ratchet) || e.stepStart == lastStep)
            continue;
        lastStep = e.stepStart;
        if (chance)
            out << "chance\t" << e.stepStart << "\t" << e.chance << "\t"
                << (BwkTimeline::stepPlays (e, buffer->chanceSeed, 0) ? "plays" : "skips") << "\n";
        else
            out << "ratchet\t" << e.stepStart << "\t" << e.strikes << "\n";
    }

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

} // namespace render
