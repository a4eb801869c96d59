#include "support/OwnXServer.h"
#include "support/SphereFrameCapture.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Frames counted over a while on Mesa under an Xvfb of the test's own, which has no vertical
// blank: without pacing the view draws as fast as the rasteriser goes.

namespace
{
/** Frames drawn while the message loop runs for ms. */
long framesOver (CapturingSphere& sphere, int ms)
{
    const long before = sphere.framesDrawn;
    CapturingSphere::runUntil ([] { return false; }, ms);
    return sphere.framesDrawn - before;
}

/** Sets the window's WM_STATE as a window manager does when it minimises or restores it, then lets
    the window look at it as it does at the unmap, map and configure events that come with that. */
void setWindowManagerState (juce::Component& window, long state)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const Atom wmState = XInternAtom (display, "WM_STATE", False);
    const long value[2] = { state, 0 };
    XChangeProperty (display, (Window) (juce::pointer_sized_uint) window.getWindowHandle(), wmState, wmState, 32,
                     PropModeReplace, reinterpret_cast<const unsigned char*> (value), 2);
    XSync (display, False);
    XCloseDisplay (display);
    if (auto* peer = window.getPeer())
        peer->handleMovedOrResized();
}

int refreshIntervalMs (const juce::Component& view)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (
        view.getScreenBounds().getCentre());
    return SphereComponent::frameIntervalMs (display != nullptr ? display->verticalFrequencyHz : std::nullopt);
}

class SpherePacing : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (ownDisplay) << "needs Xvfb"; }

    // a display of its own: no other test's window comes and goes over the view and repaints it;
    // JUCE looks only for window-manager atoms that exist when it starts
    const bool ownDisplay = startOwnXServer() && (internWindowManagerAtoms(), true);
    juce::ScopedJuceInitialiser_GUI juce;
};
}

TEST_F (SpherePacing, ShowingViewDrawsContinuouslyButNeverFasterThanTheDisplay)
{
    CapturingSphere sphere (296, 296);
    const int interval = refreshIntervalMs (sphere);
    EXPECT_GE (interval, 16);   // Xvfb gives no refresh rate: 60 Hz

    const long frames = framesOver (sphere, 2000);
    EXPECT_GE (frames, 4) << "frames keep coming while nothing changes";
    EXPECT_LE (frames, 2000 / interval + 2);
}

TEST_F (SpherePacing, NothingIsDrawnWhileTheViewDoesNotShow)
{
    juce::Component window;
    window.setSize (296, 296);
    window.addToDesktop (0);
    window.setVisible (true);
    CapturingSphere sphere (296, 296);
    window.addAndMakeVisible (sphere);
    ASSERT_TRUE (sphere.waitForFrames (2));

    const struct
    {
        const char* name;
        std::function<void()> hide, show;
    } cases[] = {
        { "window minimised", [&] { setWindowManagerState (window, IconicState); },
          [&] { setWindowManagerState (window, NormalState); } },
        { "view hidden", [&] { sphere.setVisible (false); }, [&] { sphere.setVisible (true); } },
        { "parent hidden", [&] { window.setVisible (false); }, [&] { window.setVisible (true); } },
    };
    for (const auto& c : cases)
    {
        c.hide();
        // a frame already asked for, or the one JUCE asks for at the change, may still come
        for (int i = 0; i < 10 && framesOver (sphere, 500) > 0; ++i) {}
        EXPECT_EQ (framesOver (sphere, 1000), 0) << c.name;

        c.show();
        EXPECT_TRUE (sphere.waitForFrames (3, 5000)) << c.name << ": drawing again once it shows";
    }
}
