/*
 * Paints the button into images and identifies the picture, text colour and placement from single
 * pixels and from the bounds of what was drawn. The painting tests force the button's state
 * directly, while the input tests put it inside a parent on the desktop and send mouse or key
 * events. The fixture gives each test a fresh button with four single-coloured pictures, so one
 * centre pixel tells which of them was painted.
 */
#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/widgets/KTImageButton.h"

#include <gtest/gtest.h>

namespace
{
// Opaque and all different, so an exact pixel comparison names the picture.
const juce::Colour normalColour (0xff102030), overColour (0xff204060), downColour (0xff306090), disabledColour (0xff4080c0);

// Members are built in this order and destroyed in reverse: the display exists before JUCE starts,
// and the button is gone before JUCE shuts down.
struct ImageButtonTest : ::testing::Test
{
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
    KTImageButton button { {} };

    void SetUp() override
    {
        // The pictures are twice this size in both directions, so they fill the button at half
        // scale and the centre pixel lies well inside them.
        button.setSize (100, 100);
        button.setImages (solidPicture (200, 200, normalColour), solidPicture (200, 200, overColour),
                          solidPicture (200, 200, downColour), solidPicture (200, 200, disabledColour));
    }

    // Paints anew on each call, so it reflects the state at that moment.
    juce::Colour centre() { return paintedImage (button).getPixelAt (50, 50); }
};

/** Records the double-clicks that reach it. */
struct DoubleClickParent : juce::Component
{
    // The position is relative to eventComponent, which stays the component that was clicked even
    // when the event is handled here.
    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        ++count;
        lastComponent = e.eventComponent;
        lastPosition = e.getPosition();
    }
    bool keyPressed (const juce::KeyPress& key) override
    {
        // Only Return is counted, but true is returned for every key, which ends its way up the
        // parents here.
        keysReceived += key == juce::KeyPress::returnKey ? 1 : 0;
        return true;
    }
    int count = 0, keysReceived = 0;
    juce::Component* lastComponent = nullptr;
    juce::Point<int> lastPosition;
};
} // namespace

TEST_F (ImageButtonTest, EachStateShowsItsPictureAndDisabledWinsOverEverything)
{
    struct Case { const char* what; juce::Button::ButtonState state; bool on; bool enabled; juce::Colour expected; };
    const Case cases[] = {
        { "normal", juce::Button::buttonNormal, false, true, normalColour },
        { "over", juce::Button::buttonOver, false, true, overColour },
        { "down", juce::Button::buttonDown, false, true, downColour },
        { "toggled on", juce::Button::buttonNormal, true, true, downColour },
        { "toggled on and over", juce::Button::buttonOver, true, true, downColour },
        { "disabled", juce::Button::buttonNormal, false, false, disabledColour },
        { "disabled, over and on", juce::Button::buttonOver, true, false, disabledColour },
    };
    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        // Set last, because a change of enablement makes JUCE work out the state again from the
        // real mouse, which would overwrite a state forced earlier.
        button.setState (c.state);
        EXPECT_EQ (centre(), c.expected) << c.what;
    }
}

TEST_F (ImageButtonTest, ADisabledParentShowsTheDisabledPicture)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    // The button's own flag stays enabled; isEnabled also takes the parents into account.
    parent.setEnabled (false);
    EXPECT_EQ (centre(), disabledColour);
}

TEST_F (ImageButtonTest, EmptyPicturesFallBackToNormalAndAnEmptyDisabledPictureDrawsNothing)
{
    button.setImages (solidPicture (200, 200, normalColour), {}, {}, {});
    // Text is switched on to show that the disabled case below leaves out the text too, not just
    // the picture. It cannot disturb the centre pixel: its area runs from x 40 to 100 - 56 = 44.
    button.setButtonText ("text");
    button.setDrawText (true);
    for (const auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        EXPECT_EQ (centre(), normalColour) << state;
    }
    button.setState (juce::Button::buttonNormal);
    // Toggled on selects the down picture, which is empty here, so this is the fallback once more.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centre(), normalColour);

    button.setEnabled (false);
    EXPECT_TRUE (opaqueBounds (paintedImage (button), 0.01f).isEmpty());
}

TEST_F (ImageButtonTest, PictureIsScaledIntoTheBoundsStandingOnTheBottomEdge)
{
    struct Case { int pictureWidth, pictureHeight, buttonWidth, buttonHeight; juce::Rectangle<int> expected; };
    // The smaller of the two ratios is the scale, spare width is split and spare height goes
    // above. A 200x100 picture in 100x100 takes min (0.5, 1) = 0.5, giving 100x50 at y 50. In the
    // last case 0.6 gives 60x60, and the spare 41 pixels of width put it at x 20.
    const Case cases[] = {
        { 200, 100, 100, 100, { 0, 50, 100, 50 } },
        { 100, 200, 100, 100, { 25, 0, 50, 100 } },
        { 268, 76, 134, 38, { 0, 0, 134, 38 } },
        { 399, 64, 200, 32, { 0, 0, 200, 32 } },
        { 100, 100, 101, 60, { 20, 0, 60, 60 } },
    };
    for (const auto& c : cases)
    {
        button.setSize (c.buttonWidth, c.buttonHeight);
        const auto picture = solidPicture (c.pictureWidth, c.pictureHeight, normalColour);
        button.setImages (picture, picture, picture, picture);
        EXPECT_EQ (opaqueBounds (paintedImage (button)), c.expected) << c.pictureWidth << "x" << c.pictureHeight;
    }
}

TEST_F (ImageButtonTest, TextIsDrawnInTheColourOfTheStateInsideItsArea)
{
    const juce::Colour textColours[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffff00) };
    const int ids[] = { KTImageButton::textColourId, KTImageButton::textColourOverId, KTImageButton::textColourDownId,
                        KTImageButton::textColourDisabledId };
    for (int i = 0; i < 4; ++i)
        button.setColour (ids[i], textColours[i]);
    // Transparent pictures leave the text as the only thing with opaque pixels, so opaqueBounds
    // measures the text alone.
    const auto clear = juce::Image (juce::Image::ARGB, 200, 200, true);
    button.setImages (clear, clear, clear, clear);
    button.setSize (254, 38);
    button.setDrawText (true);
    button.setButtonText ("Device");

    struct Case { juce::Button::ButtonState state; bool on; bool enabled; int colour; };
    // The last number indexes textColours: a toggled button uses the down colour, and disabled
    // wins over toggled and over.
    const Case cases[] = { { juce::Button::buttonNormal, false, true, 0 }, { juce::Button::buttonOver, false, true, 1 },
                           { juce::Button::buttonDown, false, true, 2 }, { juce::Button::buttonNormal, true, true, 2 },
                           { juce::Button::buttonOver, true, false, 3 } };
    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setState (c.state);
        const auto image = paintedImage (button);
        const auto text = opaqueBounds (image);
        ASSERT_FALSE (text.isEmpty());
        // The area is 254 - 96 = 158 wide from x 40, so its centre is 119; the tolerance allows
        // for the shapes of the glyphs.
        EXPECT_NEAR (text.getCentreX(), 40 + (254 - 96) / 2, 2) << "centred in x 40 to 198";
        // Glyph edges are blended, so one pixel in the pure colour is enough.
        bool found = false;
        for (int y = text.getY(); y < text.getBottom() && ! found; ++y)
            for (int x = text.getX(); x < text.getRight() && ! found; ++x)
                found = image.getPixelAt (x, y) == textColours[c.colour];
        EXPECT_TRUE (found) << "colour " << c.colour;
    }

    button.setButtonText ("A device name far too long to fit between the icon and the arrow of the button");
    button.setEnabled (true);
    const auto longText = opaqueBounds (paintedImage (button));
    // Text too long for its area must stay within x 40 to 198 and not run over either side.
    EXPECT_GE (longText.getX(), 40);
    EXPECT_LE (longText.getRight(), 254 - 56);
}

TEST_F (ImageButtonTest, RealMouseShowsOverAndPressedPictures)
{
    juce::Component window;
    window.setSize (200, 200);
    window.addAndMakeVisible (button);
    button.setBounds (50, 50, 100, 100);
    OnDesktop onDesktop (window);
    SimulatedMouse mouse;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    mouse.moveTo (button, { 50, 50 });
    EXPECT_EQ (centre(), overColour);
    mouse.press (button, { 50, 50 });
    EXPECT_EQ (centre(), downColour);
    mouse.release (button, { 50, 50 });
    EXPECT_EQ (clicks, 1);
    // The pointer is still over the button after the release, so the over picture returns rather
    // than the normal one.
    EXPECT_EQ (centre(), overColour);
    mouse.leave (button);
    EXPECT_EQ (centre(), normalColour);
}

TEST_F (ImageButtonTest, DoubleClickGoesToTheParentWithPositionsRelativeToTheButton)
{
    DoubleClickParent parent;
    parent.setSize (200, 200);
    parent.addAndMakeVisible (button);
    button.setBounds (50, 50, 100, 100);
    OnDesktop onDesktop (parent);
    SimulatedMouse mouse;

    mouse.doubleClick (button, { 30, 40 });
    EXPECT_EQ (parent.count, 1);
    EXPECT_EQ (parent.lastComponent, &button);
    // Relative to the parent the same point would be (80, 90), as the button sits at (50, 50).
    EXPECT_EQ (parent.lastPosition, juce::Point<int> (30, 40));
}

TEST_F (ImageButtonTest, ReturnKeyOnAFocusedButtonDoesNotClickItAndReachesTheParent)
{
    DoubleClickParent parent;
    parent.setSize (200, 200);
    parent.addAndMakeVisible (button);
    button.setBounds (50, 50, 100, 100);
    button.setWantsKeyboardFocus (true);
    OnDesktop onDesktop (parent);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.grabKeyboardFocus();
    // Without the focus the key would not pass through the button first, and the test would prove
    // nothing.
    ASSERT_TRUE (button.hasKeyboardFocus (false));

    parent.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // JUCE's own Return handling posts the click as a message, so without this pumping a click
    // would go unnoticed and the count would be 0 either way.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (parent.keysReceived, 1);
}
