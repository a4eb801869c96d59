#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces that stand for JUCE's default sans-serif, serif and monospaced names:
    the stand-in of "Arial Unicode MS" for all three when the "language" setting is "ja",
    else those of "Lucida Grande", "Times New Roman" and "Menlo". */
struct DefaultFontNames
{
    juce::String defaultSans;
    juce::String defaultSerif;
    juce::String defaultFixed;

    /** Built from the language in appProperties' user settings at the first call, then fixed
        for the rest of the process, so a language change shows only after a restart.
        Safe against concurrent first calls. */
    static const DefaultFontNames& get();
};

/** JUCE's default-typeface lookup with the names of DefaultFontNames in place of JUCE's own:
    the default placeholders become those names, the default style becomes "Regular".
    Reached through HVLookAndFeel::getTypefaceForFont while that look-and-feel is the default. */
juce::Typeface::Ptr getDefaultTypefaceForFont (const juce::Font& font);
