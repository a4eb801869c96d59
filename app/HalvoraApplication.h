#pragma once

#include "app/MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The running program: settings, language and translation, update check and main window.
    Every quit request first dismisses open dialogs and asks again 200 ms later. */
class HalvoraApplication : public juce::JUCEApplication
{
public:
    HalvoraApplication();
    ~HalvoraApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** Asks the application to quit again once, 200 ms after it was made; deletes itself. */
    class AsyncQuitRetrier : private juce::Timer
    {
    public:
        AsyncQuitRetrier();

    private:
        void timerCallback() override;
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::ApplicationProperties> settings;
};
