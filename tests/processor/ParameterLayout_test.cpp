/*
 * Pins the parameter layout that hosts see against one table listing every parameter in host order
 * with its id, name, kind, plain range, default, choice-label count and default text. Further
 * tests check skews and snapping intervals, exact choice labels, value-to-text formatting and
 * text-to-value parsing round trips, that marker value lists match the parameter choice lists, the
 * preset and listened-id tables, which parameter changes set renderDirty, and how the scene index
 * and arranger switch drive sceneOverride. Each test gets a fresh processor from the fixture, so
 * no state carries from one test to the next.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using P = BrindlewickAudioProcessor;

// Names the juce class each row expects: choice as AudioParameterChoice, integer as
// AudioParameterInt, real as AudioParameterFloat, boolean as AudioParameterBool.
enum class Kind
{
    choice,
    integer,
    real,
    boolean
};

// One expected parameter; lo, hi and defaultValue are plain values, not normalised 0..1.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float lo, hi, defaultValue;
    // Only checked for choice rows; for choice rows it equals hi - lo + 1, as arpmode's 16 labels
    // for 0..15.
    int labels = 0; // number of choice labels
    // Null leaves the default's text unchecked.
    const char* defaultText = nullptr;
};

// The parameter set in host order.
const std::vector<Row>& table()
{
    // Built once on first call and shared by every test; its order must be the order getParameters
    // returns. Example: arprate runs 0..14 with default 3, and label 3 of its list is "1/16", the
    // expected default text; root's default 1 is "C" because label 0 is "Off".
    static const std::vector<Row> rows {
        { "arpmode", "Mode", Kind::choice, 0, 15, 0, 16, "Up" },
        { "arprate", "Rate", Kind::choice, 0, 14, 3, 15, "1/16" },
        { "arpfreehz", "Free Rate", Kind::real, 0.1f, 50.0f, 2.0f, 0, "2.0 Hz" },
        { "arpoctaves", "Octaves", Kind::integer, 1, 6, 1 },
        { "arpgate", "Gate", Kind::real, 0.05f, 1.0f, 0.5f },
        { "arpchordrowtype", "Chord Row", Kind::choice, 0, 8, 0, 9, "Match Chord Type" },
        { "arpenabled", "Arp On", Kind::boolean, 0, 1, 1 },
        { "arpaddbass", "Bass", Kind::choice, 0, 5, 0, 6, "None" },
        { "arpchordtype", "Chord Type", Kind::choice, 0, 9, 4, 10, "Triad" },
        { "arpvoicing", "Voicing", Kind::choice, 0, 6, 0, 7, "Close" },
        { "arpoctave", "Octave", Kind::integer, -2, 2, 0 },
        { "arpinputenabled", "Input", Kind::boolean, 0, 1, 1 },
        { "root", "Root", Kind::choice, 0, 12, 1, 13, "C" },
        { "scale", "Scale", Kind::choice, 0, 13, 1, 14, "Minor" },
        { "arpswing", "Swing", Kind::real, 0, 1, 0 },
        { "arpspice", "Spice", Kind::real, 0, 1, 0.5f },
        { "arprandomize", "Randomize", Kind::boolean, 0, 1, 0 },
        { "arpmutate", "Mutate", Kind::boolean, 0, 1, 0 },
        { "arprandomizescope", "Randomize Scope", Kind::choice, 0, 11, 0, 12, "Everything" },
        { "arpgridlength", "Step Length", Kind::choice, 0, 15, 15, 16, "16" },
        { "arpcomplex", "Complex", Kind::boolean, 0, 1, 0 },
        { "arparrangerenabled", "Arranger", Kind::boolean, 0, 1, 1 },
        { "arplength", "Length", Kind::choice, 0, 15, 3, 16, "4" },
        { "autoplay", "Autoplay", Kind::boolean, 0, 1, 0 },
        { "latch", "Latch", Kind::boolean, 0, 1, 0 },
        { "velocitymode", "Velocity", Kind::choice, 0, 1, 0, 2, "Input" },
        { "globaltranspose", "Transpose", Kind::choice, 0, 4, 2, 5, "0" },
        { "arpcclanenumber", "CC Number", Kind::integer, -4, 127, -2, 0, "-2" },
        { "midichannel", "MIDI Channel", Kind::choice, 0, 16, 1, 17, "1" },
        { "synthcutoff", "Synth Cutoff", Kind::real, 80, 18000, 920 },
        { "synthcharacter", "Synth Character", Kind::real, 0, 1, 0.3f, 0, "30%" },
        { "synthenvamt", "Synth Env Amt", Kind::real, 0, 1, 0.4f, 0, "40%" },
        { "synthampdecay", "Synth Decay", Kind::real, 0.05f, 2.0f, 0.15f },
        { "synthspace", "Synth Space", Kind::real, 0, 1, 0.3f, 0, "30%" },
        { "synthenabled", "Audition Synth", Kind::boolean, 0, 1, 0 },
        { "theme", "Theme", Kind::choice, 0, 1, 1, 2, "Dark" },
        { "arpsceneindex", "Scene", Kind::integer, 1, 16, 1 },
    };
    return rows;
}

// A fresh processor per test, constructed with the layout under test.
class ParameterLayoutTest : public testing::Test
{
protected:
    BrindlewickAudioProcessor processor;
};

TEST_F (ParameterLayoutTest, HostSeesEveryParameterInTableOrder)
{
    const auto& params = processor.getParameters();
    // Checking the count first makes an added or dropped parameter fail here, and keeps table()[i]
    // and params[i] in bounds below.
    ASSERT_EQ (params.size(), (int) table().size());

    for (size_t i = 0; i < table().size(); ++i)
    {
        const auto& row = table()[i];
        SCOPED_TRACE (row.id);

        // ASSERT stops the test on a null cast, since every later line dereferences p.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        // 100 characters is longer than any name in the table, so names are compared whole.
        EXPECT_EQ (p->getName (100), row.name);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.lo);
        EXPECT_FLOAT_EQ (range.end, row.hi);
        // The default is stored normalised; converting it back through the range compares it in
        // plain units to within 1e-4.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1.0e-4);
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1.0e-4);

        switch (row.kind)
        {
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (choice, nullptr);
                // The number of labels must match the row, e.g. 15 for arprate.
                EXPECT_EQ (choice->choices.size(), row.labels);
                break;
            }
            case Kind::integer: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr); break;
            case Kind::real: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
            case Kind::boolean: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
        }

        if (row.defaultText != nullptr)
        {
            // The text of the default, e.g. "2.0 Hz" for arpfreehz and "-2" for arpcclanenumber.
            EXPECT_EQ (p->getText (p->getDefaultValue(), 100), row.defaultText);
        }

        // Only the scene selector carries a version hint.
        EXPECT_EQ (p->getVersionHint(), std::strcmp (row.id, "arpsceneindex") == 0 ? 2 : 0);
    }
}

// A fresh instance loads the default preset, which differs from the layout defaults in three
// parameters: arranger off, synthcharacter 0.5 and synthspace 0.4; rawValue gives plain values.
TEST_F (ParameterLayoutTest, AFreshInstanceStartsFromTheDefaultPreset)
{
    for (const auto& row : table())
    {
        float expected = row.defaultValue;
        if (std::strcmp (row.id, "arparrangerenabled") == 0)
            expected = 0.0f;
        else if (std::strcmp (row.id, "synthcharacter") == 0)
            expected = 0.5f;
        else if (std::strcmp (row.id, "synthspace") == 0)
            expected = 0.4f;
        EXPECT_NEAR (processor.rawValue (row.id), expected, 1.0e-4) << row.id;
    }
}

// A skew of 1.0 maps the control linearly; below 1 gives the low end of the range more of the
// control's travel. The interval is the step values snap to.
TEST_F (ParameterLayoutTest, SkewsAndIntervalsOfContinuousParameters)
{
    struct Case
    {
        const char* id;
        float interval;
        float skew;
    };
    const Case cases[] {
        { "arpfreehz", 0.01f, 0.3f },
        { "arpgate", 0.01f, 1.0f },
        { "arpswing", 0.01f, 1.0f },
        { "arpspice", 0.01f, 1.0f },
        { "synthcutoff", 1.0f, 0.3f },
        { "synthcharacter", 0.01f, 1.0f },
        { "synthenvamt", 0.01f, 1.0f },
        { "synthampdecay", 0.001f, 0.4f },
        { "synthspace", 0.01f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto& range = processor.parameters.getParameter (c.id)->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        EXPECT_FLOAT_EQ (range.skew, c.skew) << c.id;
    }
}

TEST_F (ParameterLayoutTest, ChoiceLabelsAreExact)
{
    auto labels = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id))->choices; };

    // Joining with "|" compares every label and their order in one string.
    EXPECT_EQ (labels ("arpmode").joinIntoString ("|"),
               "Up|Down|Up-Down|Down-Up|Converge|Diverge|Thirds|Skip|Pedal|Thumb|Spiral|Add One|Double|Stutter|Random|As Played");
    EXPECT_EQ (labels ("arprate").joinIntoString ("|"),
               "1/32|1/16T|1/32.|1/16|1/8T|1/16.|1/8|1/4T|1/8.|1/4|1/4.|1/2|1/2.|1/1|Free");
    EXPECT_EQ (labels ("arpchordrowtype").joinIntoString ("|"),
               "Match Chord Type|Octave|Power|Triad|Triad + Bass|Open|Open + Bass|1st Inv|2nd Inv");
    EXPECT_EQ (labels ("arpaddbass").joinIntoString ("|"), "None|Add bass|Two bass|Fifth below|Root+Fifth|Pedal");
    EXPECT_EQ (labels ("arpchordtype").joinIntoString ("|"), "Off|Root|Octave|Power|Triad|7th|Sus4|Sus2|9th|11th");
    EXPECT_EQ (labels ("arpvoicing").joinIntoString ("|"), "Close|Open|Drop 1|Drop 2|Drop 3|Wide|Auto");
    EXPECT_EQ (labels ("root").joinIntoString ("|"), "Off|C|C#|D|D#|E|F|F#|G|G#|A|A#|B");
    EXPECT_EQ (labels ("scale").joinIntoString ("|"),
               "Major|Minor|Dorian|Phrygian|Lydian|Mixolydian|Locrian|Harm. Minor|Mel. Minor|Phryg. Dom.|Whole Tone|Penta Major|Penta Minor|Blues");
    EXPECT_EQ (labels ("arprandomizescope").joinIntoString ("|"),
               "Everything|Step Grid|+ Input and Arp|+ Modulation|+ Swing|+ Root and Scale|Step Grid Only|Input only|Arp only|Modulation only|Swing only|Root and Scale only");
    EXPECT_EQ (labels ("globaltranspose").joinIntoString ("|"), "+2 oct|+1 oct|0|-1 oct|-2 oct");
    EXPECT_EQ (labels ("midichannel").joinIntoString ("|"), "Off|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16");
    // Only one label each: the length lists count from 1, so index 15 is "16" and index 0 is "1".
    EXPECT_EQ (labels ("arplength")[15], "16");
    EXPECT_EQ (labels ("arpgridlength")[0], "1");
}

// Each value is normalised with convertTo0to1 and formatted back: free rates show one decimal
// ("12.3 Hz"), percentages round to whole numbers (0.305 to "31%").
TEST_F (ParameterLayoutTest, TextFormats)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] {
        { "arpfreehz", 2.0f, "2.0 Hz" },
        { "arpfreehz", 12.34f, "12.3 Hz" },
        { "synthcharacter", 0.305f, "31%" }, // rounded, not truncated
        { "synthenvamt", 1.0f, "100%" },
        { "synthspace", 0.0f, "0%" },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 100), c.text) << c.id << " " << c.value;
    }
}

// Text typed into a host's field reads as the value its text form shows.
TEST_F (ParameterLayoutTest, TypedTextReadsWhatTheTextFormWrites)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    // Covers text with and without the unit, and with surrounding spaces, as " 75 " reading as
    // 0.75.
    const Case cases[] {
        { "synthcharacter", "30%", 0.30f },
        { "synthcharacter", "30", 0.30f },
        { "synthenvamt", "30%", 0.30f },
        { "synthenvamt", " 75 ", 0.75f },
        { "synthspace", "30", 0.30f },
        { "synthspace", "100%", 1.0f },
        { "synthspace", "0%", 0.0f },
        { "arpfreehz", "2.0 Hz", 2.0f },
        { "arpfreehz", "2", 2.0f },
        { "arpfreehz", "12.5 Hz", 12.5f },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        // 0.006 allows a little over half a percentage point.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (c.text)), c.value, 0.006f) << c.id << " '" << c.text << "'";
    }
}

// For every parameter, the text of a value reads back as that value (to the
// precision the text shows).
TEST_F (ParameterLayoutTest, EveryParameterTextReadsBackAsItsValue)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        // The allowed error is the larger of 0.6% of the span and the range interval: synthcutoff
        // (80..18000, interval 1) gets 107.52, arpgate (0.05..1, interval 0.01) gets 0.01.
        const float shownPrecision = std::max (0.006f * (range.end - range.start), range.interval);

        // Both ends and three interior points of the normalised range for each parameter.
        for (const float normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const float value = p->convertFrom0to1 (normalised);
            const auto text = p->getText (normalised, 100);
            EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (text)), value, shownPrecision)
                << p->getParameterID() << " '" << text << "'";
        }
    }
}

// The parameters and the marker value lists read one table each.
TEST_F (ParameterLayoutTest, ParameterChoicesAndMarkerValueListsAgree)
{
    using BwkMarkers::ParamKind;
    auto choices = [this] (const char* id) {
        return dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id))->choices;
    };

    // Each marker parameter kind whose value list must equal the named parameter's choices
    // exactly.
    const std::pair<ParamKind, const char*> sameList[] {
        { ParamKind::bass, "arpaddbass" },
        { ParamKind::chordType, "arpchordtype" },
        { ParamKind::voicing, "arpvoicing" },
        { ParamKind::mode, "arpmode" },
        { ParamKind::root, "root" },
        { ParamKind::scale, "scale" },
    };
    for (const auto& [kind, id] : sameList)
        EXPECT_EQ (BwkMarkers::valueLabelsFor (kind), choices (id)) << id;

    // A marker cannot switch to the free rate: its list is the parameter's without "Free".
    auto rates = choices ("arprate");
    // kFreeRateIndex must be the "Free" label; removing it leaves the 14 grid rates the marker
    // list must match.
    EXPECT_EQ (rates[P::kFreeRateIndex], "Free");
    rates.remove (P::kFreeRateIndex);
    EXPECT_EQ (BwkMarkers::valueLabelsFor (ParamKind::rate), rates);

    // Integer parameters: one label per value of the range, in order.
    auto intLabels = [this] (const char* id, bool signedLabels) {
        auto* p = dynamic_cast<juce::AudioParameterInt*> (processor.parameters.getParameter (id));
        juce::StringArray labels;
        for (int v = p->getRange().getStart(); v <= p->getRange().getEnd(); ++v)
            labels.add ((signedLabels && v > 0 ? "+" : "") + juce::String (v));
        return labels;
    };
    EXPECT_EQ (BwkMarkers::valueLabelsFor (ParamKind::octave), intLabels ("arpoctave", true));
    EXPECT_EQ (BwkMarkers::valueLabelsFor (ParamKind::octaves), intLabels ("arpoctaves", false));
}

TEST_F (ParameterLayoutTest, PresetAndListenerTables)
{
    const char* presetIds[] { "root", "scale", "velocitymode", "globaltranspose", "synthcutoff", "synthcharacter",
                              "synthenvamt", "synthampdecay", "synthspace", "arplength", "arpgridlength",
                              "arpcomplex", "arpswing", "arpcclanenumber", "arparrangerenabled" };
    // Equal sizes first, so the loop indexes both lists within bounds.
    ASSERT_EQ (P::kPresetParamIDs.size(), std::size (presetIds));
    for (size_t i = 0; i < std::size (presetIds); ++i)
    {
        EXPECT_STREQ (P::kPresetParamIDs[i], presetIds[i]);
    }

    EXPECT_EQ (P::kNumScenes, 16);

    // Every listened parameter exists, none twice, and neither theme nor the
    // synth, spice or trigger parameters are among them.
    std::set<std::string> listened;
    for (const auto* id : P::kListenedParamIDs)
    {
        EXPECT_NE (processor.parameters.getParameter (id), nullptr) << id;
        listened.insert (id);
    }
    // The listened ids form a set of 22 distinct ids.
    EXPECT_EQ (listened.size(), 22u);
    // These ids change no rendered loop and must not be listened to.
    for (const auto* id : { "theme", "synthcutoff", "arpspice", "arprandomize", "arpmutate", "latch", "autoplay", "midichannel" })
    {
        EXPECT_EQ (listened.count (id), 0u) << id;
    }
}

// renderDirty is cleared before each change so each id is judged alone; a value above 0.5 goes to
// 0 and any other to 1, so the value always changes.
TEST_F (ParameterLayoutTest, ListenedParametersMarkTheLoopForRenderingOthersDoNot)
{
    for (const auto* id : P::kListenedParamIDs)
    {
        processor.renderDirty = false;
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (processor.renderDirty.load()) << id;
    }

    for (const auto* id : { "theme", "arpspice", "synthcutoff" })
    {
        processor.renderDirty = false;
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_FALSE (processor.renderDirty.load()) << id;
    }
}

// The scene index counts from 1 and sceneOverride from 0: scene 5 forces index 4. Setting the
// arranger to 0 leaves the override in place; setting it to 1 clears it to -1.
TEST_F (ParameterLayoutTest, SceneIndexForcesTheSceneAndArrangerReleasesIt)
{
    auto* scene = processor.parameters.getParameter ("arpsceneindex");
    scene->setValueNotifyingHost (scene->convertTo0to1 (5.0f));
    EXPECT_EQ (processor.sceneOverride.load(), 4);

    auto* arranger = processor.parameters.getParameter ("arparrangerenabled");
    arranger->setValueNotifyingHost (0.0f);
    EXPECT_EQ (processor.sceneOverride.load(), 4);
    arranger->setValueNotifyingHost (1.0f);
    EXPECT_EQ (processor.sceneOverride.load(), -1);
}
} // namespace
