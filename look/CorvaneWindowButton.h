#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A title-bar button drawn as its shape alone: smaller while pressed, brighter under the mouse. */
class CorvaneWindowButton : public juce::Button
{
public:
    CorvaneWindowButton (const juce::String& name, juce::Colour colour, const juce::Path& normalShape,
                         const juce::Path& toggledShape);
    ~CorvaneWindowButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;
};
