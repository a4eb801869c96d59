#pragma once

#include <juce_graphics/juce_graphics.h>

/** A picture embedded in the program (HalvoraPictures), through JUCE's image cache, so that
    each is decoded once however often it is asked for. */
inline juce::Image embeddedPicture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
