#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typeface of every text the program's own components draw: the stand-in of
    "Arial Unicode MS" when it is installed, else that of "Hiragino Sans GB" (not looked up).
    Asks for the installed typefaces at each call; the language does not matter. */
juce::String getUiTypefaceName();

/** A font in the typeface of getUiTypefaceName(), 2 taller than asked.
    styleFlags are juce::Font's (plain, bold, italic). */
juce::Font makeLanguageFont (int styleFlags, float height);

/** The same font as makeLanguageFont for the same arguments. */
juce::Font makeUiFont (int styleFlags, float height);
