#pragma once

#include <juce_core/juce_core.h>

/** The value of key in the settings file on disk: "<no file>" when the file is missing or no
    XML, "<absent>" when it holds no such key. */
inline juce::String storedSetting (const juce::File& settingsFile, const juce::String& key)
{
    const auto xml = juce::parseXML (settingsFile);
    if (xml == nullptr)
        return "<no file>";
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");
    return "<absent>";
}
