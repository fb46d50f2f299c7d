/*
 * Makes sure the window-manager atoms exist on the X server before any native window is opened. On
 * the first call, and only if DISPLAY is set, it opens a connection, interns each listed atom,
 * creating those that are missing, and waits until the server has handled them. The result is
 * cached, so later calls neither reconnect nor retry.
 */
#include "support/X11Atoms.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace test
{
bool ensureWindowManagerAtoms()
{
    // The lambda runs once; a null result is kept too, so a display that appears later is never
    // tried.
    static Display* const display = []() -> Display* {
        if (std::getenv ("DISPLAY") == nullptr)
            return nullptr;
        auto* d = XOpenDisplay (nullptr);
        if (d == nullptr)
            return nullptr;
        const char* names[] {
            "WM_PROTOCOLS",
            "WM_TAKE_FOCUS",
            "WM_DELETE_WINDOW",
            "_NET_WM_PING",
            "WM_CHANGE_STATE",
            "WM_STATE",
            "_NET_WM_WINDOW_TYPE",
            "_NET_WM_STATE",
            "_NET_WM_STATE_HIDDEN",
            "_NET_WM_STATE_FULLSCREEN",
            "_NET_FRAME_EXTENTS",
            "_NET_WORKAREA",
            "_MOTIF_WM_HINTS",
            "_WIN_HINTS",
            "KWM_WIN_DECORATION",
            "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
            "_NET_WM_ALLOWED_ACTIONS",
            "_NET_WM_ACTION_RESIZE",
            "_NET_WM_ACTION_FULLSCREEN",
            "_NET_WM_ACTION_MINIMIZE",
            "_NET_WM_ACTION_CLOSE",
            "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_WINDOW_TYPE_NORMAL",
            "_NET_WM_WINDOW_TYPE_NOTIFICATION",
            "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_ABOVE",
            "_NET_WM_NAME",
            "_NET_WM_ICON",
        };
        for (const auto* name : names)
            XInternAtom (d, name, False);
        // XSync returns only after the server has handled every intern request.
        XSync (d, False);
        return d; // kept open on purpose: the atoms live as long as a client does
    }();
    return display != nullptr;
}
} // namespace test
