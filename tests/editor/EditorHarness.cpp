/*
 * Implements the harness pieces the header declares: synthetic mouse events, and the EditorFixture
 * lifecycle. Each test gets a fresh folder holding the processor's settings file and user presets,
 * and an editor driven by the fixture's FakeClock. TearDown destroys the editor before the
 * processor it was built on, then deletes the folder.
 */
#include "editor/EditorHarness.h"

namespace test
{
// No modifiers and a click count of 1. The event counts as a drag exactly when `position` differs
// from `downAt`.
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt, juce::Time when)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, position, {}, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &target,
                             &target, when, downAt, when, 1, position != downAt);
}

void EditorFixture::SetUp()
{
    folder = folderHandle.getFile();
    folder.createDirectory();
}

void EditorFixture::TearDown()
{
    // The editor is destroyed first because it was built on *processor.
    editor.reset();
    processor.reset();
    folder.deleteRecursively();
}

void EditorFixture::open (juce::AudioProcessor::WrapperType wrapper)
{
    BrindlewickAudioProcessor::Options options;
    options.settingsFile = folder.getChildFile ("settings.xml");
    options.userPresetsFolder = folder;
    // The wrapper type is set only around this construction and is then reset to Undefined, so
    // later processors do not inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    processor = std::make_unique<BrindlewickAudioProcessor> (options);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    editor = std::make_unique<BrindlewickAudioProcessorEditor> (*processor, clock);
}

void EditorFixture::setParameter (const char* id, float value)
{
    auto* p = processor->parameters.getParameter (id);
    // Tests pass plain values, such as index 15. convertTo0to1 normalises them, and the change is
    // then notified as the host would see it.
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace test
