/*
 * Prepares the settings before the main window exists: where they are stored, whether the stored
 * file is sound, and the defaults for library path and language. The options from
 * makeSettingsOptions pass through setAsideDamagedSettings, which may alter them, so JUCE must
 * open the file only afterwards. What that check returns also decides the notice shown to the
 * user.
 */
#include "app/StartupSettings.h"

#include "app/SettingsFileCheck.h"
#include "engine/SettingsKeys.h"
#include "engine/UnreadableFile.h"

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

DamagedSettings setAsideDamagedSettings (juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    if (! file.existsAsFile())
        return {};

    // The size is tested first, so an oversized file is not loaded: 65536 bytes still pass, 65537
    // do not. A file that cannot be loaded counts as damaged; an empty one holds 0 values and is
    // sound.
    juce::MemoryBlock bytes;
    if (file.getSize() <= (juce::int64) settingsFileCheck::maximumSize && file.loadFileAsData (bytes)
        && settingsFileCheck::countValues (bytes) >= 0)
        return {};

    DamagedSettings damaged { file, keepUnreadableAside (file) };
    if (damaged.keptAs == juce::File())
    {
        // a name beside it that is not there: JUCE reads nothing and, not saving, writes nothing
        options.filenameSuffix += ".unused";
        // The suffix is now "settings.unused". If a file or folder already has that name, dashes
        // are added until a name is free.
        while (options.getDefaultFile().exists())
            options.filenameSuffix += "-";
        options.doNotSave = true;
    }
    return damaged;
}

juce::String damagedSettingsNotice (const DamagedSettings& damaged)
{
    if (damaged.keptAs != juce::File())
        return TRANS ("The settings file could not be read. It was kept as:") + "\n"
             + damaged.keptAs.getFullPathName() + "\n\n" + TRANS ("The default settings are used.");
    return TRANS ("The settings file could not be read, nor kept aside:") + "\n"
         + damaged.file.getFullPathName() + "\n\n"
         + TRANS ("The default settings are used for now and are not saved.");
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
    // The marker tells an absent key from one stored empty: the absent one becomes "en", the empty
    // one is kept.
    auto language = userSettings.getValue (settingsKeys.language, "<nonexist>");
    if (language == "<nonexist>")
        language = "en";
    userSettings.setValue (settingsKeys.language, language);
    return language;
}
