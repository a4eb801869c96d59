#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The settings file's options: "<applicationName>.settings", keys case-sensitive, saved 3 s
    after the last change, as XML. On Linux JUCE puts it in "~/.<applicationName>/". */
juce::PropertiesFile::Options makeSettingsOptions (const juce::String& applicationName);

/** Stores Documents + "/TAVRO Halvora/" as "libraryPath" when the key is absent; a present
    value, even an empty one, stays. */
void storeDefaultLibraryPath (juce::PropertiesFile& userSettings);

/** The stored "language", "en" when there is none, stored back; any other code stays as it is. */
juce::String settleLanguage (juce::PropertiesFile& userSettings);
