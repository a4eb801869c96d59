#pragma once

#include <juce_graphics/juce_graphics.h>

/** The 48 x 48 tick-box picture of toggle buttons: "tick_on" when ticked, else "tick_off". */
juce::Image getTickPicture (bool ticked);
