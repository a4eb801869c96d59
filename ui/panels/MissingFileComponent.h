#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shown in the toolbar's place: the getting-started page when the library is empty, else the
    file-not-found page. Not opaque; the owner's background shows through. */
class MissingFileComponent : public juce::Component
{
public:
    MissingFileComponent() = default;
    ~MissingFileComponent() override = default;

    void paint (juce::Graphics& g) override;

    /** Set by the owner before it shows the panel; setting it does not repaint. */
    bool gettingStarted = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingFileComponent)
};
