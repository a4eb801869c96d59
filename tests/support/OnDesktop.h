#pragma once

#include "support/OwnXServer.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
