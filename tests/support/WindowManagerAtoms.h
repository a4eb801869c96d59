#pragma once

#include <dlfcn.h>
#include <initializer_list>

/** JUCE's X11 windows read window-manager properties whose atoms exist only once a window
    manager has made them; on a bare Xvfb the first window fails with BadAtom. Interns them on
    a connection kept open for the process (so the server does not reset and forget them).
    Call before the first window. */
inline void internWindowManagerAtoms()
{
    static const bool done = []
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Flush = int (*) (void*);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto flush = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));
        auto* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
        if (display == nullptr || internAtom == nullptr || flush == nullptr)
            return false;
        for (const auto* name : { "WM_STATE", "WM_CHANGE_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS",
                                  "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_ICON", "_NET_WM_PID",
                                  "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",
                                  "_NET_SUPPORTED", "_NET_WORKAREA" })
            internAtom (display, name, 0);
        flush (display);
        return true;
    }();
    (void) done;
}

/** Holds JUCE's GUI set-up, with the atoms interned first. */
struct GuiTestEnvironment
{
    GuiTestEnvironment() { internWindowManagerAtoms(); }
};
