#pragma once

namespace host
{
// Readies the X display for plug-in editors: connects to it for the rest of the program
// and interns the window-manager atoms that JUCE looks up without creating them. On a
// bare X server (Xvfb, no window manager) they do not exist yet, and JUCE would set
// window properties with atom 0, which the server rejects with BadAtom. The open
// connection also keeps the server from resetting (and dropping the atoms) between
// windows. False when there is no display. The test program calls it before main.
bool prepareDisplayForEditors();
} // namespace host
