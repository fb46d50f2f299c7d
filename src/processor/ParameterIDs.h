/*
 * Holds the parameter ID strings and two shared counts as compile-time constants in a struct with
 * no state or methods. Code looks parameters up by these exact strings, as getParameter does, so
 * changing one changes which parameter every lookup finds.
 */
#pragma once

// The parameter IDs and the few numbers every part of the plug-in shares. A leaf
// header: the processor inherits these names (BrindlewickAudioProcessor::ARP_MODE_ID),
// and the arrangement and pattern code includes this file instead of the processor.
struct ParameterIDs
{
    // "arpsceneindex" has no constant and is written where it is used.
    static constexpr const char* ARP_MODE_ID = "arpmode";
    static constexpr const char* ARP_RATE_ID = "arprate";
    static constexpr const char* ARP_FREE_HZ_ID = "arpfreehz";
    static constexpr const char* ARP_OCTAVES_ID = "arpoctaves";
    static constexpr const char* ARP_GATE_ID = "arpgate";
    static constexpr const char* ARP_CHORD_ROW_TYPE_ID = "arpchordrowtype";
    static constexpr const char* ARP_TAB_ENABLED_ID = "arpenabled";
    static constexpr const char* ARP_TAB_ADD_BASS_ID = "arpaddbass";
    static constexpr const char* ARP_TAB_CHORD_TYPE_ID = "arpchordtype";
    static constexpr const char* ARP_TAB_VOICING_ID = "arpvoicing";
    static constexpr const char* ARP_TAB_OCTAVE_ID = "arpoctave";
    static constexpr const char* ARP_INPUT_ENABLED_ID = "arpinputenabled";
    static constexpr const char* GLOBAL_ROOT_ID = "root";
    static constexpr const char* GLOBAL_SCALE_ID = "scale";
    static constexpr const char* ARP_SWING_ID = "arpswing";
    static constexpr const char* ARP_SPICE_ID = "arpspice";
    static constexpr const char* ARP_RANDOMIZE_TRIGGER_ID = "arprandomize";
    static constexpr const char* ARP_MUTATE_TRIGGER_ID = "arpmutate";
    static constexpr const char* ARP_RANDOMIZE_SCOPE_ID = "arprandomizescope";
    static constexpr const char* ARP_GRID_LENGTH_ID = "arpgridlength";
    static constexpr const char* ARP_COMPLEX_ID = "arpcomplex";
    static constexpr const char* ARP_ARRANGER_ENABLED_ID = "arparrangerenabled";
    static constexpr const char* ARP_LENGTH_ID = "arplength";
    static constexpr const char* GLOBAL_AUTOPLAY_ID = "autoplay";
    static constexpr const char* GLOBAL_LATCH_ID = "latch";
    static constexpr const char* GLOBAL_VELOCITY_MODE_ID = "velocitymode";
    static constexpr const char* GLOBAL_TRANSPOSE_ID = "globaltranspose";
    static constexpr const char* ARP_CC_LANE_NUMBER_ID = "arpcclanenumber";
    static constexpr const char* GLOBAL_MIDI_CHANNEL_ID = "midichannel";
    static constexpr const char* SYNTH_CUTOFF_ID = "synthcutoff";
    static constexpr const char* SYNTH_CHARACTER_ID = "synthcharacter";
    static constexpr const char* SYNTH_ENV_AMT_ID = "synthenvamt";
    static constexpr const char* SYNTH_AMP_DECAY_ID = "synthampdecay";
    static constexpr const char* SYNTH_SPACE_ID = "synthspace";
    static constexpr const char* SYNTH_ENABLED_ID = "synthenabled";
    static constexpr const char* GLOBAL_THEME_ID = "theme";

    // Sets the length of MusicalState::scenes, and restore clamps the selected scene to 0..15 with
    // it.
    static constexpr int kNumScenes = 16;
    // runArpeggioSpan compares the live rate with this value: at 14 it takes the free path, which
    // runs at a speed in hertz set by the free-rate parameter; any other value takes the
    // tempo-synced path.
    static constexpr int kFreeRateIndex = 14; // "Free" in the rate list
};
