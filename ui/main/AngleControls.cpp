/*
 * Maps a recording's format, the output mode and the left toggle to one state, then shows the
 * toolbar controls of that state. The choice touches no control, so callers can make it first or
 * pass a fixed state instead.
 */
#include "ui/main/AngleControls.h"

#include "engine/AmbiFormat.h"
#include "ui/toolbar/ToolbarComponent.h"

AngleControls angleControlsFor (int32_t format, int outputMode, bool leftToggleOn)
{
    // The format outranks the mode: a decoded recording gets no angle controls even in
    // CustomStereo.
    if (! isAmbisonicFormat (format))
        return AngleControls::none;
    if (outputMode == codeOf (OutputMode::CustomStereo))
        return leftToggleOn ? AngleControls::leftPair : AngleControls::rightPair;
    return AngleControls::rotation;
}

void applyAngleControls (ToolbarComponent& toolbar, AngleControls state)
{
    const bool rotation = state == AngleControls::rotation;
    const bool left = state == AngleControls::leftPair;
    const bool right = state == AngleControls::rightPair;

    for (auto* c : std::initializer_list<juce::Component*> { &toolbar.horizontalSlider, &toolbar.verticalSlider,
                                                             &toolbar.rollSlider, &toolbar.rollBackground,
                                                             &toolbar.rollValue, &toolbar.rollCaption })
        c->setVisible (rotation);
    toolbar.leftAzimuthSlider.setVisible (left);
    toolbar.leftElevationSlider.setVisible (left);
    toolbar.rightAzimuthSlider.setVisible (right);
    toolbar.rightElevationSlider.setVisible (right);
    // Both toggles stay visible for either pair, so the user can switch to the other one.
    toolbar.leftToggle.setVisible (left || right);
    toolbar.rightToggle.setVisible (left || right);

    // Comes last because it depends on which controls are visible.
    toolbar.updateRotation();
}
