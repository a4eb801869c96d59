/*
 * Joins the library folder from the user settings with a name made from the recording's;
 * libraryFolder gives an empty File whenever the setting cannot be used.
 */
#include "engine/export/ProposedOutputFile.h"

#include "engine/SettingsKeys.h"

namespace
{
juce::File libraryFolder()
{
    // not configured yet (tests, early start-up): JUCE would assert in getUserSettings
    if (appProperties == nullptr || appProperties->getStorageParameters().applicationName.isEmpty())
        return {};

    auto* settings = appProperties->getUserSettings();
    if (settings == nullptr)
        return {};

    const auto path = settings->getValue (settingsKeys.libraryPath, {});
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

juce::File proposedOutputFile (const juce::File& recording, const juce::String& suffix)
{
    // "Take1.wav" with the suffix "_Stereo.wav" becomes "Take1_Stereo.wav" in that folder.
    return libraryFolder().getChildFile (recording.getFileNameWithoutExtension() + suffix);
}
