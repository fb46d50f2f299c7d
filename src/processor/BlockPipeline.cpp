#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
void addControllerResets (juce::MidiBuffer& midi, int channel)
{
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, 123, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, 120, 0), 0);
}

bool containsNoteOn (const juce::MidiBuffer& midi, int channel, int note)
{
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        if (m.isNoteOn() && m.getChannel() == channel && m.getNoteNumber() == note)
            return true;
    }
    return false;
}
} // namespace

void BrindlewickAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // 1. The plug-in makes no audio of its own except the audition synth.
    const ScopedBlock inBlock (*this);
    juce::ScopedNoDenormals noDenormals;
    if (! buffer.hasBeenCleared())
        buffer.clear();

    const int numSamples = buffer.getNumSamples();

    // 2. Output channel; Off keeps the last channel in use.
    const int channelIndex = intValue (Id::midiChannel);
    const int ch = std::max (1, channelIndex != 0 ? std::min (channelIndex, 16) : lastOutputChannel);

    // 3. Panic ends the block.
    if (panicRequested.exchange (false))
    {
        handlePanic (midi, lastOutputChannel > 0 ? lastOutputChannel : ch);
        return;
    }

    // 4, 5. Transport.
    block = followTransport (numSamples);

    // 6. A transport start gives scene control back to the arranger.
    if (block.isPlaying && ! wasPlaying)
        sceneOverride = -1;
    wasPlaying = block.isPlaying;

    // 7. Trigger parameters act on their rising edge only.
    const auto randomize = rawValue (Id::arpRandomize);
    const auto mutate = rawValue (Id::arpMutate);
    if (randomize > 0.5f && lastRandomizeValue <= 0.5f)
        randomizeRequested = true;
    if (mutate > 0.5f && lastMutateValue <= 0.5f)
        mutateRequested = true;
    lastRandomizeValue = randomize;
    lastMutateValue = mutate;

    // 8. Channel change: silence the old channel before anything is sent on the new
    // one. The note-offs wait aside until the held-notes tracker has read the input,
    // which would otherwise take them for released keys. Offs owed from before the
    // last prepareToPlay go out with them.
    channelChangeOffs.clear();
    channelChangeOffs.swapWith (offsAfterPrepare);
    if (lastOutputChannel > 0 && lastOutputChannel != ch)
    {
        flushEngineNotes (&channelChangeOffs, lastOutputChannel);
        sendChordModeNoteOffs (channelChangeOffs, lastOutputChannel);
    }
    lastOutputChannel = ch;
    endKeysPassedThrough (channelChangeOffs);

    // 9. Latch.
    heldNotes.setLatchEnabled (boolValue (Id::latch));
    blockRootIndex = intValue (Id::root);
    blockScaleIndex = intValue (Id::scale);

    // 10. Live state of the selected scene.
    buildLiveState();

    // 11. Autoplay injects or withdraws its note before the tracker reads the input.
    applyAutoplay (midi);

    // 12. Held notes; everything that is not a note passes through.
    //     Keys that go down or up inside the block take effect at their sample: the
    //     arpeggio before them plays from the loop and keys as they were.
    firstKeySample = 0;
    keysAt = 0;
    for (const auto metadata : midi)
    {
        const auto kind = metadata.numBytes == 3 ? (metadata.data[0] & 0xf0) : 0;
        if (kind != 0x90 && kind != 0x80)
            continue;
        if (keysAt == 0)
            keysAt = metadata.samplePosition;
        if (kind == 0x90 && metadata.data[2] > 0)
        {
            firstKeySample = metadata.samplePosition;
            break;
        }
    }
    leadIn.clear();
    if (keysAt > 0 && keysAt < numSamples && block.isPlaying && boolValue (Id::arpEnabled))
        runArpeggioPath (leadIn, ch, 0, keysAt);
    else
        keysAt = 0;
    // (The loop that plays is rendered below; the display catches up on its timer.
    // Posting to the message thread from here would take its queue's lock.)
    if (heldNotes.processMidi (midi))
        renderDirty = true;
    midi.addEvents (channelChangeOffs, 0, -1, 0);

    // 12a. The loop that plays, rendered here when anything it depends on changed.
    renderForPlayback();

    // 13. Chord anchor, chord and transpose.
    updateChordAnchorAndChord();

    // 14. Arpeggio or chord-mode output, then the display chord.
    emitNoteOutput (midi, ch, numSamples);

    // 15. Audition synth; it runs before the mute so it also sounds on channel Off.
    renderAuditionSynth (buffer, midi);

    // 16. Mute.
    const bool muted = channelIndex == 0;
    if (muted)
    {
        midi.clear();
        if (! wasMuted)
            addControllerResets (midi, lastOutputChannel > 0 ? lastOutputChannel : ch);
    }
    else if (wasMuted)
    {
        // The held chord sounds again, except the notes chord mode has just struck
        // in this block (after a channel change it strikes them all itself).
        for (const auto note : chordModeNotes)
            if (! containsNoteOn (midi, ch, note))
                midi.addEvent (juce::MidiMessage::noteOn (ch, note, (juce::uint8) 100), 0);
    }
    wasMuted = muted;
}

// The host's bypass. The input passes through as it came, and what the plug-in was
// sounding ends at the start of the first bypassed block, so no note sounds on through
// the bypass. The held-notes tracker still follows the keys, so that when the bypass
// ends the arpeggio plays what is held then.
void BrindlewickAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const ScopedBlock inBlock (*this);
    buffer.clear();

    bypassBuffer.clear();
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        if (m.isNoteOn() || m.isNoteOff())
        {
            keysPassedThrough[(size_t) (m.getChannel() - 1)].set ((size_t) m.getNoteNumber(), m.isNoteOn());
            keysPassedThroughAny = true;
        }
        bypassBuffer.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }
    if (heldNotes.processMidi (bypassBuffer))
        renderDirty = true;

    bypassBuffer.clear();
    bypassBuffer.swapWith (offsAfterPrepare);
    if (lastOutputChannel > 0)
    {
        flushEngineNotes (&bypassBuffer, lastOutputChannel);
        sendChordModeNoteOffs (bypassBuffer, lastOutputChannel);
    }
    stopAuditionNotes();

    bypassBuffer.addEvents (midi, 0, -1, 0); // after the note-offs at the same sample
    midi.swapWith (bypassBuffer);
    bypassBuffer.clear();
}

void BrindlewickAudioProcessor::endKeysPassedThrough (juce::MidiBuffer& midi) noexcept
{
    if (! keysPassedThroughAny)
        return;
    for (size_t channel = 0; channel < keysPassedThrough.size(); ++channel)
        for (size_t note = 0; note < 128; ++note)
            if (keysPassedThrough[channel].test (note))
                midi.addEvent (juce::MidiMessage::noteOff ((int) channel + 1, (int) note), 0);
    keysPassedThrough = {};
    keysPassedThroughAny = false;
}

void BrindlewickAudioProcessor::handlePanic (juce::MidiBuffer& midi, int channel) noexcept
{
    panicBuffer.clear();
    panicBuffer.swapWith (offsAfterPrepare);
    flushEngineNotes (&panicBuffer, channel);
    sendChordModeNoteOffs (panicBuffer, channel);
    addControllerResets (panicBuffer, channel);

    heldNotes.clear();
    midi.swapWith (panicBuffer);
    panicBuffer.clear();

    stopAuditionNotes();
    autoplayNote = -1;
}

TransportState BrindlewickAudioProcessor::followTransport (int numSamples) noexcept
{
    double bpm = internalBpm.load();
    double position = internalSamplePosition;
    bool playing = true;
    StepClock::Host host;

    if (isStandaloneWrapper())
    {
        playing = standalonePlay.load();
        if (playing && ! wasStandalonePlaying)
        {
            internalSamplePosition = 0.0;
            stepClock.reset();
        }
        wasStandalonePlaying = playing;
        position = internalSamplePosition;
    }
    else if (auto* head = getPlayHead())
    {
        // A block the host says nothing about continues from its last report.
        std::optional<HostPosition::Report> report;
        if (const auto info = head->getPosition())
        {
            report.emplace();
            if (const auto hostBpm = info->getBpm(); hostBpm && std::isfinite (*hostBpm) && *hostBpm > 0.0)
                report->bpm = *hostBpm;
            if (const auto samples = info->getTimeInSamples())
                report->samples = *samples;
            if (const auto ppq = info->getPpqPosition(); ppq && std::isfinite (*ppq))
                report->ppq = *ppq;
            report->playing = info->getIsPlaying();
            hostPosition.remember (*report);
        }
        else
        {
            report = hostPosition.carriedForward (getSampleRate());
        }
        hostPosition.advance (numSamples);

        if (report.has_value())
        {
            if (report->bpm.has_value())
                bpm = *report->bpm;
            if (report->samples.has_value())
            {
                position = (double) *report->samples;
                host.samples = *report->samples;
            }
            host.ppq = report->ppq;
            playing = report->playing;
        }
    }

    auto current = TransportState::forBlock (getSampleRate(), bpm, position, playing);
    current.stepPosition = stepClock.advance (host, current.samplesPerStep(), numSamples);
    transport.store (current);
    internalSamplePosition += numSamples;
    return current;
}

void BrindlewickAudioProcessor::sendChordModeNoteOffs (juce::MidiBuffer& midi, int channel) noexcept
{
    for (const auto note : chordModeNotes)
        midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
    chordModeNotes.clear();
}
