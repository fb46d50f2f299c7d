/*
 * Checks the marker model. It covers a fresh collection, free-slot search and field-by-field
 * equality, then display numbers ordered by step position and slot within a loop length. It also
 * checks bar-position text, which marker (and so which scene target) plays at a given cell, and
 * the value lists, labels and defaults of each parameter kind. The helpers build collections by
 * hand, and tiedCollection() puts two markers on one step to exercise tie-breaking.
 */
#include "model/ArpMarkers.h"

#include <gtest/gtest.h>

using namespace BwkMarkers;

namespace
{
// Active marker with one default (Scene) action at the given position.
void place (MarkerCollection& c, int slot, int stepPos, int sceneTarget = 0)
{
    // Replaces whatever actions the slot had with exactly one, so later checks can rely on
    // actions[0].
    c[slot].active = true;
    c[slot].stepPos = stepPos;
    c[slot].actions = { ActionEntry {} };
    c[slot].actions[0].sceneTarget = sceneTarget;
}

// slot 0 at 0, slot 2 and slot 3 both at 16, slot 1 at 32.
MarkerCollection tiedCollection()
{
    MarkerCollection c;
    place (c, 0, 0, 0);
    place (c, 2, 16, 2);
    place (c, 3, 16, 3);
    place (c, 1, 32, 1);
    return c;
}
} // namespace

//==============================================================================
TEST (MarkerCollection, DefaultHasOnlyMarkerOneAtStart)
{
    MarkerCollection c;
    EXPECT_EQ (c.numActive(), 1);
    EXPECT_EQ (c.findFreeSlot(), 1);
    EXPECT_TRUE (c[0].active);
    EXPECT_EQ (c[0].stepPos, 0);

    for (int slot = 0; slot < kNumMarkerSlots; ++slot)
    {
        ASSERT_EQ (c[slot].actions.size(), 1u) << "slot " << slot;
        EXPECT_EQ (c[slot].actions[0], ActionEntry {});
        EXPECT_EQ (c[slot].active, slot == 0);
    }
}

TEST (MarkerCollection, DefaultActionEntryFields)
{
    const ActionEntry e;
    EXPECT_EQ (e.action, 0);
    EXPECT_EQ (e.sceneTarget, 0);
    EXPECT_FALSE (e.sceneContinue);
    // Kind 2 is Chord Type in the name order checked below, and value 4 is that kind's default,
    // labelled Triad.
    EXPECT_EQ (e.paramKind, 2);
    EXPECT_EQ (e.paramValue, 4);
    EXPECT_EQ (e.transposeAmount, 0);
    EXPECT_EQ (e.transposeUnit, 1);
}

TEST (MarkerCollection, FreeSlotSkipsSlotZeroAndReportsFull)
{
    MarkerCollection c;
    c[0].active = false;
    EXPECT_EQ (c.findFreeSlot(), 1) << "slot 0 is never handed out";
    EXPECT_EQ (c.numActive(), 0);

    for (int slot = 0; slot <= 9; ++slot)
        c[slot].active = true;
    // With slots 0 to 9 taken the lowest free one is 10; taking slot 10 as well leaves none, and
    // freeing slot 4 makes it the answer again.
    EXPECT_EQ (c.findFreeSlot(), 10);
    EXPECT_EQ (c.numActive(), 10);

    c[10].active = true;
    EXPECT_EQ (c.findFreeSlot(), -1);
    EXPECT_EQ (c.numActive(), 11);

    c[4].active = false;
    EXPECT_EQ (c.findFreeSlot(), 4);
}

TEST (MarkerCollection, EqualityComparesEveryField)
{
    const MarkerCollection a;
    auto b = a;
    EXPECT_EQ (a, b);

    // Each change touches a different level: an action field, the number of actions, and a
    // marker's position.
    b[7].actions[0].transposeUnit = 0;
    EXPECT_NE (a, b);

    b = a;
    b[3].actions.push_back ({});
    EXPECT_NE (a, b);

    b = a;
    b[0].stepPos = 1;
    EXPECT_NE (a, b);
}

//==============================================================================
TEST (MarkerDisplayNumber, OrdersByPositionThenSlot)
{
    const auto c = tiedCollection();
    // Sorted by position, then by slot: slot 0 at step 0 is 1, the tie at step 16 gives slots 2
    // and 3 numbers 2 and 3, and slot 1 at 32 is 4.
    EXPECT_EQ (displayNumberForSlot (c, 0, 64), 1);
    EXPECT_EQ (displayNumberForSlot (c, 1, 64), 4);
    EXPECT_EQ (displayNumberForSlot (c, 2, 64), 2);
    EXPECT_EQ (displayNumberForSlot (c, 3, 64), 3);
    EXPECT_EQ (displayNumberForSlot (c, 4, 64), 5) << "inactive slot keeps its slot number";
}

TEST (MarkerDisplayNumber, MarkersBeyondTheLoopKeepSlotNumbers)
{
    auto c = tiedCollection();
    // With a one-bar loop only slot 0 lies inside; the others fall back to slot + 1.
    EXPECT_EQ (displayNumberForSlot (c, 0, 16), 1);
    EXPECT_EQ (displayNumberForSlot (c, 2, 16), 3);
    EXPECT_EQ (displayNumberForSlot (c, 1, 16), 2);

    // A marker beyond the limit does not push the ones inside the loop down.
    place (c, 5, 8);
    c[1].stepPos = 200;
    // With a limit of 32, slot 0 at 0, slot 5 at 8 and slots 2 and 3 at 16 take numbers 1 to 4,
    // while slot 1 at 200 drops out instead of ranking among them.
    EXPECT_EQ (displayNumberForSlot (c, 5, 32), 2);
    EXPECT_EQ (displayNumberForSlot (c, 3, 32), 4);
}

TEST (MarkerDisplayNumber, OutOfRangeSlots)
{
    const auto c = tiedCollection();
    // An out-of-range slot still gets slot + 1, so -1 gives 0 and 11 gives 12.
    EXPECT_EQ (displayNumberForSlot (c, -1, 64), 0);
    EXPECT_EQ (displayNumberForSlot (c, 11, 64), 12);
}

//==============================================================================
TEST (MarkerBarPosition, FormatsAndClamps)
{
    // Sixteen steps per bar, both numbers counted from 1: step 17 is bar 17 / 16 + 1 = 2, step 17
    // % 16 + 1 = 2. Steps clamp to 0..255, so -3 reads as step 0 and 300 as 255, giving Bar 16.16.
    const std::pair<int, const char*> cases[] = {
        { 0, "Bar 1.1" },
        { 15, "Bar 1.16" },
        { 16, "Bar 2.1" },
        { 17, "Bar 2.2" },
        { 255, "Bar 16.16" },
        { -3, "Bar 1.1" },
        { 300, "Bar 16.16" },
    };

    for (const auto& [step, text] : cases)
    {
        EXPECT_EQ (formatBarPosition (step), juce::String (text)) << "step " << step;
    }
}

//==============================================================================
TEST (MarkerPlaying, LatestMarkerWinsAndHighestSlotOnTies)
{
    const auto c = tiedCollection();

    for (int cell = 0; cell < 16; ++cell)
    {
        // Cells 0 to 15 lie before the tie, so slot 0 at step 0 is the latest marker reached.
        EXPECT_EQ (playingMarkerSlotAtCell (c, cell), 0) << cell;
    }
    for (int cell = 16; cell < 32; ++cell)
    {
        // Slots 2 and 3 both start at step 16; the higher slot wins the tie, and slot 1 at 32 then
        // plays for every later cell, however far past the loop.
        EXPECT_EQ (playingMarkerSlotAtCell (c, cell), 3) << cell;
    }
    for (int cell : { 32, 33, 63, 255, 1000 })
    {
        EXPECT_EQ (playingMarkerSlotAtCell (c, cell), 1) << cell;
    }

    // A negative cell comes before every marker, so there is neither a playing slot nor a scene
    // target.
    EXPECT_EQ (playingMarkerSlotAtCell (c, -1), -1);
    EXPECT_EQ (playingSceneTargetAtCell (c, -1), -1);
    // The scene target comes from the playing marker's first action: place gave slot 3 target 3
    // and slot 1 target 1.
    EXPECT_EQ (playingSceneTargetAtCell (c, 20), 3);
    EXPECT_EQ (playingSceneTargetAtCell (c, 40), 1);
}

TEST (MarkerPlaying, IgnoresMarkersWithoutActionsAndInactiveOnes)
{
    auto c = tiedCollection();
    c[3].actions.clear();
    // Without actions slot 3 no longer counts, so its tie partner slot 2 plays at cell 20; with
    // slot 2 inactive as well, slot 0 is next.
    EXPECT_EQ (playingMarkerSlotAtCell (c, 20), 2);

    c[2].active = false;
    EXPECT_EQ (playingMarkerSlotAtCell (c, 20), 0);

    c[0].actions.clear();
    // Slot 0 was the only marker before cell 5, so clearing its actions leaves nothing playing
    // there.
    EXPECT_EQ (playingMarkerSlotAtCell (c, 5), -1);
    EXPECT_EQ (playingSceneTargetAtCell (c, 5), -1);
}

TEST (MarkerPlaying, HigherSlotEarlierPositionDoesNotWin)
{
    // Slot order must not override position: slot 5 at step 4 is older than slot 1 at step 8.
    MarkerCollection c;
    place (c, 1, 8, 7);
    place (c, 5, 4, 9);
    EXPECT_EQ (playingMarkerSlotAtCell (c, 10), 1);
    // At cell 6 only the default slot 0 at step 0 and slot 5 at step 4 are reached, and slot 5 is
    // the later one.
    EXPECT_EQ (playingMarkerSlotAtCell (c, 6), 5);
    EXPECT_EQ (playingSceneTargetAtCell (c, 10), 7);
}

TEST (MarkerPlaying, SceneTargetComesFromFirstActionWhateverItsKind)
{
    MarkerCollection c;
    c[0].actions[0].action = 2;
    c[0].actions[0].sceneTarget = 16;
    c[0].actions.push_back ({});
    // The first action's kind is 2, not the default, yet its target is still reported, and the
    // appended second action does not change it.
    EXPECT_EQ (playingSceneTargetAtCell (c, 0), kSelectedSceneTarget);
}

//==============================================================================
TEST (MarkerValueLists, CountsAndDefaultsPerKind)
{
    struct Row
    {
        ParamKind kind;
        int count;
        int defaultValue;
        const char* first;
        const char* last;
        const char* defaultLabel;
    };
    // For example, gate runs from 5% to 100% in 20 steps of 5, so default index 9 is 50%; swing
    // adds 0% for 21 values.
    const Row rows[] = {
        { ParamKind::input, 2, 1, "Off", "On", "On" },
        { ParamKind::bass, 6, 0, "None", "Pedal", "None" },
        { ParamKind::chordType, 10, 4, "Off", "11th", "Triad" },
        { ParamKind::voicing, 7, 0, "Close", "Auto", "Close" },
        { ParamKind::octave, 5, 2, "-2", "+2", "0" },
        { ParamKind::arpOn, 2, 1, "Off", "On", "On" },
        { ParamKind::mode, 16, 0, "Up", "As Played", "Up" },
        { ParamKind::rate, 14, 2, "1/32", "1/1", "1/32." },
        { ParamKind::octaves, 6, 0, "1", "6", "1" },
        { ParamKind::gate, 20, 9, "5%", "100%", "50%" },
        { ParamKind::swing, 21, 0, "0%", "100%", "0%" },
        { ParamKind::root, 13, 1, "Off", "B", "C" },
        { ParamKind::scale, 14, 1, "Major", "Blues", "Minor" },
    };

    const auto kindNames = paramKindNames();
    // The rows index this list with the kind's integer value, so its size must match the number of
    // kinds.
    ASSERT_EQ (kindNames.size(), kNumParamKinds);

    for (const auto& r : rows)
    {
        const auto labels = valueLabelsFor (r.kind);
        const auto name = kindNames[(int) r.kind];
        EXPECT_EQ (numValuesFor (r.kind), r.count) << name;
        ASSERT_EQ (labels.size(), r.count) << name;
        EXPECT_EQ (labels[0], juce::String (r.first)) << name;
        EXPECT_EQ (labels[r.count - 1], juce::String (r.last)) << name;
        EXPECT_EQ (defaultValueFor (r.kind), r.defaultValue) << name;
        EXPECT_EQ (labels[r.defaultValue], juce::String (r.defaultLabel)) << name;
        EXPECT_EQ (valueLabelsFor ((int) r.kind), labels) << name;
    }
}

TEST (MarkerValueLists, UnknownKindsAreEmpty)
{
    // 13 is one past Scale, the last of the 13 named kinds.
    for (int kind : { -1, 13, 99 })
    {
        EXPECT_TRUE (valueLabelsFor (kind).isEmpty()) << kind;
        EXPECT_EQ (numValuesFor (kind), 0) << kind;
        EXPECT_EQ (defaultValueFor (kind), 0) << kind;
    }
}

TEST (MarkerValueLists, NamesInOrder)
{
    EXPECT_EQ (paramKindNames().joinIntoString ("|"),
               "Input|Bass|Chord Type|Voicing|Octave|Arp On|Mode|Rate|Octaves|Gate|Swing|Root|Scale");
    // Off followed by the twelve pitch classes makes 13 labels, so the default index 1 is C.
    EXPECT_EQ (rootNames().joinIntoString ("|"), "Off|C|C#|D|D#|E|F|F#|G|G#|A|A#|B");
    EXPECT_EQ (scaleNames().joinIntoString ("|"),
               "Major|Minor|Dorian|Phrygian|Lydian|Mixolydian|Locrian|Harm. Minor|Mel. Minor|"
               "Phryg. Dom.|Whole Tone|Penta Major|Penta Minor|Blues");
    EXPECT_EQ (valueLabelsFor (ParamKind::octave).joinIntoString ("|"), "-2|-1|0|+1|+2");
    EXPECT_EQ (valueLabelsFor (ParamKind::rate).joinIntoString ("|"),
               "1/32|1/16T|1/32.|1/16|1/8T|1/16.|1/8|1/4T|1/8.|1/4|1/4.|1/2|1/2.|1/1");
    EXPECT_EQ (valueLabelsFor (ParamKind::bass).joinIntoString ("|"),
               "None|Add bass|Two bass|Fifth below|Root+Fifth|Pedal");
}

TEST (MarkerValueLists, GateAndSwingValuesMatchTheirLabels)
{
    const auto gate = valueLabelsFor (ParamKind::gate);
    const auto swing = valueLabelsFor (ParamKind::swing);
    ASSERT_EQ (gate.size(), (int) gateChoiceValues.size());
    ASSERT_EQ (swing.size(), (int) swingChoiceValues.size());

    for (int i = 0; i < gate.size(); ++i)
    {
        // The label's percentage over 100 must equal the stored value exactly: "50%" gives 50 /
        // 100.0 = 0.5f.
        EXPECT_EQ (gateChoiceValues[(size_t) i], (float) (gate[i].getIntValue() / 100.0)) << gate[i];
    }
    for (int i = 0; i < swing.size(); ++i)
    {
        EXPECT_EQ (swingChoiceValues[(size_t) i], (float) (swing[i].getIntValue() / 100.0)) << swing[i];
    }
}
