#pragma once

#include "arrange/CommandHost.h"

#include <juce_core/juce_core.h>

#include <functional>

// Commands on the selected scene as a whole: randomise, mutate, clear, copy,
// paste, shift and reverse. They edit the live grid and the parameters that make
// up the scene, set renderDirty and report one feedback line; the caller refreshes
// its cells afterwards. Message thread only. Include "processor/ProcessorCommands.h"
// to call them on the processor.
namespace BwkPattern
{

// What a randomise (and a mutate) may touch, decoded from arprandomizescope.
struct RandomizeScope
{
    bool grid = false;
    bool input = false; // bass, chord type, voicing, octave
    bool arp = false; // mode, rate, octaves, gate, chord row type
    bool modulation = false; // controller lane and its target
    bool swing = false;
    bool rootAndScale = false;
    bool only = false; // one of the "... only" scopes
};

inline constexpr int kNumScopes = 12;
inline constexpr int kFirstOnlyScope = 6;
inline constexpr int kSwingOnlyScope = 10;
inline constexpr int kRootAndScaleOnlyScope = 11;

// Index limited to 0..11.
RandomizeScope decodeScope (int scopeIndex) noexcept;

// A copied pattern: the live scene (its settings but the free rate's Hz, its grid
// and lane), Complex, the step length and the Follow state. A plain value; the Arp tab keeps one, empty until
// the first copy.
struct PatternClipboard
{
    SceneSnapshot scene;
    bool complex = false;
    int32_t gridLength = 15; // arpgridlength index
    bool follow = false;
    bool full = false; // true once something was copied

    bool operator== (const PatternClipboard&) const = default;
};

using SetFollow = std::function<void (bool follow)>;

//==============================================================================
// The commands, each reporting its line ("Randomized", "Mutated", ...).

// Regenerates what the scope covers; spice steers the generators.
void randomizePattern (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback = {});

// One to four small edits, most often a grid column, within the scope.
void mutatePattern (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback = {});

// Empties every cell and the controller lane; parameters stay.
void clearGrid (BwkCommands::Host& host, const BwkCommands::Feedback& feedback = {});

// Fills the clipboard from the live scene; `follow` is the Follow toggle's state.
void copyPattern (BwkCommands::Host& host, PatternClipboard& clipboard, bool follow,
                  const BwkCommands::Feedback& feedback = {});

// Writes the clipboard back and sets the Follow state through setFollow (or the
// processor's followScene when setFollow is empty). The parameter writes fall in
// a 200 ms feedback-quiet window; the "Pasted" line is reported just before the
// window opens, so it is not silenced with them. Returns false and reports
// "Paste: empty" when nothing was copied yet.
bool pastePattern (BwkCommands::Host& host, const PatternClipboard& clipboard, const SetFollow& setFollow = {},
                   const BwkCommands::Feedback& feedback = {});

// Rotates all 16 steps of every row and of the lane by delta (-1 left, +1 right),
// whatever the step length.
void shiftPattern (BwkCommands::Host& host, int delta, const BwkCommands::Feedback& feedback = {});

// Mirrors the steps inside the step length; later steps stay.
void reversePattern (BwkCommands::Host& host, const BwkCommands::Feedback& feedback = {});

// Serves the host's trigger parameters: takes each pending request, runs the
// command, sets the trigger parameter back to off and reports. Returns whether
// anything ran (the caller then refreshes its cells).
bool serviceTriggerRequests (BwkCommands::Host& host, juce::Random& random, const BwkCommands::Feedback& feedback = {});

//==============================================================================
// Single-parameter steps of a mutate, exposed for tests. Each draws the direction
// with nextBool and reflects at the ends of the range.

// An index one up or down in 0..count-1; unchanged, without a draw, below two choices.
int choiceStep (int current, int count, juce::Random& random);

// A value one up or down in lo..hi; unchanged, without a draw, when lo >= hi.
int integerStep (int current, int lo, int hi, juce::Random& random);

// current +- delta limited to lo..hi, the other way when that does not move it.
float floatStep (float current, float delta, float lo, float hi, juce::Random& random);

// Chord row type of a randomise for a draw v in [0, 1): mostly the chord's own
// shape, or a triad under chords too thin to carry one.
int chordRowForDraw (float v, int chordType) noexcept;

} // namespace BwkPattern
