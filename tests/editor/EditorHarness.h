#pragma once

// Drives the real processor and editor headless: no native window, clicks and
// picks through the components' own handlers, time through a hand-advanced clock.

#include "editor/EditorClock.h"
#include "editor/InlineDialog.h"
#include "editor/MainView.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace juce
{
// JUCE's own message pump (Linux), so tests can deliver posted messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{
// Runs every message already posted to the message thread.
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// A clock the test advances. Its millisecond counter is the real one plus the time
// the test advanced, so the processor's quiet deadlines (set from the real counter)
// compare sensibly however long a test takes: a quiet window stays quiet until the
// test advances past it.
class FakeClock final : public EditorClock
{
public:
    juce::int64 wallMs() override { return wall; }
    juce::uint32 counterMs() override { return juce::Time::getMillisecondCounter() + advanced; }
    void callAfterDelay (int milliseconds, std::function<void()> fn) override
    {
        pending.emplace (wall + milliseconds, std::move (fn));
    }

    void advance (int milliseconds)
    {
        const auto end = wall + milliseconds;
        while (! pending.empty() && pending.begin()->first <= end)
        {
            auto node = pending.extract (pending.begin());
            advanced += (juce::uint32) (node.key() - wall);
            wall = node.key();
            node.mapped()();
        }
        advanced += (juce::uint32) (end - wall);
        wall = end;
    }

    juce::int64 wall = 1'000'000;
    juce::uint32 advanced = 0;
    std::multimap<juce::int64, std::function<void()>> pending;
};

// Presses a button the way a click does (enabled check, toggling, onClick).
inline void click (juce::Button& button)
{
    static_cast<juce::Component&> (button).handleCommandMessage (0x2f3f4f99);
}

// Turns a knob or slider to a value as a drag does: inside a gesture on its
// parameter (the drag's start and end begin and end one).
inline void turn (juce::Slider& slider, juce::RangedAudioParameter& parameter, double value)
{
    parameter.beginChangeGesture();
    slider.setValue (value, juce::sendNotificationSync);
    parameter.endChangeGesture();
}

// Picks a combo-box item as the user does from its popup.
inline void pick (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

inline void pressKey (juce::Component& c, int keyCode) { c.keyPressed (juce::KeyPress (keyCode)); }

// A mouse event on `target` at a point in its own coordinates.
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt = {},
                          juce::Time when = juce::Time::getCurrentTime());

// A processor with its own user-preset folder and settings file, and its editor.
class EditorFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the processor (wrapper type chosen) and its editor.
    void open (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined);
    void closeEditor() { editor.reset(); }

    MainView& view() { return editor->getMainView(); }
    void tick() { view().timerCallback(); }
    void setParameter (const char* id, float value);
    InlineDialog* dialog() { return editor->getTopInlineDialog(); }

    juce::TemporaryFile folderHandle;
    juce::File folder;
    FakeClock clock;
    std::unique_ptr<BrindlewickAudioProcessor> processor;
    std::unique_ptr<BrindlewickAudioProcessorEditor> editor;
};
} // namespace test
