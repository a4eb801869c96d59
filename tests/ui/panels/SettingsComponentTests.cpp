/*
 * Checks that SettingsComponent shows the stored preferences and writes changes back. The panel
 * reads the settings when it is built, so a test stores values first and then makes a panel. The
 * notice and the language are changed through button clicks, which need the message loop, while
 * the folder is written when the panel is destroyed, so panels often live in an inner scope.
 * Results are read back from the settings file, not from the panel.
 */
#include "look/InstallPaths.h"
#include "support/FindAlertWindow.h"
#include "support/TestSettings.h"
#include "support/WindowManagerAtoms.h"
#include "ui/panels/SettingsComponent.h"

#include <gtest/gtest.h>

namespace
{
struct PreferencesPanel : ::testing::Test
{
    GuiTestEnvironment atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    TestSettings settings;

    // The translation is global, so it is removed before the next test, and alerts still open are
    // cancelled while JUCE is running.
    ~PreferencesPanel() override
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
};
} // namespace

TEST_F (PreferencesPanel, ShowsTheStoredChoices)
{
    {
        SettingsComponent panel;
        EXPECT_EQ (panel.getWidth(), 537);
        EXPECT_EQ (panel.getHeight(), 333);
        EXPECT_TRUE (panel.englishButton.getToggleState());
        EXPECT_FALSE (panel.japaneseButton.getToggleState());
        EXPECT_TRUE (panel.notifyButton.getToggleState());
        EXPECT_EQ (panel.pathEditor.getText(), "");
        EXPECT_TRUE (panel.pathEditor.isReadOnly());
        EXPECT_EQ (panel.japaneseButton.getBounds(), juce::Rectangle<int> (168, 236, 100, 24));
        EXPECT_EQ (panel.notifyLabel.getBounds(), juce::Rectangle<int> (61, 188, 460, 20));
    }
    settings.user().setValue (settingsKeys.language, "ja");
    settings.user().setValue (settingsKeys.notifyNewApp, false);
    settings.user().setValue (settingsKeys.libraryPath, "/music/halvora/");
    SettingsComponent panel;
    EXPECT_TRUE (panel.japaneseButton.getToggleState());
    EXPECT_FALSE (panel.englishButton.getToggleState());
    EXPECT_FALSE (panel.notifyButton.getToggleState());
    EXPECT_EQ (panel.pathEditor.getText(), "/music/halvora/");
}

TEST_F (PreferencesPanel, NoticeOffIsStoredAsZero)
{
    {
        SettingsComponent panel;
        // triggerClick only posts the click; without the loop below the button would not change.
        panel.notifyButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    EXPECT_EQ (settings.storedInFile (settingsKeys.notifyNewApp), "0");

    // the next start reads the file afresh and leaves the update check off
    appProperties->closeFiles();
    appProperties->setStorageParameters (makeSettingsOptions ("TAVRO Halvora"));
    // The default given is true, so false can only come from the file that was reopened.
    EXPECT_FALSE (settings.user().getBoolValue (settingsKeys.notifyNewApp, true));
}

TEST_F (PreferencesPanel, FolderIsStoredWithATrailingSlashWhenThePanelGoes)
{
    settings.user().setValue (settingsKeys.libraryPath, "/music/old/");
    struct Case { const char* typed; const char* stored; };
    // The cases build on each other. A relative folder and an empty text are both refused, so the
    // last two rows still find what the third one stored; a new order would need new expectations.
    const Case cases[] = {
        { "/music/new", "/music/new/" },
        { "/music/new/", "/music/new/" },
        { "~/elsewhere", "~/elsewhere/" },
        { "relative/folder", "~/elsewhere/" },
        { "", "~/elsewhere/" },
    };
    for (const auto& c : cases)
    {
        {
            SettingsComponent panel;
            // No change notification is sent, so the text reaches the file through the panel's
            // destruction. The tilde is stored as typed, not expanded.
            panel.pathEditor.setText (c.typed, false);
        }
        EXPECT_EQ (settings.storedInFile (settingsKeys.libraryPath), c.stored) << c.typed;
    }
}

TEST_F (PreferencesPanel, LanguageIsStoredAndTheTranslationFollowsAtOnce)
{
    const juce::File translation (juce::String::fromUTF8 (getLocalisationFilePath().c_str()));
    // Without the file TRANS would return its key, and the failure below would point to the wrong
    // cause.
    ASSERT_TRUE (translation.existsAsFile()) << translation.getFullPathName();

    SettingsComponent panel;
    panel.japaneseButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (settings.storedInFile (settingsKeys.language), "ja");
    EXPECT_EQ (TRANS ("Preferences"), juce::String::fromUTF8 (u8"環境設定"));
    // The alert already has its Japanese title, so the translation is switched before the alert is
    // made.
    EXPECT_NE (findAlertWindow (juce::String::fromUTF8 (u8"言語")), nullptr);
    // the panel's own texts stay until the next start
    EXPECT_EQ (panel.changeButton.getButtonText(), "Change...");

    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    panel.englishButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (settings.storedInFile (settingsKeys.language), "en");
    // TRANS gives back the key when no mapping holds it, so the English word shows that the
    // Japanese text is no longer used.
    EXPECT_EQ (TRANS ("Preferences"), "Preferences");
    EXPECT_NE (findAlertWindow ("Language"), nullptr);
}
