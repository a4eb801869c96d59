/*
 * Floors the total in each unit, then subtracts what the larger units already hold.
 */
#include "look/TimeText.h"

#include <cmath>

juce::String secondsToTimeString (double seconds)
{
    const auto hours = (juce::int64) std::floor (seconds / 3600.0);
    const auto minutes = (juce::int64) std::floor (seconds / 60.0) - 60 * hours;
    // For 3725.9 this is 3725 - 120 - 3600 = 5, giving "01:02:05".
    const auto secs = (juce::int64) std::floor (seconds) - 60 * minutes - 3600 * hours;
    return juce::String (hours).paddedLeft ('0', 2) + ":" + juce::String (minutes).paddedLeft ('0', 2)
         + ":" + juce::String (secs).paddedLeft ('0', 2);
}
