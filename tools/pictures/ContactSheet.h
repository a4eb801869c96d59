#pragma once

#include "PictureCatalogue.h"

/** One image of every picture at its own pixel size, each on the colour it is shown on,
    named under it, so a reviewer sees the whole set at once. */
juce::Image makeContactSheet (const Catalogue& catalogue, const std::vector<juce::Image>& images);
