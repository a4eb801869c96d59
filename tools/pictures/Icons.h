/*
 * Declares the icon painters with one shared signature, so one can be stored or passed as a plain
 * function pointer with target, area and ink in that order. They change the context's current
 * colour, so a caller sets its own again before drawing on.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small line icons drawn in one colour inside a square area. */
namespace Icons
{
void plus (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void convert (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void speaker (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void chevronDown (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void stereo (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void headphones (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void surround (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void microphones (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void exportArrow (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void play (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
void pause (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
} // namespace Icons
