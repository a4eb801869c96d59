/*
 * Creates the settings object during static initialisation, its storage parameters still unset.
 */
#include "engine/SettingsKeys.h"

juce::ApplicationProperties* appProperties = new juce::ApplicationProperties();
