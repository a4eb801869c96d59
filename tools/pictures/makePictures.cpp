// Draws every picture of the user interface at its exact pixel size into one folder, with the
// manifest that lists them and a contact sheet of the whole set.
//   usage: makePictures <output folder>

#include "ContactSheet.h"
#include "PictureCatalogue.h"

#include <iostream>

namespace
{
juce::Image render (const Picture& picture)
{
    juce::Image image (juce::Image::ARGB, picture.width, picture.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    picture.draw (g, juce::Rectangle<float> ((float) picture.width, (float) picture.height));
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: makePictures <output folder>\n";
        return 2;
    }
    try
    {
        PictureKit::requireTypefaces();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    const auto catalogue = makeCatalogue();

    juce::String manifest ("name\trole\tsize\tstates\n");
    std::vector<juce::Image> images;
    for (const auto& picture : catalogue)
    {
        // the build reads the manifest as a CMake list
        jassert (! picture.role.containsAnyOf (";\t\n"));
        images.push_back (render (picture));
        if (! writePng (images.back(), folder.getChildFile (picture.name + ".png")))
        {
            std::cerr << "cannot write " << picture.name << ".png\n";
            return 1;
        }
        manifest << picture.name << "\t" << picture.role << "\t" << picture.width << "x" << picture.height << "\t"
                 << picture.states << "\n";
    }
    if (! folder.getChildFile ("manifest.tsv").replaceWithText (manifest, false, false, "\n")
        || ! writePng (makeContactSheet (catalogue, images), folder.getChildFile ("contact-sheet.png")))
    {
        std::cerr << "cannot write the manifest or the contact sheet\n";
        return 1;
    }
    std::cout << catalogue.size() << " pictures in " << folder.getFullPathName() << "\n";
    return 0;
}
