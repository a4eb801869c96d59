/*
 * Checks which typefaces the default font names lead to under each stored language, and that
 * Japanese text gets real glyphs from them. The names stay fixed for the life of a process, so
 * each case runs in a gtest death-test child that stores its language, installs the look-and-feel
 * as default, draws or looks up fonts, and reports through its exit code. Settings must be in
 * place before the look-and-feel and the first font lookup, or the wrong language would be fixed.
 */
#include "engine/SettingsKeys.h"
#include "look/DefaultFontNames.h"
#include "look/FontStandIns.h"
#include "look/HVLookAndFeel.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
/** The program's settings in a home folder of the process's own, with the given language stored
    (none for nullptr). */
struct SettingsInLanguage
{
    // With nullptr the key is left unset, which is how the absent-language case differs from
    // storing an unknown one.
    explicit SettingsInLanguage (const char* language)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "TAVRO Halvora";
        options.filenameSuffix = "settings";
        // The options must be set before getUserSettings is first called, since that call opens
        // the file they describe.
        appProperties->setStorageParameters (options);
        if (language != nullptr)
            appProperties->getUserSettings()->setValue (settingsKeys.language, language);
    }

    // Members are built in this order before the constructor body runs, so the home folder is
    // already in place when JUCE starts and when the settings are opened.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
};

// The names are fixed at the first lookup of a process, so each case runs in a child process.
void expectNamesForLanguage (const char* language, const char* sans, const char* serif, const char* fixed)
{
    // Expectations that fail inside the child would not reach the parent, so all results are
    // folded into ok: exit code 0 passes, and 1 follows a line on stderr with the names found.
    // Both the stored names and the typefaces really resolved are compared. The later language
    // change goes from ja to en, or from none to ja, and the typeface cache is cleared so that the
    // second lookup cannot pass merely by returning a cached face. std::_Exit leaves at once,
    // without running destructors or exit handlers.
    EXPECT_EXIT (
        {
            const SettingsInLanguage settings (language);

            HVLookAndFeel lookAndFeel;
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            const auto drawnSans = juce::Font (14.0f).getTypefacePtr()->getName();
            const auto drawnSerif = juce::Font (juce::Font::getDefaultSerifFontName(), 14.0f, 0).getTypefacePtr()->getName();
            const auto drawnFixed = juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, 0).getTypefacePtr()->getName();

            // a later change of the language shows only after a restart
            appProperties->getUserSettings()->setValue (settingsKeys.language, language == nullptr ? "ja" : "en");
            juce::Typeface::clearTypefaceCache();
            const auto sansAfterChange = juce::Font (14.0f).getTypefacePtr()->getName();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

            const auto& names = DefaultFontNames::get();
            const bool ok = names.defaultSans == sans && names.defaultSerif == serif && names.defaultFixed == fixed
                         && drawnSans == sans && drawnSerif == serif && drawnFixed == fixed && sansAfterChange == sans;
            if (! ok)
                fprintf (stderr, "names %s/%s/%s drawn %s/%s/%s after change %s\n", names.defaultSans.toRawUTF8(),
                         names.defaultSerif.toRawUTF8(), names.defaultFixed.toRawUTF8(), drawnSans.toRawUTF8(),
                         drawnSerif.toRawUTF8(), drawnFixed.toRawUTF8(), sansAfterChange.toRawUTF8());
            std::_Exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace

TEST (DefaultFontNames, JapaneseMakesEveryDefaultTheArialUnicodeStandIn)
{
    expectNamesForLanguage ("ja", FontStandIns::arialUnicodeMS, FontStandIns::arialUnicodeMS,
                            FontStandIns::arialUnicodeMS);
}

TEST (DefaultFontNames, EnglishAndUnknownAndAbsentLanguagesKeepTheLatinStandIns)
{
    // The cast gives the null entry the same type as the strings; a bare nullptr would stop the
    // list's element type from being deduced.
    for (auto* language : { "en", "fr", static_cast<const char*> (nullptr) })
        expectNamesForLanguage (language, FontStandIns::lucidaGrande, FontStandIns::timesNewRoman, FontStandIns::menlo);
}

// JUCE draws a character its typeface lacks as the same empty box for every character. Japanese
// reaches the default font in English too: file names, and the notice of a switch to Japanese.
TEST (DefaultFontNames, JapaneseLabelInTheDefaultFontDrawsItsOwnGlyphsInEitherLanguage)
{
    // Three different characters must give three different pictures. If the typeface lacked them,
    // each would be the same box and a same() check would be true. The count of lit pixels also
    // rules out a blank picture for the first one.
    for (auto* language : { "ja", "en" })
    EXPECT_EXIT (
        {
            const SettingsInLanguage settings (language);
            HVLookAndFeel lookAndFeel;
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

            auto drawn = [] (const char* utf8) {
                juce::Label label ({}, juce::String (juce::CharPointer_UTF8 (utf8)));
                // White on the label's clear background lets litPixels judge by alpha alone.
                label.setColour (juce::Label::textColourId, juce::Colours::white);
                label.setFont (juce::Font (30.0f));
                label.setBounds (0, 0, 60, 40);
                return label.createComponentSnapshot (label.getLocalBounds());
            };
            auto litPixels = [] (const juce::Image& image) {
                int lit = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        lit += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
                return lit;
            };
            auto same = [] (const juce::Image& a, const juce::Image& b) {
                // Only the first image's size is used, which is enough because every label
                // snapshot is 60 x 40.
                for (int y = 0; y < a.getHeight(); ++y)
                    for (int x = 0; x < a.getWidth(); ++x)
                        if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                            return false;
                return true;
            };
            const auto sun = drawn ("\xe6\x97\xa5");       // 日
            const auto word = drawn ("\xe8\xaa\x9e");      // 語
            const auto katakana = drawn ("\xe3\x83\x98");  // ヘ
            const bool ok = litPixels (sun) > 40 && ! same (sun, word) && ! same (sun, katakana) && ! same (word, katakana);
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            std::_Exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "") << "language " << language;
}
