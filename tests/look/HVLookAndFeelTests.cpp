/*
 * Calls the look-and-feel's drawing methods one by one on small transparent images and checks
 * chosen pixels, so positions, colours and opacities are pinned down without showing a window. The
 * fixture provides JUCE and a fresh HVLookAndFeel for each test; draw makes the image, and
 * isEmpty, firstLitColumn and expectNear read it back. Components serve mainly as carriers of
 * state such as size, text and enabled, which the tests set before drawing.
 */
#include "look/HVLookAndFeel.h"
#include "look/TickPictures.h"
#include "look/TypefaceRule.h"

#include <gtest/gtest.h>

namespace
{
// JUCE is declared first, so it is running before the look-and-feel is built and shuts down after
// it is destroyed.
struct LookAndFeelTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    HVLookAndFeel lookAndFeel;
};

// The image starts fully transparent, so any pixel with alpha above 0 was put there by drawInto.
template <typename Draw>
juce::Image draw (int width, int height, Draw&& drawInto)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    drawInto (g);
    return image;
}

// The right and bottom edges are exclusive: { 24, 0, 8, 24 } covers columns 24 to 31.
bool isEmpty (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Gives -1 when nothing is lit, which also fails a lower bound such as the toggle's 32, so missing
// text is not mistaken for well-placed text.
int firstLitColumn (const juce::Image& image, int fromX)
{
    for (int x = fromX; x < image.getWidth(); ++x)
        if (! isEmpty (image, { x, 0, 1, image.getHeight() }))
            return x;
    return -1;
}

// ARGB images hold premultiplied colour, so a translucent colour can come back slightly changed;
// the tolerance applies to each channel separately.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toString() << " " << expected.toString();
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString() << " " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toString() << " " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString() << " " << expected.toString();
}
} // namespace

TEST_F (LookAndFeelTest, SetsItsColoursOverTheDarkScheme)
{
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        { juce::PopupMenu::backgroundColourId, 0xff2d343b },    { juce::PopupMenu::highlightedBackgroundColourId, 0xff5c7a91 },
        { juce::TextEditor::highlightColourId, 0xff5273b6 },    { juce::ComboBox::outlineColourId, 0xff5c5c5c },
        { juce::AlertWindow::textColourId, 0xffd4ecf3 },        { juce::ResizableWindow::backgroundColourId, 0xff0e0e0d },
        { juce::BubbleComponent::backgroundColourId, 0xff3d527d }, { juce::TooltipWindow::textColourId, 0xffe6faff },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id), juce::Colour (c.argb)) << std::hex << c.id;

    // untouched colours stay the dark scheme's
    juce::LookAndFeel_V4 dark;
    // The expected value is read from a plain LookAndFeel_V4, so no copy of JUCE's own colour has
    // to be kept here.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId), dark.findColour (juce::Slider::thumbColourId));
}

TEST_F (LookAndFeelTest, ButtonBackgroundIsFilledAndOutlined)
{
    juce::TextButton button;
    button.setSize (40, 20);
    const juce::Colour background (0xff202428);
    // An enabled button keeps 90% of the background's saturation and alpha; the pressed and hover
    // colours below are derived from this one.
    const auto base = background.withMultipliedSaturation (0.9f).withMultipliedAlpha (0.9f);

    const auto normal = draw (40, 20, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, background, false, false); });
    // (20, 10) is the middle of the 40 x 20 button, well clear of the outline.
    expectNear (normal.getPixelAt (20, 10), base, 2);  // premultiplied rounding
    expectNear (normal.getPixelAt (0, 10), juce::Colour (0xff313840));  // 2-pixel outline on the edge
    expectNear (normal.getPixelAt (39, 10), juce::Colour (0xff313840));

    // Both flags are set, as for a real press under the mouse, and the stronger contrast of 0.2 is
    // expected: pressed takes precedence over the hover's 0.1.
    const auto down = draw (40, 20, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, background, true, true); });
    expectNear (down.getPixelAt (20, 10), base.contrasting (0.2f), 2);
    const auto over = draw (40, 20, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, background, true, false); });
    expectNear (over.getPixelAt (20, 10), base.contrasting (0.1f), 2);

    button.setEnabled (false);
    const auto disabled = draw (40, 20, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, background, false, false); });
    // The disabled alpha factor of 0.5 replaces the 0.9 and is not multiplied with it.
    expectNear (disabled.getPixelAt (20, 10), background.withMultipliedSaturation (0.9f).withMultipliedAlpha (0.5f), 2);
}

TEST_F (LookAndFeelTest, ButtonOneWideOrHighDrawsNothing)
{
    juce::TextButton button;
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (20, 1), juce::Point<int> (1, 1) })
    {
        button.setSize (size.x, size.y);
        // The canvas is larger than the button, so paint spilling outside its bounds would be seen
        // too. Highlighted and pressed are both on, to show that no state brings the background
        // back.
        const auto image = draw (20, 20, [&] (auto& g) { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, true, true); });
        EXPECT_TRUE (isEmpty (image, { 0, 0, 20, 20 })) << size.toString();
    }
}

TEST_F (LookAndFeelTest, ToggleShowsHalfSizeTickAtTopLeftAndTextFromX32)
{
    juce::ToggleButton toggle ("Hello");
    toggle.setSize (120, 24);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto enabled = draw (120, 24, [&] (auto& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });

    // The picture stays in the 24-pixel square at the left, columns 24 to 31 are a gap, and the
    // text begins at 32.
    EXPECT_FALSE (isEmpty (enabled, { 0, 0, 24, 24 }));
    EXPECT_TRUE (isEmpty (enabled, { 24, 0, 8, 24 }));
    const auto textStart = firstLitColumn (enabled, 24);
    EXPECT_GE (textStart, 32);
    EXPECT_LE (textStart, 34);  // the glyph's own left bearing

    toggle.setEnabled (false);
    const auto disabled = draw (120, 24, [&] (auto& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });
    // Disabling must leave the tick untouched and fade only the text. ASSERT stops at the first
    // differing pixel, which spares up to 576 failure messages.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ (disabled.getPixelAt (x, y), enabled.getPixelAt (x, y)) << x << "," << y;
    int brightest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 32; x < 120; ++x)
            brightest = juce::jmax (brightest, (int) disabled.getPixelAt (x, y).getAlpha());
    // Fully covered glyph pixels show the text's opacity, so the highest alpha is half of 255,
    // rounded to 128.
    EXPECT_NEAR (brightest, 128, 2);
}

TEST_F (LookAndFeelTest, PopupSeparatorIsOneFaintRowAtRowFour)
{
    const auto image = draw (100, 10, [&] (auto& g) {
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE (isEmpty (image, { 0, 0, 100, 4 }));
    EXPECT_TRUE (isEmpty (image, { 0, 5, 100, 5 }));
    EXPECT_TRUE (isEmpty (image, { 0, 4, 5, 1 }));
    EXPECT_TRUE (isEmpty (image, { 95, 4, 5, 1 }));
    // The line spans columns 5 to 94 of row 4, at alpha 0x4c, 76 of 255 or about 30%.
    expectNear (image.getPixelAt (50, 4), juce::Colour (0xffb8bbbf).withAlpha ((juce::uint8) 0x4c));
}

TEST_F (LookAndFeelTest, HighlightedPopupItemFillsAllButItsBorder)
{
    const auto image = draw (254, 29, [&] (auto& g) {
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 254, 29 }, false, true, true, false, false, "About", {}, nullptr, nullptr);
    });
    EXPECT_TRUE (isEmpty (image, { 0, 0, 254, 1 }));
    EXPECT_TRUE (isEmpty (image, { 0, 0, 1, 29 }));
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff5c7a91));
    // The last filled pixel: a one-pixel border in a 254 x 29 item leaves columns 1 to 252 and
    // rows 1 to 27.
    EXPECT_EQ (image.getPixelAt (252, 27), juce::Colour (0xff5c7a91));
}

TEST_F (LookAndFeelTest, PopupItemsAskForFixedSizesWhateverTheirText)
{
    int width = 0, height = 0;
    // Neither the 600 characters of text nor the requested height of 12 may affect the result; the
    // separator below likewise ignores its 40.
    lookAndFeel.getIdealPopupMenuItemSize (juce::String::repeatedString ("very long text ", 40), false, 12, width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (254, 29));
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 40, width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (50, 10));
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), makeUiFont (juce::Font::plain, 17.0f));
    // The menu asks for 17 and gets 19, because makeUiFont adds two.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 19.0f);
}

TEST_F (LookAndFeelTest, ComboBoxArrowPointsDownInTheArrowColour)
{
    juce::ComboBox box;
    box.setSize (100, 30);
    // Lets colours looked up through the box come from the look-and-feel under test and not from
    // the process's default one.
    box.setLookAndFeel (&lookAndFeel);
    const auto image = draw (100, 30, [&] (auto& g) { lookAndFeel.drawComboBox (g, 100, 30, false, 70, 0, 30, 30, box); });
    // The arrow's area starts at x 70 and is 30 wide, so its middle column is 85.
    expectNear (image.getPixelAt (85, 15), juce::Colour (0xff8c8c8c));  // inside the triangle
    expectNear (image.getPixelAt (85, 10), juce::Colour (0xff202428));  // above its top edge at y 12
    expectNear (image.getPixelAt (20, 15), juce::Colour (0xff202428));
    expectNear (image.getPixelAt (0, 15), juce::Colour (0xff5c5c5c));

    box.setEnabled (false);
    const auto disabled = draw (100, 30, [&] (auto& g) { lookAndFeel.drawComboBox (g, 100, 30, false, 70, 0, 30, 30, box); });
    // The arrow fades to 30% over the background: red goes from 32 towards 140 and ends near 64.
    expectNear (disabled.getPixelAt (85, 15),
                juce::Colour (0xff202428).overlaidWith (juce::Colour (0xff8c8c8c).withMultipliedAlpha (0.3f)));
    box.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TitleBarFillsAndCentresTheTitleAndNothingWhenEmpty)
{
    juce::DocumentWindow window ("Preferences", juce::Colour (0xff202428), juce::DocumentWindow::closeButton, false);
    // The bar's width is 0 here, although the title space is still 300 wide.
    const auto empty = draw (300, 30, [&] (auto& g) { lookAndFeel.drawDocumentWindowTitleBar (window, g, 0, 30, 0, 300, nullptr, false); });
    EXPECT_TRUE (isEmpty (empty, { 0, 0, 300, 30 }));

    const auto bar = draw (300, 30, [&] (auto& g) { lookAndFeel.drawDocumentWindowTitleBar (window, g, 300, 30, 0, 270, nullptr, false); });
    EXPECT_EQ (bar.getPixelAt (2, 2), juce::Colour (0xff313840));
    const auto textWidth = (int) std::ceil (makeLanguageFont (juce::Font::bold, 14.0f).getStringWidthFloat ("Preferences"));
    // The title is centred in the whole 300-pixel bar, not in the 270 pixels of title space. For a
    // text 80 wide it starts at 110, where centring in the title space would give 95 and fail the
    // check below.
    const auto textX = (300 - textWidth) / 2;
    for (int x = 0; x < 300; ++x)
    {
        bool white = false;
        // Only pure white counts, so softened glyph edges blended with the bar are ignored.
        for (int y = 0; y < 30; ++y)
            white = white || bar.getPixelAt (x, y) == juce::Colours::white;
        if (x < textX || x > textX + textWidth)
        {
            ASSERT_FALSE (white) << x;
        }
    }
}
