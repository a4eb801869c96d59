/*
 * Checks that the nav bar's device menu offers the outputs the JACK device type lists, that
 * choosing one switches both the device manager and the button text, and that findOutputDeviceType
 * turns from JACK to ALSA when no server answers. The fixture reads the server's name from the
 * environment and passes it on in JACK_DEFAULT_SERVER, which has to happen before a device type
 * looks for a server. The menu is read by painting it with a look and feel that records the items,
 * and is operated by key presses.
 */
#include "support/MenuItemsLookAndFeel.h"
#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/navbar/NavBarComponent.h"
#include "ui/navbar/OutputDeviceType.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

// The device menu over a real device type: JUCE's JACK type on this run's dummy server
// (scripts/with-jack), with two more clients of the test's own that take audio in, so the menu
// has three outputs to offer.

namespace
{
// Returns an empty string when the variable isn't set, which SetUp turns into a failure that says
// how to run the test.
juce::String serverName()
{
    const char* name = std::getenv ("HALVORA_JACK_SERVER_48000");
    return name != nullptr ? juce::String (name) : juce::String();
}

/** A JACK client with one input port: one more output device for JUCE's JACK type. */
struct ListeningClient
{
    // JackUseExactName makes opening fail if the name is taken, where JACK would otherwise pick
    // another one and the name checks would miss it. On failure client stays null, and the test
    // has to check for that.
    ListeningClient (const char* name, const juce::String& server)
    {
        jack_status_t status {};
        client = jack_client_open (name, (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName), &status,
                                   server.toRawUTF8());
        if (client != nullptr)
        {
            jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            jack_activate (client);
        }
    }
    ~ListeningClient()
    {
        // Closing the client also removes its port, so the extra output disappears with the
        // object.
        if (client != nullptr)
            jack_client_close (client);
    }
    jack_client_t* client = nullptr;
};

void runMessages (int milliseconds = 100)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Returns the first visible desktop window other than the given one, or null if there is none. A
// JUCE popup menu is such a window, not a child of the bar.
juce::Component* openMenuWindow (const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &besides && window->isVisible())
            return window;
    return nullptr;
}

struct JackOutputMenu : ::testing::Test
{
    void SetUp() override
    {
        server = serverName();
        ASSERT_TRUE (server.isNotEmpty()) << "HALVORA_JACK_SERVER_48000 is not set; run the test through scripts/with-jack";
        setenv ("JACK_DEFAULT_SERVER", server.toRawUTF8(), 1);
    }

    // The display has to exist before JUCE is initialised and, since members are destroyed in
    // reverse order, outlasts it.
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String server;
};
} // namespace

TEST_F (JackOutputMenu, ChoosingAnItemSwitchesTheOutputDeviceAndTheButtonText)
{
    // Both clients are opened before the device manager exists, so they are already there when it
    // scans for devices.
    ListeningClient first ("halvora-outputs-a", server), second ("halvora-outputs-b", server);
    ASSERT_NE (first.client, nullptr);
    ASSERT_NE (second.client, nullptr);

    juce::AudioDeviceManager devices;
    devices.setCurrentAudioDeviceType ("JACK", true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "system";
    // Asks for no inputs and six outputs. The false forbids falling back to a default device, so a
    // failure to open "system" comes back as an error text; an empty string means success.
    ASSERT_EQ (devices.initialise (0, 6, nullptr, false, {}, &setup), juce::String());
    ASSERT_EQ (devices.getCurrentAudioDeviceType(), "JACK");

    MenuItemsLookAndFeel lookAndFeel;
    {
        // The bar keeps a pointer to devices, and the inner block makes sure it is gone before the
        // device is closed.
        NavBarComponent bar (&devices);
        bar.setLookAndFeel (&lookAndFeel);
        bar.setSize (801, 64);
        OnDesktop onDesktop (bar);
        runMessages();
        auto& deviceButton = dynamic_cast<juce::Button&> (*bar.getChildComponent (0));
        EXPECT_EQ (deviceButton.getButtonText(), "system");

        auto* jack = findOutputDeviceType (devices);
        ASSERT_NE (jack, nullptr);
        // The false asks for output names. This list is the reference for the menu's content and
        // order below.
        const auto names = jack->getDeviceNames (false);
        ASSERT_EQ (names.size(), 3) << names.joinIntoString (", ");
        EXPECT_TRUE (names.contains ("system") && names.contains ("halvora-outputs-a") && names.contains ("halvora-outputs-b"));

        SimulatedMouse mouse;
        mouse.click (deviceButton, { 120, 20 });
        runMessages();
        auto* menu = openMenuWindow (bar);
        ASSERT_NE (menu, nullptr) << "the menu opened";
        lookAndFeel.items.clear();
        paintedImage (*menu);
        EXPECT_EQ (lookAndFeel.items.joinIntoString (", "), names.joinIntoString (", ")) << "the outputs in list order";
        // Nothing is ticked, not even "system", although it is the device in use.
        EXPECT_FALSE (lookAndFeel.anyTicked);
        EXPECT_FALSE (lookAndFeel.anyInactive);

        // the second item, by the menu's own keys
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // The first Down highlights the first item and this one the second, so Return chooses
        // names[1].
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Closing the menu and switching the device happen through messages, so this run is longer
        // than the others.
        runMessages (300);

        EXPECT_EQ (devices.getAudioDeviceSetup().outputDeviceName, names[1]);
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), names[1]);
        EXPECT_EQ (deviceButton.getButtonText(), names[1]);
        // initialise doesn't alter setup, whose rate is 0 because none was requested, so the
        // expected rate is the server's 48000.
        EXPECT_EQ (devices.getAudioDeviceSetup().sampleRate, setup.sampleRate == 0 ? 48000.0 : setup.sampleRate);
        bar.setLookAndFeel (nullptr);
    }
    devices.closeAudioDevice();
}

TEST_F (JackOutputMenu, DeviceTypeIsTheOneInUseElseJackWhenAServerAnswersElseAlsa)
{
    {
        // A new manager has no device open, so the answer depends only on whether a server can be
        // reached.
        juce::AudioDeviceManager devices;
        auto* type = findOutputDeviceType (devices);
        ASSERT_NE (type, nullptr);
        EXPECT_EQ (type->getTypeName(), "JACK") << "nothing open, a server answers";
    }
    {
        // Names a server that doesn't run. The change outlasts this test, but SetUp sets the
        // variable again for the next one. A second manager is used so that nothing found by the
        // first carries over.
        setenv ("JACK_DEFAULT_SERVER", (server + "-not-running").toRawUTF8(), 1);
        juce::AudioDeviceManager devices;
        auto* type = findOutputDeviceType (devices);
        ASSERT_NE (type, nullptr);
        EXPECT_EQ (type->getTypeName(), "ALSA") << "no server";
    }
}
