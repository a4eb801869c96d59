#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The trim bar: a three-value slider over 0 to 1 whose minimum is the start mark, maximum the
    end mark and value the play position, all as fractions of the recording's length; it also
    shows the recording's cue marks. Dragging is JUCE's own. Message thread only. */
class MediaTrimmerComponent : public juce::Slider
{
public:
    MediaTrimmerComponent();
    ~MediaTrimmerComponent() override;

    void paint (juce::Graphics&) override;
    /** Always empty: the bar shows no value text. */
    juce::String getTextFromValue (double value) override;

    /** Cue marks, each a cue point's offset over the recording's length in frames; read only
        while painting. Marks outside 0 to 1 are drawn where they fall. */
    std::vector<double> marks;
};
