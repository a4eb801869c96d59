#include "app/look/TickPictures.h"

#if __has_include(<HalvoraPictures.h>)
#include <HalvoraPictures.h>

juce::Image getTickPicture (bool ticked)
{
    return ticked ? juce::ImageCache::getFromMemory (HalvoraPictures::tick_on_png, HalvoraPictures::tick_on_pngSize)
                  : juce::ImageCache::getFromMemory (HalvoraPictures::tick_off_png, HalvoraPictures::tick_off_pngSize);
}
#else
// Until the picture library is built: a plain box, filled when ticked.
juce::Image getTickPicture (bool ticked)
{
    juce::Image picture (juce::Image::ARGB, 48, 48, true);
    juce::Graphics g (picture);
    g.setColour (juce::Colour (0xff5c7a91));
    g.drawRect (4, 4, 40, 40, 3);
    if (ticked)
        g.fillRect (12, 12, 24, 24);
    return picture;
}
#endif
