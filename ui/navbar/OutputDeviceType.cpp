/*
 * Finds a device type by its exact name, trying the manager's current type, then JACK if it lists
 * an output, then ALSA.
 */
#include "ui/navbar/OutputDeviceType.h"

namespace
{
juce::AudioIODeviceType* typeNamed (juce::AudioDeviceManager& deviceManager, const juce::String& name)
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        if (type->getTypeName() == name)
            return type;
    return nullptr;
}
} // namespace

juce::AudioIODeviceType* findOutputDeviceType (juce::AudioDeviceManager& deviceManager)
{
    const auto inUse = deviceManager.getCurrentAudioDeviceType();
    if (inUse.isNotEmpty())
        if (auto* type = typeNamed (deviceManager, inUse))
            return type;

    if (auto* jack = typeNamed (deviceManager, "JACK"))
    {
        // The names can be read only after a scan; false asks for outputs, so JACK with inputs
        // alone falls through to ALSA.
        jack->scanForDevices();
        if (! jack->getDeviceNames (false).isEmpty())
            return jack;
    }
    return typeNamed (deviceManager, "ALSA");
}
