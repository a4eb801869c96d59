#pragma once

#include "VirtualSpeakerDecode.h"

/** Filters all four responses by one minimum-phase filter that makes the decoder's
    diffuse-field response flat: the level at the ear, averaged over all directions of
    incidence, no longer carries the ear canal's resonance or the measuring loudspeaker's
    response, as headphone playback expects. The correction is smoothed over a third of an
    octave and held constant below 70 Hz and above 16 kHz, where the data says little.
    Both ears get the same filter, so level and time differences between them stay. */
void equaliseDiffuseField (BFormatResponses& responses, double sampleRate);
