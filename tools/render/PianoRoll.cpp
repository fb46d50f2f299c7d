/*
 * Draws a piano-roll image of the recorded output and saves it as a PNG. collect turns the flat
 * event list into notes with start and end positions plus controller points, all clamped to
 * 0..endPpq. draw then sizes the picture from the pitch span and the bar count. It paints key
 * rows, grid, legend, notes and the controller lane in that order, so later layers sit on top.
 * Quarter-note positions map linearly across the roll width.
 */
#include "render/PianoRoll.h"

#include "presets/AtomicFile.h"

#include <map>

namespace render::pianoroll
{
namespace
{
struct Note
{
    double start = 0.0, end = 0.0;
    int pitch = 60;
    int velocity = 100;
    Voice voice = Voice::chord;
};

struct Controller
{
    double ppq = 0.0;
    int number = 0;
    int value = 0;
};

const juce::Colour background { 0xff1b1d23 };
const juce::Colour blackKeyRow { 0xff16181d };
const juce::Colour gutter { 0xff262932 };
const juce::Colour barLine { 0xff8a8f9c };
const juce::Colour beatLine { 0xff3b3f4a };
const juce::Colour stepLine { 0xff24272f };
const juce::Colour text { 0xffd8dbe2 };
const juce::Colour chordColour { 0xff4fc3d9 };
const juce::Colour bassColour { 0xfff0a040 };
const juce::Colour controllerColour { 0xffb28cf0 };

juce::String noteName (int pitch)
{
    return juce::MidiMessage::getMidiNoteName (pitch, true, true, 4);
}

void collect (const std::vector<OutputEvent>& events, double endPpq, std::vector<Note>& notes,
              std::vector<Controller>& controllers)
{
    // Pending note-ons per channel and pitch, oldest first, so a repeated key's note-off closes
    // its earliest open note.
    std::map<std::pair<int, int>, std::vector<Note>> open;
    for (const auto& e : events)
    {
        const auto& m = e.message;
        // Clamping puts pre-roll messages (ppq 0) at the start and late note-offs at endPpq.
        const double ppq = std::clamp (e.ppq, 0.0, endPpq);
        if (m.isNoteOn())
        {
            // A note-on at or after endPpq opens no note, while a controller exactly at endPpq is
            // still kept.
            if (e.ppq < endPpq)
                open[{ m.getChannel(), m.getNoteNumber() }].push_back ({ ppq, endPpq, m.getNoteNumber(), m.getVelocity(), e.voice });
        }
        else if (m.isNoteOff())
        {
            auto& stack = open[{ m.getChannel(), m.getNoteNumber() }];
            if (! stack.empty())
            {
                auto note = stack.front();
                stack.erase (stack.begin());
                note.end = ppq;
                notes.push_back (note);
            }
        }
        else if (m.isController() && m.getControllerNumber() < 120 && e.ppq <= endPpq)
        {
            // Controller numbers 120 and up are MIDI channel-mode messages and are left out of the
            // lane.
            controllers.push_back ({ ppq, m.getControllerNumber(), m.getControllerValue() });
        }
    }
    // Notes still open when the events run out keep the endPpq they were given at their start.
    // They are appended after the closed ones, so notes is not in time order.
    for (auto& [key, stack] : open)
        for (const auto& note : stack)
            notes.push_back (note);
}
} // namespace

juce::Image draw (const std::vector<OutputEvent>& events, double endPpq)
{
    std::vector<Note> notes;
    std::vector<Controller> controllers;
    collect (events, endPpq, notes, controllers);

    // The epsilon stops an exact bar count from rounding up through floating error: endPpq 16
    // gives 4 bars and 17 gives 5, with never fewer than 1.
    const int bars = std::max (1, (int) std::ceil (endPpq / 4.0 - 1.0e-9));
    int low = 48, high = 72;
    if (! notes.empty())
    {
        low = high = notes.front().pitch;
        for (const auto& n : notes)
        {
            low = std::min (low, n.pitch);
            high = std::max (high, n.pitch);
        }
    }
    // At least two octaves, padded by two semitones, starting on a C.
    low = std::max (0, low - 2);
    // Worked case: notes 60..64 give low 58 and high max(66, 81) = 81; low then snaps down to 48,
    // giving 34 rows. With no notes, 46..74 becomes 36..74, which is 39 rows.
    high = std::min (127, std::max (high + 2, low + 23));
    low -= low % 12;
    const int rows = high - low + 1;

    const int left = 56, top = 48, right = 16, laneGap = 18, laneHeight = 84, bottom = 12;
    // Rows share about 420 px at 6 to 14 px each, so 34 rows get 420 / 34 = 12 px.
    const int rowHeight = juce::jlimit (6, 14, 420 / rows);
    // 240 px per bar, held between 960 and 3600: 4 bars give 960, 8 give 1920, and 16 would give
    // 3840 but are capped at 3600.
    const int rollWidth = juce::jlimit (960, 3600, bars * 240);
    const int rollHeight = rows * rowHeight;
    const int width = left + rollWidth + right;
    const int height = top + rollHeight + laneGap + laneHeight + bottom;

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    const auto xOf = [&] (double ppq) { return (float) left + (float) (ppq / endPpq) * (float) rollWidth; };
    const auto yOf = [&] (int pitch) { return (float) (top + (high - pitch) * rowHeight); };

    // Key rows and pitch names.
    g.setFont (juce::Font (11.0f));
    for (int pitch = low; pitch <= high; ++pitch)
    {
        const bool black = juce::MidiMessage::isMidiNoteBlack (pitch);
        const auto y = yOf (pitch);
        if (black)
            g.setColour (blackKeyRow), g.fillRect ((float) left, y, (float) rollWidth, (float) rowHeight);
        g.setColour (black ? juce::Colour (0xff3a3e48) : juce::Colour (0xffc9ccd4));
        g.fillRect (left - 14.0f, y + 1.0f, 12.0f, (float) rowHeight - 1.0f);
        if (pitch % 12 == 0)
        {
            g.setColour (text);
            g.drawText (noteName (pitch), 2, (int) y - 3, left - 18, rowHeight + 6, juce::Justification::centredRight);
            g.setColour (beatLine);
            g.drawHorizontalLine ((int) (y + (float) rowHeight) - 1, (float) left, (float) (left + rollWidth));
        }
    }

    // Grid: sixteenths when there is room, beats, bars with their numbers.
    const float sixteenth = (float) rollWidth / (float) (endPpq * 4.0);
    const int laneTop = top + rollHeight + laneGap;
    // The sixteenth width decides whether step lines show. Four bars over 960 px give 15 px per
    // sixteenth, so they are drawn; 256 bars over 3600 px give under 1 px, so only beats and bars
    // are drawn.
    for (int step = 0; step <= (int) std::round (endPpq * 4.0); ++step)
    {
        const float x = xOf (step / 4.0);
        // Steps count sixteenths in four-four, so every 16th step is a bar line and every 4th a
        // beat.
        if (step % 16 == 0)
            g.setColour (barLine);
        else if (step % 4 == 0)
            g.setColour (beatLine);
        else if (sixteenth >= 8.0f)
            g.setColour (stepLine);
        else
            continue;
        g.drawVerticalLine ((int) x, (float) top, (float) (top + rollHeight));
        g.drawVerticalLine ((int) x, (float) laneTop, (float) (laneTop + laneHeight));
    }
    g.setColour (text);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    for (int bar = 0; bar < bars; ++bar)
        g.drawText (juce::String (bar + 1), (int) xOf (bar * 4.0) + 4, 26, 60, 18, juce::Justification::centredLeft);

    // Legend.
    g.setFont (juce::Font (12.0f));
    const auto legend = [&] (int x, juce::Colour colour, const char* label) {
        g.setColour (colour);
        g.fillRoundedRectangle ((float) x, 10.0f, 12.0f, 10.0f, 2.0f);
        g.setColour (text);
        g.drawText (label, x + 16, 6, 80, 18, juce::Justification::centredLeft);
    };
    legend (width - right - 250, chordColour, "chord notes");
    legend (width - right - 150, bassColour, "bass");
    legend (width - right - 90, controllerColour, "controller");

    // Notes: colour by voice, shade by velocity.
    for (const auto& n : notes)
    {
        const auto base = n.voice == Voice::bass ? bassColour : chordColour;
        // Velocity maps to 0.3..1.0 of the voice colour, with the rest blended toward the
        // background: velocity 127 is full colour and 64 is about 65 %.
        const float level = 0.3f + 0.7f * (float) n.velocity / 127.0f;
        const auto colour = base.interpolatedWith (background, 1.0f - level);
        const float x = xOf (n.start);
        // At least 2 px wide, and 1 px short of its end so that back-to-back notes stay apart.
        const float w = std::max (2.0f, xOf (n.end) - x - 1.0f);
        const juce::Rectangle<float> r (x, yOf (n.pitch) + 1.0f, w, (float) rowHeight - 2.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (base.brighter (0.3f).withAlpha (0.9f));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
    }

    // Controller lane: each value holds until the next one.
    g.setColour (gutter);
    g.fillRect ((float) left, (float) laneTop, (float) rollWidth, (float) laneHeight);
    g.setColour (text);
    g.setFont (juce::Font (11.0f));
    if (controllers.empty())
    {
        g.drawText ("CC", 2, laneTop, left - 8, laneHeight, juce::Justification::centredRight);
        g.setColour (text.withAlpha (0.6f));
        g.drawText ("no controller messages", left, laneTop, rollWidth, laneHeight, juce::Justification::centred);
    }
    else
    {
        // All controller numbers share one lane, and the label shows only the first message's
        // number.
        g.drawText ("CC " + juce::String (controllers.front().number), 2, laneTop, left - 8, laneHeight,
                    juce::Justification::centredRight);
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            const auto& c = controllers[i];
            // A value holds until the next controller message of any number; the last one holds
            // until endPpq.
            const double until = i + 1 < controllers.size() ? controllers[i + 1].ppq : endPpq;
            // Bar height is value / 127 of the lane less 4 px, so value 64 is about 40 px of 80.
            const float h = (float) (laneHeight - 4) * (float) c.value / 127.0f;
            const float x = xOf (c.ppq);
            g.setColour (controllerColour.withAlpha (0.35f));
            g.fillRect (x, (float) (laneTop + laneHeight) - h, std::max (1.0f, xOf (until) - x), h);
            g.setColour (controllerColour);
            g.fillRect (x, (float) (laneTop + laneHeight) - h, std::max (2.0f, std::min (4.0f, xOf (until) - x)), h);
        }
    }
    return image;
}

juce::Result writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    // The image is encoded into memory first, so a failed encode never touches the file.
    if (! png.writeImageToStream (image, out))
        return juce::Result::fail ("cannot write " + file.getFullPathName() + ": the picture could not be encoded");
    return BwkFiles::replaceFileContents (file, out.getData(), out.getDataSize());
}
} // namespace render::pianoroll
