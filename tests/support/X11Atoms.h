#pragma once

// JUCE 7 looks up several window-manager atoms only if they already exist and
// fails with BadAtom on a bare X server (Xvfb without a window manager), where
// they do not. Tests that open native windows intern them first, on a connection
// kept open for the life of the process so the server keeps them.
namespace test
{
// True when a display is reachable and the atoms exist.
bool ensureWindowManagerAtoms();
} // namespace test
