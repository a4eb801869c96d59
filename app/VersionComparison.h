#pragma once

#include <juce_core/juce_core.h>

/** True when candidate, with white space trimmed from both ends, is a dotted version
    ("1.2.0.38") that is higher than local. Fields compare as whole numbers, one by one from
    the left; a missing field counts as 0, so "1.3" is higher than "1.2.0.37" and "1.2.0.5"
    lower. Anything that is not digits separated by single dots is never higher. */
bool isNewerVersion (const juce::String& candidate, const juce::String& local);
