/*
 * Runs convertToBFormat() on a selected "Ambisonics A" entry and checks the written file and the
 * engineAvailable flag, which is true while playback may run. The call blocks in the format
 * choice's modal loop, so a timer set beforehand has to press the buttons from inside that loop.
 * After OK the flag goes false for the save dialog and comes back when the conversion is over.
 * Cancel, or a source that has vanished, ends the run before a save dialog opens.
 */
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/panels/AmbiConvertDialogComponent.h"
#include "support/AnsweringLibraryDialogs.h"
#include "support/ChangeCounter.h"
#include "support/ExportTestFiles.h"
#include "support/LibraryTestRecordings.h"
#include "support/SimulatedInput.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

// The conversion from the library list: the format choice answered with the mouse in its real
// modal dialog, the save dialog answered through the list's dialog seam, the engine's
// conversion writing the file.

namespace
{
// Looks through the desktop's dialog windows for one whose content is the format choice and is
// showing. Null means it has not opened yet or has closed again.
AmbiConvertDialogComponent* shownFormatChoice()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (auto* panel = dynamic_cast<AmbiConvertDialogComponent*> (window->getContentComponent()))
                if (panel->isShowing())
                    return panel;
    return nullptr;
}

/** Once the format choice shows (inside its modal loop), runs answer on it. */
void whenFormatChoiceShows (std::function<void (AmbiConvertDialogComponent&)> answer, int attempts = 100)
{
    // Looks every 20 ms and sets itself up again until the panel shows. With 100 attempts that
    // makes 101 looks, about two seconds, after which it gives up without answering. The answer is
    // copied into each timer call; what it captures by reference stays alive because the test is
    // blocked in convertToBFormat() meanwhile.
    juce::Timer::callAfterDelay (20, [answer, attempts] {
        if (auto* panel = shownFormatChoice())
            answer (*panel);
        else if (attempts > 0)
            whenFormatChoiceShows (answer, attempts - 1);
    });
}

class ConversionFromTheList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings (folders.folder, "LibraryConversionTests", folders.file ("library"));
        source = folders.file ("take1.wav");
        // The 100 is the length in samples, which the converted file must have again.
        ASSERT_TRUE (writeLibraryTestRecording (source, "Ambisonics A", 48000, 100));

        browser = std::make_unique<AmbiFileBrowserComponent>();
        dialogs = &installAnsweringDialogs (*browser);
        browser->addChangeListener (&changes);
        browser->addAsset (source.getFullPathName(), "take1", "Ambisonics A");
        browser->list.updateContent();
        browser->list.selectRow (0);
        pumpMessages (20);
        // Adding and selecting the entry send change messages of their own. They are delivered by
        // the pumping above and then discarded, so a test counts just what its conversion sends.
        changes.messages = 0;
    }

    void TearDown() override
    {
        // Destroyed while the settings are open and before the change counter, which is declared
        // later and would otherwise go first.
        browser.reset();
        closeTestSettings();
    }

    /** Clicks a button of the shown dialog where a user would. */
    void clickIn (juce::Component& button)
    {
        mouse.click (button, button.getLocalBounds().getCentre());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TestFolder folders;
    juce::File source;
    std::unique_ptr<AmbiFileBrowserComponent> browser;
    AnsweringDialogs* dialogs = nullptr;
    ChangeCounter changes;
    SimulatedMouse mouse;
};
} // namespace

TEST_F (ConversionFromTheList, CancelInTheFormatChoiceLeavesPlaybackRunning)
{
    // Starts as the value that fails, so the test cannot pass if the answer was never run.
    bool availableWhileAsking = false;
    whenFormatChoiceShows ([&] (AmbiConvertDialogComponent& panel) {
        availableWhileAsking = engineAvailable.load();
        clickIn (panel.cancelButton);
    });
    // Returns only after the dialog has closed, so the answer had to be scheduled first.
    browser->convertToBFormat();

    EXPECT_TRUE (availableWhileAsking);
    EXPECT_TRUE (engineAvailable.load());
    // No proposed file means the save dialog was not reached.
    EXPECT_TRUE (dialogs->proposedFiles.isEmpty());
    EXPECT_EQ (shownFormatChoice(), nullptr);
}

TEST_F (ConversionFromTheList, EachConventionIsWrittenWithPlaybackSilentMeanwhile)
{
    struct Case
    {
        bool chooseAmbix;
        const char* proposedName;
        int formatCode;
    };
    // The first case presses OK without touching a toggle, so it also shows that FuMa is the
    // default choice.
    for (const auto& conversion : { Case { false, "take1_FuMa", 0 }, Case { true, "take1_Ambix", 1 } })
    {
        SCOPED_TRACE (conversion.proposedName);
        const auto output = folders.file (juce::String (conversion.proposedName) + ".wav");
        dialogs->fileToSave = output;
        // Starts as true, so the check below fails if the save dialog never opened and the
        // callback did not run.
        bool availableWhileSaving = true;
        dialogs->whileSaveDialogIsOpen = [&] { availableWhileSaving = engineAvailable.load(); };
        // The dialogs are shared by both rounds. Without this the second round would find two
        // proposals where one is expected.
        dialogs->proposedFiles.clear();

        whenFormatChoiceShows ([&] (AmbiConvertDialogComponent& panel) {
            if (conversion.chooseAmbix)
                clickIn (panel.ambixToggle);
            clickIn (panel.okButton);
        });
        browser->convertToBFormat();

        EXPECT_FALSE (availableWhileSaving);
        EXPECT_TRUE (engineAvailable.load()) << "audible again afterwards";
        ASSERT_EQ (dialogs->proposedFiles.size(), 1);
        // The proposal lies in the library folder and has no extension, while the file is written
        // wherever the save dialog answered, here outside that folder.
        EXPECT_EQ (dialogs->proposedFiles[0],
                   folders.file ("library").getChildFile (conversion.proposedName));

        // The reader takes over the stream, and the true makes the format delete it if no reader
        // can be made. A missing output therefore ends in the null check, not in a leak.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::FileInputStream (output), true));
        ASSERT_NE (reader, nullptr);
        // Four channels at the source's length and rate: the conversion changes the channel
        // signals, not the timing.
        EXPECT_EQ (reader->numChannels, 4u);
        EXPECT_EQ (reader->lengthInSamples, 100);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (HVFile (output, false).info.format, conversion.formatCode);
    }
    EXPECT_EQ (browser->getNumRows(), 1) << "converted files are not added to the library";
}

TEST_F (ConversionFromTheList, ASourceDeletedMeanwhileSendsTheChangeMessageAndWritesNothing)
{
    // A save target is ready although none should be asked for. If the conversion went on
    // regardless, "out.wav" would appear and the test would notice.
    dialogs->fileToSave = folders.file ("out.wav");
    whenFormatChoiceShows ([&] (AmbiConvertDialogComponent& panel) {
        // Deleted while the format choice is open, after the conversion has started but before OK
        // lets it go on to the source.
        source.deleteFile();
        clickIn (panel.okButton);
    });
    browser->convertToBFormat();
    pumpMessages (50);

    // The message arrives asynchronously, hence the pumping before this check.
    EXPECT_EQ (changes.messages, 1);
    EXPECT_TRUE (dialogs->proposedFiles.isEmpty());
    EXPECT_FALSE (folders.file ("out.wav").exists());
    EXPECT_TRUE (engineAvailable.load());
}
