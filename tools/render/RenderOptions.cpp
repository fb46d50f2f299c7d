#include "render/RenderOptions.h"

namespace render
{
namespace
{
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

std::optional<int> parseInteger (const juce::String& text)
{
    const auto value = parseNumber (text);
    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;
    return (int) *value;
}
} // namespace

std::optional<int> parseNote (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;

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
    for (; i < t.length() && (t[i] == '#' || t[i] == 'b'); ++i)
        pitch += t[i] == '#' ? 1 : -1;

    const auto octave = parseInteger (t.substring (i));
    if (! octave)
        return std::nullopt;

    // C4 is middle C, note 60.
    const int note = (*octave + 1) * 12 + pitch;
    if (note < 0 || note > 127)
        return std::nullopt;
    return note;
}

juce::String usage()
{
    return "Usage: brindlewick-render [options]\n"
           "Plays Brindlewick offline like a host does and writes what it emits.\n"
           "\n"
           "  --preset NAME|ID|FILE  start from a system or user preset, or a preset document\n"
           "  --state FILE           restore a saved host state\n"
           "  --save-state FILE      write the host state after the run\n"
           "  --user-presets DIR     read and write UserPresets.json in DIR instead of the user's folder\n"
           "  --set ID=VALUE         set a parameter in its own units (repeatable)\n"
           "  --notes LIST           held notes, MIDI numbers or names (C4 = 60), comma-separated; default 60\n"
           "  --velocity N           velocity of the held notes, 1..127; default 100\n"
           "  --bars N               bars to play, 1..256; default 4\n"
           "  --bpm X                tempo, 20..300; default 120\n"
           "  --sample-rate X        8000..384000; default 48000\n"
           "  --block N              block size in samples, 1..8192; default 512\n"
           "  --seed N               make randomised operations reproducible\n"
           "  --midi FILE            write the output as a Standard MIDI File\n"
           "  --wav FILE             write the audition synth's audio\n"
           "  --events               print every output message: sample, kind, channel, data1, data2\n"
           "  --dump-loop            print the rendered loop after the run\n"
           "  --list-presets         list the system and user presets (kind, id, name) and stop\n"
           "  --help                 this text\n";
}

ParseResult parseArguments (const juce::StringArray& args)
{
    ParseResult result;
    auto& o = result.options;

    auto fail = [&result] (const juce::String& message) -> ParseResult& {
        result.error = message;
        return result;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        const bool takesValue = arg == "--preset" || arg == "--state" || arg == "--save-state" || arg == "--user-presets" || arg == "--set" || arg == "--notes" || arg == "--velocity" || arg == "--bars" || arg == "--bpm" || arg == "--sample-rate" || arg == "--block" || arg == "--midi" || arg == "--wav" || arg == "--seed";

        juce::String value;
        if (takesValue)
        {
            if (i + 1 >= args.size())
                return fail (arg + " needs a value");
            value = args[++i];
        }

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
        else if (arg == "--preset")
            o.preset = value;
        else if (arg == "--state")
            o.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--save-state")
            o.saveStateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--user-presets")
            o.userPresetsFolder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--midi")
            o.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--wav")
            o.wavFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--set")
        {
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = parseNumber (value.fromFirstOccurrenceOf ("=", false, false));
            if (! value.contains ("=") || id.isEmpty() || ! number)
                return fail ("--set expects ID=VALUE with a number, got '" + value + "'");
            o.sets.emplace_back (id, *number);
        }
        else if (arg == "--notes")
        {
            o.notes.clear();
            for (const auto& token : juce::StringArray::fromTokens (value, ",", ""))
            {
                const auto note = parseNote (token);
                if (! note)
                    return fail ("--notes: '" + token.trim() + "' is not a note in 0..127 (use numbers or names like C4, D#3, Eb4)");
                o.notes.push_back (*note);
            }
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
        else if (arg == "--bpm")
        {
            const auto v = numberIn (20.0, 300.0);
            if (! v)
                return fail ("--bpm must be a number from 20 to 300");
            o.bpm = *v;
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
            if (! v || *v != std::floor (*v))
                return fail ("--seed must be a whole number");
            o.seed = (juce::int64) *v;
        }
        else
        {
            return fail ("unknown option '" + arg + "' (see --help)");
        }
    }

    return result;
}
} // namespace render
