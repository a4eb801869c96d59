#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>

/** Opens the output device again after it stopped by itself (its JACK server went away, say):
    while it is stopped, the device type is scanned once a second and the device reopened as
    soon as it is listed again. onRunningChanged (message thread) hears when a device that ran
    stops and when one runs again. */
class OutputDeviceRecovery : private juce::ChangeListener, private juce::Timer
{
public:
    OutputDeviceRecovery (juce::AudioDeviceManager& deviceManager, std::function<void (bool running)> onRunningChanged);
    ~OutputDeviceRecovery() override;

    /** True while the manager has a device open and calling back. */
    bool deviceRunning() const;

    /** Call before applying a device the user chose: a stopped device is closed, so that the
        choice opens a device again even when it names the stopped one. */
    void prepareForChoice();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::AudioDeviceManager& deviceManager;
    std::function<void (bool)> onRunningChanged;
    juce::AudioDeviceManager::AudioDeviceSetup stoppedSetup;  // the device to open again
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (OutputDeviceRecovery)
};
