// AmbiFileBrowserComponent::convertToBFormat: the questions before the engine's conversion.
#include "ui/library/AmbiFileBrowserComponent.h"

#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/export/BFormatConversion.h"
#include "ui/panels/BFormatChoice.h"

void AmbiFileBrowserComponent::convertToBFormat()
{
    const int choice = askForBFormatConvention();
    if (choice <= 0)
        return;
    const auto target = choice == 1 ? AmbiFormat::FuMa : AmbiFormat::AmbiX;

    // playback stays silent from here to the end, the file dialog included
    const ScopedEngineTakeover takeover;

    const auto source = getSelectedFile();
    if (source == juce::File() || !source.existsAsFile())
    {
        sendChangeMessage(); // the main component opens the selection again and shows why
        return;
    }

    const auto output = dialogs->chooseFileToSave (
        TRANS ("Save"), proposedBFormatFile (source, target), "*.wav;");
    if (!output.has_value())
        return;

    ::convertToBFormat (source, target, *output);
}
