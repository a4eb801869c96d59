#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/widgets/MediaTrimmerComponent.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour played (0xff5c7a91), frame (0xff76c4ee), track (0xff2b3541), black (0xff000000);

struct TrimBarTest : ::testing::Test
{
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
    MediaTrimmerComponent bar;

    void SetUp() override
    {
        // as the toolbar sets it up
        bar.setRange (0.0, 1.0, 0.0);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        bar.setColour (juce::Slider::thumbColourId, frame);
        bar.setColour (juce::Slider::trackColourId, track);
        bar.setSize (340, 24);
        set (0.25, 0.75, 0.5);
    }

    /** JUCE keeps minimum <= value <= maximum at every step: widen first, then narrow. */
    void set (double minimum, double maximum, double value)
    {
        bar.setMinValue (0.0, juce::dontSendNotification);
        bar.setMaxValue (1.0, juce::dontSendNotification);
        bar.setValue (value, juce::dontSendNotification);
        bar.setMinValue (minimum, juce::dontSendNotification);
        bar.setMaxValue (maximum, juce::dontSendNotification);
    }

    /** Bounds of the pixels of one colour inside an area. */
    static juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
    {
        return boundsWhere (image, area, [colour] (juce::Colour pixel) { return pixel == colour; });
    }
};
} // namespace

TEST_F (TrimBarTest, QuarterToThreeQuartersAtTheMiddle)
{
    const auto image = paintedImage (bar);
    // played part (95, 6, 75, 12): from the start mark to the play position
    EXPECT_EQ (boundsOf (image, played, image.getBounds()), juce::Rectangle<int> (95, 6, 75, 12));
    // track before the start mark, visible from 20 to the left handle at 75
    EXPECT_EQ (boundsOf (image, track, { 0, 0, 75, 24 }), juce::Rectangle<int> (20, 6, 55, 12));
    // track after the play position: 170 to 320, under the right handle from 245 to 265
    EXPECT_EQ (boundsOf (image, track, { 96, 0, 244, 24 }), juce::Rectangle<int> (170, 6, 150, 12));
    EXPECT_EQ (image.getPixelAt (250, 12), frame);
    // handles the full height, 20 wide, with rounded corners
    for (const auto& [x, y] : { std::pair { 76, 1 }, { 93, 12 }, { 94, 22 }, { 246, 1 }, { 264, 12 }, { 263, 22 } })
        EXPECT_EQ (image.getPixelAt (x, y), frame) << x << "," << y;
    EXPECT_LT (image.getPixelAt (75, 0).getAlpha(), 255) << "rounded corner";
    EXPECT_EQ (image.getPixelAt (74, 1).getAlpha(), 0) << "left of the left handle";
    EXPECT_EQ (image.getPixelAt (265, 1).getAlpha(), 0) << "right of the right handle";
    // 2-pixel strips along the top and bottom over the marked range, the bar showing between
    for (const int x : { 96, 150, 244 })
    {
        EXPECT_EQ (image.getPixelAt (x, 0), frame) << x;
        EXPECT_EQ (image.getPixelAt (x, 1), frame) << x;
        EXPECT_EQ (image.getPixelAt (x, 2).getAlpha(), 0) << x;
        EXPECT_EQ (image.getPixelAt (x, 5).getAlpha(), 0) << x;
        EXPECT_EQ (image.getPixelAt (x, 22), frame) << x;
        EXPECT_EQ (image.getPixelAt (x, 23), frame) << x;
        EXPECT_EQ (image.getPixelAt (x, 21).getAlpha(), 0) << x;
    }
    // "S" centred on the left handle, "E" on the right, in black
    const auto s = boundsOf (image, black, { 75, 0, 20, 24 });
    const auto e = boundsOf (image, black, { 245, 0, 20, 24 });
    ASSERT_FALSE (s.isEmpty());
    ASSERT_FALSE (e.isEmpty());
    EXPECT_NEAR (s.getCentreX(), 85, 1);
    EXPECT_NEAR (e.getCentreX(), 255, 1);
    EXPECT_NEAR (s.getCentreY(), 12, 2);
    EXPECT_TRUE (boundsOf (image, black, { 95, 0, 150, 24 }).isEmpty()) << "no marks";
}

TEST_F (TrimBarTest, CueMarksAreTwoPixelLinesUnderTheFrame)
{
    bar.marks = { 0.0, 0.5, 1.0 };
    const auto image = paintedImage (bar);
    EXPECT_EQ (boundsOf (image, black, { 100, 0, 140, 24 }), juce::Rectangle<int> (169, 6, 2, 12));
    EXPECT_EQ (boundsOf (image, black, { 0, 0, 60, 24 }), juce::Rectangle<int> (19, 6, 2, 12));
    EXPECT_EQ (boundsOf (image, black, { 300, 0, 40, 24 }), juce::Rectangle<int> (319, 6, 2, 12));

    bar.marks = { 0.18 }; // 0.18 x 300 + 20 = 74: under the left handle's edge
    EXPECT_EQ (paintedImage (bar).getPixelAt (75, 12), frame);
}

TEST_F (TrimBarTest, ValueAtTheStartMarkLeavesNoPlayedPart)
{
    set (0.25, 0.75, 0.25);
    const auto image = paintedImage (bar);
    EXPECT_TRUE (boundsOf (image, played, image.getBounds()).isEmpty());
    EXPECT_EQ (boundsOf (image, track, { 96, 0, 148, 24 }), juce::Rectangle<int> (96, 6, 148, 12));
}

TEST_F (TrimBarTest, WholeRangePutsTheHandlesInTheMargins)
{
    set (0.0, 1.0, 0.0);
    const auto image = paintedImage (bar);
    for (const int y : { 2, 12, 21 })
    {
        EXPECT_EQ (image.getPixelAt (1, y), frame);
        EXPECT_EQ (image.getPixelAt (19, y), frame);
        EXPECT_EQ (image.getPixelAt (321, y), frame);
        EXPECT_EQ (image.getPixelAt (338, y), frame);
    }
    EXPECT_EQ (image.getPixelAt (20, 12), track);
    EXPECT_EQ (image.getPixelAt (319, 12), track);
}

TEST_F (TrimBarTest, ShowsNoValueText)
{
    for (const double value : { 0.0, 0.5, 1.0 })
        EXPECT_EQ (bar.getTextFromValue (value), juce::String()) << value;
}

TEST_F (TrimBarTest, DraggingTheEndHandleMovesTheEndMark)
{
    juce::Component window;
    window.setSize (400, 60);
    window.addAndMakeVisible (bar);
    bar.setTopLeftPosition (10, 10);
    OnDesktop onDesktop (window);
    SimulatedMouse mouse;
    int dragEnds = 0;
    bar.onDragEnd = [&] { ++dragEnds; };

    // JUCE's own dragging: the maximum thumb nearest the press follows the pointer
    const int endX = 20 + (int) (0.75 * bar.getWidth() - 0.75 * 40) + 1;
    mouse.moveTo (bar, { endX, 12 });
    mouse.press (bar, { endX, 12 });
    mouse.dragTo (bar, { endX + 30, 12 }, 1);
    mouse.release (bar, { endX + 30, 12 });
    EXPECT_GT (bar.getMaxValue(), 0.8);
    EXPECT_DOUBLE_EQ (bar.getMinValue(), 0.25);
    EXPECT_EQ (dragEnds, 1);
}
