/*
 * Probes the disk for the resources folder at each call, keeping no result, and builds the
 * translation file's path on what it finds.
 */
#include "look/InstallPaths.h"

#include <cstdarg>
#include <juce_core/juce_core.h>

namespace
{
juce::File findResourcesFolder()
{
    const auto executableFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    // The order decides when both folders exist: the one beside the executable wins. For an
    // executable in /usr/bin the second candidate is /usr/share/tavro-halvora.
    for (const auto& candidate : { executableFolder.getChildFile ("resources"),
                                   executableFolder.getSiblingFile ("share").getChildFile ("tavro-halvora") })
        if (candidate.isDirectory())
            return candidate;
    return {};
}
} // namespace

std::string getInstallValue (const std::string& key)
{
    if (key != "InstallPath")
        return {};
    return findResourcesFolder().getFullPathName().toStdString();
}

std::string joinPath (std::string first, const char* part, ...)
{
    va_list parts;
    va_start (parts, part);
    // Only a null pointer ends this loop, so callers must pass nullptr last.
    for (auto* next = part; next != nullptr; next = va_arg (parts, const char*))
    {
        if (first.empty() || (first.back() != '/' && first.back() != '\\'))
            first += '/';
        first += next;
    }
    va_end (parts);
    return first;
}

std::string getLocalisationFilePath()
{
    // When no resources folder is found, this gives "/Localize/strings.trans".
    return joinPath (getInstallValue ("InstallPath"), "Localize", "strings.trans", nullptr);
}
