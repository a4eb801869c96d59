#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Keys of the user settings. */
struct SettingsKeys
{
    const juce::String notifyNewApp { "notifyNewApp" };  // bool; an absent key reads as true
    const juce::String libraryPath { "libraryPath" };    // absolute folder path ending in "/"
    const juce::String language { "language" };          // "en" or "ja"
};

inline const SettingsKeys settingsKeys;

/** The one settings object. The application takes ownership at start-up and deletes it at
    shut-down; it is used on the message thread only. */
extern juce::ApplicationProperties* appProperties;
