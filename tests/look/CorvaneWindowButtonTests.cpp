/*
 * Has the look-and-feel build window buttons, paints them straight into transparent images and
 * judges the pixels. makeButton supplies a 24 x 24 button, and paint turns it into an image with
 * its covered area and centre of gravity. Mouse and pressed states go in as arguments, while
 * enabled and toggle states are set on the button beforehand, so no window or event is needed.
 * Each test starts JUCE before it makes a button and lets go of the button first.
 */
#include "look/CorvaneWindowButton.h"
#include "look/HVLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct Painted
{
    juce::Image image;
    double area = 0;  // covered pixels, partly covered ones counted by their alpha
    juce::Point<double> centre;
};

// Calls paintButton directly, so the two flags stand in for a real mouse. The reference cast
// throws std::bad_cast for any other kind of button, which fails the test instead of measuring the
// wrong class.
Painted paint (juce::Button& anyButton, bool mouseOver, bool down)
{
    auto& button = dynamic_cast<CorvaneWindowButton&> (anyButton);
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        button.paintButton (g, mouseOver, down);
    }
    Painted painted;
    painted.image = image;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto coverage = image.getPixelAt (x, y).getFloatAlpha();
            painted.area += coverage;
            // Adding 0.5 takes the middle of each pixel: a shape evenly covering columns 0 to 23
            // centres at 12.0, not 11.5.
            painted.centre += juce::Point<double> (x + 0.5, y + 0.5) * coverage;
        }
    // Turns the weighted sum into a mean, so centre has a meaning only when something was painted
    // and area is above 0.
    painted.centre /= painted.area;
    return painted;
}

// The caller owns the button, which outlives the look-and-feel that made it. A type that yields no
// button comes back as nullptr, and the size is set only on a real one.
std::unique_ptr<juce::Button> makeButton (int type)
{
    HVLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Button> button (lookAndFeel.createDocumentWindowButton (type));
    if (button != nullptr)
        button->setSize (24, 24);
    return button;
}
} // namespace

TEST (CorvaneWindowButton, LookAndFeelMakesTheThreeKindsAndNoOther)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EXPECT_EQ (makeButton (juce::DocumentWindow::closeButton)->getName(), "close");
    EXPECT_EQ (makeButton (juce::DocumentWindow::minimiseButton)->getName(), "minimise");
    EXPECT_EQ (makeButton (juce::DocumentWindow::maximiseButton)->getName(), "maximise");
    for (int other : { 0, 3, 7, 8 })
        EXPECT_EQ (makeButton (other), nullptr) << other;
}

TEST (CorvaneWindowButton, CloseCrossIsCentredAndShrinksWhilePressed)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto close = makeButton (juce::DocumentWindow::closeButton);
    const auto normal = paint (*close, false, false);
    const auto pressed = paint (*close, false, true);

    // Two bars 0.35 thick crossing in a unit square, whose outline spans 1.2475 units, fitted
    // into 1.8 x 7.8 = 14.04 pixels (12.96 pressed): 0.8675 square units scaled.
    const auto unitArea = 2.0 * std::sqrt (2.0) * 0.35 - 0.35 * 0.35;
    // About 109.9 pixels here and 93.6 pressed. The gap of 16 is far wider than the tolerance of
    // 2, so a cross that failed to shrink would be caught.
    EXPECT_NEAR (normal.area, unitArea * std::pow (14.04 / 1.2475, 2.0), 2.0) << normal.area;
    EXPECT_NEAR (pressed.area, unitArea * std::pow (12.96 / 1.2475, 2.0), 2.0);
    EXPECT_NEAR (normal.centre.x, 12.0, 0.05);
    EXPECT_NEAR (normal.centre.y, 12.0, 0.05);
    EXPECT_NEAR (pressed.centre.x, 12.0, 0.05);
    EXPECT_EQ (normal.image.getPixelAt (12, 12), juce::Colour (0xffdd1100));
    EXPECT_EQ (normal.image.getPixelAt (12, 5).getAlpha(), 0);  // between the arms
}

TEST (CorvaneWindowButton, BrightensUnderTheMouseUnlessDisabled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto close = makeButton (juce::DocumentWindow::closeButton);
    EXPECT_EQ (paint (*close, true, false).image.getPixelAt (12, 12), juce::Colour (0xffe65548));

    close->setEnabled (false);
    // The mouse flag is still true, yet the expected colour is the normal red at alpha 0x99 (153
    // of 255): being disabled wins over the hover brightening.
    const auto disabled = paint (*close, true, false).image.getPixelAt (12, 12);
    EXPECT_EQ (disabled.getAlpha(), 0x99);
    EXPECT_NEAR (disabled.getRed(), 0xdd, 1);  // stored premultiplied
    EXPECT_NEAR (disabled.getGreen(), 0x11, 1);
}

TEST (CorvaneWindowButton, MaximiseShowsTheFullScreenShapeWhileToggled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto maximise = makeButton (juce::DocumentWindow::maximiseButton);
    const auto plus = paint (*maximise, false, false);
    // The shape follows the button's own toggle state, as paint has no argument for it. No
    // notification is sent because only the drawing matters here.
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto fullScreen = paint (*maximise, false, false);

    EXPECT_EQ (plus.image.getPixelAt (12, 12), juce::Colour (0xff119911));
    EXPECT_EQ (plus.image.getPixelAt (6, 6).getAlpha(), 0);       // the plus leaves its corners empty
    EXPECT_EQ (fullScreen.image.getPixelAt (6, 6), juce::Colour (0xff119911));  // the frame's corner
}
