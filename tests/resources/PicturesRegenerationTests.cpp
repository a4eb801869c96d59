// The committed pictures are what their generator draws now: a change to the drawing code
// that was not followed by tools/pictures/regenerate-pictures shows here.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
const juce::File committed = juce::File (HALVORA_SOURCE_DIR).getChildFile ("resources/pictures");

/** Largest difference of any channel of any pixel; -1 when the sizes differ. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                largest = juce::jmax (largest, std::abs ((int) d));
        }
    return largest;
}
} // namespace

TEST (PicturesRegeneration, GeneratorDrawsTheCommittedPictures)
{
#ifndef HALVORA_PICTURE_GENERATOR
    GTEST_SKIP() << "the picture generator is not part of this build";
#else
    const juce::TemporaryFile folder;
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { HALVORA_PICTURE_GENERATOR, folder.getFile().getFullPathName() }));
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    const auto manifest = committed.getChildFile ("manifest.tsv").loadFileAsString();
    EXPECT_EQ (folder.getFile().getChildFile ("manifest.tsv").loadFileAsString(), manifest);

    auto files = folder.getFile().findChildFiles (juce::File::findFiles, false, "*.png");
    EXPECT_EQ (files.size(), committed.findChildFiles (juce::File::findFiles, false, "*.png").size());
    for (const auto& drawn : files)
    {
        const auto kept = committed.getChildFile (drawn.getFileName());
        ASSERT_TRUE (kept.existsAsFile()) << drawn.getFileName() << " is drawn but not committed";
        // a unit of rounding either way, should the rasteriser differ in the last bit
        EXPECT_LE (largestDifference (juce::ImageFileFormat::loadFrom (drawn), juce::ImageFileFormat::loadFrom (kept)), 1)
            << drawn.getFileName() << " differs from what the generator draws (-1: another size)";
    }
    folder.getFile().deleteRecursively();
#endif
}
