#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/ArpMarkers.h"
#include "engine/ArpPitchMath.h"
#include "engine/ArpTimeline.h"
#include "engine/ArpeggiatorProcessor.h"
#include "engine/HeldNotesTracker.h"
#include "presets/PresetManager.h"
#include "model/LiveSceneData.h"
#include "model/ParameterIDs.h"
#include "model/SceneData.h"
#include "processor/HostPosition.h"
#include "processor/LatestValue.h"
#include "processor/ParameterRefs.h"
#include "processor/RenderRequest.h"
#include "processor/RenderSource.h"
#include "processor/StandaloneSettings.h"
#include "processor/StepClock.h"
#include "synth/AuditionSynth.h"
#include "processor/TransportState.h"
#include "processor/UndoHistory.h"

#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class BrindlewickAudioProcessor : public juce::AudioProcessor,
                                  public ParameterIDs,
                                  public juce::AudioProcessorValueTreeState::Listener,
                                  public juce::Timer,
                                  public juce::AsyncUpdater,
                                  public PresetHost
{
public:
    // The parameter IDs, kNumScenes, kFreeRateIndex, kPresetParamIDs and
    // kListenedParamIDs come from ParameterIDs.

    // Labels of the randomise scopes, in parameter order.
    static const juce::StringArray& randomizeScopeLabels();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // For tests and tools: where the stand-alone settings live, in place of the
    // user's application-support folder.
    struct Options
    {
        std::optional<juce::File> settingsFile;
        std::optional<juce::File> userPresetsFolder {}; // holds UserPresets.json
    };

    BrindlewickAudioProcessor();
    explicit BrindlewickAudioProcessor (const Options& options);
    ~BrindlewickAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // 30 Hz on the message thread: serves the host's Randomize and Mutate
    // triggers (unless an editor does), then renders when something changed.
    void timerCallback() override;
    void handleAsyncUpdate() override;

    // Stand-alone transport and tempo.
    void setInternalBpm (double bpm);
    double getInternalBpm() const noexcept { return internalBpm.load(); }
    void setStandalonePlay (bool play);
    bool isStandalonePlaying() const noexcept { return standalonePlay.load(); }

    // Scene store (message thread). The live parameters and liveGrid are the
    // selected scene; scenes[currentSceneIndex] is refreshed only by a capture.
    SceneSnapshot captureLiveAsSnapshot() const noexcept;
    void applySnapshotToLive (const SceneSnapshot& snapshot);
    void selectScene (int index);

    // A scene read from a state or document with every field limited to its
    // parameter's range (a field that is not a finite number takes the scene
    // default) and every cell to its row's range; an absent chord row stays absent.
    SceneSnapshot limitedToParameterRanges (SceneSnapshot scene) const;
    int playingSceneIndex() const;
    int currentScaleDegreeCount() const;

    // Preset documents (message thread): everything musical as one JSON value.
    juce::var capturePresetState() const override;
    void applyPresetState (const juce::var& document) override;
    void presetTaken (const juce::String& id) override;

    // The preset the header names (its id; empty when none) and whether the music
    // changed since it was loaded or saved. Undo brings both back with the music;
    // a saved state keeps them. Message thread.
    juce::String loadedPresetId;
    std::shared_ptr<const BwkUndo::MusicalState> presetBaseline;
    bool presetEditedSinceTaken() const;

    // The random generator every generator of the message thread draws from: the
    // system generator, unless a tool asked for a reproducible run. (JUCE refuses
    // to reseed its system generator.)
    juce::Random& getSharedRandom() noexcept { return seededRandom.has_value() ? *seededRandom : juce::Random::getSystemRandom(); }
    void useSeededRandom (juce::int64 seed)
    {
        seededRandom.emplace (seed);
        setChanceSeed ((uint32_t) (uint64_t) seed);
    }

    // Varies which steps a chance lane plays; the same seed decides the same way.
    void setChanceSeed (uint32_t seed)
    {
        chanceSeed.store (seed, std::memory_order_relaxed);
        renderDirty.store (true);
    }

    // Bulk scene changes of the arranger's generators (message thread).
    void seedRandomizedScenes (const std::vector<SceneSnapshot>& list);
    void deriveSceneVariation (int source, int target, juce::Random& random);
    void deriveSceneVariation (int source, int target) { deriveSceneVariation (source, target, getSharedRandom()); }

    // Message thread: renders the loop when something it depends on changed.
    void renderTimelineIfNeeded();

    // Everything the renderer reads, copied from the live state.
    BwkTimeline::RenderInputs captureRenderInputs (bool forceAutoplay) const;

    // Message side: hands the audio thread's renderer the scenes, the selection and
    // the markers as they are now, and makes sure its buffers can hold the loop.
    void publishRenderSource();

    // The loop that plays, as the audio thread last rendered it (tools and tests;
    // read between blocks).
    const BwkTimeline::Buffer* playingLoop() const noexcept { return playTimeline->getPublished(); }

    // The live scene's settings and step codes, as the engine reads them.
    ArpSequenceState buildLiveSequenceState() const noexcept;

    // The plug-in installs its editor here; without one (tools, core tests) JUCE's
    // generic parameter editor stands in, so the core needs no GUI code.
    using EditorFactory = juce::AudioProcessorEditor* (*) (BrindlewickAudioProcessor&);
    static inline EditorFactory editorFactory = nullptr;

    bool isStandaloneWrapper() const noexcept { return wrapperType == wrapperType_Standalone; }

    // Where the stand-alone application's music goes, as the application last
    // found it (message thread): the running audio device (empty: none, so the
    // audition synth is not heard) and the MIDI output.
    struct StandaloneOutput
    {
        juce::String audioDevice, midiOutput;
        bool known = false;
    };
    StandaloneOutput standaloneOutput;
    bool hasSettingsFile() const noexcept { return settings != nullptr; }

    // Raw parameter reads. By row (`Id::arpMode`) it is one atomic load, as the
    // block pipeline, the renderer and the views read; by ID string it searches the
    // tree, for the few readers that hold only a name.
    float rawValue (Id id) const noexcept { return paramRefs.value (id); }
    int intValue (Id id) const noexcept { return paramRefs.index (id); }
    bool boolValue (Id id) const noexcept { return paramRefs.on (id); }
    float rawValue (const char* id) const noexcept;
    int intValue (const char* id) const noexcept { return (int) rawValue (id); }
    bool boolValue (const char* id) const noexcept { return rawValue (id) > 0.5f; }

    // The parameter object of a row.
    juce::RangedAudioParameter& parameter (Id id) const noexcept { return paramRefs.parameter (id); }

    // The global transpose in semitones, the one formula every path uses.
    int transposeSemitones() const noexcept { return BwkPitch::transposeSemitones (intValue (Id::globalTranspose)); }

    std::atomic<int32_t> sceneOverride { -1 };
    std::unique_ptr<StandaloneSettings> settings;
    juce::AudioProcessorValueTreeState parameters;
    const ParameterRefs paramRefs { parameters };
    LiveSceneData liveGrid;
    ArpeggiatorProcessor engine;
    HeldNotesTracker heldNotes;
    SharedTransport transport;
    BwkTimeline::Timeline timeline;
    BwkTimeline::Timeline previewTimeline;
    // Set by every change the loop depends on (Part of the render refresh); on the
    // message side it also publishes the render source for the audio thread.
    RenderRequest renderDirty { [this] { renderRequested(); } };
    std::atomic<bool> rootPreviewEnabled { true };
    std::atomic<bool> followScene { false };
    std::atomic<int32_t> playingCell { -1 };
    std::array<SceneSnapshot, kNumScenes> scenes {};
    int32_t currentSceneIndex = 0;
    BwkMarkers::MarkerCollection markers;
    std::atomic<double> internalBpm { 120.0 };
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> randomizeRequested { false };
    std::atomic<bool> mutateRequested { false };
    // Set while an editor is open that serves the trigger requests itself;
    // otherwise the processor's timer runs each request once and sets the
    // trigger parameter back to off.
    std::atomic<bool> editorServesTriggers { false };
    std::atomic<int32_t> sceneRevision { 0 };
    std::atomic<int32_t> markersRevision { 0 };
    std::atomic<bool> standalonePlay { false };
    std::atomic<int32_t> autoplayNote { -1 }; // written by the audio thread, read by the render capture
    AuditionSynth synth; // the audition synthesiser with its effects and fade
    std::atomic<uint32_t> feedbackQuietUntilMs { 0 };
    PresetManager presets;

    // What the audio thread last did, for tests and tools (read between blocks).
    const std::vector<int32_t>& heldChordModeNotes() const noexcept { return chordModeNotes; }
    double chordAnchorStep() const noexcept { return anchorStep; }
    bool chordAnchorPending() const noexcept { return anchorPending; }
    int outputChannelInUse() const noexcept { return lastOutputChannel; }

    // The editor's undo history (message thread); a host restore empties it.
    BwkUndo::History undoHistory { *this };

private:
    void serveTriggerRequests();

    // Steps of processBlock that belong to the note paths and the audition synth.
    void buildLiveState() noexcept;
    void applyAutoplay (juce::MidiBuffer& midi) noexcept;
    void updateChordAnchorAndChord() noexcept;
    void emitNoteOutput (juce::MidiBuffer& midi, int channel, int numSamples) noexcept;
    void renderAuditionSynth (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    void flushEngineNotes (juce::MidiBuffer* midi, int channel) noexcept;
    void stopAuditionNotes() noexcept;

    // The arpeggio over samples [from, to) of the block, into `out` at those samples.
    void runArpeggioPath (juce::MidiBuffer& out, int channel, int from, int to) noexcept;
    void runArpeggioSpan (juce::MidiBuffer& midi, int channel, double spanStart, int numSamples) noexcept;
    void runChordMode (juce::MidiBuffer& midi, int channel) noexcept;
    int loopCellAt (double step) const noexcept;
    const BwkTimeline::DisplayChordSegment* segmentAt (int cell) const noexcept;
    void publishSegmentChord (const BwkTimeline::DisplayChordSegment& segment) noexcept;

    // State the audio thread alone keeps from block to block.
    std::atomic<int32_t> renderedHeldGeneration { -1 };
    double renderedBpm = -1.0;
    double internalSamplePosition = 0.0;
    std::vector<int32_t> chordModeNotes;
    float lastRandomizeValue = 0.0f;
    float lastMutateValue = 0.0f;
    bool wasStandalonePlaying = false;
    double freePhase = 0.0;
    int32_t freeStepIndex = 0;
    int32_t freeGeneration = -1;
    bool wasEmitting = false;
    bool wasPlaying = false;
    bool heldWasEmpty = true;
    bool anchorPending = false;
    double anchorStep = 0.0;
    int firstKeySample = 0; // of the block's first note-on
    int keysAt = 0; // the block's first key event: the arpeggio before it plays as before the keys
    juce::MidiBuffer leadIn; // what the arpeggio played before it
    juce::MidiBuffer emissionScratch;
    int32_t lastOutputChannel = 0;
    bool wasMuted = false;

    // Values of the block being processed (audio thread only).
    TransportState block;
    int blockRootIndex = 0;
    int blockScaleIndex = 0;
    ArpSequenceState liveState;
    // What liveState was built from: the listened-parameter and live-grid revisions.
    using Revision = std::pair<uint32_t, uint32_t>;
    static constexpr Revision kNoRevision { ~0u, ~0u };
    Revision liveStateRevision = kNoRevision;
    std::atomic<uint32_t> listenedRevision { 0 };
    const BwkTimeline::Buffer* blockBuffer = nullptr;
    ArpChordNotes chordNotes; // the chord of the held notes, transposed
    ArpChordNotes displayChord; // the same chord before the transpose
    bool segmentPublishedThisBlock = false;
    StepClock stepClock;
    HostPosition hostPosition;

    // Which emission path played the last block, so that leaving one for the other
    // stops the notes the old one still holds.
    enum class RatePath
    {
        none,
        synced,
        free
    };
    RatePath lastRatePath = RatePath::none;

    // Renders never overlap: the timer, the asynchronous update and the calls that
    // render at once all write into the same renderers. The audio thread never takes it.
    std::mutex renderMutex;
    void renderNow (bool forceAutoplay);

    // The loop that plays is rendered on the audio thread, at the start of the first
    // block that needs it, from the live parameters and grid, the held notes and the
    // published render source: playback never waits for the message thread.
    void renderRequested();
    void renderForPlayback() noexcept;
    bool tempoMovedAFreeRateLoop (const RenderSource* source) const noexcept;

    // Marks the thread that runs a block (tools and tests run blocks on their message
    // thread too) while it lives.
    struct ScopedBlock
    {
        explicit ScopedBlock (BrindlewickAudioProcessor& p) noexcept;
        ~ScopedBlock();
        BrindlewickAudioProcessor& processor;
    };
    std::atomic<std::thread::id> blockThread {};
    void fillLiveRenderInputs (BwkTimeline::RenderInputs& in, bool forceAutoplay, double bpm, bool noKeys) const noexcept;
    void providePlayCapacity (bool grow);

    struct PlayRenderKey
    {
        uint32_t source = 0;
        uint32_t parameters = 0;
        uint32_t grid = 0;
        int32_t held = 0;
        int32_t sceneOverride = -1;
        int32_t autoplayNote = -1;
        bool autoplay = false;
        bool operator== (const PlayRenderKey&) const = default;
    };

    LatestValue<RenderSource> renderSource;
    std::mutex sourceMutex; // message side: one publisher at a time
    uint32_t sourceRevision = 0;
    BwkTimeline::Timeline* playTimeline = nullptr; // audio thread; the loop that plays
    std::atomic<BwkTimeline::Timeline*> nextPlayTimeline { nullptr }; // bigger storage, handed over
    std::atomic<BwkTimeline::Timeline*> retiredPlayTimeline { nullptr }; // handed back, to free
    BwkTimeline::Capacity providedCapacity; // message side
    std::atomic<bool> playRenderOverflowed { false };
    BwkTimeline::RenderInputs playInputs; // audio thread, reserved up front
    PlayRenderKey playKey;
    double playBpm = -1.0;
    bool playRendered = false;
    std::unique_ptr<BwkTimeline::Timeline> capacityProbe; // message side

    void handlePanic (juce::MidiBuffer& midi, int channel) noexcept;
    TransportState followTransport (int numSamples) noexcept;
    void sendChordModeNoteOffs (juce::MidiBuffer& midi, int channel) noexcept;
    void endKeysPassedThrough (juce::MidiBuffer& midi) noexcept;

    std::optional<juce::Random> seededRandom;
    std::atomic<uint32_t> chanceSeed { 0 };
    juce::MidiBuffer panicBuffer;
    juce::MidiBuffer channelChangeOffs;
    juce::MidiBuffer offsAfterPrepare; // note-offs owed from before the last prepareToPlay
    juce::MidiBuffer bypassBuffer;
    // Keys that went through while bypassed and are still down: their note-offs go out
    // when the bypass ends, since the tracker then takes the key releases.
    std::array<std::bitset<128>, 16> keysPassedThrough {};
    bool keysPassedThroughAny = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlewickAudioProcessor)
};
