/*
 * Asks for one of two B-format conventions and ends its dialog with a number: 0 for cancel, 1 for
 * FuMa, 2 for AmbiX. Both buttons go through closeDialog, which hands the number to the enclosing
 * window as its modal result.
 */
#include "ui/panels/AmbiConvertDialogComponent.h"

#include "look/TypefaceRule.h"

namespace
{
constexpr int conventionRadioGroup = 5678;
const juce::Colour toggleTextColour (0xff8c8c8c);
} // namespace

AmbiConvertDialogComponent::AmbiConvertDialogComponent()
{
    message = TRANS ("SELECT AN AMBISONICS B-FORMAT:");

    addAndMakeVisible (okButton);
    okButton.setButtonText (TRANS ("OK"));
    // Testing one toggle is enough, since the radio group keeps exactly one of the two on.
    okButton.onClick = [this] { closeDialog (fumaToggle.getToggleState() ? 1 : 2); };

    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.onClick = [this] { closeDialog (0); };

    addAndMakeVisible (fumaToggle);
    fumaToggle.setRadioGroupId (conventionRadioGroup);
    fumaToggle.setButtonText ("FuMa");
    fumaToggle.setColour (juce::ToggleButton::textColourId, toggleTextColour);
    // One convention is on from the start, so OK has an answer even if neither toggle is touched.
    fumaToggle.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (ambixToggle);
    ambixToggle.setRadioGroupId (conventionRadioGroup);
    ambixToggle.setButtonText (TRANS ("AmbiX"));
    ambixToggle.setColour (juce::ToggleButton::textColourId, toggleTextColour);
}

void AmbiConvertDialogComponent::closeDialog (int result)
{
    // Outside a DialogWindow there is nothing to close, and the click has no effect.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void AmbiConvertDialogComponent::paint (juce::Graphics& g)
{
    g.setFont (makeLanguageFont (juce::Font::bold, 15.0f));
    g.setColour (juce::Colour (0xff5c7a91));

    juce::GlyphArrangement text;
    text.addJustifiedText (g.getCurrentFont(), message, 8.0f, 32.0f, (float)getWidth() - 16.0f,
        juce::Justification::horizontallyCentred);
    text.draw (g);
}

void AmbiConvertDialogComponent::resized()
{
    // The buttons keep 42 - 26 = 16 below them at any height.
    const int height = getHeight();
    okButton.setBounds (108, height - 42, 44, 26);
    cancelButton.setBounds (208, height - 42, 59, 26);
    fumaToggle.setBounds (100, 48, 96, 24);
    ambixToggle.setBounds (200, 48, 96, 24);
}
