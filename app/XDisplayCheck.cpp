/*
 * Tests the default display by opening a connection and closing it again.
 */
#include "app/XDisplayCheck.h"

#include <X11/Xlib.h>

bool canOpenXDisplay()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}
