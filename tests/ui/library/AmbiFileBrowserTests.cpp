/*
 * Drives an AmbiFileBrowserComponent with clicks, keys, drags and menu choices, and checks its
 * rows, selection, convert button, change messages and the library saved in Assets.db. The fixture
 * points the settings at a temporary library folder, and start() builds a list that reads that
 * file, so a second start() stands for a restart. Answers to file choosers are queued in dialogs
 * before the click that asks for them. Menu results and change messages arrive through the message
 * loop, so a test has to pump it before it looks at their effect.
 */
#include "ui/library/AmbiFileBrowserComponent.h"
#include "support/AnsweringLibraryDialogs.h"
#include "support/ChangeCounter.h"
#include "support/ExportTestFiles.h"
#include "support/LibraryTestRecordings.h"
#include "support/SimulatedInput.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

// The library list on an X display (scripts/run-tests starts Xvfb), with real files in a
// temporary library folder and mouse and key events through the window's peer.

namespace
{
class LibraryList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings (settingsFolder.folder, "AmbiFileBrowserTests", libraryFolder());
    }

    void TearDown() override
    {
        // The list goes while the settings are still open, and before changes, its listener, is
        // destroyed: as a member declared later, changes would otherwise die first.
        browser.reset();
        closeTestSettings();
    }

    juce::File libraryFolder() const { return folders.file ("library"); }
    juce::File assets() const { return libraryFolder().getChildFile ("Assets.db"); }

    juce::File recording (const juce::String& name, const juce::String& format = "Ambisonics A",
                          uint32_t rate = 48000)
    {
        // The recordings lie beside the library folder, not in it, so they survive a test that
        // deletes the library folder.
        const auto file = folders.file ("recordings").getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeLibraryTestRecording (file, format, rate));
        return file;
    }

    /** A new list on the desktop, as after a start of the program. */
    AmbiFileBrowserComponent& start()
    {
        // The old list has to go first: make_unique alone would build the new one while the old
        // one still existed. References returned by an earlier start() dangle from here on.
        browser.reset();
        browser = std::make_unique<AmbiFileBrowserComponent>();
        // Set again for the new list, so the count of opened dialogs begins anew; changes is
        // shared and counts on over a restart.
        dialogs = &installAnsweringDialogs (*browser);
        browser->setBounds (40, 40, 280, 520);
        browser->addToDesktop (0);
        browser->setVisible (true);
        browser->addChangeListener (&changes);
        pumpMessages (50);
        return *browser;
    }

    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (const auto& entry : browser->library)
            names.add (entry["filename"].toString());
        return names;
    }

    /** Adds files through the add button and the chooser. */
    void addWithButton (const juce::Array<juce::File>& files)
    {
        dialogs->filesToOpen.push_back (files);
        mouse.click (browser->addButton, { 20, 14 });
        pumpMessages (20);
    }

    // In the list component's coordinates, for an unscrolled list whose rows start 32 px down and
    // are 28 px high: row 2 gives y = 32 + 56 + 14 = 102.
    juce::Point<int> rowCentre (int row) const { return { 60, 32 + row * 28 + 14 }; }

    /** The items of the open popup menu by their text; disabled ones have no press action. */
    static std::map<juce::String, juce::AccessibilityHandler*> menuItems()
    {
        std::map<juce::String, juce::AccessibilityHandler*> items;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent (i))
                for (auto* child : window->getChildren())
                    if (auto* handler = child->getAccessibilityHandler())  // disabled: role ignored
                        if (handler->getTitle().isNotEmpty())
                            items[handler->getTitle()] = handler;
        // The pointers belong to the menu's item components and are gone once it closes, so a new
        // map is needed for each menu opened.
        return items;
    }

    // The item must not be null: reading a title that is not in the map with [] would insert a
    // null pointer, so the menu loop asserts items.count() first.
    static bool canPress (juce::AccessibilityHandler* item)
    {
        return item->getActions().contains (juce::AccessibilityActionType::press);
    }

    /** Right-clicks the row and waits for the menu, which opens asynchronously. */
    std::map<juce::String, juce::AccessibilityHandler*> openMenuOn (int row)
    {
        mouse.click (*browser, rowCentre (row), juce::ModifierKeys::rightButtonModifier);
        pumpMessagesUntil ([] { return ! menuItems().empty(); });
        return menuItems();
    }

    // Waits until the items are gone, or the next openMenuOn() could find the old menu's items and
    // return handlers that are about to die.
    void closeMenu()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil ([] { return menuItems().empty(); });
    }

    /** Presses the context menu's "Remove from list" on the row and waits until the menu's
        result, which arrives after the menu has closed, has taken the row away. */
    void removeWithMenu (int row)
    {
        const int rowsBefore = browser->getNumRows();
        auto items = openMenuOn (row);
        ASSERT_EQ (items.count ("Remove from list"), 1u);
        items["Remove from list"]->getActions().invoke (juce::AccessibilityActionType::press);
        closeMenu();
        pumpMessagesUntil ([&] { return browser->getNumRows() < rowsBefore; });
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TestFolder settingsFolder, folders;
    std::unique_ptr<AmbiFileBrowserComponent> browser;
    AnsweringDialogs* dialogs = nullptr;
    ChangeCounter changes;
    SimulatedMouse mouse;
};
} // namespace

TEST_F (LibraryList, FirstStartShowsAnEmptyListAndAnAddedRecordingComesBackAfterARestart)
{
    auto& list = start();
    // The empty library: 12 letters of AssetLibrary, their terminator, and one zero byte each for
    // the property and child counts, 12 + 1 + 1 + 1 = 15.
    EXPECT_EQ (contentOf (assets()).getSize(), 15u);
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_FALSE (list.convertButton.isVisible());
    EXPECT_EQ (list.getSelectedFile(), juce::File());

    const auto take = recording ("take1.wav");
    const auto unsupportedRate = recording ("slow.wav", "FuMa", 22050);
    addWithButton ({ take, unsupportedRate, folders.file ("missing.wav") });

    ASSERT_EQ (list.getNumRows(), 1);
    const auto entry = list.library.getChild (0);
    // The order counts as well as the names, because the tree is stored with its properties in the
    // order they were set.
    EXPECT_EQ (entry.getPropertyName (0).toString(), "path");
    EXPECT_EQ (entry.getPropertyName (1).toString(), "filename");
    EXPECT_EQ (entry.getPropertyName (2).toString(), "format");
    EXPECT_EQ (entry["path"].toString(), take.getFullPathName());
    EXPECT_EQ (entry["filename"].toString(), "take1");
    EXPECT_EQ (entry["format"].toString(), "Ambisonics A");
    EXPECT_EQ (list.getSelectedFile(), take);
    EXPECT_TRUE (list.convertButton.isVisible());
    EXPECT_EQ (changes.messages, 1) << "selections of one add reach the listener as one message";

    addWithButton ({ take });
    EXPECT_EQ (rowNames(), juce::StringArray ({ "take1", "take1" })) << "duplicates are allowed";

    // This destroys the component behind list, so the rest of the test uses restarted. Nothing is
    // selected by hand here: a list that loads entries starts on row 0, which also brings up the
    // convert button.
    auto& restarted = start();
    EXPECT_EQ (restarted.getNumRows(), 2);
    EXPECT_EQ (restarted.list.getLastRowSelected(), 0);
    EXPECT_EQ (restarted.getSelectedFile(), take);
    EXPECT_TRUE (restarted.convertButton.isVisible());

    dialogs->filesToOpen.push_back ({});
    const auto before = contentOf (assets());
    mouse.click (restarted.addButton, { 20, 14 });
    // Shows that the click did open the chooser, so the unchanged file below is the effect of
    // Cancel and not of a missed button.
    EXPECT_EQ (dialogs->openDialogs, 1);
    EXPECT_EQ (contentOf (assets()), before) << "Cancel changes nothing";
}

TEST_F (LibraryList, DropsAcceptWavFilesOnlyAndSaveOncePerDrop)
{
    auto& list = start();
    int saves = 0;
    // Replaces the hook through which the storage opens its output stream: it counts and then
    // passes on to the real opener, so files are still written. Set after start(), which keeps the
    // first empty file out of the count.
    list.storage.opener = [&saves] (const juce::File& file) {
        ++saves;
        return libraryFile::openStream (file);
    };

    const auto first = recording ("first.WAV", "FuMa");
    const auto slow = recording ("slow.wav", "FuMa", 22050);
    const auto third = recording ("third.wav", "Binaural");
    const auto text = folders.file ("notes.txt");
    text.replaceWithText ("not a recording");

    EXPECT_TRUE (list.isInterestedInFileDrag ({ first.getFullPathName() }));
    EXPECT_FALSE (list.isInterestedInFileDrag ({ first.getFullPathName(), text.getFullPathName() }));

    list.fileDragEnter ({ first.getFullPathName() }, 10, 10);
    EXPECT_TRUE (list.fileDragOver);
    // Three files, two rows, one save: slow.wav is skipped for its 22050 Hz, and the last file
    // added, row 1, ends up selected. The capitals in first.WAV make no difference.
    list.filesDropped ({ first.getFullPathName(), slow.getFullPathName(), third.getFullPathName() },
                       10, 10);
    EXPECT_FALSE (list.fileDragOver);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "first", "third" }));
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (list.list.getLastRowSelected(), 1);
    EXPECT_FALSE (list.convertButton.isVisible()) << "a binaural entry offers no conversion";

    const auto before = contentOf (assets());
    // Both names end in .wav, so what keeps them out is the content of one and the absence of the
    // other. Such a drop still has to clear fileDragOver.
    const auto garbled = folders.file ("garbled.wav");
    garbled.replaceWithText ("RIFF but not really");
    list.fileDragEnter ({ garbled.getFullPathName() }, 10, 10);
    list.filesDropped ({ garbled.getFullPathName(), folders.file ("gone.wav").getFullPathName() }, 10, 10);
    EXPECT_FALSE (list.fileDragOver);
    EXPECT_EQ (list.getNumRows(), 2);
    EXPECT_EQ (saves, 1) << "nothing added, nothing written";
    EXPECT_EQ (contentOf (assets()), before);
}

TEST_F (LibraryList, DraggingARowWithTheMouseReordersTheList)
{
    auto& list = start();
    for (auto name : { "a", "b", "c", "d" })
        list.addAsset ("/recordings/" + juce::String (name) + ".wav", name, "FuMa");
    list.saveLibrary();
    // The rows were added to the tree directly; the list box has to be told before it shows them
    // and they can be dragged.
    list.list.updateContent();
    int saves = 0;
    list.storage.opener = [&saves] (const juce::File& file) {
        ++saves;
        return libraryFile::openStream (file);
    };

    // drop positions are panel coordinates, as the drag target gets them; the rows start
    // 32 px lower, so the boundary nearest the pointer is (y - 32 + 14) / 28
    struct Drag
    {
        int row;
        int dropY;
        // The division drops the remainder: 116 gives (116 - 32 + 14) / 28 = 98 / 28 = 3, and 52
        // gives 34 / 28 = 1.
        int expectedInsertionRow;
        const char* expectedOrder;
        // The insertion row is counted with the dragged row still in place, so a row moved down
        // ends one lower: row 0 with insertion row 3 lands on index 2, row 3 with insertion row 1
        // on index 1.
        int expectedSelection;
    };
    // The cases share one list and build on each other: the second starts from b c a d and drags
    // a, so their order matters.
    const Drag drags[] = {
        { 0, 116, 3, "b c a d", 2 }, // row 0 onto the boundary after row 2
        { 2, 40, 0, "a b c d", 0 },  // row 2 over the upper half of row 0: before it
        { 1, 60, 1, "a b c d", 1 },  // onto its own upper boundary: nothing moves
        { 1, 88, 2, "a b c d", 1 },  // onto its own lower boundary
        { 3, 52, 1, "a d b c", 1 },  // row 3 over the lower half of row 0: after it
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.expectedOrder);
        const int savesBefore = saves;
        mouse.press (list, rowCentre (drag.row));
        mouse.dragTo (list, { 60, drag.dropY });
        EXPECT_TRUE (list.internalDragActive);
        // Looked at while the button is still down, because the release puts the insertion row
        // back to -1.
        EXPECT_EQ (list.insertionRow, drag.expectedInsertionRow);
        mouse.release (list, { 60, drag.dropY });
        // the drag image fades out before the next drag may start
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! list.isDragAndDropActive(); }));

        EXPECT_FALSE (list.internalDragActive);
        EXPECT_EQ (list.insertionRow, -1);
        EXPECT_EQ (rowNames().joinIntoString (" "), drag.expectedOrder);
        EXPECT_EQ (list.list.getLastRowSelected(), drag.expectedSelection);
        EXPECT_EQ (saves, savesBefore + 1) << "every drop rewrites the file";
        EXPECT_EQ (LibraryStorage().load().getNumChildren(), 4);
    }
}

TEST_F (LibraryList, TheDeleteKeyAndTheContextMenuRemoveEntries)
{
    auto& list = start();
    list.addAsset (recording ("a.wav").getFullPathName(), "a", "Ambisonics A");
    list.addAsset ("/recordings/b.wav", "b", "FuMa");
    // The trailing blank makes this another format: a comparison that trims it would offer the
    // conversion for row 2.
    list.addAsset ("/recordings/c.wav", "c", "Ambisonics A ");
    list.addAsset ("/recordings/d.wav", "d", "AmbiX");
    list.saveLibrary();
    list.list.updateContent();


    // the conversion is offered only for exactly "Ambisonics A"
    for (const auto& [row, offered] : { std::pair { 0, true }, { 1, false }, { 2, false }, { 3, false } })
    {
        SCOPED_TRACE (row);
        auto items = openMenuOn (row);
        ASSERT_EQ (items.count ("Remove from list"), 1u);
        ASSERT_EQ (items.count ("Convert to Ambisonics B..."), 1u);
        EXPECT_EQ (list.list.getLastRowSelected(), row) << "a right click selects the row";
        EXPECT_TRUE (canPress (items["Remove from list"]));
        EXPECT_EQ (canPress (items["Convert to Ambisonics B..."]), offered);
        EXPECT_EQ (list.convertButton.isVisible(), offered);
        closeMenu();
    }

    auto items = openMenuOn (0);
    list.dispatchPendingMessages();  // the right click's own selection message is counted before
    const int messagesBeforeRemoval = changes.messages;
    items["Remove from list"]->getActions().invoke (juce::AccessibilityActionType::press);
    closeMenu();
    // the menu's result arrives after it has closed, its change message after that
    pumpMessagesUntil ([&] { return list.getNumRows() == 3 && changes.messages > messagesBeforeRemoval; });
    EXPECT_EQ (rowNames(), juce::StringArray ({ "b", "c", "d" }));
    EXPECT_EQ (list.list.getLastRowSelected(), 0);
    EXPECT_GT (changes.messages, messagesBeforeRemoval) << "row 0 stayed selected: the listener must still hear of it";

    mouse.click (list, rowCentre (1));
    list.dispatchPendingMessages();
    const int messagesBefore = changes.messages;
    pressKey (list, juce::KeyPress (juce::KeyPress::deleteKey));
    pumpMessagesUntil ([&] { return changes.messages > messagesBefore; });
    EXPECT_EQ (rowNames(), juce::StringArray ({ "b", "d" }));
    EXPECT_GT (changes.messages, messagesBefore);
    EXPECT_EQ (LibraryStorage().load().getNumChildren(), 2);

    while (list.getNumRows() > 1)
        list.deleteKeyPressed (0);
    removeWithMenu (0);
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_EQ (list.list.getNumSelectedRows(), 0);
    EXPECT_EQ (contentOf (assets()).getSize(), 15u);
}

TEST_F (LibraryList, AfterARemovalTheConvertButtonFollowsTheRowSelectedNow)
{
    enum class Removal { deleteKey, menu };
    struct Case
    {
        Removal removal;
        const char* formats;  // one row per format, "|" between them
        int removedRow;
        // -1 when nothing is selected. The delete key keeps the index, so removing row 1 of FuMa,
        // Ambisonics A, AmbiX leaves AmbiX selected at 1, while a menu removal of the middle row
        // goes to row 0.
        int expectedSelection;
        bool expectedButton;
    };
    const Case cases[] = {
        { Removal::deleteKey, "Ambisonics A|FuMa", 0, 0, false },  // the same index, another format
        { Removal::deleteKey, "FuMa|Ambisonics A", 0, 0, true },
        { Removal::deleteKey, "FuMa|Ambisonics A|AmbiX", 1, 1, false },
        { Removal::deleteKey, "AmbiX|FuMa|Ambisonics A", 1, 1, true },
        { Removal::deleteKey, "FuMa|Ambisonics A", 1, -1, false },  // the last row: nothing selected
        { Removal::menu, "Ambisonics A|FuMa", 0, 0, false },
        { Removal::menu, "FuMa|Ambisonics A", 0, 0, true },
        { Removal::menu, "Ambisonics A|FuMa|AmbiX", 1, 0, true },
        { Removal::menu, "Ambisonics A", 0, -1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.removal == Removal::menu ? "menu, " : "delete key, ") + c.formats
                      + ", row " + juce::String (c.removedRow));
        // Without this, start() would load the rows that the case before has saved.
        assets().deleteFile();
        auto& list = start();
        const auto formats = juce::StringArray::fromTokens (c.formats, "|", "");
        for (int i = 0; i < formats.size(); ++i)
            list.addAsset ("/recordings/" + juce::String (i) + ".wav", juce::String (i), formats[i]);
        list.saveLibrary();
        list.list.updateContent();

        mouse.click (list, rowCentre (c.removedRow));
        ASSERT_EQ (list.list.getLastRowSelected(), c.removedRow);
        // Pins down the button's state before the removal, so that the check after it can tell a
        // button that was updated from one left as it was.
        ASSERT_EQ (list.convertButton.isVisible(), formats[c.removedRow] == "Ambisonics A");
        if (c.removal == Removal::deleteKey)
            pressKey (list, juce::KeyPress (juce::KeyPress::deleteKey));
        else
            removeWithMenu (c.removedRow);

        ASSERT_EQ (list.getNumRows(), formats.size() - 1);
        EXPECT_EQ (list.list.getLastRowSelected(), c.expectedSelection);
        EXPECT_EQ (list.convertButton.isVisible(), c.expectedButton);
    }
}

TEST_F (LibraryList, AFailedSaveSaysWhyOnceKeepsTheListAndTriesAgainAtTheNextChange)
{
    auto& list = start();
    const auto a = recording ("a.wav"), b = recording ("b.wav"), c = recording ("c.wav");
    // A plain file in the folder's place makes opening Assets.db below it fail with ENOTDIR, for
    // root too, whom a missing write permission would not stop.
    const auto breakFolder = [&] {
        libraryFolder().deleteRecursively();
        libraryFolder().replaceWithText ("a file where the library folder was");
    };

    breakFolder();
    list.filesDropped ({ a.getFullPathName() }, 10, 10);
    list.filesDropped ({ b.getFullPathName() }, 10, 10);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "a", "b" })) << "the list stays as the user sees it";
    ASSERT_EQ (dialogs->warnings.size(), 1) << "said once";
    EXPECT_TRUE (dialogs->warnings[0].startsWith ("Library: The library could not be saved:\n"));
    EXPECT_TRUE (dialogs->warnings[0].contains (std::strerror (ENOTDIR))) << dialogs->warnings[0];

    ASSERT_TRUE (libraryFolder().deleteFile() && libraryFolder().createDirectory());
    list.filesDropped ({ c.getFullPathName() }, 10, 10);
    juce::StringArray saved;
    // A save writes the whole tree, so a and b, whose own saves failed, reach the disk along with
    // c.
    for (const auto& entry : LibraryStorage().load())
        saved.add (entry["filename"].toString());
    EXPECT_EQ (saved, juce::StringArray ({ "a", "b", "c" })) << "the next change saves the whole list";
    EXPECT_EQ (dialogs->warnings.size(), 1);

    breakFolder();
    list.deleteKeyPressed (0);
    EXPECT_EQ (dialogs->warnings.size(), 2) << "a new failure after a save is said again";
}
