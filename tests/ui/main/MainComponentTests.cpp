/*
 * Builds MainComponent over temporary recordings and checks how the selected file decides the rest
 * of the view: toolbar or missing-file page, enabled modes, visible controls and what the player
 * holds. A typical test writes a file, adds it to the library, lets messages run and then reads
 * the state of the child components. The library list, the player and the toolbar must agree after
 * each change, including when a file is deleted or rewritten behind the view's back. One test
 * calls the audio callback directly to see it fall silent during an engine takeover.
 */
#include "engine/EngineFlags.h"
#include "support/KeptWarnings.h"
#include "support/MainViewFixture.h"
#include "ui/navbar/NavBarComponent.h"
#include "ui/panels/MissingFileComponent.h"
#include "ui/toolbar/ToolbarComponent.h"

#include <fstream>

namespace
{
// The order is stereo, binaural, surround, custom stereo, so { false, true, false, false } means
// that only binaural can be chosen. Comparing the whole vector shows the full pattern when a test
// fails.
std::vector<bool> modeButtonsEnabled (MainComponent& view)
{
    auto& bar = *view.navBar;
    return { bar.stereoButton.isEnabled(), bar.binauralButton.isEnabled(), bar.surroundButton.isEnabled(),
             bar.customStereoButton.isEnabled() };
}
} // namespace

using MainView = MainViewFixture;

TEST_F (MainView, EmptyLibraryShowsTheGettingStartedPage)
{
    MainComponent view;
    EXPECT_EQ (view.getWidth(), 800);
    // The area ends at 296 + 496 = 792, 8 pixels short of the 800 wide view. The missing-file page
    // must fill the same rectangle, as the two take turns there.
    EXPECT_EQ (view.toolbar->getBounds(), juce::Rectangle<int> (296, 80, 496, 512));
    // Sizes are already right after construction, but which page shows is checked only once the
    // pending messages have run.
    dispatch();

    EXPECT_FALSE (view.toolbar->isVisible());
    EXPECT_TRUE (view.missingFile->isVisible());
    EXPECT_TRUE (view.missingFile->gettingStarted);
    EXPECT_EQ (view.missingFile->getBounds(), view.toolbar->getBounds());
    EXPECT_EQ (modeButtonsEnabled (view), std::vector<bool> (4, false));
    EXPECT_EQ (view.toolbar->player, nullptr);
    // registeredDelegate is static, so the process has a single delegate, and it must be the view
    // that exists now.
    EXPECT_EQ (HVFile::registeredDelegate.load(), &view);
}

TEST_F (MainView, AnAmbisonicRecordingOpensWithEveryModeAndARemovedOneShowsFileNotFound)
{
    const auto fuma = writeRecording ("field.wav", "FuMa", 4);
    const auto gone = writeRecording ("gone.wav", "FuMa", 4);
    MainComponent view;
    addToLibrary (view, { fuma, gone });

    EXPECT_TRUE (view.toolbar->isVisible());
    EXPECT_FALSE (view.missingFile->isVisible());
    EXPECT_EQ (modeButtonsEnabled (view), std::vector<bool> (4, true));
    EXPECT_EQ (view.toolbar->player, &view.player);
    // Two files were added and the first is the one that opens, without a row being selected by
    // the test.
    EXPECT_EQ (view.player.getMediaInfo().path, fuma.getFullPathName());
    EXPECT_TRUE (view.toolbar->sphere.isVisible());
    EXPECT_FALSE (view.toolbar->picture.isVisible());
    EXPECT_TRUE (view.toolbar->horizontalSlider.isVisible());
    EXPECT_FALSE (view.toolbar->leftAzimuthSlider.isVisible());
    EXPECT_EQ (view.toolbar->endLabel.getText(), "00:00:01");
    // Position and length stand in one label: nothing has played yet, and the recording lasts one
    // second.
    EXPECT_EQ (view.toolbar->currentLabel.getText(), "00:00:00 / 00:00:01");

    // The file disappears while its row stays in the list, so the view finds out only when the row
    // is selected.
    gone.deleteFile();
    view.browser->list.selectRow (1);
    dispatch();
    EXPECT_FALSE (view.toolbar->isVisible());
    EXPECT_TRUE (view.missingFile->isVisible());
    // The same page serves both cases; this flag tells a missing file from an empty library.
    EXPECT_FALSE (view.missingFile->gettingStarted);
    EXPECT_EQ (modeButtonsEnabled (view), std::vector<bool> (4, false));
    // The player must also let go of the recording it had before, or that one could still be
    // played behind the page.
    EXPECT_EQ (view.player.getFile(), nullptr);

    // Going back to an intact file must undo everything the missing one switched off.
    view.browser->list.selectRow (0);
    dispatch();
    EXPECT_TRUE (view.toolbar->isVisible());
    EXPECT_EQ (modeButtonsEnabled (view), std::vector<bool> (4, true));
}

TEST_F (MainView, ADecodedRecordingEnablesAndClicksOnlyItsOwnMode)
{
    const auto binaural = writeRecording ("ears.wav", "Binaural", 2);
    MainComponent view;
    addToLibrary (view, { binaural });

    EXPECT_EQ (modeButtonsEnabled (view), (std::vector<bool> { false, true, false, false }));
    // The test clicks nothing: opening the file has to choose the mode. The bar and the toolbar
    // each hold a mode, so both are checked.
    EXPECT_TRUE (view.navBar->binauralButton.getToggleState());
    EXPECT_EQ (view.navBar->getOutputMode(), codeOf (OutputMode::Binaural));
    EXPECT_EQ (view.toolbar->outputMode, codeOf (OutputMode::Binaural));
    EXPECT_TRUE (view.toolbar->picture.isVisible());
    // An image that failed to load would have width 0, so this shows more than the component's
    // visibility does.
    EXPECT_EQ (view.toolbar->picture.getImage().getWidth(), 353);
    EXPECT_FALSE (view.toolbar->sphere.isVisible());
    EXPECT_FALSE (view.toolbar->correctionButton.isVisible());
    for (auto* slider : { &view.toolbar->horizontalSlider, &view.toolbar->leftAzimuthSlider,
                          &view.toolbar->rightAzimuthSlider, &view.toolbar->rollSlider })
        EXPECT_FALSE (slider->isVisible());
}

TEST_F (MainView, CustomStereoSeedsTheMicrophoneSlidersFromTheMarkers)
{
    const auto fuma = writeRecording ("field.wav", "FuMa", 4);
    MainComponent view;
    addToLibrary (view, { fuma });

    auto& scene = view.toolbar->sphere.scene;
    {
        // All four angles change under one lock, so a reader that takes it can't see a
        // half-changed pair. The lock is released before the click.
        const juce::ScopedLock lock (scene.sceneLock);
        // Markers hold radians, sliders degrees from 0 up to 360. Azimuth changes its sign: -pi/2
        // becomes 90, and pi/4 becomes -45, shown as 315. Elevation keeps its sign: pi/4 becomes
        // 45, and -pi/6 becomes -30, shown as 330.
        scene.pair1Azimuth = -juce::MathConstants<float>::halfPi;
        scene.pair1Elevation = juce::MathConstants<float>::pi / 4.0f;
        scene.pair2Azimuth = juce::MathConstants<float>::pi / 4.0f;
        scene.pair2Elevation = -juce::MathConstants<float>::pi / 6.0f;
    }
    // Sets the toggle without telling its listeners, so only the click that follows can bring
    // about the change of controls.
    view.toolbar->rightToggle.setToggleState (true, juce::dontSendNotification);
    // triggerClick only posts a message; the mode changes during the dispatch that follows.
    view.navBar->customStereoButton.triggerClick();
    dispatch();

    EXPECT_EQ (view.toolbar->outputMode, codeOf (OutputMode::CustomStereo));
    EXPECT_DOUBLE_EQ (view.toolbar->leftAzimuthSlider.getValue(), 90.0);
    EXPECT_DOUBLE_EQ (view.toolbar->leftElevationSlider.getValue(), 45.0);
    EXPECT_DOUBLE_EQ (view.toolbar->rightAzimuthSlider.getValue(), 315.0);
    EXPECT_DOUBLE_EQ (view.toolbar->rightElevationSlider.getValue(), 330.0);
    // the left pair shows whatever the toggles say
    EXPECT_TRUE (view.toolbar->leftAzimuthSlider.isVisible());
    EXPECT_FALSE (view.toolbar->rightAzimuthSlider.isVisible());
    EXPECT_FALSE (view.toolbar->horizontalSlider.isVisible());
    // The horizontal read-out follows the left azimuth, 90 here. The degree sign goes through
    // fromUTF8 because a plain char pointer is taken as ASCII.
    EXPECT_EQ (view.toolbar->horizontalValue.getText(), juce::String (90) + juce::String::fromUTF8 (u8"°"));
}

TEST_F (MainView, DeleteKeyOpensTheEntrySelectedAfterwards)
{
    const auto first = writeRecording ("first.wav", "FuMa", 4);
    const auto second = writeRecording ("second.wav", "FuMa", 4);
    MainComponent view;
    addToLibrary (view, { first, second });
    ASSERT_EQ (view.player.getMediaInfo().path, first.getFullPathName());

    view.browser->deleteKeyPressed (0);
    dispatch();
    EXPECT_EQ (view.browser->getNumRows(), 1);
    // The test leaves open whether a row is selected after the deletion. It demands only that the
    // view agrees: no selection means the missing-file page and an empty player, otherwise the
    // selected file is loaded.
    const auto selected = view.browser->getSelectedFile();
    if (selected == juce::File())
    {
        EXPECT_TRUE (view.missingFile->isVisible());
        EXPECT_EQ (view.player.getFile(), nullptr);
    }
    else
    {
        EXPECT_EQ (view.player.getMediaInfo().path, selected.getFullPathName());
    }

    // Selects the remaining row explicitly, so the second deletion starts from a known state
    // whichever branch was taken.
    view.browser->list.selectRow (0);
    dispatch();
    view.browser->deleteKeyPressed (0);
    dispatch();
    EXPECT_TRUE (view.missingFile->isVisible());
    // With the last entry gone the page must speak of an empty library, not of a lost file.
    EXPECT_TRUE (view.missingFile->gettingStarted);
}

TEST_F (MainView, AudioCallbackIsSilentWhileTheEngineIsTaken)
{
    const auto fuma = writeRecording ("field.wav", "FuMa", 4);
    MainComponent view;
    addToLibrary (view, { fuma });
    // The test plays the part of the audio device, so it prepares the view again with the block
    // size and rate it is going to use.
    view.releaseResources();
    view.prepareToPlay (256, 48000.0);
    view.player.play();

    juce::AudioBuffer<float> block (6, 256);
    block.clear();
    view.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    // The block was cleared, so any level must come from the player. Without this check the
    // silence below would prove nothing.
    EXPECT_GT (block.getMagnitude (0, 0, 256), 0.0f);

    {
        // The engine stays taken for as long as this object lives, that is to the end of the
        // block.
        const ScopedEngineTakeover exportRunning;
        block.applyGain (0.0f);
        // Leaves one full-scale sample in the buffer. A callback that merely returned early would
        // keep it and give a magnitude of 1, so silence has to be written actively.
        block.setSample (0, 10, 1.0f);
        view.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);
    }
    view.player.pause();
}

TEST_F (MainView, AnUnknownRecordingEnablesEveryModeWithAnEmptyPicture)
{
    const auto plain = recordings.file ("plain.wav");
    // Written without a format name, unlike the files from writeRecording, so the format must come
    // out as unknown. 4800 samples at 48000 Hz last 0.1 s.
    ASSERT_TRUE (writeTestRecording (plain, noiseSamples (4, 4800, 0.25f), 48000.0, {}));
    MainComponent view;
    addToLibrary (view, { plain });

    EXPECT_EQ (view.player.getMediaInfo().format, codeOf (AmbiFormat::Unknown));
    EXPECT_EQ (modeButtonsEnabled (view), std::vector<bool> (4, true));
    // The picture takes the sphere's place but holds no valid image, so the area stays blank.
    EXPECT_TRUE (view.toolbar->picture.isVisible());
    EXPECT_FALSE (view.toolbar->picture.getImage().isValid());
    EXPECT_FALSE (view.toolbar->sphere.isVisible());
    EXPECT_FALSE (view.toolbar->horizontalSlider.isVisible());
    EXPECT_FALSE (view.toolbar->leftToggle.isVisible());

    // Every mode can be chosen, yet choosing one must not bring up the sphere or sliders, which
    // stay hidden for this format.
    view.navBar->surroundButton.triggerClick();
    dispatch();
    EXPECT_EQ (view.toolbar->outputMode, codeOf (OutputMode::Surround));
    EXPECT_FALSE (view.toolbar->sphere.isVisible());
    EXPECT_FALSE (view.toolbar->horizontalSlider.isVisible());
}

TEST_F (MainView, CueMarksBecomeTrimBarMarks)
{
    const auto cued = recordings.file ("cued.wav");
    {
        // The inner block destroys the writer before the view opens the file, which is when the
        // WAV header gets its final sizes.
        auto stream = std::make_unique<juce::FileOutputStream> (cued);
        juce::StringPairArray metadata;
        metadata.set (juce::WavAudioFormat::bwavCodingHistory, "Rec Mode=FuMa;");
        // The count must match the number of Cue entries set in the loop.
        metadata.set ("NumCuePoints", "2");
        for (int i = 0; i < 2; ++i)
        {
            const juce::String cue ("Cue" + juce::String (i));
            metadata.set (cue + "Identifier", juce::String (i + 1));
            metadata.set (cue + "Order", juce::String (i));
            metadata.set (cue + "ChunkID", juce::String (0x61746164)); // "data"
            // Offsets count sample frames: the marks lie at 0 and 48000 in a file of 96000.
            metadata.set (cue + "Offset", juce::String (i * 48000));
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 4, 24, metadata, 0));
        ASSERT_NE (writer, nullptr);
        // A writer that was created owns the stream, so the unique_ptr has to give it up here.
        // Releasing it before the check would leak the stream if no writer came back.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (noiseSamples (4, 96000, 0.25f), 0, 96000));
    }
    MainComponent view;
    addToLibrary (view, { cued });

    // The trim bar works in fractions of the length: 0 / 96000 is 0.0 and 48000 / 96000 is 0.5.
    EXPECT_EQ (view.toolbar->trimmer.marks, (std::vector<double> { 0.0, 0.5 }));
    EXPECT_DOUBLE_EQ (view.toolbar->trimmer.getMinValue(), 0.0);
    EXPECT_DOUBLE_EQ (view.toolbar->trimmer.getMaxValue(), 1.0);
}

TEST_F (MainView, ARecordingChangedOnDiskIsOpenedAgainAsItIsNowWithAWarning)
{
    // Ten seconds leave room for a seek to 8.0 that lands outside the part read ahead at the
    // start.
    const auto fuma = writeRecording ("field.wav", "FuMa", 4, 48000.0, 10.0);
    const auto binaural = writeRecording ("binaural.wav", "Binaural", 2);
    MainComponent view;
    addToLibrary (view, { fuma });
    // Created after the file was opened, so it collects only what is reported from here on.
    KeptWarnings warnings;
    ASSERT_TRUE (view.toolbar->sphere.isVisible());

    // rewritten in place (same inode) with another recording
    juce::MemoryBlock bytes;
    ASSERT_TRUE (binaural.loadFileAsData (bytes));
    {
        std::ofstream inPlace (fuma.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        inPlace.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
    }

    // a seek beyond what was read ahead reads the file again
    view.player.setPosition (8.0);
    // Waits longer than usual, as the read, the reopening and the warning all have to happen in
    // this time.
    dispatch (300);

    // One change must give one warning, not one for each failed read. The fatal check also
    // protects the index below.
    ASSERT_EQ (warnings.titles.size(), 1);
    EXPECT_EQ (warnings.titles[0], "Playback stopped");
    EXPECT_EQ (view.player.getMediaInfo().format, codeOf (AmbiFormat::Binaural));
    EXPECT_EQ (modeButtonsEnabled (view), (std::vector<bool> { false, true, false, false }));
    EXPECT_FALSE (view.toolbar->sphere.isVisible());
    // The new recording is loaded but not started, in keeping with the title of the warning.
    EXPECT_FALSE (view.player.isPlaying());
}
