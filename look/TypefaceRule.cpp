/*
 * Chooses the typeface by what is installed at the time of the call, and builds both kinds of font
 * from that choice.
 */
#include "look/TypefaceRule.h"

#include "look/FontCollections.h"
#include "look/FontStandIns.h"

juce::String getUiTypefaceName()
{
    makeFontCollectionsKnown();
    // The name must match exactly, case included.
    if (juce::Font::findAllTypefaceNames().contains (FontStandIns::arialUnicodeMS, false))
        return FontStandIns::arialUnicodeMS;
    return FontStandIns::hiraginoSansGB;
}

juce::Font makeLanguageFont (int styleFlags, float height)
{
    // A height of 14 becomes 16.
    return juce::Font (getUiTypefaceName(), height + 2.0f, styleFlags);
}

juce::Font makeUiFont (int styleFlags, float height)
{
    return makeLanguageFont (styleFlags, height);
}
