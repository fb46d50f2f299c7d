#include "host/EditorDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace host
{
bool prepareDisplayForEditors()
{
    static Display* const display = [] {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
        {
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                      "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
                                      "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                      "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
                XInternAtom (d, name, False);
            XSync (d, False);
        }
        return d;
    }();
    return display != nullptr;
}
} // namespace host

namespace
{
// Before main: JUCE looks the atoms up once, when the host's message manager starts
// and when each plug-in copy of JUCE starts.
[[maybe_unused]] const bool displayReadyBeforeJuceStarts = std::getenv ("DISPLAY") != nullptr && host::prepareDisplayForEditors();
} // namespace
