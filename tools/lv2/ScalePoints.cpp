/*
 * Rewrites a Turtle file's text one line at a time. plainScalePoints keeps the lv2:minimum and
 * lv2:maximum seen so far for the current subject and rescales each rdf:value with them.
 * withoutEmptyMailbox drops the line that is exactly "foaf:mbox <> ;". Lines that match nothing
 * are copied unchanged.
 */
#include "lv2/ScalePoints.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
bool startsWith (const std::string& s, const std::string& prefix) { return s.compare (0, prefix.size(), prefix) == 0; }

std::string trimmed (const std::string& s)
{
    const auto first = s.find_first_not_of (" \t");
    return first == std::string::npos ? std::string() : s.substr (first);
}

// The number after `key` in a line such as "\tlv2:minimum 0.05 ;".
bool numberAfter (const std::string& line, const std::string& key, double& value)
{
    const auto t = trimmed (line);
    if (! startsWith (t, key))
        return false;
    // The leading space in " %lf" skips whitespace after the key; with no number there, sscanf
    // returns 0 and the line stays as it is.
    return std::sscanf (t.c_str() + key.size(), " %lf", &value) == 1;
}

std::string format (double value)
{
    const auto rounded = std::round (value);
    char text[32];
    // A value within 1e-4 of an integer prints as that integer, and -0 becomes 0.
    if (std::abs (value - rounded) < 1.0e-4)
        std::snprintf (text, sizeof (text), "%.0f", rounded == 0.0 ? 0.0 : rounded);
    else
        std::snprintf (text, sizeof (text), "%g", value);
    return text;
}
} // namespace

std::string plainScalePoints (const std::string& ttl)
{
    std::istringstream in (ttl);
    std::string out, line;
    double minimum = 0.0, maximum = 1.0;

    while (std::getline (in, line))
    {
        double value = 0.0;
        // A line that is not indented starts a new subject. A range therefore applies only to the
        // rdf:value lines that come after it in that subject.
        if (! line.empty() && line[0] != '\t' && line[0] != ' ')
        {
            minimum = 0.0; // a new subject: its range comes next
            maximum = 1.0;
        }
        else if (numberAfter (line, "lv2:minimum", value))
            minimum = value;
        else if (numberAfter (line, "lv2:maximum", value))
            maximum = value;
        else if (const auto at = line.find ("rdf:value"); at != std::string::npos && numberAfter (line.substr (at), "rdf:value", value))
            line = line.substr (0, at) + "rdf:value " + format (minimum + value * (maximum - minimum)) + " ;";
        out += line + "\n";
    }
    return out;
}

std::string withoutEmptyMailbox (const std::string& ttl)
{
    std::istringstream in (ttl);
    std::string out;
    std::string line;
    while (std::getline (in, line))
    {
        auto t = trimmed (line);
        // Trailing spaces, tabs and carriage returns are trimmed, so a line ending in CRLF still
        // matches.
        while (! t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
            t.pop_back();
        if (t == "foaf:mbox <> ;")
            continue;
        out += line;
        out += '\n';
    }
    // getline drops the newline, and the loop adds one to every line. If the input did not end in
    // a newline, the last one is removed again.
    if (! ttl.empty() && ttl.back() != '\n' && ! out.empty())
        out.pop_back();
    return out;
}
