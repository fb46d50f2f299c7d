#include "engine/ArpTimeline.h"

#include "engine/ArpeggiatorProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace BwkTimeline
{
using namespace BwkVocab;

ArpSequenceState sceneToSequenceState (const SceneSnapshot& scene, const ArpSequenceState& base) noexcept
{
    ArpSequenceState state;
    state.chordType = scene.chordType;
    state.voicing = scene.voicing;
    state.bass = scene.bass;
    state.octave = scene.octave;
    state.mode = scene.mode;
    state.rate = scene.rate;
    state.freeHz = scene.freeHz;
    state.octaves = scene.octaves;
    state.gate = scene.gate;
    state.inputEnabled = scene.inputEnabled;
    state.lengthBars = base.lengthBars;
    state.gridLength = base.gridLength;
    state.chordRowType = std::clamp (scene.chordRowType, 0, lastIndex (kChordRowTypes));
    state.steps = ArpSequenceState::buildSteps (scene.cells);
    return state;
}

int applyDegreeShift (int note, int shift, int root, int scale) noexcept
{
    if (shift == 0)
        return note;
    if (root < 0)
        return note + shift * 12 / 7;
    return ArpeggiatorProcessor::shiftMidiByScaleDegrees (note, root, scale, shift);
}

namespace
{
// Everything that changes as the render walks the loop from marker to marker.
struct RenderState
{
    ArpSequenceState state;
    CcLane lane {};
    int sceneIndex = 0; // whose lane it is
    int degreeShift = 0;
    int transpose = 0;
    int phase = 0;
    int markerSlot = -1;
    ArpStepCursor cursor;
    int root = -1;
    int scale = 0;
    float swingOverride = -1.0f;
};

int measureUnarrangedLoop (const RenderInputs& in, const ArpSequenceState& state)
{
    ArpChordNotes chord;
    ArpeggiatorProcessor::previewChordNotes (in.heldNotes, state, in.root, in.scale, chord);

    const int g = std::clamp ((int) state.gridLength, 1, 16);
    int period = g;

    if (! chord.empty())
    {
        // The loop lasts until the walk is back at its start at the end of a grid pass.
        ArpStepCursor cursor;
        juce::Random random (1);
        period = g;

        for (int i = 0; i + 1 <= kMaxLoopSteps; ++i)
        {
            if (state.hasStepCodes (i % g))
                ArpeggiatorProcessor::nextArpNote (cursor, chord, state.mode, state.octaves, random);

            if ((i + 1) % g == 0 && cursor.isReset())
            {
                period = i + 1;
                break;
            }
        }
    }

    auto length = (int) std::llround (stepLengthInGridSteps (state.rate, state.freeHz, in.bpm) * period);
    if (length < 3)
        length = 2;
    if (length % 2 != 0)
        ++length;
    return std::min (length, kMaxLoopSteps);
}

void applyAction (const BwkMarkers::ActionEntry& action, const RenderInputs& in, bool sceneForced,
                  int pos, RenderState& r, bool& continueWalk)
{
    switch (action.action)
    {
        case 0: // Scene
        {
            int target = action.sceneTarget >= 16 ? in.selectedScene : std::clamp (action.sceneTarget, 0, 15);
            if (sceneForced)
                target = in.sceneOverride;

            r.sceneIndex = target;
            if (target == in.selectedScene)
            {
                r.state = in.live;
                r.lane = in.ccLane;
            }
            else
            {
                r.state = sceneToSequenceState (in.scenes[(size_t) target], in.live);
                r.lane = in.scenes[(size_t) target].ccLane;
            }

            if (action.sceneContinue)
            {
                r.phase = pos % 16;
                continueWalk = true;
            }

            r.degreeShift += action.transposeAmount;
            break;
        }

        case 1: // Param
        {
            const int d = action.paramValue;
            auto& s = r.state;
            switch (action.paramKind)
            {
                case 0: s.inputEnabled = d != 0; break;
                case 1: s.bass = std::clamp (d, 0, lastIndex (kBasses)); break;
                case 2: s.chordType = std::clamp (d, 0, lastIndex (kChordTypes)); break;
                case 3: s.voicing = std::clamp (d, 0, lastIndex (kVoicings)); break;
                case 4: s.octave = std::clamp (d, 0, 4) - 2; break;
                case 5: break; // "Arp On" is shown on the controls but does not change the loop
                case 6: s.mode = std::clamp (d, 0, lastIndex (kModes)); break;
                case 7: s.rate = std::clamp (d, 0, kNumSyncedRates - 1); break;
                case 8: s.octaves = std::clamp (d, 0, 5) + 1; break;
                case 9: s.gate = BwkMarkers::gateChoiceValues[(size_t) std::clamp (d, 0, BwkMarkers::kNumGateChoices - 1)]; break;
                case 10: r.swingOverride = BwkMarkers::swingChoiceValues[(size_t) std::clamp (d, 0, BwkMarkers::kNumSwingChoices - 1)]; break;
                case 11: r.root = d < 1 ? -1 : std::min (d - 1, lastIndex (kRoots) - 1); break;
                case 12: r.scale = std::clamp (d, 0, lastIndex (kScales)); break;
                default: break;
            }
            break;
        }

        case 2: // Transpose
            if (action.transposeUnit == 0)
                r.transpose += action.transposeAmount;
            else if (action.transposeUnit == 1)
                r.transpose += 12 * action.transposeAmount;
            break;

        case 3: // Degree
            r.degreeShift += action.transposeAmount;
            break;

        default:
            break;
    }
}

void renderSegment (const ArpeggiatorProcessor& engine, const RenderInputs& in, int a, int b, RenderState& r,
                    int baseVelocity, Buffer& out, std::span<int8_t> laneTable)
{
    if (a >= b)
        return;

    if (in.ccLaneNumber != -2)
    {
        const int g = std::clamp ((int) in.live.gridLength, 1, 16);
        for (int s = a; s < b; ++s)
        {
            const int v = r.lane[(size_t) (s % g)];
            if (v < 0 || v > 127)
                continue;

            // Velocity, chance and ratchets are read per step once the notes are laid out.
            if (in.ccLaneNumber < 0)
                laneTable[(size_t) s] = (int8_t) v;
            else
                out.addCc ({ (double) s, std::clamp ((int) in.ccLaneNumber, 0, 127), (uint8_t) v, s });
        }
    }

    // Autoplay holds the root of the segment it plays in.
    const std::array<int, 1> autoplayNote { 60 + (r.root >= 0 ? r.root % 12 : std::clamp ((int) in.root, 0, 11)) };
    const std::span<const int> held = in.autoplayFollowsRoot ? std::span<const int> (autoplayNote)
                                                             : std::span<const int> (in.heldNotes);

    ArpChordNotes chord;
    ArpeggiatorProcessor::previewChordNotes (held, r.state, r.root, r.scale, chord);

    DisplayChordSegment segment;
    segment.startStep = a;
    segment.endStep = b;
    std::array<int32_t, kMaxSegmentNotes> shown {};
    int count = 0;
    for (int i = 0; i < std::min (chord.size(), kMaxSegmentNotes); ++i)
    {
        const int note = applyDegreeShift (chord[i], r.degreeShift, r.root, r.scale) + r.transpose;
        if (note >= 0 && note <= 127)
            shown[(size_t) count++] = note;
    }
    std::sort (shown.begin(), shown.begin() + count);
    count = (int) (std::unique (shown.begin(), shown.begin() + count) - shown.begin());
    std::copy_n (shown.begin(), count, segment.notes.begin());
    segment.noteCount = count;
    segment.root = r.root;
    segment.swing = r.swingOverride;
    out.addSegment (segment);

    const auto first = out.events.size();
    if (! chord.empty())
        engine.appendSegmentEvents (out, chord, held, r.state, a, b, r.phase, r.degreeShift,
                                    r.transpose, r.root, r.scale, r.markerSlot, r.cursor,
                                    (uint8_t) baseVelocity, in.bpm);
    for (auto i = first; i < out.events.size(); ++i)
        out.events[i].scene = r.sceneIndex;
}

// The lane value of the grid step where a note's arp step starts, or -1.
int laneValueOf (const ArpEvent& e, std::span<const int8_t> laneTable) noexcept
{
    const auto s = (long long) std::floor (e.stepStart);
    return s >= 0 && s < (long long) laneTable.size() ? laneTable[(size_t) s] : -1;
}

// Lane "Ratchet": each note of a step with n strikes becomes n notes spread evenly
// over the step, each sounding its share of the step as the gate shapes a whole
// step (gate x share, or all of it faster than a sixteenth). The later strikes are
// appended and find their place when the events are sorted; none starts after the
// loop's end.
void addRatchets (Buffer& out, std::span<const int8_t> laneTable)
{
    const auto count = out.events.size();
    for (size_t i = 0; i < count; ++i)
    {
        const int n = ratchetStrikes (laneValueOf (out.events[i], laneTable));
        if (n <= 1)
            continue;

        auto& e = out.events[i];
        e.strikes = n;
        e.length /= n;
        e.lengthLong /= n;
        const auto strike0 = e;
        for (int k = 1; k < n; ++k)
        {
            auto strike = strike0;
            strike.strike = k;
            strike.startStep = strike0.stepStart + strike0.stepLength * k / n;
            // A step that reaches past the loop end is cut there: the next pass begins.
            if (strike.startStep >= out.lengthSteps)
                break;
            strike.stepIndex = (int32_t) std::floor (strike.startStep);
            out.addEvent (strike);
        }
    }
}
} // namespace

Timeline::Timeline() = default;

Timeline::Timeline (const Capacity& fixedCapacity) : capacity (fixedCapacity)
{
    for (auto& buffer : buffers)
    {
        buffer.reserve (fixedCapacity);
        buffer.fixedCapacity = true;
    }
}

const Buffer* Timeline::getPublished() const noexcept
{
    const auto index = publishedIndex.load (std::memory_order_acquire);
    return index == kNone ? nullptr : &buffers[(size_t) index];
}

const Buffer* Timeline::acquireForAudio() noexcept
{
    // Record the buffer before using it, then make sure it is still the published
    // one: a renderer that looks after this record skips it, and one that published
    // in between makes us take the newer buffer instead.
    for (;;)
    {
        const auto index = publishedIndex.load();
        readerIndex.store (index);

        if (publishedIndex.load() == index)
            return index == kNone ? nullptr : &buffers[(size_t) index];
    }
}

Buffer& Timeline::bufferToWrite() noexcept
{
    const auto published = publishedIndex.load();
    const auto reading = readerIndex.load();

    for (int i = 0; i < kNumBuffers; ++i)
        if (i != published && i != reading)
            return buffers[(size_t) i];

    jassertfalse; // unreachable with three buffers and one reader
    return buffers[0];
}

void Timeline::publish (Buffer& buffer) noexcept
{
    buffer.generation = publishCount.fetch_add (1) + 1;
    publishedIndex.store ((int) (&buffer - buffers.data()));
}

void Timeline::publishEmpty (int loopLength)
{
    auto& buffer = bufferToWrite();
    buffer.events.clear();
    buffer.ccEvents.clear();
    buffer.chordSegments.clear();
    buffer.onsetCount = 0;
    buffer.lengthSteps = std::max (loopLength, 1);
    publish (buffer);
}

bool Timeline::render (const ArpeggiatorProcessor& engine, const RenderInputs& in)
{
    auto& out = bufferToWrite();
    out.events.clear();
    out.ccEvents.clear();
    out.chordSegments.clear();
    out.onsetCount = 0;
    out.overflowed = false;

    int lengthSteps = 16;
    if (in.arrangerEnabled)
        lengthSteps = 16 * std::clamp ((int) in.live.lengthBars, 1, 16);

    if (in.heldNotes.empty())
    {
        out.lengthSteps = lengthSteps;
        publish (out);
        return true;
    }

    const bool sceneForced = in.sceneOverride >= 0 && in.sceneOverride <= 15;

    RenderState r;
    if (sceneForced && in.sceneOverride != in.selectedScene)
    {
        r.state = sceneToSequenceState (in.scenes[(size_t) in.sceneOverride], in.live);
        r.lane = in.scenes[(size_t) in.sceneOverride].ccLane;
        r.sceneIndex = in.sceneOverride;
    }
    else
    {
        r.state = in.live;
        r.lane = in.ccLane;
        r.sceneIndex = in.selectedScene;
    }
    r.root = in.root;
    r.scale = in.scale;

    if (! in.arrangerEnabled)
        lengthSteps = measureUnarrangedLoop (in, r.state);

    out.lengthSteps = lengthSteps;
    const std::span<int8_t> laneTable (laneScratch.data(), (size_t) lengthSteps);
    std::fill (laneTable.begin(), laneTable.end(), (int8_t) -1);

    int baseVelocity = 100;
    if (in.useHeldVelocity)
    {
        int sum = 0;
        int count = 0;
        for (const auto v : in.heldVelocities)
            if (v > 0)
            {
                sum += v;
                ++count;
            }
        if (count > 0)
            baseVelocity = std::min (sum / count, 127);
    }

    // Active markers inside the loop, by position; equal positions keep slot order.
    struct OrderedMarker
    {
        int slot;
        const BwkMarkers::ArpMarker* marker;
    };
    std::array<OrderedMarker, BwkMarkers::kNumMarkerSlots> ordered {};
    size_t numOrdered = 0;
    if (in.arrangerEnabled)
    {
        // Insertion by position keeps the slot order of equal positions.
        for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
        {
            const auto& m = in.markers[slot];
            if (! m.active || m.stepPos >= lengthSteps)
                continue;
            size_t j = numOrdered++;
            for (; j > 0 && ordered[j - 1].marker->stepPos > m.stepPos; --j)
                ordered[j] = ordered[j - 1];
            ordered[j] = { slot, &m };
        }
    }

    int prev = 0;
    for (size_t o = 0; o < numOrdered; ++o)
    {
        const auto [slot, marker] = ordered[o];
        const int pos = std::clamp ((int) marker->stepPos, 0, lengthSteps);
        renderSegment (engine, in, prev, pos, r, baseVelocity, out, laneTable);
        prev = pos;

        // Shifts last one segment; the scene, lane, key and swing carry on.
        r.phase = 0;
        r.degreeShift = 0;
        r.transpose = 0;

        bool continueWalk = false;
        for (const auto& action : marker->actions)
            applyAction (action, in, sceneForced, pos, r, continueWalk);

        if (! continueWalk)
            r.cursor.reset();

        r.markerSlot = slot;
    }

    renderSegment (engine, in, prev, lengthSteps, r, baseVelocity, out, laneTable);

    if (in.globalTranspose != 0)
    {
        for (auto& e : out.events)
            e.note += in.globalTranspose;

        out.events.erase (std::remove_if (out.events.begin(), out.events.end(),
                                          [] (const ArpEvent& e) { return e.note < 0 || e.note > 127; }),
                          out.events.end());
    }

    if (in.ccLaneNumber == -1)
    {
        for (auto& e : out.events)
            if (e.stepIndex >= 0 && e.stepIndex < lengthSteps)
                if (const int v = laneTable[(size_t) e.stepIndex]; v >= 0)
                    e.velocity = (uint8_t) std::clamp (v, 1, 127);
    }
    else if (in.ccLaneNumber == BwkVocab::kLaneChance)
    {
        // Decided as the loop plays, pass by pass; the walk has already taken every
        // step's note, so a skipped step leaves a gap and the pattern stays on the grid.
        for (auto& e : out.events)
            e.chance = laneValueOf (e, laneTable);
    }
    else if (in.ccLaneNumber == BwkVocab::kLaneRatchet)
    {
        addRatchets (out, laneTable);
    }
    out.chanceSeed = in.chanceSeed;
    out.laneDestination = in.ccLaneNumber;

    // By start, equal starts in the order they were added (the index rides in
    // onsetIndex until the onsets are counted): the same order as a stable sort,
    // without the stable sort's scratch memory.
    for (size_t i = 0; i < out.events.size(); ++i)
        out.events[i].onsetIndex = (int32_t) i;
    std::sort (out.events.begin(), out.events.end(), [] (const ArpEvent& x, const ArpEvent& y) {
        return x.startStep != y.startStep ? x.startStep < y.startStep : x.onsetIndex < y.onsetIndex;
    });

    // Onsets count the distinct starts of steps: a ratchet's later strikes belong to
    // the group of their first (the free rate plays them inside that group's step).
    int onset = -1;
    double lastStart = 0.0;
    for (size_t i = 0; i < out.events.size(); ++i)
    {
        auto& e = out.events[i];
        if (e.strike > 0)
        {
            e.onsetIndex = onset;
            for (size_t j = i; j-- > 0;)
                if (out.events[j].strike == 0 && out.events[j].stepStart == e.stepStart)
                {
                    e.onsetIndex = out.events[j].onsetIndex;
                    break;
                }
            continue;
        }
        if (onset < 0 || e.startStep != lastStart)
            ++onset;
        lastStart = e.startStep;
        e.onsetIndex = onset;
    }
    out.onsetCount = onset + 1;

    // Controllers come in step order already; an insertion sort keeps it so.
    for (size_t i = 1; i < out.ccEvents.size(); ++i)
    {
        const auto c = out.ccEvents[i];
        size_t j = i;
        for (; j > 0 && c.time < out.ccEvents[j - 1].time; --j)
            out.ccEvents[j] = out.ccEvents[j - 1];
        out.ccEvents[j] = c;
    }

    // A render that did not fit its fixed storage is not published; the last loop plays on.
    if (out.overflowed)
        return false;

    publish (out);
    return true;
}
} // namespace BwkTimeline
