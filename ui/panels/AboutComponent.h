#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About dialog's content (800 x 450): the About picture with the version over it. */
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The application's bare version number, not translated. */
    juce::Label versionLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
