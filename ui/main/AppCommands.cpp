/*
 * Supplies the names, default keys and actions of the application commands as free functions that
 * keep no state. MainComponent forwards its command-target calls here: the list of ids, the
 * description of one id at a time, and the action once a command is invoked. The two panel actions
 * build a component and hand it to launchPanelDialog, while full screen goes through the desktop's
 * kiosk mode.
 */
#include "ui/main/AppCommands.h"

#include "ui/commands/DesktopOpener.h"
#include "ui/panels/AboutComponent.h"
#include "ui/panels/PanelDialog.h"
#include "ui/panels/SettingsComponent.h"

#ifndef HALVORA_DOCUMENTATION_HOST
 #define HALVORA_DOCUMENTATION_HOST "docs.tavro.example"
#endif

namespace
{
juce::String applicationName()
{
    // The instance is null in a process without a JUCE application object, and the name is then
    // empty.
    auto* application = juce::JUCEApplicationBase::getInstance();
    return application != nullptr ? application->getApplicationName() : juce::String();
}
} // namespace

namespace AppCommands
{
void getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ AppCommandID::toggleFullscreen, AppCommandID::showAbout, AppCommandID::showPreferences,
                         AppCommandID::showFileInfo, AppCommandID::showHelp });
}

bool getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result, bool fullScreenTicked)
{
    const juce::String category ("General");
    switch (commandID)
    {
        case AppCommandID::toggleFullscreen:
            result.setInfo (TRANS ("Fullscreen"), "Full screen toggle", category, 0);
            // The tick is a snapshot taken when the info is requested, so the caller has to work
            // it out anew for each request.
            result.setTicked (fullScreenTicked);
            result.addDefaultKeypress (juce::KeyPress::F11Key, juce::ModifierKeys::noModifiers);
            return true;
        case AppCommandID::showAbout:
            result.setInfo (TRANS ("About"), "Shows about box", category, 0);
            return true;
        case AppCommandID::showPreferences:
            result.setInfo (TRANS ("Preferences..."), "Shows the settings window", category, 0);
            result.addDefaultKeypress (',', juce::ModifierKeys::commandModifier);
            return true;
        case AppCommandID::showHelp:
            result.setInfo (applicationName() + " " + TRANS ("Help"), "Shows help docs", category, 0);
            // Shift with the slash key is the question mark on a US keyboard.
            result.addDefaultKeypress ('/', juce::ModifierKeys::shiftModifier);
            return true;
        case AppCommandID::showFileInfo:
            result.setInfo (TRANS ("File Info"), "Show file info", category, 0);
            result.addDefaultKeypress ('i', juce::ModifierKeys::commandModifier);
            return true;
        default:
            return false;
    }
}

void toggleFullScreen (juce::Component* window)
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop holds one kiosk component at a time, so whichever it is gets released; window
    // matters only on the way in.
    if (desktop.getKioskModeComponent() != nullptr)
        desktop.setKioskModeComponent (nullptr, true);
    else
        desktop.setKioskModeComponent (window, true);
}

void showAbout()
{
    auto* about = new AboutComponent();
    about->setSize (800, 450);
    launchPanelDialog (about, TRANS ("About"), juce::Colour (0xffd3d3d3), true);
}

void showPreferences()
{
    auto* settings = new SettingsComponent();
    settings->setSize (SettingsComponent::width, SettingsComponent::height);
    launchPanelDialog (settings, TRANS ("Preferences"), juce::Colour (0xff202428), false);
}

void showHelp()
{
    openWithDesktop (documentationPage().toString (false));
}

juce::URL documentationPage()
{
    // The first literal is wrapped in juce::String because two plain literals cannot be joined
    // with +. The host macro must be a bare host name, as the scheme and the slash are added here.
    return juce::URL (juce::String ("https://") + HALVORA_DOCUMENTATION_HOST + "/docs/t8-qs/");
}
} // namespace AppCommands
