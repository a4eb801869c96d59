/*
 * Brings the program up and down. initialise checks the settings file, opens it and applies the
 * language before it builds the window, because the window translates its texts while it is
 * constructed. A quit request that finds modal dialogs cancels them and leaves a timer object to
 * repeat the request, until none is open and the program quits.
 */
#include "app/HalvoraApplication.h"

#include "app/StartupSettings.h"
#include "app/VersionChecker.h"
#include "engine/SettingsKeys.h"
#include "look/InstallPaths.h"
#include "look/Translation.h"

HalvoraApplication::HalvoraApplication() = default;

HalvoraApplication::~HalvoraApplication()
{
    settings.reset();
    mainWindow.reset();
}

const juce::String HalvoraApplication::getApplicationName()
{
    return "TAVRO Halvora";
}

const juce::String HalvoraApplication::getApplicationVersion()
{
    return "1.2.0.37";
}

bool HalvoraApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void HalvoraApplication::initialise (const juce::String&)
{
    settings.reset (appProperties);
    auto options = makeSettingsOptions (getApplicationName());
    // Must come before setStorageParameters: for a damaged file that cannot be moved it changes
    // options, and getUserSettings reads the file they name.
    const auto damagedSettings = setAsideDamagedSettings (options);
    settings->setStorageParameters (options);

    auto& userSettings = *settings->getUserSettings();
    storeDefaultLibraryPath (userSettings);
    const auto language = settleLanguage (userSettings);
    applyTranslation (language, juce::File (juce::String::fromUTF8 (getLocalisationFilePath().c_str())));

    if (userSettings.getBoolValue (settingsKeys.notifyNewApp, true))
        VersionChecker::startOnce (getApplicationVersion());

    mainWindow = std::make_unique<MainWindow> (getApplicationName());

    if (damagedSettings.file != juce::File())
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Settings"),
                                                     damagedSettingsNotice (damagedSettings));
}

void HalvoraApplication::shutdown()
{
    mainWindow.reset();
    // Destroying the properties also writes changes still waiting for the delayed save.
    settings.reset();
}

void HalvoraApplication::anotherInstanceStarted (const juce::String&)
{
}

void HalvoraApplication::systemRequestedQuit()
{
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        new AsyncQuitRetrier();
    else
        quit();
}

HalvoraApplication::AsyncQuitRetrier::AsyncQuitRetrier()
{
    startTimer (200);
}

void HalvoraApplication::AsyncQuitRetrier::timerCallback()
{
    stopTimer();
    // No member may be used from here on. The call below goes through the static instance and may
    // make a new retrier.
    delete this;
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
