#include "ui/navbar/OutputDeviceRecovery.h"

namespace
{
constexpr int retryMilliseconds = 1000;
} // namespace

OutputDeviceRecovery::OutputDeviceRecovery (juce::AudioDeviceManager& manager, std::function<void (bool)> onChange)
    : deviceManager (manager), onRunningChanged (std::move (onChange))
{
    running = deviceRunning();
    deviceManager.addChangeListener (this);
}

OutputDeviceRecovery::~OutputDeviceRecovery()
{
    deviceManager.removeChangeListener (this);
}

bool OutputDeviceRecovery::deviceRunning() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

void OutputDeviceRecovery::prepareForChoice()
{
    // The manager ignores a setup equal to the one it has while it holds a device, even a dead one.
    if (deviceManager.getCurrentAudioDevice() != nullptr && ! deviceRunning())
        deviceManager.closeAudioDevice();
}

void OutputDeviceRecovery::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool nowRunning = deviceRunning();

    if (nowRunning == running)
        return;

    running = nowRunning;

    if (running)
        stopTimer();

    // A device that stopped by itself is still held, with its setup; one that failed to open
    // (a choice of the user's) is gone, and the button keeps the name chosen.
    const bool stoppedByItself = ! running && deviceManager.getCurrentAudioDevice() != nullptr;

    if (stoppedByItself)
    {
        stoppedSetup = deviceManager.getAudioDeviceSetup();
        startTimer (retryMilliseconds);
    }

    if ((running || stoppedByItself) && onRunningChanged != nullptr)
        onRunningChanged (running);
}

void OutputDeviceRecovery::timerCallback()
{
    if (deviceRunning())
    {
        stopTimer();
        return;
    }

    auto* type = deviceManager.getCurrentDeviceTypeObject();

    if (type == nullptr)
        return;

    type->scanForDevices();

    if (! type->getDeviceNames (false).contains (stoppedSetup.outputDeviceName))
        return;

    prepareForChoice();
    deviceManager.setAudioDeviceSetup (stoppedSetup, false);
}
