/*
 * Paints the slider in rotary, horizontal and vertical style and checks from pixel colours where
 * thumb, arcs and track lie, then checks that a double-click resets the value. The fixture sets
 * range and colours, and each test picks the style and size before painting. The thumb is a plain
 * 56x56 picture drawn at half size, 28x28, which most of the expected positions follow from.
 */
#include "support/OnDesktop.h"
#include "support/SimulatedInput.h"
#include "ui/widgets/KTImageSlider.h"

#include <gtest/gtest.h>

namespace
{
// Opaque and distinct, so that a pixel tells which part was drawn there.
const juce::Colour thumbColour (0xffff00ff), outlineColour (0xff00ff00), fillColour (0xff0000ff), trackColour (0xff2b3541);

struct ImageSliderTest : ::testing::Test
{
    OwnDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
    KTImageSlider slider;

    void SetUp() override
    {
        // One unit is one degree on the full-circle rotary slider, so 180 is half a turn.
        slider.setRange (0.0, 360.0, 1.0);
        // Without a text box the whole bounds belong to the slider, which the expected coordinates
        // rely on.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, outlineColour);
        slider.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
        slider.setColour (juce::Slider::trackColourId, trackColour);
    }

    void makeRoll()
    {
        slider.setSliderStyle (juce::Slider::Rotary);
        // Angles run clockwise from 12 o'clock over a full turn; false lets a drag pass from one
        // end to the other.
        slider.setRotaryParameters (0.0f, 6.2831855f, false);
        slider.setSize (96, 96);
    }

    /** Bounds of the thumb, found by its colour: the pixels it covers wholly (strict) or at
        least half (otherwise); the edges of a scaled picture blend a little. */
    juce::Rectangle<int> thumbBounds (bool strict = false)
    {
        const auto image = paintedImage (slider);
        // The looser test cannot pick up the arcs: neither the green outline nor the blue value
        // arc contains red.
        return boundsWhere (image, image.getBounds(), [strict] (juce::Colour pixel) {
            return strict ? pixel == thumbColour
                          : pixel.getRed() > 0x80 && pixel.getGreen() < 0x40 && pixel.getBlue() > 0x80;
        });
    }
};
} // namespace

TEST_F (ImageSliderTest, RotaryThumbSitsOnTheArcAtHalfSize)
{
    makeRoll();
    slider.setThumbImage (solidPicture (56, 56, thumbColour));
    // top-left (34, 10.5) at angle 0, (34, 57.5) at half a turn: rows 10 and 38 half covered
    slider.setValue (0.0);
    // The thumb's centre lies 23.5 above the middle at 48, so its top is 48 - 23.5 - 14 = 10.5 and
    // its bottom 38.5. Rows 11 to 37 are fully covered, 27 in all; counting the two half rows
    // gives 29.
    EXPECT_EQ (thumbBounds (true), juce::Rectangle<int> (34, 11, 28, 27));
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (34, 10, 28, 29));
    slider.setValue (180.0);
    EXPECT_EQ (thumbBounds (true), juce::Rectangle<int> (34, 58, 28, 27));
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (34, 57, 28, 29));
}

TEST_F (ImageSliderTest, RotaryArcsHaveRadius23AndAHalfAndTheValueArcOnlyWhileEnabled)
{
    makeRoll();
    slider.setValue (180.0); // value arc over the right half, from 12 o'clock clockwise to 6
    const auto image = paintedImage (slider);
    // A 5 pixel stroke at radius 23.5 spans distances 21 to 26 from the centre. This pixel covers
    // 23 to 24; those checked for transparency cover 18 to 19 and 27 to 28.
    EXPECT_EQ (image.getPixelAt (48 + 23, 48), fillColour);
    EXPECT_EQ (image.getPixelAt (48 - 24, 48), outlineColour);
    EXPECT_EQ (image.getPixelAt (48 - 24 + 5, 48).getAlpha(), 0) << "5 pixels wide";
    EXPECT_EQ (image.getPixelAt (48 - 24 - 4, 48).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (48, 48).getAlpha(), 0) << "no background";

    slider.setEnabled (false);
    slider.setThumbImage (solidPicture (56, 56, thumbColour));
    const auto disabled = paintedImage (slider);
    // At 180 the thumb is at the bottom, clear of this pixel, so the outline colour shows that the
    // value arc is gone.
    EXPECT_EQ (disabled.getPixelAt (48 + 23, 48), outlineColour);
    EXPECT_FALSE (thumbBounds().isEmpty()) << "the thumb is drawn while disabled";
}

TEST_F (ImageSliderTest, HorizontalThumbTravelsFromEdgeToEdgeOverTheTrack)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setSize (228, 28);
    slider.setThumbImage (solidPicture (56, 56, thumbColour));
    slider.setValue (0.0);
    // The travel is the width less the thumb, 228 - 28 = 200, so the left edge goes from 0 to 200.
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    slider.setValue (360.0);
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (200, 0, 28, 28));
    // Moves the thumb away from the pixels read next; at 360 it would cover x 226.
    slider.setValue (0.0);
    EXPECT_EQ (paintedImage (slider).getPixelAt (100, 15), trackColour);
    EXPECT_EQ (paintedImage (slider).getPixelAt (226, 15), trackColour) << "runs past the right edge";
    EXPECT_EQ (paintedImage (slider).getPixelAt (100, 20).getAlpha(), 0);

    slider.setColour (juce::Slider::trackColourId, trackColour.withAlpha ((juce::uint8) 254));
    EXPECT_EQ (paintedImage (slider).getPixelAt (100, 15).getAlpha(), 0) << "a track that is not opaque is not drawn";
}

TEST_F (ImageSliderTest, VerticalThumbHasItsMinimumAtTheBottom)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setSize (28, 228);
    slider.setThumbImage (solidPicture (56, 56, thumbColour));
    slider.setValue (0.0);
    // The vertical axis is reversed: y 200 is the minimum and y 0 the maximum.
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (0, 200, 28, 28));
    slider.setValue (360.0);
    EXPECT_EQ (thumbBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    EXPECT_EQ (paintedImage (slider).getPixelAt (15, 100), trackColour);
}

TEST_F (ImageSliderTest, EmptyThumbDrawsNoThumb)
{
    makeRoll();
    // The arcs are still painted, but thumbBounds ignores their colours.
    EXPECT_TRUE (thumbBounds().isEmpty());
}

TEST_F (ImageSliderTest, DoubleClickReturnsToZero)
{
    for (const auto style : { juce::Slider::LinearHorizontal, juce::Slider::Rotary })
    {
        slider.setSliderStyle (style);
        slider.setBounds (0, 0, style == juce::Slider::Rotary ? 96 : 228, style == juce::Slider::Rotary ? 96 : 28);
        slider.setDoubleClickReturnValue (true, 0.0);
        slider.setValue (180.0);
        juce::Component window;
        window.setSize (300, 300);
        window.addAndMakeVisible (slider);
        OnDesktop onDesktop (window);
        SimulatedMouse mouse;

        // At 180 the horizontal thumb is centred on x 100 + 14 = 114, exactly where this lands, so
        // a jump to the mouse could not produce the 0.
        mouse.doubleClick (slider, slider.getLocalBounds().getCentre());
        EXPECT_EQ (slider.getValue(), 0.0) << style;
        // The slider belongs to the fixture and gets a new window in the next round.
        window.removeChildComponent (&slider);
    }
}
