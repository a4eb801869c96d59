/*
 * Paints a title-bar button by scaling one of two paths into a centred square; the toggle state
 * picks the path, while the enabled, mouse-over and pressed states affect only colour or size.
 */
#include "look/CorvaneWindowButton.h"

CorvaneWindowButton::CorvaneWindowButton (const juce::String& name, juce::Colour buttonColour,
                                          const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name), colour (buttonColour), normalShape (normal), toggledShape (toggled)
{
}

CorvaneWindowButton::~CorvaneWindowButton() = default;

void CorvaneWindowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                       bool shouldDrawButtonAsDown)
{
    const auto cx = (float) getWidth() * 0.5f;
    const auto cy = (float) getHeight() * 0.5f;
    // In a 30 by 30 button diam is 15 * 0.65 = 9.75 and the square's side 1.8 times that, 17.55;
    // pressed, they are 9 and 16.2.
    const auto diam = juce::jmin (cx, cy) * (shouldDrawButtonAsDown ? 0.60f : 0.65f);

    if (! isEnabled())
        g.setColour (colour.withAlpha (0.6f));
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (colour.brighter());
    else
        g.setColour (colour);

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    g.fillPath (shape, shape.getTransformToScaleToFit (cx - diam * 0.9f, cy - diam * 0.9f, diam * 1.8f,
                                                       diam * 1.8f, true));
}
