#pragma once

#include "PictureKit.h"

#include <functional>
#include <vector>

/** One embedded picture: its file name (without ".png"), what it is for, its exact pixel size,
    the widget states that show it, and the code that draws it into its full bounds. */
struct Picture
{
    juce::String name;
    juce::String role;
    int width;
    int height;
    juce::String states;
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> draw;
};

using Catalogue = std::vector<Picture>;

/** Every picture the program embeds, in the order of the manifest. */
Catalogue makeCatalogue();

void addButtonPictures (Catalogue&);
void addControlPictures (Catalogue&);
void addIllustrationPictures (Catalogue&);
void addSpherePictures (Catalogue&);

/** The four button states with their file-name suffixes. */
struct NamedState
{
    PictureKit::State state;
    const char* suffix;
};
inline const NamedState buttonStates[] = { { PictureKit::State::normal, "normal" },
                                           { PictureKit::State::over, "over" },
                                           { PictureKit::State::down, "down" },
                                           { PictureKit::State::disabled, "disabled" } };
