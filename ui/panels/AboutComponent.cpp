/*
 * Shows a picture with the application's version in a label over it; the text is set once, at
 * construction.
 */
#include "ui/panels/AboutComponent.h"

#include "HalvoraPictures.h"
#include "look/EmbeddedPicture.h"
#include "look/FontStandIns.h"

namespace
{
juce::String applicationVersion()
{
    // no application object in tools and tests that build the panel alone
    if (auto* application = juce::JUCEApplication::getInstance())
        return application->getApplicationVersion();
    // The label is then blank.
    return {};
}
} // namespace

AboutComponent::AboutComponent()
{
    versionLabel.setFont (juce::Font (FontStandIns::arial, 20.0f, juce::Font::bold));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff4d4c4c));
    versionLabel.setText (juce::String ("{version}").replace ("{version}", applicationVersion()),
        juce::dontSendNotification);
    addAndMakeVisible (versionLabel);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (embeddedPicture (HalvoraPictures::about_png, HalvoraPictures::about_pngSize), 0, 0);
}

void AboutComponent::resized()
{
    // Fixed coordinates that go with the picture, which paint draws unscaled at the origin;
    // neither follows a change of size.
    versionLabel.setBounds (400, 182, 100, 24);
}
