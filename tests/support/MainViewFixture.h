#pragma once

#include "engine/AmbiFormat.h"
#include "support/PlayerTestRecordings.h"
#include "support/TestSettings.h"
#include "support/WindowManagerAtoms.h"
#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

/** The application's name and version for code that asks the application object. */
class NamedTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "TAVRO Halvora"; }
    const juce::String getApplicationVersion() override { return "1.2.0.37"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
};

/** A main view on settings and a library folder of the test's own. */
struct MainViewFixture : ::testing::Test
{
    GuiTestEnvironment atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    NamedTestApplication application;
    TestSettings settings;
    TestFolder recordings;

    MainViewFixture()
    {
        settings.user().setValue (settingsKeys.libraryPath, recordings.file ("library").getFullPathName() + "/");
    }

    ~MainViewFixture() override
    {
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, true);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        dispatch (50);
    }

    static void dispatch (int ms = 100) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** A recording of the given format ("Rec Mode=" of its coding history). */
    juce::File writeRecording (const juce::String& name, const juce::String& format, int numChannels,
                               double rate = 48000.0, double seconds = 1.0)
    {
        const auto file = recordings.file (name);
        EXPECT_TRUE (writeTestRecording (file, noiseSamples (numChannels, (int) (rate * seconds), 0.25f), rate,
                                         "Rec Mode=" + format + ";"));
        return file;
    }

    /** Enters the files in the view's library, as the add button does, and selects row. */
    static void addToLibrary (MainComponent& view, std::initializer_list<juce::File> files, int row = 0)
    {
        auto& browser = *view.browser;
        for (const auto& file : files)
            browser.addAsset (file.getFullPathName(), file.getFileNameWithoutExtension(), "FuMa");
        browser.saveLibrary();
        browser.list.updateContent();
        browser.list.selectRow (row);
        dispatch();
    }
};
