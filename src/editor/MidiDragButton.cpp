#include "editor/MidiDragButton.h"

#include "editor/BwkTheme.h"
#include "presets/MidiExport.h"

#include <sys/stat.h>
#include <unistd.h>

MidiDragOutcome writeLoopForDrag (const BwkTimeline::Buffer* buffer, double bpm, const juce::File& target)
{
    const auto file = BwkMidiExport::bufferToMidiFile (buffer, bpm);
    if (! BwkMidiExport::writeMidiFile (file, target))
        return { false, "MIDI export: write failed", "action.midi_export_failed" };

    if (buffer != nullptr && ! buffer->events.empty())
        return { true, "Exported MIDI", "action.midi_export_ok" };
    return { true, "Exported MIDI (empty)", "action.midi_export_empty" };
}

juce::File midiDragFile()
{
    // The shared temporary folder is anyone's: a "Brindlewick.mid" planted there as
    // a link would have the export written through it. The file lives in a folder
    // of this user's own instead, made private and checked before every use.
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto own = temp.getChildFile ("Brindlewick-" + juce::String ((int) ::getuid()));
    ::mkdir (own.getFullPathName().toRawUTF8(), 0700);

    struct stat info {};
    const bool safe = ::lstat (own.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
                      && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
    if (safe)
        return own.getChildFile ("Brindlewick.mid");

    // Someone else holds that name: a new folder of our own for this process.
    static const juce::File fallback = [&temp] {
        auto pattern = temp.getChildFile ("Brindlewick-XXXXXX").getFullPathName().toStdString();
        return ::mkdtemp (pattern.data()) != nullptr ? juce::File (juce::String (pattern)) : juce::File();
    }();
    // Without a folder of our own the export fails and says so.
    return fallback != juce::File() ? fallback.getChildFile ("Brindlewick.mid") : juce::File();
}

void MidiDragButton::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
    repaint();
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.getDistanceFromDragStart() <= kDragThresholdPx)
        return;
    dragStarted = true;
    if (onBeginDrag)
        onBeginDrag();
}

void MidiDragButton::mouseUp (const juce::MouseEvent& e)
{
    if (! dragStarted && getLocalBounds().contains (e.getPosition()) && onClickHint)
        onClickHint();
    repaint();
}

float MidiDragButton::fontHeightFor (int height) noexcept
{
    if (height < 20)
        return 10.0f;
    if (height < 24)
        return (float) height - 10.0f;
    return 14.0f;
}

void MidiDragButton::paint (juce::Graphics& g)
{
    const auto& theme = BwkTheme::of (*this);
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const bool lit = isEnabled() && (isMouseOver() || isMouseButtonDown());
    g.setColour ((lit ? theme.accent : theme.panel).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (theme.text.withAlpha (isEnabled() ? 0.6f : 0.3f));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
    g.setColour ((lit ? theme.accentText : theme.text).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (fontHeightFor (getHeight()));
    g.drawText ("Drag MIDI", getLocalBounds(), juce::Justification::centred, false);
}
