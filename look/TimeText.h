#pragma once

#include <juce_core/juce_core.h>

/** "hh:mm:ss" for a time in seconds, each field at least two digits (hours take more when
    needed); fractions of a second are dropped, never rounded up. */
juce::String secondsToTimeString (double seconds);
