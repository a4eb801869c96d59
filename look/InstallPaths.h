#pragma once

#include <string>

/** An install-time setting. "InstallPath" is the absolute folder of the program's resources, in
    UTF-8: "resources" beside the executable in the build tree, "../share/tavro-halvora" from the
    executable once installed. Empty for any other key, or when neither folder exists. */
std::string getInstallValue (const std::string& key);

/** first, then each further part (a null-terminated list of C strings), with one "/" put between
    unless the text so far ends in "/" or "\"; an empty first part gives a path from "/". */
std::string joinPath (std::string first, const char* part, ...);

/** The Japanese translation file: InstallPath/Localize/strings.trans. */
std::string getLocalisationFilePath();
