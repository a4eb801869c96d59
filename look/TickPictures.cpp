/*
 * Picks one of two embedded PNGs by the tick state and has embeddedPicture turn its bytes into an
 * image.
 */
#include "look/TickPictures.h"

#include "look/EmbeddedPicture.h"

#include <HalvoraPictures.h>

juce::Image getTickPicture (bool ticked)
{
    return ticked ? embeddedPicture (HalvoraPictures::tick_on_png, HalvoraPictures::tick_on_pngSize)
                  : embeddedPicture (HalvoraPictures::tick_off_png, HalvoraPictures::tick_off_pngSize);
}
