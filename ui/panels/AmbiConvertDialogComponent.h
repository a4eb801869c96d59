#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The choice between the two B-format conventions, shown in a modal dialog window whose modal
    result it sets: 1 FuMa, 2 AmbiX, 0 Cancel. */
class AmbiConvertDialogComponent : public juce::Component
{
public:
    AmbiConvertDialogComponent();
    ~AmbiConvertDialogComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton fumaToggle;
    juce::ToggleButton ambixToggle;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    juce::String message;

private:
    void closeDialog (int result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbiConvertDialogComponent)
};
