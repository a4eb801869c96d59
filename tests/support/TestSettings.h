#pragma once

#include "app/StartupSettings.h"
#include "engine/SettingsKeys.h"
#include "support/StoredSetting.h"
#include "support/TemporaryHome.h"

/** The program's settings file, in a home folder of the test's own, as the application sets
    it up. */
class TestSettings
{
public:
    TestSettings()
    {
        appProperties->closeFiles();
        appProperties->setStorageParameters (makeSettingsOptions ("TAVRO Halvora"));
    }

    ~TestSettings() { appProperties->closeFiles(); }

    juce::PropertiesFile& user() { return *appProperties->getUserSettings(); }

    /** The value stored in the file on disk, after saving what is pending. */
    juce::String storedInFile (const juce::String& key)
    {
        user().saveIfNeeded();
        return storedSetting (user().getFile(), key);
    }

    TemporaryHome home;
};
