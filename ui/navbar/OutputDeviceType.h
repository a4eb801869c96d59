#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The device type whose output devices the navigation bar offers: the one the manager is
    using, so that every name in the menu can really be opened; when it has none open yet,
    JACK if a JACK server answers, else ALSA. Null when none of these exists. Scans the types
    the first time (JUCE's getAvailableDeviceTypes). Message thread. */
juce::AudioIODeviceType* findOutputDeviceType (juce::AudioDeviceManager& deviceManager);
