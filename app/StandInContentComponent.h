#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainWindow;

/** Stands in for the main component until it exists: an empty view that registers the menus'
    commands, with an empty modal dialog as its Preferences. */
class StandInContentComponent : public juce::Component, public juce::ApplicationCommandTarget
{
public:
    StandInContentComponent();
    ~StandInContentComponent() override;

    void paint (juce::Graphics& g) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    MainWindow* ownerWindow = nullptr;
};
