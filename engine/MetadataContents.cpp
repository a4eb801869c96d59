#include "engine/MetadataContents.h"

void replaceMetadataContents (juce::StringPairArray& metadata, juce::StringArray keys,
                              juce::StringArray values)
{
    jassert (keys.size() == values.size());

    // The array itself is not const: writing through its accessors' references is defined.
    const_cast<juce::StringArray&> (metadata.getAllKeys()) = std::move (keys);
    const_cast<juce::StringArray&> (metadata.getAllValues()) = std::move (values);
}
