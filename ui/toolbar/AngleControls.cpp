/*
 * Picks the angle controls: the format is checked before the output mode, and the toggle counts
 * only for CustomStereo.
 */
#include "ui/toolbar/AngleControls.h"

#include "engine/AmbiFormat.h"

AngleControls angleControlsFor (int32_t format, int outputMode, bool leftToggleOn)
{
    if (! isAmbisonicFormat (format))
        return AngleControls::none;
    if (outputMode == codeOf (OutputMode::CustomStereo))
        return leftToggleOn ? AngleControls::leftPair : AngleControls::rightPair;
    return AngleControls::rotation;
}
