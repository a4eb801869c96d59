/*
 * Drives a NavBarComponent through its public buttons, its change messages and its paint method,
 * mostly without a device manager. Button clicks made by the bar itself and change messages arrive
 * through the message loop, so the tests run that loop before they look at results, and check some
 * state before it to show what is immediate. Layout and painting need no loop and are compared
 * with fixed pixel positions for a bar of 801 by 64.
 */
#include "support/ChangeCounter.h"
#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/navbar/NavBarComponent.h"

#include <gtest/gtest.h>

namespace
{
void runMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The display is declared first, so it exists before JUCE starts and is destroyed after JUCE has
// shut down.
struct NavBarTest : ::testing::Test
{
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
};

// Relies on the device button being the bar's first child. If another kind of component took index
// 0, the reference cast would throw std::bad_cast and the test would fail.
juce::Button& deviceButtonOf (NavBarComponent& bar)
{
    return dynamic_cast<juce::Button&> (*bar.getChildComponent (0));
}
} // namespace

TEST_F (NavBarTest, ButtonsAreLaidOutAroundTheMiddle)
{
    NavBarComponent bar (nullptr);
    bar.setSize (801, 64);
    EXPECT_EQ (deviceButtonOf (bar).getBounds(), juce::Rectangle<int> (16, 13, 254, 38));
    // The mode buttons repeat every 146 pixels, 134 of width and a gap of 12: 172, 318, 464, 610.
    EXPECT_EQ (bar.stereoButton.getBounds(), juce::Rectangle<int> (172, 13, 134, 38));
    EXPECT_EQ (bar.binauralButton.getBounds(), juce::Rectangle<int> (318, 13, 134, 38));
    EXPECT_EQ (bar.surroundButton.getBounds(), juce::Rectangle<int> (464, 13, 134, 38));
    EXPECT_EQ (bar.customStereoButton.getBounds(), juce::Rectangle<int> (610, 13, 134, 38));
}

TEST_F (NavBarTest, StereoIsClickedOnlyOnceTheMessageLoopRuns)
{
    NavBarComponent bar (nullptr);
    ChangeCounter listener;
    bar.addChangeListener (&listener);
    EXPECT_EQ (bar.getOutputMode(), 0);
    // The mode already reads 0 here, so only the toggle states show that the click on stereo has
    // yet to happen.
    for (auto* button : { &bar.stereoButton, &bar.binauralButton, &bar.surroundButton, &bar.customStereoButton })
        EXPECT_FALSE (button->getToggleState());

    runMessages();
    EXPECT_TRUE (bar.stereoButton.getToggleState());
    EXPECT_EQ (bar.getOutputMode(), 0);
    EXPECT_EQ (listener.messages, 1);
    bar.removeChangeListener (&listener);
}

TEST_F (NavBarTest, ClickingAModeButtonSwitchesTheRadioGroupAndSendsOneMessage)
{
    NavBarComponent bar (nullptr);
    bar.setSize (801, 64);
    OnDesktop onDesktop (bar);
    // Lets the bar's own first click on stereo pass before the listener is added, so its message
    // is not counted below.
    runMessages();
    ChangeCounter listener;
    bar.addChangeListener (&listener);
    SimulatedMouse mouse;

    struct Case { KTImageButton& button; int mode; };
    // In this order every click lands on a button that is off, starting from stereo, and the last
    // one leaves stereo on for the check after the loop.
    const Case cases[] = { { bar.surroundButton, 2 }, { bar.binauralButton, 1 }, { bar.customStereoButton, 3 }, { bar.stereoButton, 0 } };
    for (const auto& c : cases)
    {
        listener.messages = 0;
        mouse.click (c.button, { 60, 20 }); // the one turned off runs its handler too: two sends
        // Read before the loop runs, so the mode must change within the click. The messages are
        // sent asynchronously, and those pending together merge into one.
        EXPECT_EQ (bar.getOutputMode(), c.mode);
        runMessages();
        EXPECT_EQ (listener.messages, 1) << c.mode;
        int on = 0;
        for (auto* button : { &bar.stereoButton, &bar.binauralButton, &bar.surroundButton, &bar.customStereoButton })
            on += button->getToggleState() ? 1 : 0;
        EXPECT_EQ (on, 1);
        EXPECT_TRUE (c.button.getToggleState());
    }

    listener.messages = 0;
    mouse.click (bar.stereoButton, { 60, 20 });
    EXPECT_TRUE (bar.stereoButton.getToggleState()) << "the button that is on stays on";
    runMessages();
    EXPECT_EQ (listener.messages, 1) << "and sends again";
    EXPECT_EQ (bar.getOutputMode(), 0);
    bar.removeChangeListener (&listener);
}

TEST_F (NavBarTest, DeviceButtonNamesTheManagersOutputDevice)
{
    NavBarComponent withoutManager (nullptr);
    EXPECT_EQ (deviceButtonOf (withoutManager).getButtonText(), "No Device");
    deviceButtonOf (withoutManager).triggerClick();
    runMessages();
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false) << "no menu without a manager";

    // Declared before the bar that points to it, so it is destroyed after the bar.
    juce::AudioDeviceManager closed; // no device opened: an empty output name
    NavBarComponent bar (&closed);
    EXPECT_EQ (deviceButtonOf (bar).getButtonText(), "");
}

TEST_F (NavBarTest, PaintsItsColourAndTheLogoAtHalfSizeAtTheRight)
{
    NavBarComponent bar (nullptr);
    bar.setSize (801, 64);
    juce::Image image (juce::Image::ARGB, 801, 64, true);
    {
        juce::Graphics g (image);
        bar.paint (g);
    }
    const juce::Colour barColour (0xff313840);
    // The box starts inside out, so an image with nothing but the bar colour leaves left at 801
    // and right at 0 and fails the assertion. Right and bottom are exclusive.
    int left = 801, right = 0, top = 64, bottom = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 801; ++x)
            if (image.getPixelAt (x, y) != barColour)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }
    ASSERT_LT (left, right) << "the logo is drawn";
    // The logo must lie within x 669 to 785 and y 24 to 40; transparent edges in the picture may
    // make the box smaller.
    EXPECT_GE (left, 801 - 16 - 116);
    EXPECT_LE (right, 801 - 16);
    EXPECT_GE (top, 24);
    EXPECT_LE (bottom, 24 + 16);
}
