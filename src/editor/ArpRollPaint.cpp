// Drawing of the roll: rows, lines, playhead, notes, bar numbers and marker tags.
#include "editor/ArpRollView.h"

#include "editor/BwkTheme.h"
#include "editor/JuceCompat.h"
#include "processor/PluginProcessor.h"

namespace
{
// Bass notes are coloured by index (root or other). Other notes get an octave band: below 48 gives
// 0, otherwise note/12 - 3, so 60 gives 2 and 48 gives 1.
juce::Colour noteColour (const BwkTimeline::ArpEvent& e, const BwkTheme::Palette& theme)
{
    if (e.bassIndex == 0)
        return theme.bassRoot;
    if (e.bassIndex > 0)
        return theme.bassOther;
    return BwkTheme::rollNote (theme, e.note < 48 ? 0 : e.note / 12 - 3);
}
} // namespace

void FilledToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& theme = BwkTheme::of (*this);
    // An 18-unit box, with the button's name beside it when it has one.
    const int side = juce::jmin (18, getHeight());
    // The box is at most 18 px square, at the left edge and centred vertically.
    const auto box = getLocalBounds().withWidth (side).withSizeKeepingCentre (side, side);
    if (getButtonText().isNotEmpty())
    {
        g.setColour (theme.text);
        g.setFont (BwkCompat::font (14.0f));
        g.drawText (getButtonText(), getLocalBounds().withTrimmedLeft (side + 6), juce::Justification::centredLeft, false);
    }
    const auto r = box.toFloat().reduced (1.0f);
    const bool on = getToggleState();
    // While hovered, an off button gets a half-opaque fill and the outline switches to text
    // colour.
    if (highlighted)
    {
        g.setColour (on ? theme.accent : theme.control.withAlpha (0.6f));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (theme.text.withAlpha (0.85f));
    }
    else
    {
        if (on)
        {
            g.setColour (theme.accent);
            g.fillRoundedRectangle (r, 3.0f);
        }
        g.setColour (theme.outline);
    }
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
}

void ArpRollView::paint (juce::Graphics& g)
{
    // With the arranger off the roll shows the selected scene's loop, which is
    // what plays: only the markers, which do nothing then, are dimmed.
    paintPanel (g);
    // Bar numbers are drawn before the layer opens, so only the markers are dimmed.
    paintBarNumbers (g);
    if (! arrangerActive)
        g.beginTransparencyLayer (BwkTheme::kDimmedMarkerOpacity);
    paintMarkers (g);
    if (! arrangerActive)
        g.endTransparencyLayer();
}

void ArpRollView::paintPanel (juce::Graphics& g)
{
    const auto& theme = BwkTheme::of (*this);
    const auto lanes = layout.lanes.toFloat();
    if (lanes.isEmpty())
        return;
    const int p = panelStart();
    const float sw = lanes.getWidth() / (float) Metrics::stepsPerPanel;
    const float rh = lanes.getHeight() / 12.0f;

    // Row labels: the scale degree of each pitch above the lane root.
    g.setFont (11.0f);
    g.setColour (theme.text.withAlpha (BwkTheme::kSecondaryTextAlpha));
    for (int i = 0; i < 12; ++i)
    {
        // Pitches outside the lane's scale get no label.
        const int degree = ArpeggiatorProcessor::findScaleDegree (laneRoot + i, laneRoot, laneScale);
        if (degree < 0)
            continue;
        // Row i is drawn at 11 - i, so higher pitches sit higher.
        const juce::Rectangle<float> cell (lanes.getX() - (float) Metrics::labelColumn, lanes.getY() + (float) (11 - i) * rh,
                                           (float) Metrics::labelColumn - 6.0f, rh);
        g.drawText (juce::String (degree + 1), cell, juce::Justification::centredRight, false);
    }

    // Bar and beat lines up to the visible end.
    const int visibleEnd = visibleSteps();
    // A line every 4 steps up to the visible end, strong on every 16th.
    for (int s = 0; s <= visibleEnd; s += 4)
    {
        const bool bar = s % 16 == 0;
        g.setColour (theme.panelBorder.withAlpha (bar ? 0.9f : 0.35f));
        const float x = lanes.getX() + (float) s * sw;
        g.drawLine (x, lanes.getY(), x, lanes.getBottom(), bar ? 1.0f : 0.5f);
    }

    // Row lines: the outer two strong, the inner ones faint.
    for (int r = 0; r <= 12; ++r)
    {
        const bool outer = r == 0 || r == 12;
        g.setColour (theme.panelBorder.withAlpha (outer ? 0.9f : 0.25f));
        const float y = lanes.getY() + (float) r * rh;
        g.drawLine (lanes.getX(), y, lanes.getRight(), y, outer ? 1.0f : 0.5f);
    }

    // Playhead.
    const int cell = processor.transport.load().isPlaying ? processor.playingCell.load() : -1;
    if (cell >= p && cell < p + visibleEnd)
    {
        g.setColour (theme.accent.withAlpha (0.35f));
        g.fillRoundedRectangle (juce::Rectangle<float> (lanes.getX() + (float) (cell - p) * sw, lanes.getY(), sw, lanes.getHeight()).expanded (3.0f), 5.0f);
    }

    // Notes.
    if (const auto* buffer = activeBuffer())
    {
        for (const auto& e : buffer->events)
        {
            // Only notes starting inside the visible range are drawn; a long note is cut at the
            // lanes' right edge.
            const int start = (int) std::floor (e.startStep);
            if (start < p || start >= p + visibleEnd)
                continue;
            const float x = lanes.getX() + (float) (e.startStep - p) * sw + 1.0f;
            // The width is the length in steps minus a 2 px gap, at least 2 px. For example, one
            // step at 10 px gives 8 px.
            const float w = juce::jmin (juce::jmax ((float) e.lengthLong * sw - 2.0f, 2.0f), lanes.getRight() - x);
            // The pitch class above laneRoot, kept non-negative. For example, note 58 with root 60
            // gives (-2 % 12 + 12) % 12 = 10.
            const int row = ((e.note - laneRoot) % 12 + 12) % 12;
            const float y = lanes.getY() + (float) (11 - row) * rh + 1.0f;
            g.setColour (noteColour (e, theme));
            g.fillRoundedRectangle (x, y, w, juce::jmax (rh - 2.0f, 2.0f), 2.0f);
        }
    }
}

void ArpRollView::paintBarNumbers (juce::Graphics& g)
{
    if (layout.barNumbers.isEmpty())
        return;
    const auto& theme = BwkTheme::of (*this);
    const int cells = displayLoopCells();
    const float barWidth = (float) layout.lanes.getWidth() / 4.0f;
    g.setFont (11.0f);
    g.setColour (theme.text.withAlpha (BwkTheme::kSecondaryTextAlpha));
    for (int b = 0; b < 4; ++b)
    {
        // Bars starting at or past the loop's display cells stay unlabelled.
        if (panelStart() + 16 * b >= cells)
            continue;
        const juce::Rectangle<float> span ((float) layout.barNumbers.getX() + (float) b * barWidth + 3.0f, (float) layout.barNumbers.getY(),
                                           barWidth - 3.0f, (float) layout.barNumbers.getHeight());
        // Bars are numbered across panels: panel 1, bar 2 shows 7.
        g.drawText (juce::String (4 * activePanel + b + 1), span, juce::Justification::centredLeft, false);
    }
}

void ArpRollView::paintMarkers (juce::Graphics& g)
{
    const auto& theme = BwkTheme::of (*this);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    // Slots are drawn in ascending order, so a higher slot's tag covers a lower one, matching
    // hitTestMarkerTag.
    for (int slot = 0; slot < BwkMarkers::kNumMarkerSlots; ++slot)
    {
        const auto tag = markerTagRect (slot);
        if (tag.isEmpty())
            continue;
        const float x = (float) tag.getX() + 0.5f;
        g.setColour (theme.marker.withAlpha (0.55f));
        // A faint line runs from the tag down through the lanes at the marker's step.
        g.drawLine (x, (float) layout.tags.getBottom(), x, (float) layout.lanes.getBottom(), 1.0f);
        g.setColour (theme.marker.withAlpha (slot == dragSlot ? 1.0f : 0.85f));
        g.fillRect (tag);
        g.setColour (theme.cellText);
        g.drawText (juce::String (BwkMarkers::displayNumberForSlot (processor.markers, slot, loopSteps())), tag,
                    juce::Justification::centred, false);
    }
}
