#pragma once

#include "editor/MidiDragButton.h"
#include "editor/StepperControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class BrindlewickAudioProcessor;
class BrindlewickAudioProcessorEditor;

// A toggle drawn as a filled rounded square (the arranger on/off switch).
class FilledToggleButton : public juce::ToggleButton
{
public:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// The arranger's roll: the rendered loop as a one-octave piano roll, four bars at a
// time, with the markers as numbered tags that a click adds, a drag moves (hopping
// to the next panel after half a second at an edge) and a right-click removes; the
// header holds the arrangement generators, the loop length and the panel choice.
class ArpRollView : public juce::Component, public juce::Timer
{
public:
    // Fixed geometry of the view, in design units.
    struct Metrics
    {
        static constexpr int headerHeight = 40;
        static constexpr int headerMargin = 14;
        static constexpr int headerDrop = 4; // controls sit this much below the strip's centre
        static constexpr int rollGap = 10; // between the header strip and the roll area
        static constexpr int margin = 14;
        static constexpr int labelColumn = 28;
        static constexpr int tagRow = 18;
        static constexpr int tagGap = 4;
        static constexpr int barNumberRow = 12;
        static constexpr int bottomGap = 14;
        static constexpr int bottomRow = 26;
        static constexpr int followWidth = 120;
        static constexpr int dragWidth = 80;
        static constexpr int minLaneHeight = 48; // below this the bottom row gives way to the lanes
        static constexpr int stepsPerPanel = 64;
        static constexpr int maxPanels = 4;
        static constexpr int edgeHopMs = 500;
    };

    // The header's controls in layout order: the first six from the left, the rest
    // from the right edge leftwards. Height 0 means the strip's height less 8.
    struct HeaderItem
    {
        const char* name;
        int width, height, gapBefore;
        bool fromRight;
    };
    static constexpr HeaderItem kHeaderItems[] = {
        { "arranger", 88, 26, 0, false },
        { "spiceLabel", 38, 26, 8, false },
        { "spice", 32, 0, 2, false },
        { "randomize", 84, 26, 6, false },
        { "mutate", 72, 26, 6, false },
        { "mode", 110, 26, 6, false },
        { "panel", 76, 26, 0, true },
        { "bars", 36, 26, 4, true },
        { "length", 96, 26, 12, true },
        { "lengthLabel", 50, 26, 4, true },
    };

    // Rectangles of one layout, local coordinates.
    struct Layout
    {
        juce::Rectangle<int> header, roll, tags, barNumbers, lanes, bottom, follow, drag;
        juce::Rectangle<int> items[std::size (kHeaderItems)];
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);
    static juce::Rectangle<int> headerItemBounds (const Layout& layout, const char* name);

    ArpRollView (BrindlewickAudioProcessor&, BrindlewickAudioProcessorEditor&);
    ~ArpRollView() override;

    // Connections to the tab.
    std::function<void()> onMarkersChanged;
    std::function<void()> onMarkerDragged;
    std::function<void()> onLoopLengthChanged;

    // Seams for tests: the millisecond counter edge hops are timed on, and the
    // external file drag (the platform's by default).
    std::function<juce::uint32()> nowMs = [] { return juce::Time::getMillisecondCounter(); };
    std::function<void (const juce::File&)> startExternalDrag;

    void resized() override;
    void paint (juce::Graphics&) override;
    void applyTheme();
    void setArrangerActive (bool active);
    void setActivePanel (int panel);
    void refreshLaneCache();
    void refreshSpiceDangerColor();
    void timerCallback() override;
    void maybeEdgeHopDuringDrag();

    juce::Rectangle<int> markerTagRect (int slot) const;
    int hitTestMarkerTag (juce::Point<int> point) const;
    int xToVisibleStep (int x) const;
    int xToVisibleStepClamped (int x) const;
    int visibleStepToAbs (int step) const noexcept { return step + Metrics::stepsPerPanel * activePanel; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void addMarkerAt (int step);
    void deleteMarker (int slot);
    void showMidiDragHint();
    void notifyMarkersChanged();
    void randomizeMarkers();
    void mutateArrangement();
    void beginMidiDragOut();

    // What is shown.
    const BwkTimeline::Buffer* activeBuffer() const;
    int displayLoopCells() const;
    int displayActivePanels() const;

    // Steps of the shown panel that lie inside the loop (0..64): lines, notes and
    // the playhead stop at the loop end, with the arranger on or off.
    int visibleSteps() const noexcept { return juce::jlimit (0, Metrics::stepsPerPanel, displayLoopCells() - panelStart()); }

    int getActivePanel() const noexcept { return activePanel; }
    int getLengthBars() const noexcept { return lengthBars; }
    int getLaneRoot() const noexcept { return laneRoot; }
    int getDragSlot() const noexcept { return dragSlot; }
    bool isArrangerActive() const noexcept { return arrangerActive; }
    bool isFollowingPitch() const noexcept { return followPitch; }
    const Layout& getLayout() const noexcept { return layout; }

    juce::ComboBox& getPanelBox() noexcept { return panelBox; }
    juce::ComboBox& getModeBox() noexcept { return modeBox; }
    StepperControl& getLengthStepper() noexcept { return lengthStepper; }
    juce::TextButton& getRandomizeButton() noexcept { return randomizeButton; }
    juce::TextButton& getMutateButton() noexcept { return mutateButton; }
    juce::ToggleButton& getFollowToggle() noexcept { return followToggle; }
    FilledToggleButton& getArrangerToggle() noexcept { return arrangerToggle; }
    juce::Slider& getSpiceKnob() noexcept { return spiceKnob; }
    MidiDragButton& getDragButton() noexcept { return dragButton; }

private:
    void paintPanel (juce::Graphics&);
    void paintBarNumbers (juce::Graphics&);
    void paintMarkers (juce::Graphics&);
    void lengthParameterChanged (float indexValue);
    void moveDraggedMarkerTo (int x);
    int randomizeModeIndex() const;
    int loopSteps() const noexcept { return 16 * lengthBars; }
    int panelStart() const noexcept { return Metrics::stepsPerPanel * activePanel; }
    void report (const juce::String& message, const juce::String& helpKey);

    BrindlewickAudioProcessor& processor;
    BrindlewickAudioProcessorEditor& editor;

    int activePanel = 0;
    int panelCount = 1;
    int lengthBars = 4;
    bool followPitch = false;
    bool arrangerActive = true;
    int laneRoot = 0;
    int laneScale = 0;
    int dragSlot = -1;
    int dragEdge = 0;
    int dragX = 0;
    juce::uint32 lastHopMs = 0;
    int seenGeneration = -1, seenPlayingCell = -1, seenMarkersRevision = -1;
    Layout layout;

    juce::ComboBox panelBox;
    juce::Label lengthLabel { {}, "Length" };
    StepperControl lengthStepper;
    juce::Label barsLabel { {}, "Bars" };
    juce::Label spiceLabel { {}, "Spice" };
    FilledToggleButton arrangerToggle;
    juce::Slider spiceKnob;
    juce::TextButton randomizeButton { "Randomize" };
    juce::TextButton mutateButton { "Mutate" };
    juce::ComboBox modeBox;
    juce::ToggleButton followToggle { "Follow pitch" };
    MidiDragButton dragButton;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arrangerAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> spiceAttachment;
    std::unique_ptr<juce::ParameterAttachment> lengthAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpRollView)
};
