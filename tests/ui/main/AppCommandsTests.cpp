/*
 * Drives the command handling of MainComponent, and of the MainWindow around it, through the JUCE
 * calls getAllCommands, getCommandInfo and perform, and checks what each one leaves behind:
 * command details, menu text, kiosk mode, a modal dialog or an opened page. Many effects arrive
 * through the message queue, so the tests call dispatch() before they look for a window. Dialogs
 * are found as the currently modal component, not through the view. The current translations and
 * the kiosk component are shared by the whole process, so a test that sets one also resets it at
 * its end.
 */
#include "app/MainWindow.h"
#include "look/InstallPaths.h"
#include "support/MainViewFixture.h"
#include "support/StandInXdgOpen.h"
#include "ui/commands/CommandManager.h"
#include "ui/main/AppCommands.h"
#include "ui/panels/AboutComponent.h"
#include "ui/panels/MediaInfoComponent.h"
#include "ui/panels/SettingsComponent.h"

namespace
{
// Gives null both when nothing is modal and when the modal component is of another class, because
// dynamic_cast passes null through. One call therefore serves to show that no dialog is up and to
// fetch the one that is.
juce::DialogWindow* openDialog()
{
    return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Starts from a fresh info object at each call, so a tick or key press from an earlier query can't
// show up in a later one.
juce::ApplicationCommandInfo infoFor (MainComponent& view, juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    view.getCommandInfo (id, info);
    return info;
}
} // namespace

using Commands = MainViewFixture;

TEST_F (Commands, ComeInMenuOrderWithTheirKeys)
{
    MainComponent view;
    juce::Array<juce::CommandID> ids;
    view.getAllCommands (ids);
    // Order counts here as well as content: 0x2103 stands before 0x2102, so a list sorted by id
    // would fail.
    EXPECT_EQ (ids, (juce::Array<juce::CommandID> { 0x1100, 0x2100, 0x2101, 0x2103, 0x2102 }));

    struct Expected { juce::CommandID id; const char* name; const char* description; juce::KeyPress key; };
    // Rows are looked up by id, so their order doesn't matter. An empty KeyPress marks a command
    // without a shortcut.
    const Expected table[] = {
        { 0x1100, "Fullscreen", "Full screen toggle", juce::KeyPress (juce::KeyPress::F11Key) },
        { 0x2100, "About", "Shows about box", {} },
        { 0x2101, "Preferences...", "Shows the settings window", juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0) },
        { 0x2102, "TAVRO Halvora Help", "Shows help docs", juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, 0) },
        { 0x2103, "File Info", "Show file info", juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0) },
    };
    for (const auto& e : table)
    {
        const auto info = infoFor (view, e.id);
        EXPECT_EQ (info.shortName, e.name);
        EXPECT_EQ (info.description, e.description);
        EXPECT_EQ (info.categoryName, "General");
        // The tick depends on the current state and is masked out. With any other flag set, such
        // as isDisabled, the result is not 0.
        EXPECT_EQ (info.flags & ~juce::ApplicationCommandInfo::isTicked, 0);
        if (e.key.isValid())
            EXPECT_EQ (info.defaultKeypresses, juce::Array<juce::KeyPress> (e.key)) << e.name;
        else
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << e.name;
    }

    // For an id the view doesn't know, getCommandInfo must leave the object as it was, which the
    // preset name makes visible, and perform must answer false to say that the command was not
    // handled.
    juce::ApplicationCommandInfo other (0x3000);
    other.shortName = "untouched";
    view.getCommandInfo (0x3000, other);
    EXPECT_EQ (other.shortName, "untouched");
    EXPECT_FALSE (view.perform (juce::ApplicationCommandTarget::InvocationInfo (0x3000)));
}

TEST_F (Commands, ShortNamesAreTranslatedButNotDescriptions)
{
    MainComponent view;
    // setCurrentMappings takes ownership of the new object. The view was built before this call,
    // so the translated names below show that they are looked up after construction and not fixed
    // in it.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::File (juce::String::fromUTF8 (getLocalisationFilePath().c_str())), false));

    EXPECT_EQ (infoFor (view, 0x1100).shortName, juce::String::fromUTF8 (u8"フルスクリーン"));
    // TRANS returns its own key when there is no translation, so this comparison alone would also
    // pass with nothing translated. The next one rules that out.
    EXPECT_EQ (infoFor (view, 0x2100).shortName, TRANS ("About"));
    EXPECT_NE (infoFor (view, 0x2100).shortName, "About");
    EXPECT_EQ (infoFor (view, 0x2101).shortName, juce::String::fromUTF8 (u8"環境設定..."));
    EXPECT_EQ (infoFor (view, 0x2102).shortName, juce::String::fromUTF8 (u8"TAVRO Halvora ヘルプ"));
    EXPECT_EQ (infoFor (view, 0x2103).shortName, juce::String::fromUTF8 (u8"ファイル情報"));
    EXPECT_EQ (infoFor (view, 0x2103).description, "Show file info");
    EXPECT_EQ (infoFor (view, 0x2103).categoryName, "General");
    // Deletes the mappings and returns to untranslated text; otherwise later tests in the same
    // process that expect English names would fail.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (Commands, TheApplicationMenuIsTranslatedToTheLastItem)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::File (juce::String::fromUTF8 (getLocalisationFilePath().c_str())), false));
    {
        // The inner block destroys the window while the mappings are still installed, so it lives
        // its whole life in one language.
        MainWindow window ("TAVRO Halvora");
        const auto menu = window.getMenuForIndex (MainWindow::applicationMenuIndex, {});
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
            if (! item.getItem().isSeparator)
                items.add (item.getItem().text);
        // The joined string fixes text, order and count at once: an additional item would appear
        // as a fourth part.
        EXPECT_EQ (items.joinIntoString ("|"), juce::String::fromUTF8 (u8"バージョン情報|環境設定...|終了"));
    }
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (Commands, FullScreenTwiceGoesIntoKioskModeAndBack)
{
    MainWindow window ("TAVRO Halvora");
    auto* view = dynamic_cast<MainComponent*> (window.getContentComponent());
    ASSERT_NE (view, nullptr);
    // The view must know its window, as it is the window and not the view that is expected as the
    // kiosk component below.
    EXPECT_EQ (view->ownerWindow, &window);
    dispatch();
    const juce::ApplicationCommandTarget::InvocationInfo fullScreen (AppCommandID::toggleFullscreen);

    EXPECT_TRUE (view->perform (fullScreen));
    dispatch();
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), &window);
    EXPECT_TRUE (infoFor (*view, 0x1100).flags & juce::ApplicationCommandInfo::isTicked);

    EXPECT_TRUE (view->perform (fullScreen));
    dispatch();
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    EXPECT_FALSE (infoFor (*view, 0x1100).flags & juce::ApplicationCommandInfo::isTicked);
    // Has no effect if the second toggle worked. If it didn't, this takes the desktop out of kiosk
    // mode while the window still exists.
    juce::Desktop::getInstance().setKioskModeComponent (nullptr, true);
}

TEST_F (Commands, FileInfoOpensNothingWithoutARecordingOrWhenItsFileHasGone)
{
    const auto fuma = writeRecording ("field.wav", "FuMa", 4);
    MainComponent view;
    dispatch();
    // perform answers true although nothing opens: the command counts as handled. showFileInfo
    // itself reports whether there was something to show, as the false further down demonstrates.
    EXPECT_TRUE (view.perform (juce::ApplicationCommandTarget::InvocationInfo (AppCommandID::showFileInfo)));
    dispatch();
    EXPECT_EQ (openDialog(), nullptr);

    addToLibrary (view, { fuma });
    // Moving the file away after it was opened leaves the view with a recording whose path leads
    // nowhere, and lets the last part bring it back.
    ASSERT_TRUE (fuma.moveFileTo (recordings.file ("moved.wav")));
    EXPECT_FALSE (view.showFileInfo());
    dispatch();
    EXPECT_EQ (openDialog(), nullptr);

    // With the file at its old path again the same view opens the dialog, so the earlier failure
    // must not be remembered.
    ASSERT_TRUE (recordings.file ("moved.wav").moveFileTo (fuma));
    EXPECT_TRUE (view.showFileInfo());
    dispatch();
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_NE (dynamic_cast<MediaInfoComponent*> (openDialog()->getContentComponent()), nullptr);
}

TEST_F (Commands, AboutAndPreferencesOpenTheirDialogs)
{
    MainComponent view;
    dispatch();

    EXPECT_TRUE (view.perform (juce::ApplicationCommandTarget::InvocationInfo (AppCommandID::showAbout)));
    dispatch();
    auto* about = openDialog();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getName(), "About");
    EXPECT_TRUE (about->isUsingNativeTitleBar());
    EXPECT_FALSE (about->isResizable());
    ASSERT_NE (dynamic_cast<AboutComponent*> (about->getContentComponent()), nullptr);
    // the whole window is the picture: no strip left over from JUCE's own title bar
    EXPECT_EQ (about->getContentComponent()->getBounds(), juce::Rectangle<int> (0, 0, 800, 450));
    EXPECT_EQ (about->getLocalBounds(), juce::Rectangle<int> (0, 0, 800, 450));
    // Ends the first dialog and lets its closing messages run, so that openDialog() below can't
    // find it again. The about pointer must not be used after this.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    dispatch();

    EXPECT_TRUE (view.perform (juce::ApplicationCommandTarget::InvocationInfo (AppCommandID::showPreferences)));
    dispatch();
    auto* preferences = openDialog();
    ASSERT_NE (preferences, nullptr);
    EXPECT_EQ (preferences->getName(), "Preferences");
    EXPECT_FALSE (preferences->isUsingNativeTitleBar());
    EXPECT_EQ (preferences->getBackgroundColour(), juce::Colour (0xff202428));
    ASSERT_NE (dynamic_cast<SettingsComponent*> (preferences->getContentComponent()), nullptr);
    EXPECT_EQ (preferences->getContentComponent()->getWidth(), 537);
    EXPECT_EQ (preferences->getContentComponent()->getHeight(), 333);
}

TEST_F (Commands, HelpOpensTheDocumentationPageAndNothingElse)
{
    StandInXdgOpen opener;
    MainComponent view;
    dispatch();
    EXPECT_TRUE (view.perform (juce::ApplicationCommandTarget::InvocationInfo (AppCommandID::showHelp)));
    const auto opened = opener.arguments();
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith ("https://"));
    EXPECT_TRUE (opened[0].endsWith ("/docs/t8-qs/"));
    // toString (false) leaves out any query parameters, so the opened address must carry none
    // either.
    EXPECT_EQ (opened[0], AppCommands::documentationPage().toString (false));
    EXPECT_EQ (openDialog(), nullptr);
    // Opening the help must not store a language in the settings file as a side effect.
    EXPECT_EQ (settings.storedInFile (settingsKeys.language), "<absent>");
}
