#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The settings file's options: "<applicationName>.settings", keys case-sensitive, saved 3 s
    after the last change, as XML. On Linux JUCE puts it in "~/.<applicationName>/". */
juce::PropertiesFile::Options makeSettingsOptions (const juce::String& applicationName);

/** A settings file found damaged before JUCE read it. */
struct DamagedSettings
{
    juce::File file;    // empty when the settings file is sound or absent
    juce::File keptAs;  // where it was moved; empty when it could not be moved
};

/** Looks at the settings file that options name before JUCE reads it (settingsFileCheck). A
    damaged one is kept aside as "<name>.unreadable", and the settings start from the defaults.
    When it cannot be moved, options are changed so that JUCE neither reads nor overwrites it. */
DamagedSettings setAsideDamagedSettings (juce::PropertiesFile::Options& options);

/** What the start-up message says about damaged settings (translated). */
juce::String damagedSettingsNotice (const DamagedSettings& damaged);

/** Stores Documents + "/TAVRO Halvora/" as "libraryPath" when the key is absent; a present
    value, even an empty one, stays. */
void storeDefaultLibraryPath (juce::PropertiesFile& userSettings);

/** The stored "language", "en" when there is none, stored back; any other code stays as it is. */
juce::String settleLanguage (juce::PropertiesFile& userSettings);
