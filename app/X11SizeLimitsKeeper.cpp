/*
 * Restores a window's minimum and maximum size whenever another client's write to its size hints
 * drops them. JUCE's event loop watches the private connection's descriptor and calls readEvents,
 * which picks out changes of that one property and passes them to putLimitsBackIfLost. The limits
 * must be set before watch is called, as the constructor does.
 */
#include "app/X11SizeLimitsKeeper.h"

#include <juce_events/juce_events.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct X11SizeLimitsKeeper::Connection
{
    // X keeps event selections per client, so selecting events here leaves JUCE's own selection on
    // the window alone.
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;

    ~Connection()
    {
        if (display != nullptr)
        {
            // Must precede closing, or the event loop would go on polling a closed descriptor with
            // a callback into this object.
            juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
            XCloseDisplay (display);
        }
    }

    void putLimitsBackIfLost()
    {
        XSizeHints* hints = XAllocSizeHints();
        if (hints == nullptr)
            return;
        long supplied = 0;
        // If the property is absent, the flags stay zero from the allocation and the limits count
        // as lost.
        XGetWMNormalHints (display, window, hints, &supplied);
        // Writing the hints raises another PropertyNotify; finding the limits intact then is what
        // ends the cycle.
        const bool kept = (hints->flags & PMinSize) != 0 && (hints->flags & PMaxSize) != 0
                       && hints->min_width == minWidth && hints->min_height == minHeight
                       && hints->max_width == maxWidth && hints->max_height == maxHeight;
        if (! kept)
        {
            // Adds to the flags, so the position and size already in the hints survive.
            hints->flags |= PMinSize | PMaxSize;
            hints->min_width = minWidth;
            hints->min_height = minHeight;
            hints->max_width = maxWidth;
            hints->max_height = maxHeight;
            XSetWMNormalHints (display, window, hints);
            // Without this the request could wait in Xlib's buffer until a later call.
            XFlush (display);
        }
        XFree (hints);
    }

    void readEvents()
    {
        // Xlib may read several events from the socket at once, and the descriptor would not
        // signal again for those left in its queue.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            // A window watched earlier stays selected, so its events are filtered out here.
            if (event.type == PropertyNotify && event.xproperty.window == window
                && event.xproperty.atom == XA_WM_NORMAL_HINTS && event.xproperty.state == PropertyNewValue)
                putLimitsBackIfLost();
        }
    }
};

X11SizeLimitsKeeper::X11SizeLimitsKeeper (int minWidth, int minHeight, int maxWidth, int maxHeight)
    : connection (std::make_unique<Connection>())
{
    connection->minWidth = minWidth;
    connection->minHeight = minHeight;
    connection->maxWidth = maxWidth;
    connection->maxHeight = maxHeight;
    if (connection->display != nullptr)
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (connection->display),
                                                  [c = connection.get()] (int) { c->readEvents(); });
}

X11SizeLimitsKeeper::~X11SizeLimitsKeeper() = default;

void X11SizeLimitsKeeper::watch (void* nativeWindowHandle)
{
    const auto window = (Window) reinterpret_cast<juce::pointer_sized_uint> (nativeWindowHandle);
    if (connection->display == nullptr || window == 0 || window == connection->window)
        return;
    connection->window = window;
    // Selecting before the first check means that a change between the two still raises an event.
    XSelectInput (connection->display, window, PropertyChangeMask);
    connection->putLimitsBackIfLost();
}
