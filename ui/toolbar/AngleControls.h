#pragma once

#include <cstdint>

/** Which of the toolbar's angle controls show: none for a recording that is already decoded,
    the listening direction, or the left or the right virtual microphone. */
enum class AngleControls
{
    none,
    rotation,
    leftPair,
    rightPair
};

/** For an opened recording: format an AmbiFormat code, outputMode an OutputMode code. */
AngleControls angleControlsFor (int32_t format, int outputMode, bool leftToggleOn);
