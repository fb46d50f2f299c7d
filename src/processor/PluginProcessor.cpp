#include "processor/PluginProcessor.h"

#include "processor/ProcessorCommands.h"

#include <cstring>

BrindlewickAudioProcessor::BrindlewickAudioProcessor()
    : BrindlewickAudioProcessor (Options {})
{
}

BrindlewickAudioProcessor::BrindlewickAudioProcessor (const Options& options)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMS", createParameterLayout())
    , presets (*this, options.userPresetsFolder.value_or (juce::File()))
{
    // The audio thread renders the loop that plays into storage the message side
    // sizes for the loop (the first publish below provides it); what it copies in is
    // reserved here.
    playTimeline = new BwkTimeline::Timeline (BwkTimeline::Capacity {});
    playInputs.heldNotes.reserve (HeldNotesTracker::kSnapshotCapacity);
    playInputs.heldVelocities.reserve (HeldNotesTracker::kSnapshotCapacity);
    for (auto& marker : playInputs.markers.markers)
        marker.actions.reserve (BwkMarkers::kMaxActionsPerMarker);

    chordModeNotes.reserve (256);
    panicBuffer.ensureSize (2048);
    channelChangeOffs.ensureSize (4096);
    offsAfterPrepare.ensureSize (4096);
    bypassBuffer.ensureSize (4096);
    leadIn.ensureSize (4096);
    emissionScratch.ensureSize (4096);

    if (isStandaloneWrapper())
    {
        settings = options.settingsFile.has_value()
                       ? std::make_unique<StandaloneSettings> (*options.settingsFile)
                       : std::make_unique<StandaloneSettings> (StandaloneSettings::defaultOptions());

        if (auto* theme = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (GLOBAL_THEME_ID)))
            *theme = juce::jlimit (0, theme->choices.size() - 1, settings->themeIndex());

        parameters.addParameterListener (GLOBAL_THEME_ID, this);
        internalBpm = settings->internalBpm();

        if (auto* synthOn = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (SYNTH_ENABLED_ID)))
            *synthOn = true;
    }
    else if (wrapperType == wrapperType_AudioUnitv3)
    {
        if (auto* synthOn = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (SYNTH_ENABLED_ID)))
            *synthOn = true;
    }

    for (const auto* id : kListenedParamIDs)
        parameters.addParameterListener (id, this);

    startTimerHz (30);

    // A fresh instance starts from the Default preset.
    presets.applyById ("0ea384eb");
    publishRenderSource();
}

BrindlewickAudioProcessor::~BrindlewickAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();

    for (const auto* id : kListenedParamIDs)
        parameters.removeParameterListener (id, this);

    if (settings != nullptr)
        parameters.removeParameterListener (GLOBAL_THEME_ID, this);

    delete nextPlayTimeline.exchange (nullptr);
    delete retiredPlayTimeline.exchange (nullptr);
    delete playTimeline;
}

const juce::String BrindlewickAudioProcessor::getName() const { return "Brindlewick"; }
void BrindlewickAudioProcessor::releaseResources() {}
double BrindlewickAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool BrindlewickAudioProcessor::acceptsMidi() const { return true; }
bool BrindlewickAudioProcessor::producesMidi() const { return true; }
bool BrindlewickAudioProcessor::hasEditor() const { return true; }
int BrindlewickAudioProcessor::getNumPrograms() { return 1; }
int BrindlewickAudioProcessor::getCurrentProgram() { return 0; }
void BrindlewickAudioProcessor::setCurrentProgram (int) {}
void BrindlewickAudioProcessor::changeProgramName (int, const juce::String&) {}

// VST3 hosts list the single program, and validators reject a program without a name.
const juce::String BrindlewickAudioProcessor::getProgramName (int) { return "Default"; }

juce::AudioProcessorEditor* BrindlewickAudioProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

bool BrindlewickAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto input = layouts.getMainInputChannelSet();

    if (output.size() < 1)
        return false;

    return input.isDisabled() || input == output;
}

float BrindlewickAudioProcessor::rawValue (const char* id) const noexcept
{
    if (auto* value = parameters.getRawParameterValue (id))
        return value->load (std::memory_order_relaxed);

    jassertfalse;
    return 0.0f;
}

void BrindlewickAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    transport.store (TransportState::forBlock (sampleRate, 120.0, 0.0, false));

    internalSamplePosition = 0.0;
    wasStandalonePlaying = false;
    heldNotes.clear();
    heldNotes.prepare (samplesPerBlock);
    panicBuffer.ensureSize ((size_t) std::max (2048, samplesPerBlock * 8));

    synth.prepare (sampleRate, samplesPerBlock);

    // Notes still sounding at the receiver when the host prepares again (a new sample
    // rate or block size while the transport runs) are stopped by the next block;
    // forgetting them would leave them hanging.
    if (lastOutputChannel > 0)
    {
        flushEngineNotes (&offsAfterPrepare, lastOutputChannel);
        sendChordModeNoteOffs (offsAfterPrepare, lastOutputChannel);
    }
    flushEngineNotes (nullptr, 1);

    freePhase = 0.0;
    freeStepIndex = 0;
    freeGeneration = -1;
    wasEmitting = false;
    wasPlaying = false;
    heldWasEmpty = true;
    anchorPending = false;
    chordModeNotes.clear();
    playingCell = -1;
    lastOutputChannel = 0;
    wasMuted = false;
    autoplayNote = -1;
    stepClock.reset();
    hostPosition.reset();
    lastRatePath = RatePath::none;
    liveStateRevision = kNoRevision;
    playRendered = false;
    renderDirty = true;

    // Hosts may prepare on any thread. Off the message thread the capture could read
    // scenes and markers while the editor changes them, so the display loop renders
    // there instead, soon; the audio thread renders the loop that plays from the
    // last published scenes and markers (setting renderDirty above published them
    // when this is the message thread).
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm == nullptr || mm->isThisTheMessageThread())
        renderNow (false);
    else
        triggerAsyncUpdate();
}

void BrindlewickAudioProcessor::renderNow (bool forceAutoplay)
{
    const std::scoped_lock lock (renderMutex);
    timeline.render (engine, captureRenderInputs (forceAutoplay));
}

void BrindlewickAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    listenedRevision.fetch_add (1, std::memory_order_release);

    if (parameterID == ARP_SCENE_INDEX_ID)
        sceneOverride = (int32_t) newValue - 1;
    else if (parameterID == ARP_ARRANGER_ENABLED_ID && newValue > 0.5f)
        sceneOverride = -1;

    if (parameterID == GLOBAL_THEME_ID)
    {
        if (settings != nullptr)
            settings->setThemeIndex ((int) rawValue (Id::theme));
        return;
    }

    if (parameterID == ARP_CC_LANE_NUMBER_ID)
        synth.resetModulation();

    renderDirty = true;
}

void BrindlewickAudioProcessor::timerCallback()
{
    serveTriggerRequests();
    renderTimelineIfNeeded();

    // The audio thread's renderer ran out of room, or handed back old storage.
    if (playRenderOverflowed.load() || retiredPlayTimeline.load() != nullptr)
    {
        const std::scoped_lock lock (sourceMutex);
        providePlayCapacity (playRenderOverflowed.exchange (false));
    }
}

void BrindlewickAudioProcessor::serveTriggerRequests()
{
    // An open editor serves them itself, with its own feedback line.
    if (editorServesTriggers.load())
        return;

    BwkPattern::serviceTriggerRequests (*this, getSharedRandom());
}
void BrindlewickAudioProcessor::handleAsyncUpdate() { renderTimelineIfNeeded(); }

void BrindlewickAudioProcessor::setInternalBpm (double bpm)
{
    internalBpm = bpm;

    if (settings != nullptr)
        settings->setInternalBpm (bpm);
}

void BrindlewickAudioProcessor::setStandalonePlay (bool play)
{
    if (play == standalonePlay.load())
        return;

    if (play)
    {
        // Render at once so the first playing block finds a loop with the root in it.
        renderNow (true);
        standalonePlay = true;
    }
    else
    {
        standalonePlay = false;
        renderDirty = true;
    }
}
