/*
 * Checks that the main view gives up its output device when the JACK server goes away and gets it
 * back, by itself or through the menu, when the server returns. The fixture starts the server and
 * names it in JACK_DEFAULT_SERVER before a test builds its view. deviceRuns combines two
 * viewpoints: what the view's device manager reports and which ports a separate JACK client sees
 * connected. The waiting is done by waitUntil, which keeps the message loop running between its
 * checks so that the view can react on the same thread.
 */
#include "support/JackCaptureClient.h"
#include "support/MainViewFixture.h"
#include "support/MenuItemsLookAndFeel.h"
#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/navbar/NavBarComponent.h"

#include <jack/jack.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The main view's output device on a JACK dummy server of the test's own, which the test stops
// and starts again under the same name, as a user's server might go away and come back.

namespace
{
/** A JACK dummy server under a name of its own, started and stopped on request. It is stopped
    with SIGTERM, so that it leaves the server registry (a killed server keeps its place there,
    and the registry has room for only a few). */
class DummyServer
{
public:
    // The process id keeps test processes that run side by side on separate servers, while a
    // restart within one test gets the same name again.
    DummyServer() : name ("halvora-recovery-" + juce::String (getpid())) {}
    ~DummyServer() { stop(); }

    // Returns true only when a client can reach the server, not as soon as the process exists.
    // Call stop() before starting again, since a second start overwrites pid and would lose the
    // running process.
    bool start()
    {
        // At 48000 Hz a period of 256 frames lasts about 5.3 ms. The server gets two capture and
        // six playback ports.
        const auto args = juce::StringArray { "jackd", "-n", name, "--no-realtime", "-t", "1000", "-d", "dummy",
                                              "-r", "48000", "-p", "256", "-C", "2", "-P", "6" };
        // The pointers lead into the strings of args, which must therefore live until the spawn
        // call has returned.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back (const_cast<char*> (arg.toRawUTF8()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Output goes to the log first and descriptor 2 is then made a copy of 1; in the other
        // order, errors would go to the test's own output. O_APPEND keeps the log of the first run
        // when the server is started again.
        posix_spawn_file_actions_addopen (&actions, 1, log.getFile().getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        // Keeps jackd from asking for the audio device over D-Bus. The child inherits it through
        // environ, so it is set before the spawn.
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const auto spawned = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);

        // A successful spawn says nothing about the server: a jackd that exits at once is noticed
        // only when the wait runs out after 10 seconds.
        if (spawned == 0 && waitUntil ([this] { return reachable(); }))
            return true;

        std::cerr << log.getFile().loadFileAsString() << "\n";
        stop();
        return false;
    }

    void stop()
    {
        // Makes a second stop() harmless, as when the destructor follows a test that stopped the
        // server. It also keeps kill() from getting 0 or -1, which would signal a whole group of
        // processes.
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        // Waits for the process to end, so that a restart can't meet the old server still holding
        // the name.
        waitpid (pid, nullptr, 0);
        pid = -1;
    }

    bool reachable() const { return JackCaptureClient::serverReachable (name); }

    /** The output ports of clients other than "system" that feed a playback port: the
        program's own while its device plays. */
    int connectedProgramPorts() const
    {
        jack_status_t status {};
        // JackNoStartServer keeps the probe from launching a server itself, which would hide that
        // there is none. Failure to open counts as 0 ports, so callers can poll while the server
        // is away.
        auto* probe = jack_client_open ("halvora-probe", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                        name.toRawUTF8());
        if (probe == nullptr)
            return 0;
        int connected = 0;
        if (const char** ports = jack_get_ports (probe, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
        {
            // The server's own capture ports are outputs too, for example system:capture_1, and
            // are skipped by their prefix.
            for (auto** port = ports; *port != nullptr; ++port)
                if (! juce::String (*port).startsWith ("system:"))
                    connected += jack_port_connected (jack_port_by_name (probe, *port)) > 0 ? 1 : 0;
            jack_free (ports);
        }
        jack_client_close (probe);
        return connected;
    }

    // Tests the condition before the clock, so one that already holds returns true at once. It
    // must run on the message thread, where each round handles messages for 20 ms.
    static bool waitUntil (const std::function<bool()>& condition, int milliseconds = 10000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return true;
    }

    const juce::String name;

private:
    juce::TemporaryFile log { ".log" };
    pid_t pid = -1;
};

struct JackDeviceRecovery : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no view is built
        // without a display or a server.
        ASSERT_TRUE (display.running);
        ASSERT_TRUE (server.start()) << "jackd -d dummy did not start";
        // libjack uses this name for clients that don't ask for a particular server, so it must be
        // set before the view looks for devices.
        setenv ("JACK_DEFAULT_SERVER", server.name.toRawUTF8(), 1);
        settings.user().setValue (settingsKeys.libraryPath, recordings.file ("library").getFullPathName() + "/");
    }

    /** The view's output device runs: open, calling back and its ports fed to the server's playback. */
    static bool deviceRuns (MainComponent& view, DummyServer& server)
    {
        // The device is fetched anew at each call, since reopening may replace the object. The
        // port count comes last because it opens a JACK client, which is needless while the device
        // isn't playing.
        auto* device = view.deviceManager.getCurrentAudioDevice();
        return device != nullptr && device->isOpen() && device->isPlaying() && server.connectedProgramPorts() > 0;
    }

    static juce::Button& deviceButtonOf (MainComponent& view)
    {
        // Relies on the device button being the bar's first child; the cast throws std::bad_cast
        // if another kind of component stands there.
        return dynamic_cast<juce::Button&> (*view.navBar->getChildComponent (0));
    }

    // The display comes before the JUCE initialiser, which needs it. Destruction runs in reverse,
    // so the server stops first, after the test's view has gone.
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    NamedTestApplication application;
    TestSettings settings;
    TestFolder recordings;
    DummyServer server;
};
} // namespace

TEST_F (JackDeviceRecovery, TheDeviceShowsNoneWhileTheServerIsAwayAndOpensAgainWhenItIsBack)
{
    MainComponent view;
    auto& button = deviceButtonOf (view);
    ASSERT_TRUE (DummyServer::waitUntil ([&] { return deviceRuns (view, server); })) << "the device opened at start";
    EXPECT_EQ (view.deviceManager.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (button.getButtonText(), "system");

    server.stop();
    EXPECT_TRUE (DummyServer::waitUntil ([&] { return button.getButtonText() == "No Device"; }))
        << "the button shows " << button.getButtonText();

    // Nothing is clicked after this restart: the view has to notice the server and reopen the
    // device by itself.
    ASSERT_TRUE (server.start());
    EXPECT_TRUE (DummyServer::waitUntil ([&] { return deviceRuns (view, server); })) << "the device opened again, its ports back";
    EXPECT_EQ (button.getButtonText(), "system");
    EXPECT_EQ (view.deviceManager.getAudioDeviceSetup().outputDeviceName, "system");
}

TEST_F (JackDeviceRecovery, TheMenuListsTheDevicesThereAreNowAndChoosingOneOpensIt)
{
    MainComponent view;
    view.setSize (1024, 700);
    MenuItemsLookAndFeel lookAndFeel;
    // The look and feel is declared after the view and so is destroyed before it, which is why the
    // test has to detach it at the end.
    view.navBar->setLookAndFeel (&lookAndFeel);
    OnDesktop onDesktop (view);
    auto& button = deviceButtonOf (view);
    ASSERT_TRUE (DummyServer::waitUntil ([&] { return deviceRuns (view, server); }));

    // Opens the menu with a real click and returns its window, or null, with the item texts. The
    // texts are gathered while the menu is painted, so the list is cleared first and the menu then
    // painted on purpose. The menu is a desktop window of its own, found as a visible one that
    // isn't the view.
    const auto menuItems = [&]
    {
        SimulatedMouse mouse;
        mouse.click (button, { 120, 20 });
        MainViewFixture::dispatch();
        lookAndFeel.items.clear();
        juce::Component* menu = nullptr;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != &view && window->isVisible())
                menu = window;
        if (menu != nullptr)
            paintedImage (*menu);
        return std::pair (menu, lookAndFeel.items);
    };

    server.stop();
    ASSERT_TRUE (DummyServer::waitUntil ([&] { return button.getButtonText() == "No Device"; }));
    auto [noMenu, whileAway] = menuItems();
    EXPECT_FALSE (whileAway.contains ("system")) << "no server, no device: " << whileAway.joinIntoString (", ");
    // Closes whatever the click opened, so the next click opens a new menu instead of dismissing
    // the old one.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::PopupMenu::dismissAllActiveMenus();
    MainViewFixture::dispatch();

    ASSERT_TRUE (server.start());
    auto [menu, items] = menuItems();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (items.joinIntoString (", "), "system");
    // Down highlights the first item and Return chooses it.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (DummyServer::waitUntil ([&] { return deviceRuns (view, server); }));
    EXPECT_EQ (button.getButtonText(), "system");
    view.navBar->setLookAndFeel (nullptr);
}
