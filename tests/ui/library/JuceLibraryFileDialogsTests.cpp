#include "ui/library/JuceLibraryFileDialogs.h"

#include <gtest/gtest.h>

// The converter proposes "take1_FuMa": JUCE's save browser would write it without ".wav", and
// the library's "*.wav" chooser would then not show the converted file.
TEST (JuceLibraryFileDialogs, ProposedSaveNameGetsTheFiltersExtensionOnlyWhenItLacksIt)
{
    const auto folder = juce::File ("/tmp/library");
    struct Case { const char* proposed; const char* patterns; const char* shown; };
    const Case cases[] = {
        { "take1_FuMa", "*.wav;", "take1_FuMa.wav" },
        { "take.1_Ambix", "*.wav;", "take.1_Ambix.wav" },
        { "take1_Binaural.wav", "*.wav;", "take1_Binaural.wav" },
        { "TAKE1.WAV", "*.wav;", "TAKE1.WAV" },
        { "take1", "*", "take1" },
        { "take1", "", "take1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (JuceLibraryFileDialogs::withPatternExtension (folder.getChildFile (c.proposed), c.patterns),
                   folder.getChildFile (c.shown)) << c.proposed << " " << c.patterns;
    EXPECT_EQ (JuceLibraryFileDialogs::withPatternExtension ({}, "*.wav;"), juce::File()) << "no proposal stays none";
}
