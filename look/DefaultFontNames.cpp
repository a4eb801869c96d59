/*
 * Swaps JUCE's placeholder font names for real typeface names, chosen once from the language
 * setting, before asking JUCE for the system typeface. Fonts that already name a typeface keep it.
 */
#include "look/DefaultFontNames.h"

#include "engine/SettingsKeys.h"
#include "look/FontCollections.h"
#include "look/FontStandIns.h"

namespace
{
DefaultFontNames makeDefaultFontNames()
{
    // appProperties is dereferenced here, so it must be set up before the first font lookup. With
    // no language stored, the fallback text simply fails the "ja" test.
    auto language = appProperties->getUserSettings()->getValue (settingsKeys.language, "<nonexist>");
    if (language == "ja")
        return { FontStandIns::arialUnicodeMS, FontStandIns::arialUnicodeMS, FontStandIns::arialUnicodeMS };
    return { FontStandIns::lucidaGrande, FontStandIns::timesNewRoman, FontStandIns::menlo };
}
} // namespace

const DefaultFontNames& DefaultFontNames::get()
{
    static const DefaultFontNames names = makeDefaultFontNames();
    return names;
}

juce::Typeface::Ptr getDefaultTypefaceForFont (const juce::Font& font)
{
    // Must come before the lookup, since the names may belong to faces that JUCE knows only from
    // the collections.
    makeFontCollectionsKnown();
    const auto& names = DefaultFontNames::get();

    juce::Font copy (font);
    const auto name = font.getTypefaceName();
    if (name == juce::Font::getDefaultSansSerifFontName())
        copy.setTypefaceName (names.defaultSans);
    else if (name == juce::Font::getDefaultSerifFontName())
        copy.setTypefaceName (names.defaultSerif);
    else if (name == juce::Font::getDefaultMonospacedFontName())
        copy.setTypefaceName (names.defaultFixed);

    if (font.getTypefaceStyle() == juce::Font::getDefaultStyle())
        copy.setTypefaceStyle ("Regular");

    return juce::Typeface::createSystemTypefaceFor (copy);
}
