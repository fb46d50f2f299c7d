#pragma once

#include <array>
#include <string_view>

// The settings page's bounds in unscaled layout units (page 804 wide). Items
// marked for one wrapper exist only there: the Autoplay control in the plug-in,
// the Tempo stepper in the stand-alone application, which moves the MIDI
// channel one column to the right.
namespace SettingsTabLayout
{
enum class Only
{
    both,
    plugin,
    standalone
};

struct Item
{
    std::string_view name;
    int x, y, w, h;
    Only only = Only::both;
};

inline constexpr int kLabelW = 100, kLabelH = 14;
inline constexpr int kBoxW = 100, kBoxH = 26;
inline constexpr int kToggleW = 28, kToggleH = 24;
inline constexpr int kKnob = 70;
inline constexpr int kPanelCorner = 6;
inline constexpr int kInfoGap = 10; // between the synth panel and the information panel
inline constexpr int kInfoMargin = 8; // below the information panel

inline constexpr std::array<Item, 44> kItems { {
    { "globalPanel", 8, 8, 788, 116 },
    { "globalHeading", 22, 22, kLabelW, kLabelH },
    { "themeLabel", 132, 22, kLabelW, kLabelH },
    { "themeButton", 132, 62, kBoxW, kBoxH },
    { "midiChannelLabel", 242, 22, kLabelW, kLabelH, Only::plugin },
    { "midiChannelBox", 242, 62, kBoxW, kBoxH, Only::plugin },
    { "autoplayLabel", 352, 22, kLabelW, kLabelH, Only::plugin },
    { "autoplayToggle", 388, 63, kToggleW, kToggleH, Only::plugin },
    { "tempoLabel", 242, 22, kLabelW, kLabelH, Only::standalone },
    { "tempoStepper", 242, 62, kBoxW, kBoxH, Only::standalone },
    { "midiChannelLabel", 352, 22, kLabelW, kLabelH, Only::standalone },
    { "midiChannelBox", 352, 62, kBoxW, kBoxH, Only::standalone },
    { "latchLabel", 462, 22, kLabelW, kLabelH },
    { "latchToggle", 498, 63, kToggleW, kToggleH },
    { "panicLabel", 682, 22, kLabelW, kLabelH },
    { "panicButton", 682, 62, kBoxW, kBoxH },
    { "presetPanel", 8, 134, 788, 116 },
    { "presetHeading", 22, 148, kLabelW, kLabelH },
    { "velocityLabel", 132, 148, kLabelW, kLabelH },
    { "velocityBox", 132, 188, kBoxW, kBoxH },
    { "transposeLabel", 242, 148, kLabelW, kLabelH },
    { "transposeBox", 242, 188, kBoxW, kBoxH },
    { "expandedLabel", 352, 148, kLabelW, kLabelH },
    { "expandedToggle", 388, 189, kToggleW, kToggleH },
    { "synthPanel", 8, 260, 788, 116 },
    { "synthHeading", 22, 274, kLabelW, kLabelH },
    { "synthToggle", 58, 315, kToggleW, kToggleH },
    { "characterLabel", 132, 274, kLabelW, kLabelH },
    { "characterKnob", 147, 292, kKnob, kKnob },
    { "cutoffLabel", 242, 274, kLabelW, kLabelH },
    { "cutoffKnob", 257, 292, kKnob, kKnob },
    { "envAmtLabel", 352, 274, kLabelW, kLabelH },
    { "envAmtKnob", 367, 292, kKnob, kKnob },
    { "decayLabel", 462, 274, kLabelW, kLabelH },
    { "decayKnob", 477, 292, kKnob, kKnob },
    { "spaceLabel", 572, 274, kLabelW, kLabelH },
    { "spaceKnob", 587, 292, kKnob, kKnob },
    // The information panel: its top is the synth panel's bottom plus the gap; its
    // height is what the page leaves (see infoPanelFor). Rows inside it:
    { "infoHeading", 22, 400, 200, kLabelH },
    { "manualLink", 20, 420, 240, 24 },
    { "manualPathLabel", 22, 446, 760, kLabelH },
    { "versionLabel", 22, 468, 300, kLabelH },
    { "hintLabel", 22, 490, 760, kLabelH },
    { "soundLabel", 22, 512, 760, kLabelH },
    { "stateLabel", 22, 534, 760, kLabelH },
} };

inline constexpr bool appliesTo (const Item& i, bool standalone)
{
    return i.only == Only::both || (i.only == Only::standalone) == standalone;
}

// The item of that name for this wrapper; a zero-sized item when there is none.
constexpr Item find (std::string_view name, bool standalone)
{
    for (const auto& i : kItems)
        if (i.name == name && appliesTo (i, standalone))
            return i;
    return { name, 0, 0, 0, 0 };
}

struct Box
{
    int x, y, w, h;
};

// The information panel fills the page below the synth panel.
constexpr Box infoPanelFor (int pageHeight)
{
    const auto synth = find ("synthPanel", false);
    const int top = synth.y + synth.h + kInfoGap;
    const int h = pageHeight - top - kInfoMargin;
    return { synth.x, top, synth.w, h > 0 ? h : 0 };
}
} // namespace SettingsTabLayout
