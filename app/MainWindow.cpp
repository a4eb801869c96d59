#include "app/MainWindow.h"

#include "look/HVLookAndFeel.h"
#include "ui/commands/AppCommandID.h"
#include "ui/commands/CommandManager.h"
#include "ui/main/MainComponent.h"

namespace
{
HVLookAndFeel& theLookAndFeel()
{
    // Static, so it outlives the window: JUCE's default look-and-feel pointer still refers to it
    // after the window is gone.
    static HVLookAndFeel lookAndFeel;
    return lookAndFeel;
}
} // namespace

MainWindow::MainWindow (const juce::String& name)
    // On the desktop only once it is built: on X11, JUCE makes and maps a new window at the
    // screen's corner for every style change of a window that is already there.
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                                juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, false),
      helpMenuTitle (juce::translate ("Help "))
{
    auto& programLook = theLookAndFeel();
    programLook.setUsingNativeAlertWindows (true);
    juce::LookAndFeel::setDefaultLookAndFeel (&programLook);
    // Typefaces made before the switch were looked up with JUCE's default names.
    juce::Typeface::clearTypefaceCache();

    setUsingNativeTitleBar (true);

    auto* content = new MainComponent();
    content->ownerWindow = this;
    setContentOwned (content, true);

    setResizable (true, true);

    auto& commands = getCommandManager();
    // The Quit item of the application menu is the application object's own command.
    if (auto* application = juce::JUCEApplication::getInstance())
        commands.registerAllCommandsForTarget (application);
    setApplicationCommandManagerToWatch (&commands);
    setMenuBar (this);
    if (auto* menuBarComponent = getMenuBarComponent())
        menuBarComponent->setLookAndFeel (&menuBarLook);

    // The limits are the main view's: the menu bar comes on top of them.
    const auto border = getContentComponentBorder();
    const int windowMinimumWidth = minimumWidth + border.getLeftAndRight();
    const int windowMinimumHeight = minimumHeight + border.getTopAndBottom();
    sizeLimits = std::make_unique<X11SizeLimitsKeeper> (windowMinimumWidth, windowMinimumHeight, maximumSize, maximumSize);
    setResizeLimits (windowMinimumWidth, windowMinimumHeight, maximumSize, maximumSize);
    centreWithSize (getWidth(), getHeight());

    addToDesktop();
    setVisible (true);
    toFront (true);
    if (auto* peer = getPeer())
        sizeLimits->watch (peer->getNativeHandle());
}

MainWindow::~MainWindow()
{
    setMenuBar (nullptr);
    clearContentComponent();
    setApplicationCommandManagerToWatch (nullptr);
    commandManager.reset();
}

void MainWindow::closeButtonPressed()
{
    // Goes through the application rather than closing the window, so that open dialogs are
    // cancelled first.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    // JUCE makes a new X window for some changes of the window's style
    if (auto* peer = getPeer(); peer != nullptr && sizeLimits != nullptr)
        sizeLimits->watch (peer->getNativeHandle());
}

juce::StringArray MainWindow::getMenuBarNames()
{
    // The order must match applicationMenuIndex and helpMenuIndex, by which getMenuForIndex
    // chooses. The help title was translated once, at construction.
    return { getName(), helpMenuTitle };
}

juce::PopupMenu MainWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    auto& commands = getCommandManager();
    juce::PopupMenu menu;
    if (topLevelMenuIndex == applicationMenuIndex)
    {
        // JUCE adds no item for a command the manager does not know, so each command must be
        // registered before the menu opens.
        menu.addCommandItem (&commands, AppCommandID::showAbout);
        menu.addCommandItem (&commands, AppCommandID::showPreferences);
        menu.addSeparator();
        menu.addCommandItem (&commands, juce::StandardApplicationCommandIDs::quit);
    }
    else if (topLevelMenuIndex == helpMenuIndex)
    {
        menu.addCommandItem (&commands, AppCommandID::showHelp);
    }
    return menu;
}

void MainWindow::menuItemSelected (int, int)
{
}
