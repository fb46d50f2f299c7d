#include "processor/PluginProcessor.h"

#include <cmath>

// The note-producing steps of the block: live state, autoplay, the chord, and the
// arpeggio or chord-mode output. Audio thread only; every message goes at sample 0
// except those the engine places itself.

void BrindlewickAudioProcessor::buildLiveState() noexcept
{
    // Rebuilt only when a parameter the processor listens to or a cell changed since
    // the last build. The revisions are read before the values, so a change that
    // lands during the build is caught by the next block.
    const auto revision = std::pair { listenedRevision.load (std::memory_order_acquire), liveGrid.revision() };
    if (revision != liveStateRevision)
    {
        liveStateRevision = revision;
        liveState = buildLiveSequenceState();
    }
    blockBuffer = playTimeline->acquireForAudio();
    synth.setArpOffLevel (boolValue (Id::arpEnabled) ? 0.0f : 1.0f);
}

int BrindlewickAudioProcessor::loopCellAt (double step) const noexcept
{
    // Floored modulo: positions before the origin (a pre-roll) map into the loop too.
    const double length = blockBuffer != nullptr ? std::max (blockBuffer->lengthSteps, 1) : 1;
    const double cell = std::floor (step - length * std::floor (step / length));
    return (int) std::clamp (cell, 0.0, length - 1.0);
}

const BwkTimeline::DisplayChordSegment* BrindlewickAudioProcessor::segmentAt (int cell) const noexcept
{
    if (blockBuffer == nullptr)
        return nullptr;

    for (const auto& segment : blockBuffer->chordSegments)
        if (segment.startStep <= cell && cell < segment.endStep)
            return &segment;

    return nullptr;
}

void BrindlewickAudioProcessor::publishSegmentChord (const BwkTimeline::DisplayChordSegment& segment) noexcept
{
    engine.publishChordSnapshot (segment.notes.data(), segment.noteCount);
}

void BrindlewickAudioProcessor::applyAutoplay (juce::MidiBuffer& midi) noexcept
{
    const bool playing = block.isPlaying;
    const bool active = isStandaloneWrapper() ? standalonePlay.load() : (boolValue (Id::autoplay) && playing);
    int pitchClass = std::max (blockRootIndex - 1, 0);

    // Autoplay follows the root changes of the arranger's markers.
    const double sps = block.samplesPerStep();
    if (boolValue (Id::arpEnabled) && playing && active && blockBuffer != nullptr && sps > 0.0 && ! blockBuffer->chordSegments.empty())
    {
        if (const auto* segment = segmentAt (loopCellAt (block.stepPosition)); segment != nullptr && segment->root >= 0)
            pitchClass = segment->root;
    }

    const int note = active ? 60 + pitchClass : -1;

    if (note >= 0 && note == autoplayNote)
    {
        // A panic or a clear forgot it: hold it again.
        const auto& held = heldNotes.heldNotes();
        if (std::find (held.begin(), held.end(), note) == held.end())
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    }
    else if (note != autoplayNote)
    {
        if (autoplayNote >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, autoplayNote), 0);
        if (note >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        autoplayNote = note;
    }
}

void BrindlewickAudioProcessor::updateChordAnchorAndChord() noexcept
{
    const auto& held = heldNotes.heldNotes();
    const double sps = block.samplesPerStep();

    if (held.empty())
    {
        anchorPending = false;
    }
    else if (heldWasEmpty)
    {
        // Where the first key went down in this block.
        anchorStep = sps > 0.0 ? block.stepPosition + firstKeySample / sps : 0.0;
        anchorPending = true;
    }
    heldWasEmpty = held.empty();

    engine.computeChordNotes (held, liveState, blockRootIndex - 1, blockScaleIndex, chordNotes);
    displayChord = chordNotes;

    if (const int semitones = transposeSemitones(); semitones != 0)
    {
        int kept = 0;
        for (int i = 0; i < chordNotes.size(); ++i)
            if (const int note = chordNotes[i] + semitones; note >= 0 && note <= 127)
                chordNotes[kept++] = note;

        ArpChordNotes shifted;
        shifted.assign ({ chordNotes.data(), (size_t) kept });
        chordNotes = shifted;
    }
}

void BrindlewickAudioProcessor::emitNoteOutput (juce::MidiBuffer& midi, int channel, int numSamples) noexcept
{
    segmentPublishedThisBlock = false;

    if (boolValue (Id::arpEnabled))
    {
        if (! chordModeNotes.empty())
            sendChordModeNoteOffs (midi, channel);

        runArpeggioPath (midi, channel, keysAt, numSamples);
        midi.addEvents (leadIn, 0, -1, 0);
    }
    else
    {
        runChordMode (midi, channel);
    }

    // Without a segment under the playhead the display shows the held chord.
    if (! segmentPublishedThisBlock && ! displayChord.empty())
        engine.publishChordSnapshot (displayChord.data(), displayChord.size());
}

void BrindlewickAudioProcessor::runArpeggioPath (juce::MidiBuffer& out, int channel, int from, int to) noexcept
{
    if (from <= 0)
    {
        runArpeggioSpan (out, channel, block.stepPosition, to);
        return;
    }

    // A later part of the block: emitted on its own, then moved to where it lies.
    const double sps = block.samplesPerStep();
    emissionScratch.clear();
    runArpeggioSpan (emissionScratch, channel, block.stepPosition + (sps > 0.0 ? from / sps : 0.0), to - from);
    out.addEvents (emissionScratch, 0, -1, from);
}

void BrindlewickAudioProcessor::runArpeggioSpan (juce::MidiBuffer& midi, int channel, double spanStart, int numSamples) noexcept
{
    const double sps = block.samplesPerStep();

    if (! block.isPlaying)
    {
        wasEmitting = false;
        if (engine.hasSoundingNotes())
            engine.flushSoundingNotes (&midi, channel);
        playingCell = -1;
        anchorPending = false;
        lastRatePath = RatePath::none;
        return;
    }

    if (! wasEmitting)
    {
        freePhase = 0.0;
        freeStepIndex = 0;
        freeGeneration = -1;
    }
    wasEmitting = true;

    if (blockBuffer == nullptr || sps <= 0.0)
        return;

    const auto& buffer = *blockBuffer;

    // Switching between the free and a tempo-synced rate (by automation, a preset or
    // a scene) ends what the old path still holds before the new one starts.
    const auto path = liveState.rate == kFreeRateIndex ? RatePath::free : RatePath::synced;
    if (lastRatePath != RatePath::none && path != lastRatePath)
        engine.flushSoundingNotes (&midi, channel);
    lastRatePath = path;

    if (path == RatePath::free)
    {
        if (buffer.generation != freeGeneration)
        {
            freeStepIndex %= std::max (1, buffer.onsetCount);
            freeGeneration = buffer.generation;
        }

        const double hz = juce::jlimit (0.1, 50.0, (double) rawValue (Id::arpFreeHz));
        const double q = std::max (block.bpm / (hz * 15.0), 0.0001); // grid steps per free step
        const float gate = q >= 1.0 ? juce::jlimit (0.05f, 1.0f, rawValue (Id::arpGate)) : 1.0f;

        int stepIndex = freeStepIndex;
        engine.processFreeRateBlock (buffer, freePhase, stepIndex, hz, gate, numSamples, block.sampleRate, channel, midi);
        freeStepIndex = stepIndex;

        const double r = freePhase - 16.0 * std::trunc (freePhase / 16.0);
        playingCell = (int32_t) std::floor (q * r);

        if (const auto* segment = segmentAt (playingCell.load()))
        {
            publishSegmentChord (*segment);
            segmentPublishedThisBlock = true;
        }
        return;
    }

    const double start = spanStart;
    const double end = start + numSamples / sps;
    const float swing = rawValue (Id::arpSwing);

    // A chord struck after silence starts from where it was struck, taken twenty
    // milliseconds early (at most 0.45 step).
    // A chord struck inside this block plays from its keys on.
    double anchor = start;
    double keyStep = -1.0e300;
    if (anchorPending && ! buffer.events.empty())
    {
        anchor = anchorStep - std::min (0.45, block.sampleRate * 0.02 / sps);
        keyStep = anchorStep;
        anchorPending = false;
    }

    engine.emitFromTimeline (buffer, start, end, anchor, sps, swing, numSamples, channel,
                             ! heldNotes.heldNotes().empty(), midi, keyStep);

    playingCell = loopCellAt (start);
    if (const auto* segment = segmentAt (playingCell.load()))
    {
        publishSegmentChord (*segment);
        segmentPublishedThisBlock = true;
    }
}

void BrindlewickAudioProcessor::runChordMode (juce::MidiBuffer& midi, int channel) noexcept
{
    if (engine.hasSoundingNotes())
        engine.flushSoundingNotes (&midi, channel);

    const auto velocity = (juce::uint8) (intValue (Id::velocityMode) == 1 ? 100 : heldNotes.averageHeldVelocity());
    const double sps = block.samplesPerStep();

    if (boolValue (Id::arpArrangerEnabled) && sps > 0.0 && block.isPlaying && blockBuffer != nullptr && ! blockBuffer->chordSegments.empty())
    {
        playingCell = loopCellAt (block.stepPosition);

        // The arranger's chord for this cell, re-struck whole whenever it changes.
        ArpChordNotes target;
        if (const auto* segment = segmentAt (playingCell.load()))
        {
            const int semitones = transposeSemitones();
            for (int i = 0; i < segment->noteCount; ++i)
                if (const int note = segment->notes[(size_t) i] + semitones; note >= 0 && note <= 127)
                    target.add (note);

            publishSegmentChord (*segment);
            segmentPublishedThisBlock = true;
        }

        if (! std::equal (target.begin(), target.end(), chordModeNotes.begin(), chordModeNotes.end()))
        {
            sendChordModeNoteOffs (midi, channel);
            for (const auto note : target)
            {
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), 0);
                chordModeNotes.push_back (note);
            }
        }
        return;
    }

    playingCell = -1;

    // Following the held chord: notes common to both keep sounding.
    if (! std::equal (chordNotes.begin(), chordNotes.end(), chordModeNotes.begin(), chordModeNotes.end()))
    {
        for (const auto note : chordModeNotes)
            if (std::find (chordNotes.begin(), chordNotes.end(), note) == chordNotes.end())
                midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);

        for (const auto note : chordNotes)
            if (std::find (chordModeNotes.begin(), chordModeNotes.end(), note) == chordModeNotes.end())
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), 0);

        chordModeNotes.assign (chordNotes.begin(), chordNotes.end());
    }
}

void BrindlewickAudioProcessor::flushEngineNotes (juce::MidiBuffer* midi, int channel) noexcept
{
    engine.flushSoundingNotes (midi, channel);
}

void BrindlewickAudioProcessor::renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    const bool enabled = boolValue (Id::synthEnabled);
    if (! synth.isRunning (enabled))
        return;

    AuditionSynthSettings sound;
    sound.cutoff = rawValue (Id::synthCutoff);
    sound.character = rawValue (Id::synthCharacter);
    sound.envAmount = rawValue (Id::synthEnvAmt);
    sound.ampDecay = rawValue (Id::synthAmpDecay);
    sound.space = rawValue (Id::synthSpace);
    sound.enabled = enabled;
    synth.render (buffer, midi, sound, block.bpm);
}

void BrindlewickAudioProcessor::stopAuditionNotes() noexcept
{
    synth.stopAllNotes();
}
