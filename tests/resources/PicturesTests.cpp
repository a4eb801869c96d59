/*
 * Checks the pictures embedded in the program against the manifest and against the picture symbols
 * that the sources in app and ui name. Manifest and sources are read from the source tree at run
 * time, while the image bytes come from HalvoraPictures as linked into the test, so the two can be
 * compared. A further test decodes the state pictures of each listed button and requires them to
 * differ visibly.
 */
#include <HalvoraPictures.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace
{
const juce::File sourceDir (HALVORA_SOURCE_DIR);

// The size the manifest promises for a picture; the picture's name is the key of the map that
// holds the row.
struct ManifestRow
{
    int width = 0, height = 0;
};

std::map<juce::String, ManifestRow> readManifest()
{
    std::map<juce::String, ManifestRow> rows;
    juce::StringArray lines;
    lines.addLines (sourceDir.getChildFile ("resources/pictures/manifest.tsv").loadFileAsString());
    lines.removeEmptyStrings();
    // Row 0 is the heading. Empty lines are already gone, so the number in a failure message
    // counts the remaining lines.
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], "\t", "");
        if (fields.size() != 4)
        {
            ADD_FAILURE() << "manifest line " << i + 1 << " has " << fields.size() << " fields";
            continue;
        }
        // A third field of "64x32" gives width 64 and height 32. A name that occurs twice keeps
        // its last row.
        rows[fields[0]] = { fields[2].upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                            fields[2].fromFirstOccurrenceOf ("x", false, false).getIntValue() };
    }
    return rows;
}

juce::Image decodeEmbedded (const juce::String& name)
{
    int size = 0;
    // Resources are looked up by symbol, so "add_normal" becomes "add_normal_png". An unknown name
    // gives null and leads to an invalid image, which the callers' checks notice.
    const auto* data = HalvoraPictures::getNamedResource ((name + "_png").toRawUTF8(), size);
    if (data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** Every picture symbol (name_png, also after "using namespace HalvoraPictures") that the
    program's sources which include the picture header name. */
std::set<std::string> picturesAskedForByTheCode()
{
    std::set<std::string> names;
    // The group leaves out the suffix, giving "add_normal" for add_normal_png. The closing word
    // boundary keeps add_normal_pngSize from matching.
    const std::regex symbol ("\\b([A-Za-z0-9_]+)_png\\b");
    for (const auto* folder : { "app", "ui" })
        for (const auto& file : sourceDir.getChildFile (folder).findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
        {
            // Without the header, an identifier ending in _png need not be an embedded picture, so
            // the file is passed over.
            const auto text = file.loadFileAsString().toStdString();
            if (text.find ("HalvoraPictures.h") == std::string::npos)
                continue;
            for (std::sregex_iterator it (text.begin(), text.end(), symbol), end; it != end; ++it)
                names.insert ((*it)[1].str());
        }
    return names;
}
} // namespace

TEST (Pictures, EveryManifestPictureIsEmbeddedAndDecodesAtItsSize)
{
    const auto manifest = readManifest();
    // With an empty or badly truncated manifest the loop would have little or nothing to check and
    // would still pass.
    ASSERT_GE (manifest.size(), 70u);
    for (const auto& [name, row] : manifest)
    {
        const auto image = decodeEmbedded (name);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), row.width) << name;
        EXPECT_EQ (image.getHeight(), row.height) << name;
    }
}

TEST (Pictures, EveryPictureTheCodeAsksForIsInTheManifest)
{
    const auto manifest = readManifest();
    const auto asked = picturesAskedForByTheCode();
    EXPECT_GE (asked.size(), 20u) << "the scan finds the navigation bar's pictures at least";
    for (const auto& name : asked)
        EXPECT_EQ (manifest.count (juce::String (name)), 1u) << name << " is asked for but not in the manifest";
}

TEST (Pictures, EveryStatePictureOfAButtonDiffers)
{
    // normal, over, down and disabled must be told apart at a glance
    for (const auto* stem : { "add", "convert", "device", "mode_stereo", "mode_binaural", "mode_surround", "mode_custom", "export", "notify" })
    {
        std::vector<juce::Image> states;
        for (const auto* suffix : { "normal", "over", "down", "disabled" })
            states.push_back (decodeEmbedded (juce::String (stem) + "_" + suffix));
        // Compares each pair once: four states give six pairs.
        for (size_t a = 0; a < states.size(); ++a)
            for (size_t b = a + 1; b < states.size(); ++b)
            {
                int differing = 0;
                for (int y = 0; y < states[a].getHeight(); ++y)
                    for (int x = 0; x < states[a].getWidth(); ++x)
                        differing += states[a].getPixelAt (x, y) != states[b].getPixelAt (x, y) ? 1 : 0;
                // More than a tenth of the pixels must differ, for example over 120 in a 40 by 30
                // picture. A first picture that failed to decode has no pixels, and 0 > 0 fails as
                // well.
                EXPECT_GT (differing, states[a].getWidth() * states[a].getHeight() / 10) << stem << " states " << a << " and " << b;
            }
    }
}
