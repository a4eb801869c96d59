#pragma once

#include "support/OwnXServer.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events fed into a component's window through its peer, so they take JUCE's whole
    road (MouseInputSource, enter/exit, click counting) as events from the X server do; the X
    pointer is moved along, since buttons ask the real pointer whether it is over them.
    The component must be on the desktop, on the test's own display (hold an OwnDisplay
    before JUCE's GUI set-up), so that moving the pointer disturbs no other test. */
class SimulatedMouse
{
public:
    explicit SimulatedMouse (juce::Component& onDesktop) : window (onDesktop) {}

    void moveTo (juce::Component& target, juce::Point<int> local) { send (target, local, {}); }

    void press (juce::Component& target, juce::Point<int> local)
    {
        send (target, local, juce::ModifierKeys::leftButtonModifier);
    }

    void release (juce::Component& target, juce::Point<int> local) { send (target, local, {}); }

    void click (juce::Component& target, juce::Point<int> local)
    {
        moveTo (target, local);
        press (target, local);
        release (target, local);
    }

    void doubleClick (juce::Component& target, juce::Point<int> local)
    {
        click (target, local);
        click (target, local);
    }

    /** Moves the pointer out of the window. */
    void leave() { send (window, { -50, -50 }, {}); }

private:
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        const auto inWindow = window.getLocalPoint (&target, local).toFloat();
        juce::Desktop::setMousePosition (target.localPointToGlobal (local));
        time += 20; // well inside the double-click interval
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** An Xvfb of the test process's own, with the window-manager atoms JUCE's windows need.
    Hold it before juce::ScopedJuceInitialiser_GUI. */
struct OwnDisplay
{
    OwnDisplay()
    {
        running = startOwnXServer();
        internWindowManagerAtoms();
    }
    bool running = false;
};

/** Puts a component on the desktop as a window of its own at the screen's top-left corner for
    the lifetime of this object. */
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.setTopLeftPosition (0, 0);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~OnDesktop() { component.removeFromDesktop(); }

private:
    juce::Component& component;
};

/** The bounding box of the pixels inside area that match. */
template <typename PixelTest>
juce::Rectangle<int> boundsWhere (const juce::Image& image, juce::Rectangle<int> area, PixelTest matches)
{
    area = area.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = -1, bottom = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** The pixels of an image that differ from transparent, as their bounding box. */
inline juce::Rectangle<int> opaqueBounds (const juce::Image& image, float minimumAlpha = 0.5f)
{
    return boundsWhere (image, image.getBounds(),
                        [minimumAlpha] (juce::Colour pixel) { return pixel.getFloatAlpha() >= minimumAlpha; });
}

/** A component's own painting (with its children) into a transparent image of its size. */
inline juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

inline juce::Image solidPicture (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}
