#pragma once

#include <memory>

/** Keeps the window's size limits in its WM_NORMAL_HINTS, where the window manager reads them.
    JUCE 7.0.5 writes the limits and then overwrites them with the position and size alone at
    every move or resize, so the window manager would let the user shrink the window below its
    minimum. This watches the property on a connection of its own and puts the limits back.
    Message thread only. */
class X11SizeLimitsKeeper
{
public:
    X11SizeLimitsKeeper (int minWidth, int minHeight, int maxWidth, int maxHeight);
    ~X11SizeLimitsKeeper();

    /** Watches this X window from now on (a JUCE peer's native handle); a repeated handle is
        ignored. */
    void watch (void* nativeWindowHandle);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
