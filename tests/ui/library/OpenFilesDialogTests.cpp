#include "ui/library/OpenFilesDialog.h"
#include "support/OwnXServer.h"
#include "support/SimulatedInput.h"
#include "support/TestFolder.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

// JUCE's file browser for adding files, driven as a user does while its modal loop runs: a click
// into the "file:" box, typed keys through the window's peer, Return, list choices, Open.

namespace
{
/** Runs steps one after another from a timer inside the dialog's modal loop; a step returns
    false to be tried again on the next tick. Closes the dialog if the steps take too long. */
class DialogScript : private juce::Timer
{
public:
    DialogScript (OpenFilesDialog& dialogToDrive, std::deque<std::function<bool()>> stepsToRun)
        : dialog (dialogToDrive), steps (std::move (stepsToRun))
    {
        startTimer (20);
    }

    bool timedOut = false;

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            timedOut = true;
            stopTimer();
            dialog.getDialogBox().exitModalState (0);
            return;
        }
        // the timer runs on until the dialog goes, so that a dialog the steps left open is closed
        if (! steps.empty() && steps.front()())
            steps.pop_front();
    }

    OpenFilesDialog& dialog;
    std::deque<std::function<bool()>> steps;
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 60000;
};

template <typename Wanted>
Wanted* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<Wanted*> (child))
            return wanted;
        if (auto* nested = findChild<Wanted> (*child))
            return nested;
    }
    return nullptr;
}

juce::TextEditor& nameBoxOf (OpenFilesDialog& dialog)
{
    return *findChild<juce::TextEditor> (*findChild<juce::FileBrowserComponent> (dialog.getDialogBox()));
}

/** Clicks into the "file:" box, types text there and presses Return, all in one go once the
    box has the keyboard focus. */
std::function<bool()> typeIntoNameBox (OpenFilesDialog& dialog, const juce::String& text, bool thenReturn = true)
{
    return [&dialog, text, thenReturn] {
        auto& box = nameBoxOf (dialog);
        if (! box.isShowing())
            return false;
        if (! box.hasKeyboardFocus (false))
        {
            // no window manager here to hand the new window the X input focus, as a click would
            const auto window = (juce::uint64) (juce::pointer_sized_uint) box.getPeer()->getNativeHandle();
            xdotool ({ "windowfocus", juce::String (window) });
            SimulatedMouse().click (box, { 20, box.getHeight() / 2 });
            if (! box.hasKeyboardFocus (false))
                return false;
        }
        for (auto character : text)
            pressKey (box, juce::KeyPress ((int) character, {}, character));
        if (thenReturn)
            pressKey (box, juce::KeyPress (juce::KeyPress::returnKey));
        return true;
    };
}

struct OpenFilesDialogTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (ownDisplay) << "needs Xvfb";
        folder.file ("sub").createDirectory();
        for (auto name : { "a.wav", "b.wav", "sub/c.wav" })
            ASSERT_TRUE (folder.file (name).replaceWithText ("RIFF"));
    }

    // a display of its own: keyboard focus and the pointer are nobody else's
    const bool ownDisplay = startOwnXServer() && (internWindowManagerAtoms(), true);
    juce::ScopedJuceInitialiser_GUI gui;
    TestFolder folder;
};
} // namespace

TEST_F (OpenFilesDialogTest, APathTypedIntoTheFileBoxChoosesThatFileOrOpensThatFolder)
{
    struct Case { juce::String firstTyped, thenTyped; juce::String expected; };
    const Case cases[] = {
        { folder.file ("b.wav").getFullPathName(), {}, "b.wav" },
        { "a.wav", {}, "a.wav" },
        { "sub", "c.wav", "sub/c.wav" },
        { folder.file ("sub").getFullPathName(), "c.wav", "sub/c.wav" },
    };
    for (const auto& c : cases)
    {
        OpenFilesDialog dialog ("Select a file", folder.folder, "*.wav;");
        std::deque<std::function<bool()>> steps { typeIntoNameBox (dialog, c.firstTyped) };
        if (c.thenTyped.isNotEmpty())
            steps.push_back (typeIntoNameBox (dialog, c.thenTyped));
        DialogScript script (dialog, steps);
        const auto chosen = dialog.run();
        EXPECT_FALSE (script.timedOut) << c.firstTyped;
        ASSERT_EQ (chosen.size(), 1) << c.firstTyped;
        EXPECT_EQ (chosen[0], folder.file (c.expected)) << c.firstTyped;
    }
}

TEST_F (OpenFilesDialogTest, SeveralFilesChosenInTheListAfterTypingStillCount)
{
    OpenFilesDialog dialog ("Select a file", folder.folder, "*.wav;");
    const std::deque<std::function<bool()>> steps {
        typeIntoNameBox (dialog, "nothing-here", false),
        [&dialog] {
            auto* list = findChild<juce::FileListComponent> (dialog.getDialogBox());
            if (list == nullptr || list->getModel()->getNumRows() < 3) // "sub", "a.wav", "b.wav", read on a thread
                return false;
            list->selectRangeOfRows (0, 2); // the folder among them is not chosen
            return true;
        },
        [&dialog] {
            EXPECT_TRUE (nameBoxOf (dialog).isReadOnly()) << "the box shows the list's choice again";
            dialog.getDialogBox().exitModalState (1); // as the Open button does
            return true;
        },
    };
    DialogScript script (dialog, steps);
    const auto chosen = dialog.run();
    EXPECT_FALSE (script.timedOut);
    EXPECT_EQ (chosen, (juce::Array<juce::File> { folder.file ("a.wav"), folder.file ("b.wav") }));
}

TEST_F (OpenFilesDialogTest, ReturnOnANameThatIsNotThereKeepsTheDialogOpen)
{
    OpenFilesDialog dialog ("Select a file", folder.folder, "*.wav;");
    const std::deque<std::function<bool()>> steps {
        typeIntoNameBox (dialog, "missing.wav"),
        [&dialog] {
            EXPECT_TRUE (dialog.getDialogBox().isCurrentlyModal());
            EXPECT_EQ (nameBoxOf (dialog).getText(), "missing.wav");
            dialog.getDialogBox().exitModalState (0); // Cancel
            return true;
        },
    };
    DialogScript script (dialog, steps);
    EXPECT_TRUE (dialog.run().isEmpty());
    EXPECT_FALSE (script.timedOut);
}
