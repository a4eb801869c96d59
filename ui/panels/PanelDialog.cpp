#include "ui/panels/PanelDialog.h"

void launchPanelDialog (juce::Component* content, const juce::String& title, juce::Colour background,
                        bool nativeTitleBar)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    options.content.setOwned (content);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = nativeTitleBar;
    options.resizable = false;
    const auto width = content->getWidth(), height = content->getHeight();
    // JUCE sizes the window for its own title bar before it switches to the native one,
    // which left the content a title bar's height short of the window
    if (auto* window = options.launchAsync())
        window->setContentComponentSize (width, height);
}
