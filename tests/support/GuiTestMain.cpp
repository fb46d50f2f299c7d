#include "support/X11Atoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// GUI tests (editor, VST3 host) run with JUCE's message manager and, when a display is there
// (xvfb-run), with the window-manager atoms interned before JUCE first looks
// them up, so the tests that need a native window can open one.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    test::ensureWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
