/*
 * Parses the command line into RenderOptions and provides the text helpers the tool shares: number
 * and note parsing, fuzzy suggestions for misspelled names, and the usage text. parseArguments
 * walks the arguments once, left to right, and fetches a value option's argument before
 * dispatching on its name. The first problem ends parsing with its message as the error. Checks
 * that need the whole line (arrange settings, undo and redo) run after the loop. Repeated scalar
 * options keep the last value, while --set, --tempo-at and the commands build up in order.
 */
#include "render/RenderOptions.h"

#include "processor/UndoHistory.h"
#include "render/CommandStack.h"

#include <algorithm>

namespace render
{
// A number counts only if strtod consumes the whole trimmed text. "12", "-3.5" and "1e3" pass, and
// "12bpm" stops early and fails. "inf" and "nan" parse but are refused as not finite.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod (start, &end);

    if (end == start || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

namespace
{
// A whole number within ±1e9, so the cast to int cannot overflow: "4.0" is taken as 4, while "4.5"
// and "3e10" are refused.
std::optional<int> parseInteger (const juce::String& text)
{
    const auto value = parseNumber (text);
    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;
    return (int) *value;
}
} // namespace

namespace
{
// Levenshtein distance with one rolling row. Before row[j] is overwritten it holds the previous
// row's value, and diagonal carries the previous row's value at j - 1. "--bras" and "--bars"
// differ by two substitutions, so the result is 2.
int editDistance (const juce::String& a, const juce::String& b)
{
    std::vector<int> row ((size_t) b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= a.length(); ++i)
    {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            const int above = row[(size_t) j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + cost });
            diagonal = above;
        }
    }
    return row.back();
}
} // namespace

// A substring match in either direction scores 1, the same as a single edit, so partial names rank
// near the top. stable_sort keeps equal scores in candidate order.
juce::StringArray closestMatches (const juce::StringArray& candidates, const juce::String& wanted)
{
    std::vector<std::pair<int, juce::String>> scored;
    for (const auto& candidate : candidates)
    {
        const bool contains = candidate.contains (wanted) || wanted.contains (candidate);
        scored.emplace_back (contains ? 1 : editDistance (wanted, candidate), candidate);
    }
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray closest;
    // Keeps at most three candidates within max(3, half the wanted length): for "--bras" (6
    // characters) the limit is 3, and "--bars" at 2 edits leads. An empty wanted string is
    // contained in every candidate, so it returns the first three.
    for (const auto& [distance, candidate] : scored)
        if (closest.size() < 3 && distance <= std::max (3, wanted.length() / 2))
            closest.add (candidate);
    return closest;
}

// Reads either a MIDI number or a name: a letter C..B in either case, any run of '#' (+1) and
// lowercase 'b' (-1), then a whole octave.
std::optional<int> parseNote (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;

    // Digits only means a MIDI number in 0..127. Text with a sign or a point fails containsOnly
    // and is then refused by the letter check.
    if (t.containsOnly ("0123456789"))
    {
        const auto n = parseInteger (t);
        if (n && *n >= 0 && *n <= 127)
            return n;
        return std::nullopt;
    }

    static const char* const letters = "CDEFGAB";
    static const int pitchClasses[] = { 0, 2, 4, 5, 7, 9, 11 };

    const auto letter = juce::CharacterFunctions::toUpperCase (t[0]);
    const int letterIndex = juce::String (letters).indexOfChar (letter);
    if (letterIndex < 0)
        return std::nullopt;

    int pitch = pitchClasses[letterIndex];
    int i = 1;
    // Accidentals stack without limit and may cross the octave: "C##4" is D4, and "Cb4" is 59.
    for (; i < t.length() && (t[i] == '#' || t[i] == 'b'); ++i)
        pitch += t[i] == '#' ? 1 : -1;

    // The octave may be negative ("C-1" is 0). A name without an octave, such as "Eb", is refused
    // because the empty rest is not a number.
    const auto octave = parseInteger (t.substring (i));
    if (! octave)
        return std::nullopt;

    // C4 is middle C, note 60.
    const int note = (*octave + 1) * 12 + pitch;
    // Accidentals can push a name out of range: "Cb-1" would be -1 and "G#9" 128, so both are
    // refused.
    if (note < 0 || note > 127)
        return std::nullopt;
    return note;
}

// Only outputs given on the command line are collected; an option left out keeps a
// default-constructed File and is skipped.
juce::Array<juce::File> RenderOptions::outputFiles() const
{
    juce::Array<juce::File> files;
    for (const auto& f : { midiFile, midiTracksFile, exportLoopFile, wavFile, rollFile, saveStateFile })
        if (f != juce::File())
            files.add (f);
    return files;
}

juce::String usage()
{
    return "Usage: brindlewick-render [options]\n"
           "Plays Brindlewick offline like a host does and writes what it emits.\n"
           "\n"
           "What plays\n"
           "  --preset NAME|ID|FILE  start from a system or user preset, or a preset document\n"
           "  --state FILE           restore a saved host state\n"
           "  --set ID=VALUE         set a parameter: a number in its own units, or a choice by\n"
           "                         index or label (--set arpmode=Down-Up); see --list-params; repeatable\n"
           "  --user-presets DIR     read and write UserPresets.json in DIR instead of the user's folder\n"
           "  --seed N               make randomised operations reproducible\n"
           "\n"
           "Commands (each prints the editor's one-line message on standard error)\n"
           "  --pattern OP           randomize, mutate, clear, shift-left, shift-right or reverse the\n"
           "                         selected scene's pattern (randomize and mutate follow arprandomizescope)\n"
           "  --arrange OP           randomize or mutate the arrangement (switches the arranger on)\n"
           "  --arrange-mode MODE    everything (default), scenes-only or degrees-only, for every --arrange\n"
           "  --arrange-bars N       loop length of the arrangement, 1..16 bars; default: arplength\n"
           "  --undo                 take back the last --pattern or --arrange before it that is not\n"
           "                         undone yet (\"Undo: Randomize\"); one that changed nothing is\n"
           "                         undone by changing nothing\n"
           "  --redo                 bring back what the last --undo took back (\"Redo: Randomize\")\n"
           "  --save-preset NAME     save the result as a user preset (replacing one of that name)\n"
           "  --delete-preset NAME|ID  delete a user preset\n"
           "  --pattern, --arrange, --undo and --redo are repeatable and run in the order given,\n"
           "  after --state, --preset and --set; then --delete-preset, then --save-preset.\n"
           "  --pattern A --arrange B --undo runs like --pattern A; an --undo or --redo with\n"
           "  nothing to take back or bring back at its place is a bad argument.\n"
           "\n"
           "How it plays\n"
           "  --notes LIST           held notes, MIDI numbers or names (C4 = 60), comma-separated; default 60\n"
           "  --velocity N           velocity of the held notes, 1..127; default 100\n"
           "  --bars N               bars to play, 1..256; default 4\n"
           "  --tail-bars N          bars after the keys go up, for the last notes and echoes, 0..16; default 0\n"
           "  --bpm X                tempo, 20..300; default 120\n"
           "  --tempo-at BAR:BPM     tempo from that bar (1-based) of the host's timeline on; repeatable\n"
           "  --loop BARS            host cycle: the transport jumps back to the start every BARS bars\n"
           "  --sample-rate X        8000..384000; default 48000\n"
           "  --block N              block size in samples, 1..8192; default 512\n"
           "\n"
           "What comes out (missing folders are not created)\n"
           "  --midi FILE            a Standard MIDI File, one track, ending at the last bar line\n"
           "  --midi-tracks FILE     the same as tracks \"Bass\", \"Chords\" and \"Controllers\", the bass\n"
           "                         on the channel after the chords'\n"
           "  --wav FILE             the audition synth, stereo 24-bit, plus 1.5 s in which the echo and\n"
           "                         reverb ring out, the last 0.5 s faded to silence\n"
           "  --roll FILE.png        a piano-roll picture of what was emitted\n"
           "  --export-loop FILE     the rendered loop as the editor's \"Drag MIDI\" writes it (with\n"
           "                         \"Follow pitch\" on): a tempo track, then the notes and controllers\n"
           "                         on channel 1\n"
           "  --events               print every output message: sample, kind, channel, data1, data2\n"
           "  --dump-loop            print the rendered loop after the run\n"
           "  --save-state FILE      write the host state after the run\n"
           "  --list-presets         list the system and user presets (kind, id, name) and stop\n"
           "  --list-params          list every parameter (ID, name, values, default, unit) and stop\n"
           "  --help                 this text\n"
           "\n"
           "Exit status: 0 done, 2 bad arguments, 3 a file cannot be read or written.\n";
}

namespace
{
// These options take the next argument as their value, whatever it looks like, so "--preset
// --bars" names a preset "--bars". Together with flagOptions they also supply the did-you-mean
// suggestions.
const juce::StringArray valueOptions { "--preset", "--state", "--save-state", "--user-presets", "--set", "--notes",
                                       "--velocity", "--bars", "--tail-bars", "--bpm", "--tempo-at", "--loop",
                                       "--sample-rate", "--block", "--midi", "--midi-tracks", "--export-loop", "--wav", "--roll",
                                       "--seed", "--pattern", "--arrange", "--arrange-mode", "--arrange-bars",
                                       "--save-preset", "--delete-preset" };

// The parser accepts "-h" as --help, but it is not in this list, so it is never suggested.
const juce::StringArray flagOptions { "--help", "--events", "--dump-loop", "--list-presets", "--list-params", "--undo", "--redo" };

const juce::StringArray patternOperations { "randomize", "mutate", "clear", "shift-left", "shift-right", "reverse" };

// Returns 0, 1 or 2, in the order --help lists the modes. Case and hyphens are ignored, so
// "Scenes-Only", "scenes only" and "scenes" all give 1.
std::optional<int> parseArrangeMode (const juce::String& text)
{
    const auto t = text.trim().toLowerCase().replaceCharacter ('-', ' ');
    if (t == "everything")
        return 0;
    if (t == "scenes only" || t == "scenes")
        return 1;
    if (t == "degrees only" || t == "degrees")
        return 2;
    return std::nullopt;
}

// Each --undo needs a command before it to take back and each --redo an undone one to
// bring back. Any command may turn out to change nothing, but it is still there to
// undo (taking it back then leaves everything as it is), so this finds every --undo
// and --redo the run could not follow and refuses nothing it can.
juce::String checkUndoAndRedo (const std::vector<Command>& commands)
{
    // The commands are replayed on a stack sized like the undo history, so an --undo that reaches
    // past what that history keeps is caught here as well.
    CommandStack<Command::Kind> stack (BwkUndo::History::kMaxSteps);
    bool anyCommand = false;
    bool anyUndo = false;
    for (const auto& command : commands)
    {
        switch (command.kind)
        {
            case Command::Kind::pattern:
            case Command::Kind::arrange:
                stack.push (command.kind);
                anyCommand = true;
                break;
            case Command::Kind::undo:
                anyUndo = true;
                if (stack.undo())
                    break;
                // When an undo fails, the message names the cause in this order: no --pattern or
                // --arrange yet, commands pushed out of the bounded history, or everything left
                // already undone.
                if (! anyCommand)
                    return "--undo has nothing to undo: no --pattern or --arrange comes before it";
                if (stack.numForgotten() > 0)
                    return "--undo reaches back past the last " + juce::String (BwkUndo::History::kMaxSteps) + " commands, more than the undo history keeps";
                return "--undo has nothing to undo: every --pattern and --arrange before it is undone already";
            case Command::Kind::redo:
                if (stack.redo())
                    break;
                // Redo tracks only whether any --undo came before; every other failure gets the
                // combined message.
                if (! anyUndo)
                    return "--redo has nothing to redo: no --undo comes before it";
                return "--redo has nothing to redo: what the --undo before it took back is redone already, "
                       "or a --pattern or --arrange came after it";
        }
    }
    return {};
}

juce::File fileArgument (const juce::String& value)
{
    // Relative paths resolve against the working directory, and getChildFile returns an absolute
    // path unchanged.
    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}
} // namespace

ParseResult parseArguments (const juce::StringArray& args)
{
    ParseResult result;
    auto& o = result.options;
    bool arrangeModeGiven = false;

    // Stores the message and returns the result, so each check ends parsing with a single return
    // and later arguments are never looked at.
    auto fail = [&result] (const juce::String& message) -> ParseResult& {
        result.error = message;
        return result;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        juce::String value;
        if (valueOptions.contains (arg))
        {
            // A value option given as the last argument has nothing to read and fails before any
            // dispatch.
            if (i + 1 >= args.size())
                return fail (arg + " needs a value");
            value = args[++i];
        }

        // Both range checks are inclusive and read the value fetched above; flags leave value
        // empty and never call them.
        auto numberIn = [&] (double lo, double hi) -> std::optional<double> {
            const auto v = parseNumber (value);
            if (! v || *v < lo || *v > hi)
                return std::nullopt;
            return v;
        };

        auto integerIn = [&] (int lo, int hi) -> std::optional<int> {
            const auto v = parseInteger (value);
            if (! v || *v < lo || *v > hi)
                return std::nullopt;
            return v;
        };

        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--events")
            o.printEvents = true;
        else if (arg == "--dump-loop")
            o.dumpLoop = true;
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--list-params")
            o.listParams = true;
        else if (arg == "--preset")
            o.preset = value;
        else if (arg == "--state")
            o.stateFile = fileArgument (value);
        else if (arg == "--save-state")
            o.saveStateFile = fileArgument (value);
        else if (arg == "--user-presets")
            o.userPresetsFolder = fileArgument (value);
        else if (arg == "--midi")
            o.midiFile = fileArgument (value);
        else if (arg == "--export-loop")
            o.exportLoopFile = fileArgument (value);
        else if (arg == "--midi-tracks")
            o.midiTracksFile = fileArgument (value);
        else if (arg == "--wav")
            o.wavFile = fileArgument (value);
        else if (arg == "--roll")
        {
            if (! value.endsWithIgnoreCase (".png"))
                return fail ("--roll writes a PNG picture; give a file name ending in .png");
            o.rollFile = fileArgument (value);
        }
        else if (arg == "--set")
        {
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = value.fromFirstOccurrenceOf ("=", false, false).trim();
            if (! value.contains ("=") || id.isEmpty() || text.isEmpty())
                return fail ("--set expects ID=VALUE, got '" + value + "'");
            o.sets.emplace_back (id, text);
        }
        else if (arg == "--notes")
        {
            // Each --notes replaces the earlier list rather than adding to it; parseNote trims
            // each token, so "C4, E4" works.
            o.notes.clear();
            for (const auto& token : juce::StringArray::fromTokens (value, ",", ""))
            {
                const auto note = parseNote (token);
                if (! note)
                    return fail ("--notes: '" + token.trim() + "' is not a note in 0..127 (use numbers or names like C4, D#3, Eb4)");
                o.notes.push_back (*note);
            }
            // An empty value yields no tokens and is refused here.
            if (o.notes.empty())
                return fail ("--notes needs at least one note");
        }
        else if (arg == "--velocity")
        {
            const auto v = integerIn (1, 127);
            if (! v)
                return fail ("--velocity must be a whole number from 1 to 127");
            o.velocity = *v;
        }
        else if (arg == "--bars")
        {
            const auto v = integerIn (1, 256);
            if (! v)
                return fail ("--bars must be a whole number from 1 to 256");
            o.bars = *v;
        }
        else if (arg == "--tail-bars")
        {
            const auto v = integerIn (0, 16);
            if (! v)
                return fail ("--tail-bars must be a whole number from 0 to 16");
            o.tailBars = *v;
        }
        else if (arg == "--bpm")
        {
            const auto v = numberIn (20.0, 300.0);
            if (! v)
                return fail ("--bpm must be a number from 20 to 300");
            o.bpm = *v;
        }
        else if (arg == "--tempo-at")
        {
            // For example, "5:90" sets 90 bpm from bar 5, with bars counted from 1.
            const auto bar = parseInteger (value.upToFirstOccurrenceOf (":", false, false));
            const auto bpm = parseNumber (value.fromFirstOccurrenceOf (":", false, false));
            if (! value.contains (":") || ! bar || *bar < 1 || *bar > 256 || ! bpm || *bpm < 20.0 || *bpm > 300.0)
                return fail ("--tempo-at expects BAR:BPM with a bar from 1 to 256 and a tempo from 20 to 300, got '" + value + "'");
            // A bar can carry only one tempo. The list is re-sorted after every insertion, so it
            // stays in bar order whatever the argument order.
            for (const auto& change : o.tempoChanges)
                if (change.bar == *bar)
                    return fail ("--tempo-at: bar " + juce::String (*bar) + " is given twice");
            o.tempoChanges.push_back ({ *bar, *bpm });
            std::sort (o.tempoChanges.begin(), o.tempoChanges.end(),
                       [] (const auto& a, const auto& b) { return a.bar < b.bar; });
        }
        else if (arg == "--loop")
        {
            const auto v = integerIn (1, 256);
            if (! v)
                return fail ("--loop must be a whole number of bars from 1 to 256");
            o.loopBars = *v;
        }
        else if (arg == "--sample-rate")
        {
            const auto v = numberIn (8000.0, 384000.0);
            if (! v)
                return fail ("--sample-rate must be a number from 8000 to 384000");
            o.sampleRate = *v;
        }
        else if (arg == "--block")
        {
            const auto v = integerIn (1, 8192);
            if (! v)
                return fail ("--block must be a whole number from 1 to 8192");
            o.blockSize = *v;
        }
        else if (arg == "--seed")
        {
            const auto v = parseNumber (value);
            // 9e15 is below 2^53, so every accepted whole number is exact in a double and fits the
            // 64-bit seed.
            if (! v || *v != std::floor (*v) || std::abs (*v) > 9.0e15)
                return fail ("--seed must be a whole number");
            o.seed = (juce::int64) *v;
        }
        else if (arg == "--pattern")
        {
            if (! patternOperations.contains (value.trim().toLowerCase()))
                return fail ("--pattern takes one of " + patternOperations.joinIntoString (", ") + ", got '" + value + "'");
            // Stored trimmed and lowercased, so later code can compare against the exact spellings
            // in patternOperations.
            o.commands.push_back ({ Command::Kind::pattern, value.trim().toLowerCase() });
        }
        else if (arg == "--arrange")
        {
            const auto op = value.trim().toLowerCase();
            if (op != "randomize" && op != "mutate")
                return fail ("--arrange takes randomize or mutate, got '" + value + "'");
            o.commands.push_back ({ Command::Kind::arrange, op });
        }
        else if (arg == "--undo")
            o.commands.push_back ({ Command::Kind::undo, {} });
        else if (arg == "--redo")
            o.commands.push_back ({ Command::Kind::redo, {} });
        else if (arg == "--arrange-mode")
        {
            const auto mode = parseArrangeMode (value);
            if (! mode)
                return fail ("--arrange-mode takes everything, scenes-only or degrees-only, got '" + value + "'");
            o.arrangeMode = *mode;
            arrangeModeGiven = true;
        }
        else if (arg == "--arrange-bars")
        {
            const auto v = integerIn (1, 16);
            if (! v)
                return fail ("--arrange-bars must be a whole number from 1 to 16");
            o.arrangeBars = *v;
        }
        else if (arg == "--save-preset")
        {
            if (value.trim().isEmpty())
                return fail ("--save-preset needs a name");
            o.savePresetName = value.trim();
        }
        else if (arg == "--delete-preset")
        {
            if (value.trim().isEmpty())
                return fail ("--delete-preset needs a name or id");
            o.deletePreset = value.trim();
        }
        else
        {
            // "--notes C4 E4 G4": the notes after the first are taken for options.
            if (i > 1 && args[i - 2] == "--notes" && parseNote (arg).has_value())
                return fail ("unknown option '" + arg + "': --notes takes its notes in one list, comma-separated (--notes "
                             + args[i - 1] + "," + arg + ")");
            // Misspellings are matched against value options and flags together.
            auto options = valueOptions;
            options.addArray (flagOptions);
            // Only text starting with '-' gets suggestions, and it is lowercased first; a stray
            // word gets only the --help pointer.
            const auto closest = arg.startsWith ("-") ? closestMatches (options, arg.toLowerCase()) : juce::StringArray();
            return fail ("unknown option '" + arg + "'" + (closest.isEmpty() ? juce::String (" (see --help)") : " (did you mean " + closest.joinIntoString (", ") + "? see --help)"));
        }
    }

    const bool arranges = std::any_of (o.commands.begin(), o.commands.end(),
                                       [] (const Command& c) { return c.kind == Command::Kind::arrange; });
    // This runs after the loop, so --arrange and its settings may appear in any order. A positive
    // arrangeBars counts as given, since parsing only ever sets it to 1..16.
    if ((arrangeModeGiven || o.arrangeBars > 0) && ! arranges)
        return fail ("--arrange-mode and --arrange-bars go with --arrange randomize|mutate");

    // This runs last, so a malformed argument anywhere is reported before any undo or redo
    // problem.
    if (const auto error = checkUndoAndRedo (o.commands); error.isNotEmpty())
        return fail (error);

    return result;
}
} // namespace render
