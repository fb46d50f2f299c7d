#pragma once

#include "engine/ArpChordNotes.h"
#include "engine/ArpSequenceState.h"
#include "engine/ArpStepCursor.h"
#include "engine/SequenceLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace juce
{
class Random;
}

namespace BwkTimeline
{
struct ArpEvent;
struct Buffer;
} // namespace BwkTimeline

namespace juce
{
class MidiBuffer;
}

// The music engine: the scale table and degree arithmetic, chords built from the held
// notes with their voicing and bass, and the arpeggio walk over a chord.
//
// Everything static is a pure function of its arguments and may be called from any
// thread at any time, also on an engine that another thread is using. The only state
// of the pitch logic is the memory of the "Auto" voicing, which computeChordNotes
// (audio thread) reads and writes and nothing else touches.
//
// Notes are MIDI note numbers. Roots are -1 for "Off" or 0..11 (C..B); scale indexes
// are clamped to the table. Every function that builds a chord has an overload that
// writes into an ArpChordNotes and never allocates; the overloads that return a
// std::vector allocate and are meant for the message thread.
class ArpeggiatorProcessor
{
public:
    using ArpSequenceState = ::ArpSequenceState;
    using ArpStepCursor = ::ArpStepCursor;

    //==============================================================================
    // Vocabularies, by parameter index.

    static constexpr int kNumScales = 14;

    // Semitone offsets from the root; shorter scales are padded with the octave.
    static constexpr std::array<std::array<int, 8>, kNumScales> kScaleIntervals { {
        { 0, 2, 4, 5, 7, 9, 11, 12 }, // Major
        { 0, 2, 3, 5, 7, 8, 10, 12 }, // Minor
        { 0, 2, 3, 5, 7, 9, 10, 12 }, // Dorian
        { 0, 1, 3, 5, 7, 8, 10, 12 }, // Phrygian
        { 0, 2, 4, 6, 7, 9, 11, 12 }, // Lydian
        { 0, 2, 4, 5, 7, 9, 10, 12 }, // Mixolydian
        { 0, 1, 3, 5, 6, 8, 10, 12 }, // Locrian
        { 0, 2, 3, 5, 7, 8, 11, 12 }, // Harm. Minor
        { 0, 2, 3, 5, 7, 9, 11, 12 }, // Mel. Minor
        { 0, 1, 4, 5, 7, 8, 10, 12 }, // Phryg. Dom.
        { 0, 2, 4, 6, 8, 10, 12, 12 }, // Whole Tone
        { 0, 2, 4, 7, 9, 12, 12, 12 }, // Penta Major
        { 0, 3, 5, 7, 10, 12, 12, 12 }, // Penta Minor
        { 0, 3, 5, 6, 7, 10, 12, 12 }, // Blues
    } };

    enum ChordType
    {
        chordOff,
        chordRoot,
        chordOctave,
        chordPower,
        chordTriad,
        chordSeventh,
        chordSus4,
        chordSus2,
        chordNinth,
        chordEleventh,
        kNumChordTypes
    };

    enum Voicing
    {
        voicingClose,
        voicingOpen,
        voicingDrop1,
        voicingDrop2,
        voicingDrop3,
        voicingWide,
        voicingAuto,
        kNumVoicings
    };

    enum BassOption
    {
        bassNone,
        bassAdd,
        bassTwo,
        bassFifthBelow,
        bassRootFifth,
        bassPedal,
        kNumBassOptions
    };

    enum ChordRowType
    {
        chordRowMatchChordType,
        chordRowOctave,
        chordRowPower,
        chordRowTriad,
        chordRowTriadBass,
        chordRowOpen,
        chordRowOpenBass,
        chordRowFirstInversion,
        chordRowSecondInversion,
        kNumChordRowTypes
    };

    enum ArpMode
    {
        modeUp,
        modeDown,
        modeUpDown,
        modeDownUp,
        modeConverge,
        modeDiverge,
        modeThirds,
        modeSkip,
        modePedal,
        modeThumb,
        modeSpiral,
        modeAddOne,
        modeDouble,
        modeStutter,
        modeRandom,
        modeAsPlayed,
        kNumArpModes
    };

    // How many of a chord's lowest notes are bass voices, by bass option.
    static constexpr std::array<int, kNumBassOptions> kBassVoiceCounts { 0, 1, 2, 1, 2, 1 };
    static int bassVoiceCount (int bass) noexcept;

    //==============================================================================
    ArpeggiatorProcessor();
    ArpeggiatorProcessor (const ArpeggiatorProcessor&) = delete;
    ArpeggiatorProcessor& operator= (const ArpeggiatorProcessor&) = delete;

    //==============================================================================
    // Scales and degrees.

    // 5, 6 or 7: the distinct degrees of the scale before its octave.
    static int numUniqueScaleDegrees (int scale) noexcept;

    // Offset of degree j (j >= 0) from the root, continuing upward an octave per seven
    // degrees for every scale.
    static int extendedScaleOffset (int scale, int degree) noexcept;

    // Index 0..6 of the note's pitch class in the scale on root, or -1.
    static int findScaleDegree (int note, int root, int scale) noexcept;

    // Moves a note by whole scale degrees (wrapping after the scale's distinct degrees);
    // a note outside the key keeps its distance above the degree below it. Result in
    // 0..127 except for a shift of 0, which returns the note untouched.
    static int shiftMidiByScaleDegrees (int note, int root, int scale, int degrees) noexcept;

    //==============================================================================
    // Chords. Results are ascending, without duplicates, within 0..127.

    // The chord on `note`: diatonic to the key when the note is in it, otherwise the
    // note is the root of its own chord. `previousChord` is the "Auto" voicing memory,
    // read and replaced when voicing is "Auto".
    static void buildScaleAwareChord (int note, int chordType, int voicing, int bass, int root, int scale,
                                      ArpChordNotes& previousChord, ArpChordNotes& result) noexcept;
    static std::vector<int> buildScaleAwareChord (int note, int chordType, int voicing, int bass,
                                                  int root, int scale, ArpChordNotes& previousChord);

    // Voices a given set of notes (at most ArpChordNotes::kMaxInputNotes of them are used)
    // and adds bass below the lowest.
    static void applyVoicingAndBass (std::span<const int> notes, int voicing, int bass,
                                     ArpChordNotes& previousChord, ArpChordNotes& result) noexcept;
    static std::vector<int> applyVoicingAndBass (std::span<const int> notes, int voicing, int bass,
                                                 ArpChordNotes& previousChord);

    // The chord for the held notes, updating the "Auto" voicing memory. Audio thread.
    void computeChordNotes (std::span<const int> held, const ArpSequenceState& state, int root, int scale,
                            ArpChordNotes& result) noexcept;
    std::vector<int> computeChordNotes (std::span<const int> held, const ArpSequenceState& state,
                                        int root, int scale);

    // The same chord with a fresh voicing memory, so "Auto" acts as "Close". Any thread.
    static void previewChordNotes (std::span<const int> held, const ArpSequenceState& state, int root,
                                   int scale, ArpChordNotes& result) noexcept;
    static std::vector<int> previewChordNotes (std::span<const int> held, const ArpSequenceState& state,
                                               int root, int scale);

    // The fixed shape the grid's chord row plays, in playing order (may repeat notes).
    static void buildChordRowTriad (std::span<const int> held, const ArpSequenceState& state, int root,
                                    int scale, ArpChordNotes& result) noexcept;
    static std::vector<int> buildChordRowTriad (std::span<const int> held, const ArpSequenceState& state,
                                                int root, int scale);

    // The previous chord of the "Auto" voicing, empty until the first one.
    const ArpChordNotes& getLastVoicing() const noexcept { return lastVoicing; }

    //==============================================================================
    // The arpeggio walk.

    // The next note of the walk over `octaves` octaves of the ascending chord, advancing
    // the cursor; -1 (cursor untouched) for an empty chord or no octaves. The chord index
    // of the note (0..size-1) goes to *chosenIndex when given.
    static int nextArpNote (ArpStepCursor& cursor, std::span<const int> chord, int mode, int octaves,
                            juce::Random& random, int* chosenIndex = nullptr) noexcept;

    //==============================================================================
    // Rendering.

    // Appends the note events of the loop segment [startStep, endStep): each grid
    // step with codes advances the walk and plays its arp, root, chord and degree
    // notes, shifted by the segment's degree shift and transpose. Message thread.
    void appendSegmentEvents (BwkTimeline::Buffer& out, std::span<const int> chord,
                              std::span<const int> heldNotes, const ArpSequenceState& state, int startStep,
                              int endStep, int phase, int degreeShift, int transpose, int root, int scale,
                              int markerSlot, ArpStepCursor& cursor, uint8_t velocity, double bpm) const;

    //==============================================================================
    // MIDI emission (audio thread). Every note started is tracked until its note-off
    // has been sent, so a stop, a panic, a loop or jump of the host, or a channel
    // change never leaves one hanging.
    //
    // Times are decided in whole samples: a message belongs to the block whose
    // samples contain its rounded position, so consecutive blocks meet exactly and
    // the same loop gives the same output whatever the host's block sizes.

    struct PendingOff
    {
        double step = 0.0; // position of the note-off in grid steps since the transport origin
        int32_t note = 0;
        int32_t onSample = -1; // sample of its note-on when that went out in the current block
        bool swung = false; // `step` is already a swung position (a ratchet's strike)
    };

    struct FreeRatePendingOff
    {
        double time = 0.0; // position in free steps
        int32_t note = 0;
        int32_t onSample = -1;
    };

    // A ratchet's later strike on the free-rate path, waiting for its time.
    struct FreeRatePendingOn
    {
        double time = 0.0; // position in free steps
        double offTime = 0.0;
        int32_t note = 0;
        int32_t velocity = 100;
    };

    // Emits the block [startStep, endStep) of the host timeline (grid steps since the
    // transport origin) from the rendered loop, with swing. A block that does not
    // start where the previous one ended (a host loop or jump) first stops every
    // note still waiting for its off.
    //
    // keyStep: where the keys of a chord struck inside this block went down. Nothing
    // before the anchor plays, and a note of the loop that starts between the anchor
    // (taken a little early) and the key sounds at the key.
    void emitFromTimeline (const BwkTimeline::Buffer& buffer, double startStep, double endStep, double anchorStep,
                           double samplesPerStep, float swing, int numSamples, int channel, bool notesHeld,
                           juce::MidiBuffer& midi, double keyStep = -1.0e300) noexcept;

    // Plays the loop's note groups one per free step at `hz`, advancing phase and group.
    void processFreeRateBlock (const BwkTimeline::Buffer& buffer, double& phase, int& onsetIndex, double hz,
                               float gate, int numSamples, double sampleRate, int channel,
                               juce::MidiBuffer& midi) noexcept;

    void emitFreeRateStep (const BwkTimeline::Buffer& buffer, int onsetIndex, int sampleOffset, float gate,
                           double stepTime, int channel, juce::MidiBuffer& midi) noexcept;

    // Note-offs for every sounding note (none when midi is null), then forgets them all.
    void flushSoundingNotes (juce::MidiBuffer* midi, int channel) noexcept;

    bool hasSoundingNotes() const noexcept { return ! soundingNotes.empty(); }
    const std::vector<int32_t>& getSoundingNotes() const noexcept { return soundingNotes; }
    const std::vector<PendingOff>& getPendingOffs() const noexcept { return pendingOffs; }
    const std::vector<FreeRatePendingOff>& getFreeRatePendingOffs() const noexcept { return freeRatePendingOffs; }

    // The chord the editor shows: written by the audio thread, read by the message
    // thread, which never sees it half-written.
    void publishChordSnapshot (const int* notes, int count) noexcept;
    std::vector<int> snapshotChordNotes() const;

    // The swung position of x (grid steps) under the buffer's segment swing or `swing`.
    static double swungPosition (const BwkTimeline::Buffer& buffer, double x, float swing) noexcept;

private:
    // A message waiting to be added to the block, so that each block goes out in
    // time order with note-offs ahead of note-ons at the same sample.
    struct QueuedMessage
    {
        int sample = 0;
        int order = 0; // note-offs, note-ons, offs of notes started on the same sample, controllers
        uint8_t bytes[3] {};
    };

    // Where the tempo-synced path left off: the step the last block ended at, and
    // the first position (in steps) that was not yet inside a block.
    struct SyncedRun
    {
        bool active = false;
        double endStep = 0.0;
        double nextFrom = 0.0;
        double samplesPerStep = 0.0; // of the last block
        double startStep = 0.0; // where the last block started
    };

    // The free-rate clock: within a run at one rate the phase is origin plus whole
    // samples times hz / sampleRate, so block sizes do not move the steps.
    struct FreeRun
    {
        bool active = false;
        double origin = 0.0;
        long long samples = 0;
        double hz = 0.0;
        double sampleRate = 0.0;
        double lastPhase = 0.0;
        long long lastStep = 0; // the last free step that was played
    };

    void queue (int sample, int order, uint8_t status, int data1, int data2) noexcept;
    void flushQueue (juce::MidiBuffer& midi) noexcept;
    void removeSounding (int note) noexcept;
    void queueFreeRateStep (const BwkTimeline::Buffer& buffer, int onsetIndex, int sampleOffset, float gate,
                            double stepTime, int channel) noexcept;
    // Free rate: strikes of ratchets whose time has come inside the block.
    void queueDueFreeRateStrikes (double blockEnd, double blockStart, int numSamples, int channel,
                                  double origin, double samplesPerFreeStep) noexcept;
    // Where a note-on goes: its sample in the block, and how the block maps steps to samples.
    struct Strike
    {
        int sample;
        double startStep;
        double samplesPerStep;
        float swing;
    };

    // Ends a pending note of this key that would still sound at the strike.
    void endBeforeRestrike (const BwkTimeline::Buffer& buffer, const Strike& strike, int note, int channel) noexcept;
    bool queueNoteOn (int sample, int note, int velocity, int channel) noexcept;
    void queueNoteOff (int sample, int onSample, int note, int channel) noexcept;
    void sendAllPendingOffsNow (int channel) noexcept;
    void catchUpChordStart (const BwkTimeline::Buffer& buffer, double startStep, double anchorStep, double from,
                            float swing, double samplesPerStep, int strikeSample, int channel) noexcept;

    static constexpr int kChordSnapshotSize = 32;
    SequenceLock chordLock;
    std::atomic<int32_t> chordSnapshotCount { 0 };
    std::array<std::atomic<int32_t>, kChordSnapshotSize> chordSnapshot {};
    ArpChordNotes lastVoicing;
    std::vector<PendingOff> pendingOffs;
    std::vector<int32_t> soundingNotes;
    std::vector<FreeRatePendingOff> freeRatePendingOffs;
    std::vector<FreeRatePendingOn> freeRatePendingOns;
    std::vector<QueuedMessage> queued;
    SyncedRun synced;
    FreeRun freeRun;
};
