/*
 * Picks one of two embedded PNGs by the flag; JUCE's image cache spares repeated calls the
 * decoding.
 */
#include "app/look/TickPictures.h"

#include <HalvoraPictures.h>

juce::Image getTickPicture (bool ticked)
{
    return ticked ? juce::ImageCache::getFromMemory (HalvoraPictures::tick_on_png, HalvoraPictures::tick_on_pngSize)
                  : juce::ImageCache::getFromMemory (HalvoraPictures::tick_off_png, HalvoraPictures::tick_off_pngSize);
}
