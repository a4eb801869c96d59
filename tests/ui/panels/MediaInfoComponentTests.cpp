/*
 * Checks the texts, drawing, mouse handling and dialog of MediaInfoComponent, and the opening of
 * folders through revealInFileManager. The panel tests share a fixture that writes a small
 * recording and build their input from aFormatInfo, changing a field where a case needs it. Most
 * of them use a panel directly, without a window; only the showFor test opens a dialog, which the
 * fixture closes afterwards. Where a folder should open, a StandInXdgOpen is created first and its
 * recorded arguments are compared with the expected path.
 */
#include "engine/AmbiFormat.h"
#include "support/StandInXdgOpen.h"
#include "support/TestFolder.h"
#include "support/WindowManagerAtoms.h"
#include "ui/commands/DesktopOpener.h"
#include "ui/panels/MediaInfoComponent.h"

#include <gtest/gtest.h>

namespace
{
// The length is chosen to fill every part of the clock text: 3725.4 seconds is 1 hour, 2 minutes
// and 5 seconds with the fraction dropped, shown as 01:02:05.
MediaInfo aFormatInfo (const juce::File& file)
{
    MediaInfo info;
    info.path = file.getFullPathName();
    info.sampleRate = 48000;
    info.bitsPerSample = 24;
    info.format = codeOf (AmbiFormat::AmbisonicsA);
    info.micPosition = codeOf (MicPosition::UpsideDown);
    info.note = "Forest at dawn";
    info.lengthSeconds = 3725.4;
    return info;
}

// Calls mouseDown directly with a hand-made event, so there is no hit test and the panel need not
// be on the desktop. The position is in the component's own coordinates.
void press (juce::Component& c, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent e (source, at, {}, juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c,
                              juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
    c.mouseDown (e);
}

struct MediaInfoPanel : ::testing::Test
{
    GuiTestEnvironment atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    TestFolder folder;
    juce::File recording = folder.file ("Forest.wav");

    // 2048 bytes give the exact size text "2.0 KB" that is expected below.
    MediaInfoPanel() { recording.replaceWithText (juce::String::repeatedString ("x", 2048)); }

    // The body runs before the members are destroyed, so JUCE is still up. Cancelling a modal
    // component finishes through messages, which is why the loop runs once more before shutdown.
    ~MediaInfoPanel() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
};
} // namespace

TEST_F (MediaInfoPanel, ShowsTheRecordingsValues)
{
    const MediaInfoComponent panel (recording, aFormatInfo (recording));

    EXPECT_EQ (panel.getWidth(), 537);
    EXPECT_EQ (panel.getHeight(), 480);
    EXPECT_EQ (panel.captionTexts().joinIntoString ("|"),
               "FILE NAME|WHERE|CREATED|FILE SIZE|LENGTH|SAMPLE RATE|BIT DEPTH|AUDIO FORMAT|MIC POSITION|NOTE");

    // Eight values against ten captions: the folder and the note are left out and have getters of
    // their own, so index 1 is CREATED and not WHERE.
    const auto values = panel.valueTexts();
    EXPECT_EQ (values[0], "Forest.wav");
    EXPECT_EQ (values[1], recording.getCreationTime().formatted ("%Y/%m/%d    %H:%M:%S"));
    EXPECT_EQ (values[2], "2.0 KB");
    EXPECT_EQ (values[3], "01:02:05");
    EXPECT_EQ (values[4], "48 kHz");
    EXPECT_EQ (values[5], "24-Bit");
    EXPECT_EQ (values[6], "Ambisonics A");
    EXPECT_EQ (values[7], "Upside Down");
    EXPECT_EQ (panel.getFolderText(), folder.folder.getFullPathName());
    EXPECT_EQ (panel.getNoteText(), "Forest at dawn");
}

TEST_F (MediaInfoPanel, ValuesAreDrawnFromX149)
{
    MediaInfoComponent panel (recording, aFormatInfo (recording));
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }
    // the first pixel more than half covered in each value's row, right of the captions
    for (const int y : { 51, 135, 169, 202, 253, 286, 320, 352 })
    {
        // Columns are searched from left to right, 16 rows each, and the first hit ends both
        // loops. With no ink at all it stays -1 and fails the lower bound.
        int left = -1;
        for (int x = 120; x < panel.getWidth() && left < 0; ++x)
            for (int row = y; row < y + 16 && left < 0; ++row)
                if (image.getPixelAt (x, row).getAlpha() > 127)
                    left = x;
        SCOPED_TRACE (y);
        // a glyph's side bearing may leave a pixel free
        EXPECT_GE (left, 149);
        EXPECT_LE (left, 150);
    }
}

TEST_F (MediaInfoPanel, RatesInKilohertz)
{
    // A fraction is kept where there is one, and whole rates show no decimals.
    const std::pair<double, const char*> cases[] = { { 44100, "44.1 kHz" }, { 48000, "48 kHz" }, { 96000, "96 kHz" } };
    for (const auto& [rate, text] : cases)
    {
        auto info = aFormatInfo (recording);
        info.sampleRate = rate;
        EXPECT_EQ (MediaInfoComponent (recording, info).valueTexts()[4], text);
    }
}

TEST_F (MediaInfoPanel, PressOnTheFileNameRevealsItsFolder)
{
    StandInXdgOpen opener;
    MediaInfoComponent panel (recording, aFormatInfo (recording));

    // These presses come first, while nothing has been opened, so an empty argument list covers
    // all three.
    press (panel, { 20.0f, 55.0f });   // the caption
    press (panel, { 150.0f, 100.0f }); // the folder text
    press (panel, { 518.0f, 67.0f });  // just outside the name
    EXPECT_TRUE (opener.arguments (300).isEmpty());

    press (panel, { 144.0f, 51.0f });
    EXPECT_EQ (opener.arguments(), juce::StringArray (folder.folder.getFullPathName()));
}

TEST_F (MediaInfoPanel, OpensOnlyForAnExistingFile)
{
    // An empty path, a file that was never written and a folder are each refused; only an existing
    // regular file gets a dialog.
    EXPECT_FALSE (MediaInfoComponent::showFor (MediaInfo {}));
    EXPECT_FALSE (MediaInfoComponent::showFor (aFormatInfo (folder.file ("Moved.wav"))));
    EXPECT_FALSE (MediaInfoComponent::showFor (aFormatInfo (folder.folder)));

    ASSERT_TRUE (MediaInfoComponent::showFor (aFormatInfo (recording)));
    // showFor returns without waiting for the dialog to close, so the loop runs here before the
    // modal component is looked up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "File Info");
    EXPECT_FALSE (dialog->isUsingNativeTitleBar());
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff202428));
    ASSERT_NE (dynamic_cast<MediaInfoComponent*> (dialog->getContentComponent()), nullptr);
    EXPECT_EQ (dialog->getContentComponent()->getWidth(), 537);
}

TEST (DesktopOpener, HandsPathsOverAsOneArgumentWithoutAShell)
{
    StandInXdgOpen opener;
    TestFolder folder;
    // Spaces, quotes, a command substitution, backticks and a semicolon would all be split or run
    // by a shell. The path has to arrive whole, and the last check makes sure the embedded touch
    // left no file in the working directory.
    const auto awkward = folder.file ("a \"b\" $(touch pwned) `c`;d");
    ASSERT_TRUE (awkward.createDirectory());
    ASSERT_TRUE (revealInFileManager (awkward.getChildFile ("take.wav")));
    EXPECT_EQ (opener.arguments(), juce::StringArray (awkward.getFullPathName()));
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST (DesktopOpener, RevealsTheNearestFolderThatStillExists)
{
    StandInXdgOpen opener;
    TestFolder folder;
    // Neither "gone" nor "deeper" exists, so the search climbs two levels past the missing file's
    // name and ends at the test folder.
    ASSERT_TRUE (revealInFileManager (folder.file ("gone/deeper/take.wav")));
    EXPECT_EQ (opener.arguments(), juce::StringArray (folder.folder.getFullPathName()));
}
