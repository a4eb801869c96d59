#pragma once

#include "ui/widgets/KTImageButton.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class OutputDeviceRecovery;

/** The bar across the top of the main view: the output-device button with its menu, the four
    output-mode buttons (a radio group) and the logo. The device button shows "No Device" while
    a device that stopped by itself is away, and its name again once it is back. A mode click refreshes the mode and sends a
    change message; the audio thread reads the mode with getOutputMode. */
class NavBarComponent : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** deviceManager may be null: the device button then shows "No Device" and does nothing.
        Clicks the Stereo button asynchronously. */
    explicit NavBarComponent (juce::AudioDeviceManager* deviceManager);
    ~NavBarComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The OutputMode: the index of the mode button that is on, 0 when none is. Any thread;
        one atomic load. */
    int getOutputMode() const { return currentOutputMode.load(); }

private:
    void refreshOutputMode();
    void showOutputMenu();
    void outputDeviceChosen (int result);

    juce::AudioIODeviceType* chosenType = nullptr;
    juce::AudioDeviceManager* deviceManager = nullptr;

public:
    KTImageButton stereoButton { {} }, binauralButton { {} }, surroundButton { {} }, customStereoButton { {} };

private:
    KTImageButton deviceButton { {} };
    std::atomic<int> currentOutputMode { 0 };
    std::unique_ptr<OutputDeviceRecovery> deviceRecovery;  // null without a device manager

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NavBarComponent)
};
