#pragma once

#include "app/StartupSettings.h"
#include "engine/SettingsKeys.h"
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
        const auto xml = juce::parseXML (user().getFile());
        if (xml == nullptr)
            return "<no file>";
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");
        return "<absent>";
    }

    TemporaryHome home;
};
