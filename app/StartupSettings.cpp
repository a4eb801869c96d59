#include "app/StartupSettings.h"

#include "engine/SettingsKeys.h"

juce::PropertiesFile::Options makeSettingsOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

void storeDefaultLibraryPath (juce::PropertiesFile& userSettings)
{
    if (! userSettings.containsKey (settingsKeys.libraryPath))
        userSettings.setValue (settingsKeys.libraryPath,
                               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName()
                                   + "/TAVRO Halvora/");
}

juce::String settleLanguage (juce::PropertiesFile& userSettings)
{
    auto language = userSettings.getValue (settingsKeys.language, "<nonexist>");
    if (language == "<nonexist>")
        language = "en";
    userSettings.setValue (settingsKeys.language, language);
    return language;
}
