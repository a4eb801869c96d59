/*
 * Provides an empty view that answers the application's menu commands. Registration hands the
 * manager the command IDs and their texts and shortcuts; a chosen menu item or a pressed key then
 * comes back through the manager to perform. Only Preferences opens anything.
 */
#include "app/StandInContentComponent.h"

#include "ui/CommandManager.h"

namespace
{
constexpr juce::CommandID showAbout = 0x2100;
constexpr juce::CommandID showPreferences = 0x2101;
constexpr juce::CommandID showHelp = 0x2102;
} // namespace

StandInContentComponent::StandInContentComponent()
{
    setSize (800, 600);
    // Calls getAllCommands and getCommandInfo at once, so the translation must already be
    // installed for the command names to be translated.
    getCommandManager().registerAllCommandsForTarget (this);
}

StandInContentComponent::~StandInContentComponent() = default;

void StandInContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

juce::ApplicationCommandTarget* StandInContentComponent::getNextCommandTarget()
{
    // Commands not listed here pass on to the nearest parent that is a command target; null when
    // there is none.
    return findFirstTargetParentComponent();
}

void StandInContentComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ showAbout, showPreferences, showHelp });
}

void StandInContentComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == showAbout)
        result.setInfo (TRANS ("About"), "Shows about box", "General", 0);
    else if (commandID == showPreferences)
    {
        result.setInfo (TRANS ("Preferences..."), "Shows the settings window", "General", 0);
        // On Linux the command modifier is Ctrl.
        result.addDefaultKeypress (',', juce::ModifierKeys::commandModifier);
    }
    else if (commandID == showHelp)
    {
        result.setInfo (juce::JUCEApplication::getInstance()->getApplicationName() + " " + TRANS ("Help"),
                        "Shows help docs", "General", 0);
        result.addDefaultKeypress ('/', juce::ModifierKeys::shiftModifier);
    }
}

bool StandInContentComponent::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    if (info.commandID == showPreferences)
    {
        juce::DialogWindow::LaunchOptions options;
        auto* panel = new juce::Component();
        // The dialog takes its size from the panel, so the panel needs one before launch.
        panel->setSize (537, 333);
        // The dialog deletes the panel when it goes.
        options.content.setOwned (panel);
        options.dialogTitle = TRANS ("Preferences");
        options.dialogBackgroundColour = juce::Colour (0xff202428);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        // Returns at once with the dialog modal, so a quit request can find and cancel it.
        options.launchAsync();
        return true;
    }
    // About and Help are accepted without any action. False for any other ID tells JUCE that the
    // command was not performed.
    return info.commandID == showAbout || info.commandID == showHelp;
}
