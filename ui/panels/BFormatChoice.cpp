/*
 * Runs the format-choice panel in a modal dialog and returns the modal result the panel set.
 */
#include "ui/panels/BFormatChoice.h"

#include "ui/panels/AmbiConvertDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

int askForBFormatConvention()
{
    auto panel = std::make_unique<AmbiConvertDialogComponent>();
    panel->setSize (352, 124);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (panel.release());
    options.dialogTitle = TRANS ("TAVRO Halvora");
    options.dialogBackgroundColour = juce::Colour (0xff202428);
    options.useNativeTitleBar = false;
    options.resizable = false;

    // The caller owns a window made by create(), so the unique_ptr deletes it, and the panel it
    // owns, once the loop has returned.
    std::unique_ptr<juce::DialogWindow> window (options.create());
    window->setTitleBarHeight (24);
    window->setTitleBarButtonsRequired (0, false);
    window->setContentComponentSize (352, 124);  // the window was sized for the default title bar
    return window->runModalLoop();
}
