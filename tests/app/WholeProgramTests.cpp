/*
 * Compares what the running program sends to JACK with an offline render of the same samples, and
 * checks its layout, menus, dialogs and list under real mouse and key events. The fixture builds
 * the window, waits for the audio device to play and connects a six-channel capture to its
 * outputs. Tests then write recordings, drop them on the list, and click, drag or type. Test and
 * program share one thread, so the program reacts just while a helper runs the message loop; that
 * is why actions are followed by dispatch() or waitFor().
 */
#include "app/MainWindow.h"
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/export/ExportDialogs.h"
#include "engine/kernels/ParameterRamp.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/Rotation.h"
#include "support/CaptureComparison.h"
#include "support/JackCaptureClient.h"
#include "support/OwnXServer.h"
#include "support/PlayerOfflineRender.h"
#include "support/PlayerTestRecordings.h"
#include "support/TestSettings.h"
#include "support/WindowManagerAtoms.h"
#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/main/MainComponent.h"
#include "ui/navbar/NavBarComponent.h"
#include "ui/panels/JuceExportDialogs.h"
#include "ui/panels/MissingFileComponent.h"
#include "ui/toolbar/ToolbarComponent.h"

#include <gtest/gtest.h>
#include <functional>

// The whole program in its window, on an X server of this test's own and the 48 kHz JACK
// dummy server of scripts/with-jack, driven by xdotool as a person would; what leaves the
// program is recorded by a JACK client of the test's own.

namespace
{
// Has to be the rate of the JACK server, or the captured frames would not match the offline render
// frame for frame.
constexpr double rate = 48000.0;
constexpr int recordingFrames = 48000;
// 0.8 s of a recording that lasts 1 s. The capture starts before the play click, so part of it is
// silence.
constexpr int captureFrames = 38400;

juce::String jackServer()
{
    // Empty when the variable is not set; SetUp() then stops with a hint instead of trying some
    // other server.
    const char* name = std::getenv ("HALVORA_JACK_SERVER_48000");
    return name != nullptr ? juce::String (name) : juce::String();
}

/** Brings up the X server and aims JUCE's JACK device at this run's server, before JUCE
    starts. */
struct ProgramEnvironment
{
    ProgramEnvironment()
    {
        xServerRunning = startOwnXServer();
        internWindowManagerAtoms();
        // The 1 replaces a value that is already set, so the program cannot end up on another
        // server of this machine.
        if (jackServer().isNotEmpty())
            setenv ("JACK_DEFAULT_SERVER", jackServer().toRawUTF8(), 1);
    }
    bool xServerRunning = false;
};

/** The output ports on the server whose names match the pattern (a regular expression). */
int portsMatching (const juce::String& serverName, const char* pattern)
{
    jack_status_t status {};
    // JackServerName makes JACK read the server's name from the argument after the status.
    // JackNoStartServer makes the call fail rather than start a server when none is running.
    auto* probe = jack_client_open ("halvora-port-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                    &status, serverName.toRawUTF8());
    // -1 and not 0, so that a server out of reach is not taken for one without matching ports.
    if (probe == nullptr)
        return -1;
    int count = 0;
    // With no type and no flags given, the name pattern alone selects. Null comes back when
    // nothing matches, which leaves the count at 0.
    if (const char** ports = jack_get_ports (probe, pattern, nullptr, 0))
    {
        // The list ends with a null pointer and belongs to the caller, who frees it with
        // jack_free.
        while (ports[count] != nullptr)
            ++count;
        jack_free (ports);
    }
    jack_client_close (probe);
    return count;
}

/** The export's dialogs with the save dialog answered; the progress window is JUCE's. */
struct AnsweredExportDialogs : JuceExportDialogs
{
    // Returns the file put in answer beforehand and shows nothing, since a real save dialog would
    // wait for a person. The title and suggestion passed in are ignored.
    std::optional<juce::File> chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override
    {
        return answer;
    }
    juce::File answer;
};

class WholeProgram : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test's body from running, so the tests can rely on a showing
    // window, a playing device and a connected capture. TearDown() still runs, and resetting a
    // pointer that was never filled does nothing.
    void SetUp() override
    {
        ASSERT_TRUE (started.xServerRunning) << "Xvfb did not start";
        ASSERT_TRUE (jackServer().isNotEmpty()) << "run through scripts/with-jack";
        ASSERT_TRUE (JackCaptureClient::serverReachable (jackServer()));
        // the previous test's program may still be leaving the server; a second "JUCEJack"
        // would be renamed and the capture would listen to the wrong one
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // A result of -1 also ends this loop; the check after it then fails, because it wants
        // exactly 0.
        while (portsMatching (jackServer(), "^JUCEJack") > 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (20);
        ASSERT_EQ (portsMatching (jackServer(), "^JUCEJack"), 0) << "another JUCE program is on the server";
        // Stored before the window is made, so the program starts with these values and with a
        // library folder inside the test's own.
        settings.user().setValue (settingsKeys.libraryPath, folder.file ("library").getFullPathName() + "/");
        settings.user().setValue (settingsKeys.notifyNewApp, false);

        window = std::make_unique<MainWindow> ("TAVRO Halvora");
        // The window owns this component; view is borrowed and must not be used once the window is
        // gone.
        view = dynamic_cast<MainComponent*> (window->getContentComponent());
        ASSERT_NE (view, nullptr);
        ASSERT_TRUE (waitFor ([&] { return window->isShowing() && view->missingFile->isShowing(); }));
        ASSERT_TRUE (waitFor ([&] { return view->deviceManager.getCurrentAudioDevice() != nullptr
                                           && view->deviceManager.getCurrentAudioDevice()->isPlaying(); }))
            << "the program's JACK device did not start";
        dispatch (300);

        // Six ports, as many as the capture has channels. They exist once the device is open,
        // hence the wait above and the capture being made last.
        ASSERT_EQ (portsMatching (jackServer(), "^JUCEJack:out_"), 6) << "the program's outputs are not JUCEJack:out_k";
        capture = std::make_unique<JackCaptureClient> (jackServer(), 6, captureFrames);
        ASSERT_TRUE (capture->isOpen()) << capture->openFailure();
        ASSERT_TRUE (capture->connectFrom ("JUCEJack")) << "the program's output is not JUCEJack:out_k";
    }

    void TearDown() override
    {
        // The capture goes first, while the ports it listens to still exist, then the program.
        capture.reset();
        window.reset();
        // A test may end with a dialog still open, as the one for the Preferences does. The short
        // dispatch lets what was put off to the message loop finish before JUCE shuts down.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        dispatch (50);
    }

    // The test holds the message thread, so events, timers and asynchronous callbacks wait until
    // this is called.
    static void dispatch (int ms = 150) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** Runs the message loop until done() holds or 10 s have passed (a busy machine is slow to
        deliver the X server's events); returns done(). */
    static bool waitFor (const std::function<bool()>& done)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! done() && juce::Time::getMillisecondCounter() < deadline)
            dispatch (10);
        // Asked once more after the loop, so a condition that came true in the last pass still
        // counts. One that holds from the start returns without running the loop.
        return done();
    }

    /** Drops the files on the library list and waits for the last one to open. */
    void drop (const juce::StringArray& files)
    {
        // Calls the list's drop handler directly, without a drag on the X server; 40, 60 is the
        // drop point. The last file of the list is the one that opens, so its path tells when the
        // drop is done.
        view->browser->filesDropped (files, 40, 60);
        ASSERT_TRUE (waitFor ([&] { return view->player.getMediaInfo().path == files[files.size() - 1]; }));
        dispatch();
    }

    /** Clicks the middle of c (or the point at fraction fx, fy of it) on the X server. */
    static void click (juce::Component& c, float fx = 0.5f, float fy = 0.5f)
    {
        // For example, the play button, 48 by 32, is hit 24 to the right of its corner and 16
        // below it.
        const auto area = c.getScreenBounds().toFloat();
        const auto at = area.getTopLeft() + juce::Point<float> (area.getWidth() * fx, area.getHeight() * fy);
        // An ASSERT in a helper leaves just the helper: the failure is recorded, but the test goes
        // on after the call.
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (juce::roundToInt (at.x)), juce::String (juce::roundToInt (at.y)),
                                "click", "1" }));
        // Time for the click to arrive, not proof that it took effect. Where the effect matters,
        // the caller waits for it with waitFor().
        dispatch();
    }

    /** Presses at from and moves to to in steps, holding the button: screen pixels. */
    static void pressAndMove (juce::Point<int> from, juce::Point<int> to)
    {
        // the X server has the pointer at once; the program sees the moves only as it reads
        // them, which on a busy machine is well after the fixed pauses below
        struct LastDrag : juce::MouseListener
        {
            void mouseDrag (const juce::MouseEvent& e) override { at = e.getScreenPosition(); }
            juce::Point<int> at;
        } lastDrag;
        // Listens to the whole desktop, because the component that receives the drag differs from
        // test to test.
        juce::Desktop::getInstance().addGlobalMouseListener (&lastDrag);
        // A lambda, so that a failed ASSERT returns from here and not from the function. The
        // listener is then still removed; otherwise JUCE would keep a pointer to a local that is
        // gone.
        const auto moved = [&] {
            ASSERT_TRUE (xdotool ({ "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1" }));
            dispatch (50);
            for (int step = 1; step <= 8; ++step)
            {
                // Multiplied before dividing, so whole numbers do not lose the way: a distance of
                // 20 gives 2, 5, 7, 10, 12, 15, 17 and 20. The eighth step lands exactly on the
                // target, which the wait below depends on.
                const auto p = from + (to - from) * step / 8;
                ASSERT_TRUE (xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y) }));
                dispatch (30);
            }
            EXPECT_TRUE (waitFor ([&] { return lastDrag.at == to; })) << "the program did not see the drag reach " << to.toString();
        };
        moved();
        juce::Desktop::getInstance().removeGlobalMouseListener (&lastDrag);
    }

    // Separate from pressAndMove() so that a test can look at the program while the button is
    // still down. Waits until JUCE has seen the release, or the next press could be taken as part
    // of this drag.
    static void release()
    {
        ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
        waitFor ([] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); });
        dispatch();
    }

    /** Presses at from, moves to to in steps, releases: screen pixels. */
    static void drag (juce::Point<int> from, juce::Point<int> to)
    {
        pressAndMove (from, to);
        release();
    }

    // The seed's default must stay equal to that of samples(): offline() renders samples() without
    // a seed, and a recording compared with it has to hold the same noise. The history text states
    // the kind of recording, such as "Rec Mode=FuMa;".
    juce::File write (const juce::String& name, const char* history, int seed = 5)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (writeTestRecording (file, samples (seed), rate, history));
        return file;
    }

    /** FuMa recordings of these names, dropped on the list in this order. */
    juce::Array<juce::File> dropRecordings (const juce::StringArray& names)
    {
        juce::Array<juce::File> files;
        juce::StringArray paths;
        for (int i = 0; i < names.size(); ++i)
        {
            // Seeds 1, 2, 3 and so on, so these recordings differ from one another; they serve the
            // list tests and do not fit what offline() renders.
            files.add (write (names[i] + ".wav", "Rec Mode=FuMa;", i + 1));
            paths.add (files.getLast().getFullPathName());
        }
        drop (paths);
        return files;
    }

    // One second of noise in four channels. The same seed has to give the same samples, since the
    // file and the reference are made by separate calls.
    static juce::AudioBuffer<float> samples (int seed = 5) { return noiseSamples (4, recordingFrames, 0.25f, seed); }

    /** Selects a row of the list with the mouse. */
    void clickRow (int row)
    {
        auto& list = view->browser->list;
        // The row's position is relative to the list, so the list's own place on the screen is
        // added below. With rows 28 high the middle of row 1 lies at 42.
        const auto rowArea = list.getRowPosition (row, false);
        const auto area = list.getScreenBounds();
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (area.getX() + 40), juce::String (area.getY() + rowArea.getCentreY()),
                                "click", "1" }));
        ASSERT_TRUE (waitFor ([&] { return list.getSelectedRow() == row; }));
        // The row is selected by now; the extra time is for the recording behind it to open.
        dispatch (300);
    }

    /** Plays with the play button, records captureFrames frames and pauses again. */
    void playAndCapture()
    {
        // Starts before the click so that the first sound cannot be missed. The silence this puts
        // in front is dealt with in differenceFrom(), which aligns the two signals.
        capture->start();
        click (view->toolbar->playButton);
        ASSERT_TRUE (waitFor ([&] { return view->player.isPlaying(); })) << "the play click was not taken";
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (capture->framesCaptured() < captureFrames && juce::Time::getMillisecondCounter() < deadline)
            dispatch (10);
        // Stopped before the pause click, so the click's effect on the sound is not recorded.
        capture->stop();
        click (view->toolbar->playButton);
        waitFor ([&] { return ! view->player.isPlaying(); });
        // Checked after the pause click, so that a capture that came up short does not leave the
        // program playing.
        ASSERT_GE (capture->framesCaptured(), captureFrames) << "the device stopped delivering";
        ASSERT_FALSE (view->player.isPlaying());
    }

    /** The recording decoded offline by the chain from the state an open leaves. */
    static juce::AudioBuffer<float> offline (int format, int mode, double horizontal = 0)
    {
        // Lives to the end of the function, so loading the state, turning it and rendering all
        // happen within the takeover, while the program's window is still open.
        const ScopedEngineTakeover engineTaken;
        loadKernelStateAsOpened (rateRowFor (rate));
        // Set after the opened state is loaded, as a turn on top of it. With 0 the state stays as
        // loaded.
        if (horizontal != 0)
            setRotationTarget (0, 0, horizontal, rampLengthFor (rate));
        return renderChainOffline (samples(), format, codeOf (MicPosition::Unknown), false, mode);
    }

    float differenceFrom (const juce::AudioBuffer<float>& reference, int channels) const
    {
        // on a busy machine the click takes up to a few hundred milliseconds to be heard
        return CaptureComparison::largestAlignedDifference (*capture, reference, channels, captureFrames - 19200);
    }

    // made by the first test that runs, not when the tests are only listed
    static const ProgramEnvironment& environment()
    {
        // One for the whole run, while googletest makes a new fixture for each test; the X server
        // is therefore started once.
        static const ProgramEnvironment made;
        return made;
    }
    // Members are made in the order written here, so the X server and the JACK variable are ready
    // before gui starts JUCE. They go in reverse: the window and the capture are released before
    // JUCE shuts down. Keep this order when adding members.
    const ProgramEnvironment& started = environment();
    GuiTestEnvironment atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    TestSettings settings;
    TestFolder folder;
    std::unique_ptr<MainWindow> window;
    MainComponent* view = nullptr;
    std::unique_ptr<JackCaptureClient> capture;
};
} // namespace

TEST_F (WholeProgram, FirstStartShowsTheEmptyLibraryPageWithTheModesDisabled)
{
    EXPECT_TRUE (view->missingFile->isShowing());
    EXPECT_TRUE (view->missingFile->gettingStarted);
    EXPECT_FALSE (view->toolbar->isShowing());
    EXPECT_EQ (window->getWidth(), 1024);

    // A real click on a disabled button: it must neither switch the button on nor change the mode,
    // which stays Stereo.
    click (view->navBar->binauralButton);
    EXPECT_FALSE (view->navBar->binauralButton.isEnabled());
    EXPECT_FALSE (view->navBar->binauralButton.getToggleState());
    EXPECT_EQ (view->navBar->getOutputMode(), codeOf (OutputMode::Stereo));
    EXPECT_TRUE (view->missingFile->isShowing());
}

TEST_F (WholeProgram, AtItsMinimumSizeTheMainViewIs1024By640BelowTheMenuBar)
{
    const auto take = write ("walk.wav", "Rec Mode=FuMa;");
    drop ({ take.getFullPathName() });
    ASSERT_TRUE (view->toolbar->sphere.isShowing());

    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    // Measured and not written as a number, because the height comes from the look of the menu
    // bar; the view's 640 come on top of it.
    const int menuBarHeight = menuBar->getHeight();
    EXPECT_GT (menuBarHeight, 0);
    EXPECT_EQ (window->getBounds().getWidth(), 1024);
    EXPECT_EQ (window->getBounds().getHeight(), 640 + menuBarHeight);
    ASSERT_NE (window->getConstrainer(), nullptr);
    EXPECT_EQ (window->getConstrainer()->getMinimumHeight(), 640 + menuBarHeight);

    // as the X server shows them: the view lies right below the menu bar
    // as "x y width height", so that a failure reads as a rectangle
    EXPECT_EQ ((view->getScreenBounds() - window->getScreenPosition()).toString(), "0 " + juce::String (menuBarHeight) + " 1024 640");
    const auto inView = [&] (juce::Component& c) { return (c.getScreenBounds() - view->getScreenPosition()).toString(); };
    // The numbers fit together with margins of 8: the list ends at 8 + 280 = 288 and the toolbar
    // starts at 296, ending at 296 + 720 = 1016 of 1024. Downwards the navigation bar ends at 72,
    // the rest starts at 80 and ends at 632 of 640.
    EXPECT_EQ (inView (*view->toolbar), "296 80 720 552");
    EXPECT_EQ (inView (*view->browser), "8 80 280 552");
    EXPECT_EQ (inView (*view->navBar), "8 8 1008 64");

    const auto inToolbar = [&] (juce::Component& c) { return (c.getScreenBounds() - view->toolbar->getScreenPosition()).toString(); };
    // Centred: 212 + 296 + 212 = 720. The trimmer and the two buttons keep 24 from the sides, so
    // the export button ends at 614 + 82 = 696.
    EXPECT_EQ (inToolbar (view->toolbar->sphere), "212 64 296 296");
    EXPECT_EQ (inToolbar (view->toolbar->trimmer), "24 456 672 24");
    EXPECT_EQ (inToolbar (view->toolbar->playButton), "24 506 48 32");
    EXPECT_EQ (inToolbar (view->toolbar->exportButton), "614 506 82 32");
}

TEST_F (WholeProgram, ADroppedRecordingPlaysAsTheChainRendersItAndAModeClickChangesWhatIsHeard)
{
    // Both files hold the same noise, so one reference fits either. Two are needed so that a click
    // can always go to the row that is not open, which opens a recording afresh and plays it from
    // its start.
    const auto first = write ("take one.wav", "Rec Mode=FuMa;");
    const auto second = write ("take two.wav", "Rec Mode=FuMa;");
    drop ({ first.getFullPathName(), second.getFullPathName() });
    ASSERT_TRUE (view->toolbar->isShowing());
    ASSERT_EQ (view->player.getMediaInfo().path, second.getFullPathName());

    playAndCapture();
    const auto stereo = offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Stereo));
    EXPECT_LT (differenceFrom (stereo, 2), 1e-5f);
    // Stereo uses the first two outputs; the other four are probed at one frame and must be
    // exactly zero.
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ (capture->channel (c)[1000], 0.0f);

    click (view->navBar->binauralButton);
    // The mode has to reach the toolbar before the next recording is opened and played.
    ASSERT_TRUE (waitFor ([&] { return view->toolbar->outputMode == codeOf (OutputMode::Binaural); }));
    clickRow (0);
    ASSERT_EQ (view->player.getMediaInfo().path, first.getFullPathName());
    playAndCapture();
    const auto binaural = offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Binaural));
    EXPECT_LT (differenceFrom (binaural, 2), 1e-5f);
    // The counter-check: the same capture must not match the stereo render, or the comparison
    // above would prove nothing about the mode.
    EXPECT_GT (differenceFrom (stereo, 2), 1e-2f) << "the mode click changed nothing that is heard";

    click (view->navBar->surroundButton);
    ASSERT_TRUE (waitFor ([&] { return view->toolbar->outputMode == codeOf (OutputMode::Surround); }));
    clickRow (1);
    playAndCapture();
    EXPECT_LT (differenceFrom (offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Surround)), 6), 1e-5f);
}

TEST_F (WholeProgram, TheHorizontalSliderTurnsTheSoundFieldAsTheEngineSays)
{
    const auto first = write ("north.wav", "Rec Mode=FuMa;");
    const auto second = write ("south.wav", "Rec Mode=FuMa;");
    drop ({ first.getFullPathName(), second.getFullPathName() });

    auto& slider = view->toolbar->horizontalSlider;
    ASSERT_TRUE (slider.isShowing());
    const auto area = slider.getScreenBounds();
    // Starts near the left end, where the thumb is expected, and goes to a third of the width.
    drag ({ area.getX() + 7, area.getCentreY() }, { area.getX() + area.getWidth() / 3, area.getCentreY() });
    // The value is read back and used for the reference, because the exact angle depends on the
    // slider's width and on pixels.
    const double horizontal = slider.getValue();
    ASSERT_GT (horizontal, 20.0);
    EXPECT_EQ (view->toolbar->horizontalValue.getText(), juce::String (horizontal) + juce::String::fromUTF8 (u8"°"));

    // Opens the other recording, so playing starts at its beginning. The angle set with the slider
    // must survive that, as the comparison below demands.
    clickRow (0);
    playAndCapture();
    EXPECT_LT (differenceFrom (offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Stereo), horizontal), 2), 1e-5f);
    // Against the unturned render the difference must be large, which shows that the turn is heard
    // and not just displayed.
    EXPECT_GT (differenceFrom (offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Stereo)), 2), 1e-2f);
}

TEST_F (WholeProgram, TrimMarksDraggedThenExportWritesTheMarkedRange)
{
    const auto take = write ("walk.wav", "Rec Mode=FuMa;");
    drop ({ take.getFullPathName() });

    auto& trimmer = view->toolbar->trimmer;
    const auto area = trimmer.getScreenBounds();
    // Turns a proportion of the recording into a screen position. The arguments are worked out
    // before the drag starts, so the first point is where the thumb lies at that moment.
    const auto xAt = [&] (double proportion) {
        return area.getX() + (int) std::lround (trimmer.getPositionOfValue (proportion)) ;
    };
    // the play position's thumb lies on the start mark's: move it out of the way first
    drag ({ xAt (trimmer.getMaxValue()), area.getCentreY() }, { xAt (0.75), area.getCentreY() });
    drag ({ xAt (trimmer.getValue()), area.getCentreY() }, { xAt (0.5), area.getCentreY() });
    drag ({ xAt (trimmer.getMinValue()), area.getCentreY() }, { xAt (0.25), area.getCentreY() });
    const double start = view->player.getStartTime(), end = view->player.getEndTime();

    // Wide limits, since pixels decide where the marks land. The recording lasts 1 s, so
    // proportions and seconds are the same numbers.
    ASSERT_GT (start, 0.1);
    ASSERT_LT (end, 0.9);
    ASSERT_LT (start, end);

    AnsweredExportDialogs dialogs;
    dialogs.answer = folder.file ("walk_Stereo.wav");
    // The engine gets the address of a local, so it is taken back right after the click. The
    // export therefore has to finish while click() runs the message loop, and the file must exist
    // afterwards.
    setExportDialogs (&dialogs);
    click (view->toolbar->exportButton);
    setExportDialogs (nullptr);
    ASSERT_TRUE (dialogs.answer.existsAsFile());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (dialogs.answer), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    // With marks at exactly 0.25 s and 0.75 s this gives frames 12000 and 36000, so 24000 frames
    // in the file. One frame of difference is allowed for rounding.
    const auto startFrame = (juce::int64) (start * rate), endFrame = (juce::int64) (end * rate);
    EXPECT_NEAR ((double) reader->lengthInSamples, (double) (endFrame - startFrame), 1.0);

    juce::AudioBuffer<float> exported (2, (int) reader->lengthInSamples);
    reader->read (&exported, 0, exported.getNumSamples(), 0, true, true);
    const auto reference = offline (codeOf (AmbiFormat::FuMa), codeOf (OutputMode::Stereo));
    float largest = 0;
    // Frame f of the file is held against frame startFrame + f of a render of the whole recording.
    // The last frame is left out, because the length may be off by one.
    for (int f = 0; f < exported.getNumSamples() - 1; ++f)
        for (int c = 0; c < 2; ++c)
            largest = std::max (largest, std::abs (exported.getSample (c, f) - reference.getSample (c, (int) startFrame + f)));
    EXPECT_LT (largest, 1e-4f);
}

TEST_F (WholeProgram, TheApplicationMenuOpensFromTheMenuBar)
{
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    // the menu opens inside the window, as JUCE's component named "menu"
    auto menuShown = [&] {
        for (auto* child : window->getChildren())
            if (child->getName() == "menu" && child->isVisible())
                return true;
        return false;
    };
    // Near the left edge, where the first menu's title lies; the middle of the bar may hold none.
    click (*menuBar, 0.05f, 0.5f);
    EXPECT_TRUE (waitFor (menuShown)) << "no menu opened";
    dispatch (1000);
    // True if a menu was still open to be dismissed, so after the second of waiting this also
    // checks that it stayed open.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu closed by itself";
    dispatch();
}

TEST_F (WholeProgram, ABinauralRecordingEnablesOnlyItsModeAndADeletedOneShowsFileNotFound)
{
    const auto ears = folder.file ("ears.wav");
    ASSERT_TRUE (writeTestRecording (ears, noiseSamples (2, recordingFrames, 0.25f), rate, "Rec Mode=Binaural;"));
    const auto field = write ("field.wav", "Rec Mode=FuMa;");
    // The binaural recording comes last so that it is the one that opens, and the FuMa one is row
    // 0 for the second half.
    drop ({ field.getFullPathName(), ears.getFullPathName() });
    ASSERT_TRUE (waitFor ([&] { return view->navBar->binauralButton.getToggleState(); }));

    auto& bar = *view->navBar;
    EXPECT_FALSE (bar.stereoButton.isEnabled());
    EXPECT_TRUE (bar.binauralButton.isEnabled());
    EXPECT_TRUE (bar.binauralButton.getToggleState());
    EXPECT_FALSE (bar.surroundButton.isEnabled());
    EXPECT_FALSE (bar.customStereoButton.isEnabled());
    EXPECT_TRUE (view->toolbar->picture.isShowing());
    // Surround is disabled for this recording, so the click must leave the mode alone.
    click (bar.surroundButton);
    EXPECT_EQ (bar.getOutputMode(), codeOf (OutputMode::Binaural));

    // Deleted while the other recording is open, so the list still shows the row and the loss is
    // noticed when it is clicked.
    ASSERT_TRUE (field.deleteFile());
    clickRow (0);
    EXPECT_TRUE (view->missingFile->isShowing());
    // The same component serves the first start and a file that is gone; this flag tells the two
    // apart.
    EXPECT_FALSE (view->missingFile->gettingStarted);
    EXPECT_FALSE (view->toolbar->isShowing());
    EXPECT_EQ (view->player.getFile(), nullptr);
}

TEST_F (WholeProgram, CommandKeysOpenFileInfoAndPreferences)
{
    const auto take = write ("walk.wav", "Rec Mode=FuMa;");
    drop ({ take.getFullPathName() });
    // Keys go to whatever has the keyboard focus, so a click puts it in the program's window
    // first.
    click (*view->toolbar, 0.5f, 0.3f);

    ASSERT_TRUE (xdotool ({ "key", "ctrl+i" }));
    // The result is not checked here: if nothing opened, the cast below gives null and the ASSERT
    // reports it.
    waitFor ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
    auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr) << "Ctrl+I opened nothing";
    EXPECT_EQ (dialog->getName(), "File Info");
    ASSERT_TRUE (xdotool ({ "key", "Escape" }));
    // The first dialog has to be gone before the next key, or the wait for a modal component would
    // find this one and end at once.
    waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    click (*view->toolbar, 0.5f, 0.3f);
    ASSERT_TRUE (xdotool ({ "key", "ctrl+comma" }));
    waitFor ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
    dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr) << "Ctrl+comma opened nothing";
    EXPECT_EQ (dialog->getName(), "Preferences");
}

namespace
{
/** The showing menu item with this text, in any of the program's windows. */
juce::Component* menuItemNamed (const juce::String& text)
{
    // Depth first, a component before its children. It is a std::function because the lambda calls
    // itself through the captured variable.
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component* {
        // Found by accessibility role and title, which needs no access to the menu's own classes.
        // The component belongs to the menu and goes with it, so look it up again instead of
        // keeping the pointer.
        if (auto* handler = c.getAccessibilityHandler())
            if (c.isShowing() && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = search (*desktop.getComponent (i)))
            return found;
    return nullptr;
}
} // namespace

TEST_F (WholeProgram, RemovingTheSelectedFirstRowOpensTheRowThatTakesItsPlace)
{
    const auto files = dropRecordings ({ "first", "second", "third" });
    clickRow (0);
    ASSERT_EQ (view->player.getMediaInfo().path, files[0].getFullPathName());

    auto& list = view->browser->list;
    const auto area = list.getScreenBounds();
    // 14 down is the middle of the first row, which is 28 high; button 3 is the right one.
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (area.getX() + 40), juce::String (area.getY() + 14), "click", "3" }));
    ASSERT_TRUE (waitFor ([] { return menuItemNamed ("Remove from list") != nullptr; })) << "no context menu";
    dispatch();
    click (*menuItemNamed ("Remove from list"));
    ASSERT_TRUE (waitFor ([&] { return view->browser->getNumRows() == 2; }));
    // The selected number stays 0 while the recording behind it changes from "first" to "second".
    // The list may see no change of selection here, yet the player has to open the new one.
    EXPECT_EQ (list.getSelectedRow(), 0);
    EXPECT_TRUE (waitFor ([&] { return view->player.getMediaInfo().path == files[1].getFullPathName(); }))
        << "still open: " << view->player.getMediaInfo().path;
}

TEST_F (WholeProgram, ARowDraggedOverTheUpperHalfOfTheFirstRowGoesBeforeIt)
{
    dropRecordings ({ "first", "second", "third" });

    auto& browser = *view->browser;
    const auto area = browser.list.getScreenBounds();
    // From the middle of the third row, 2 * 28 + 14 = 70, to 7, which is in the upper half of the
    // first row. The button stays down, so the drag's state can be examined before the drop.
    pressAndMove ({ area.getX() + 40, area.getY() + 2 * 28 + 14 }, { area.getX() + 40, area.getY() + 7 });
    ASSERT_TRUE (waitFor ([&] { return browser.internalDragActive; })) << "no drag started";
    dispatch();
    EXPECT_EQ (browser.insertionRow, 0);

    // the insertion bar: the top two pixels of the first row, not the foot of that row
    const auto rows = browser.list.createComponentSnapshot (browser.list.getLocalBounds(), false);
    const auto bar = juce::Colour (0xff5c7a91);
    EXPECT_EQ (rows.getPixelAt (250, 0), bar);
    EXPECT_EQ (rows.getPixelAt (250, 1), bar);
    EXPECT_NE (rows.getPixelAt (250, 28 - 3), bar);

    // The drop itself: up to here the list has merely shown where the row would go.
    release();
    juce::StringArray order;
    for (const auto& entry : browser.library)
        order.add (entry["filename"].toString());
    // Read from the library's entries and not from the screen. The moved row ends up first and
    // stays selected, at its new number.
    EXPECT_EQ (order.joinIntoString (" "), "third first second");
    EXPECT_EQ (browser.list.getSelectedRow(), 0);
}
