/*
 * Gives each parameter row's ID string a constant name by reading it from BwkParams' table through
 * the constexpr idOf, so the strings themselves appear only in that table. The numbers below are
 * taken from the table and the vocabulary lists rather than written out, so they follow any change
 * there. Because every member is a static constexpr, a class that inherits ParameterIDs can use
 * them unqualified.
 */
#pragma once

#include "model/Parameters.h"

// The parameter IDs by their constant names, and the few numbers every part of the
// plug-in shares: names for rows of the parameter table. The processor inherits
// them (BrindlewickAudioProcessor::ARP_MODE_ID).
struct ParameterIDs
{
    using Id = BwkParams::Id;

    // Each constant is the row's own id pointer, evaluated at compile time: ARP_MODE_ID is
    // "arpmode", the first row.
    static constexpr const char* ARP_MODE_ID = BwkParams::idOf (Id::arpMode);
    static constexpr const char* ARP_RATE_ID = BwkParams::idOf (Id::arpRate);
    static constexpr const char* ARP_FREE_HZ_ID = BwkParams::idOf (Id::arpFreeHz);
    static constexpr const char* ARP_OCTAVES_ID = BwkParams::idOf (Id::arpOctaves);
    static constexpr const char* ARP_GATE_ID = BwkParams::idOf (Id::arpGate);
    static constexpr const char* ARP_CHORD_ROW_TYPE_ID = BwkParams::idOf (Id::arpChordRowType);
    // The TAB names do not match the row names: this is the arpEnabled row, "arpenabled".
    static constexpr const char* ARP_TAB_ENABLED_ID = BwkParams::idOf (Id::arpEnabled);
    static constexpr const char* ARP_TAB_ADD_BASS_ID = BwkParams::idOf (Id::arpAddBass);
    static constexpr const char* ARP_TAB_CHORD_TYPE_ID = BwkParams::idOf (Id::arpChordType);
    static constexpr const char* ARP_TAB_VOICING_ID = BwkParams::idOf (Id::arpVoicing);
    static constexpr const char* ARP_TAB_OCTAVE_ID = BwkParams::idOf (Id::arpOctave);
    static constexpr const char* ARP_INPUT_ENABLED_ID = BwkParams::idOf (Id::arpInputEnabled);
    static constexpr const char* GLOBAL_ROOT_ID = BwkParams::idOf (Id::root);
    static constexpr const char* GLOBAL_SCALE_ID = BwkParams::idOf (Id::scale);
    static constexpr const char* ARP_SWING_ID = BwkParams::idOf (Id::arpSwing);
    static constexpr const char* ARP_SPICE_ID = BwkParams::idOf (Id::arpSpice);
    // This row and the next carry only the trigger flag, so they act on a rising edge and have no
    // preset place or marker kind.
    static constexpr const char* ARP_RANDOMIZE_TRIGGER_ID = BwkParams::idOf (Id::arpRandomize);
    static constexpr const char* ARP_MUTATE_TRIGGER_ID = BwkParams::idOf (Id::arpMutate);
    static constexpr const char* ARP_RANDOMIZE_SCOPE_ID = BwkParams::idOf (Id::arpRandomizeScope);
    static constexpr const char* ARP_GRID_LENGTH_ID = BwkParams::idOf (Id::arpGridLength);
    static constexpr const char* ARP_COMPLEX_ID = BwkParams::idOf (Id::arpComplex);
    static constexpr const char* ARP_ARRANGER_ENABLED_ID = BwkParams::idOf (Id::arpArrangerEnabled);
    static constexpr const char* ARP_LENGTH_ID = BwkParams::idOf (Id::arpLength);
    static constexpr const char* GLOBAL_AUTOPLAY_ID = BwkParams::idOf (Id::autoplay);
    static constexpr const char* GLOBAL_LATCH_ID = BwkParams::idOf (Id::latch);
    static constexpr const char* GLOBAL_VELOCITY_MODE_ID = BwkParams::idOf (Id::velocityMode);
    static constexpr const char* GLOBAL_TRANSPOSE_ID = BwkParams::idOf (Id::globalTranspose);
    // An integer from -4 to 127 with default -2, whose four lowest values have names: -2 reads as
    // "Off".
    static constexpr const char* ARP_CC_LANE_NUMBER_ID = BwkParams::idOf (Id::arpCcLaneNumber);
    static constexpr const char* GLOBAL_MIDI_CHANNEL_ID = BwkParams::idOf (Id::midiChannel);
    static constexpr const char* SYNTH_CUTOFF_ID = BwkParams::idOf (Id::synthCutoff);
    static constexpr const char* SYNTH_CHARACTER_ID = BwkParams::idOf (Id::synthCharacter);
    static constexpr const char* SYNTH_ENV_AMT_ID = BwkParams::idOf (Id::synthEnvAmt);
    static constexpr const char* SYNTH_AMP_DECAY_ID = BwkParams::idOf (Id::synthAmpDecay);
    static constexpr const char* SYNTH_SPACE_ID = BwkParams::idOf (Id::synthSpace);
    static constexpr const char* SYNTH_ENABLED_ID = BwkParams::idOf (Id::synthEnabled);
    static constexpr const char* GLOBAL_THEME_ID = BwkParams::idOf (Id::theme);
    // The host's scene selection; the editor never writes it.
    static constexpr const char* ARP_SCENE_INDEX_ID = BwkParams::idOf (Id::arpSceneIndex);

    // Also the upper end of the scene index's range, 1..16.
    static constexpr int kNumScenes = BwkParams::kNumScenes;
    // 14, the last of the fifteen rates; any rate index at or above it takes its step length from
    // the free Hz value instead of a beat division.
    static constexpr int kFreeRateIndex = BwkVocab::kFreeRateIndex; // "Free" in the rate list
    // 16, the size of the mode list; the 9 chord row types below come the same way.
    static constexpr int kNumModes = (int) BwkVocab::kModes.size();
    static constexpr int kNumChordRowTypes = (int) BwkVocab::kChordRowTypes.size();

    // The fifteen global parameters a preset stores, in document order, and the
    // parameters the processor listens to (theme is added in the stand-alone
    // application only).
    static constexpr const auto& kPresetParamIDs = BwkParams::kPresetIds;
    // Every row whose flags include listened, which covers the twelve per-scene rows through their
    // scene flag: twenty-two in all.
    static constexpr const auto& kListenedParamIDs = BwkParams::kListenedIds;
};
