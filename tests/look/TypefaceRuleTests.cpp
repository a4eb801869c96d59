/*
 * Checks which typeface the font helpers choose, how they alter the height asked for, and that the
 * result can draw Japanese. The glyph test renders single characters with renderText, then uses
 * countLitPixels to rule out blank output and samePixels to tell the characters apart.
 */
#include "look/FontStandIns.h"
#include "look/TypefaceRule.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The RGB image is cleared to black and the text is white, so brightness shows coverage. The
// text's baseline is at y 48, which leaves room above it for glyphs from a font 32 high.
juce::Image renderText (const juce::String& text, const juce::Font& font)
{
    juce::Image image (juce::Image::RGB, 64, 64, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (text, 4, 48);
    return image;
}

int countLitPixels (const juce::Image& image)
{
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    return lit;
}

// Expects images of equal size, as renderText makes them; only the first one's bounds are walked.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (TypefaceRule, PicksTheArialUnicodeStandInWhenInstalled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EXPECT_EQ (getUiTypefaceName(), FontStandIns::arialUnicodeMS);
    // Asks JUCE's list of installed typefaces, so this checks that the second font is present, not
    // that the rule picks it.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (FontStandIns::hiraginoSansGB));
}

TEST (TypefaceRule, FontsAreTwoTallerInTheRuleTypefaceWithTheGivenStyle)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto bold = makeLanguageFont (juce::Font::bold, 14.0f);
    EXPECT_EQ (bold.getTypefaceName(), getUiTypefaceName());
    // The height asked for is 14, and the helper adds two.
    EXPECT_FLOAT_EQ (bold.getHeight(), 16.0f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (bold.isItalic());
    EXPECT_EQ (makeUiFont (juce::Font::bold, 14.0f), bold);
    EXPECT_EQ (makeUiFont (juce::Font::plain, 17.0f), makeLanguageFont (juce::Font::plain, 17.0f));
    EXPECT_FLOAT_EQ (makeUiFont (juce::Font::plain, 17.0f).getHeight(), 19.0f);
}

// JUCE draws a missing character as the font's empty box, the same for every character.
TEST (TypefaceRule, JapaneseTextDrawsItsOwnGlyphs)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Bold is tried as well because a style can resolve to a different face with other glyphs.
    for (auto style : { juce::Font::plain, juce::Font::bold })
    {
        const auto font = makeUiFont (style, 30.0f);
        // Checks the face really resolved, not just the name requested; with a substitute, the
        // pixel checks below would say nothing about the intended font.
        ASSERT_EQ (font.getTypefacePtr()->getName(), FontStandIns::arialUnicodeMS);
        const auto sun = renderText (juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5")), font);       // 日
        const auto book = renderText (juce::String (juce::CharPointer_UTF8 ("\xe6\x9c\xac")), font);      // 本
        const auto hiragana = renderText (juce::String (juce::CharPointer_UTF8 ("\xe3\x81\x82")), font);  // あ
        EXPECT_GT (countLitPixels (sun), 40);
        // All three pairs are compared, so even two characters sharing the empty box would fail.
        EXPECT_FALSE (samePixels (sun, book));
        EXPECT_FALSE (samePixels (sun, hiragana));
        EXPECT_FALSE (samePixels (book, hiragana));
    }
}
