#pragma once

#include <juce_core/juce_core.h>

/** Installs the translation in translationFile (keys case-sensitive) when language is "ja" and
    the file exists; clears every translation for any other language; a missing file leaves
    the translation as it was. */
void applyTranslation (const juce::String& language, const juce::File& translationFile);
