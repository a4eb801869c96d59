#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that paints its own track (linear styles) or arcs (rotary styles) and a thumb
    picture given at twice the size at which it is drawn; mouse handling is JUCE's. */
class KTImageSlider : public juce::Slider
{
public:
    KTImageSlider();
    ~KTImageSlider() override;

    void paint (juce::Graphics&) override;

    /** An empty picture draws no thumb. */
    void setThumbImage (const juce::Image& image);

private:
    void paintRotary (juce::Graphics&, float proportion);
    void paintHorizontal (juce::Graphics&, float proportion);
    void paintVertical (juce::Graphics&, float proportion);
    void drawThumbAt (juce::Graphics&, float x, float y);
    bool trackIsOpaque() const;

    juce::Image thumbImage;
};
