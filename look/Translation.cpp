/*
 * Switches JUCE's process-wide translation; JUCE owns the mappings passed in and deletes those
 * they replace.
 */
#include "look/Translation.h"

void applyTranslation (const juce::String& language, const juce::File& translationFile)
{
    if (language != "ja")
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    else if (translationFile.existsAsFile())
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (translationFile, false));
}
