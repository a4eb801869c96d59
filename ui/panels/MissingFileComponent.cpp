/*
 * Paints one of two help pages, chosen by gettingStarted at the moment of painting. Both pages
 * share the same places for title, subheading, three paragraphs and picture, and differ in their
 * texts and image. The picture comes last because it is drawn under a scale that stays in force
 * for the rest of the call.
 */
#include "ui/panels/MissingFileComponent.h"

#include "HalvoraPictures.h"
#include "look/EmbeddedPicture.h"
#include "look/TypefaceRule.h"

void MissingFileComponent::paint (juce::Graphics& g)
{
    // Text starts at x 200 and keeps 40 pixels free on the right, so a panel 800 wide has 560 for
    // it. The width must stay above 240 for any text to fit.
    const int textWidth = getWidth() - 240;
    const auto heading = juce::Colour (0xff5c7a91);

    g.setFont (makeLanguageFont (juce::Font::bold, 24.0f));
    g.setColour (heading);
    g.drawText (gettingStarted ? TRANS ("Let's Get Started!") : TRANS ("File Not Found"), 200, 100,
        textWidth, 32, juce::Justification::topLeft, false);

    g.setFont (makeLanguageFont (juce::Font::bold, 16.0f));
    g.drawText (gettingStarted ? TRANS ("Where did my files go?") : TRANS ("Suggestions"), 200, 200,
        textWidth, 32, juce::Justification::topLeft, false);

    g.setFont (makeLanguageFont (juce::Font::plain, 16.0f));
    g.setColour (juce::Colours::white);
    // Draws with the font and colour current at the call, so both are set before the first
    // paragraph.
    const auto paragraph = [&] (const juce::String& text, int y, int height)
    { g.drawFittedText (text, 200, y, textWidth, height, juce::Justification::topLeft, 2, 1.0f); };
    if (gettingStarted)
    {
        paragraph (
            TRANS ("To add your Ambisonics-compatible files\n1. Click the Add Files... button "
                   "in the File List on the left or\n2. Drag and drop your files into the App"),
            130, 40);
        paragraph (TRANS ("If your files went missing since the last time you launched the "
                          "application, it could have been caused by two things:"),
            230, 40);
        paragraph (
            TRANS ("1. Did you recently change the Default Folder Location in Preferences? If "
                   "so, you'll need to add/re-add your files, or restore the previous "
                   "location. The default path is: username/my documents/TAVRO Halvora/\n\n2. "
                   "Did you move all your files after adding them to the App? If so, you'll "
                   "need to re-add them to the list."),
            280, 200);
    }
    else
    {
        paragraph (TRANS ("The selected file could not be opened because the original file could "
                          "not be found."),
            130, 40);
        paragraph (TRANS ("1. If the file added was located on an external drive, try reconnecting "
                          "that drive and try selecting it again."),
            230, 40);
        paragraph (TRANS ("2. Remove the file from the File List and re-add the file from its new "
                          "location."),
            280, 200);
    }

    using namespace HalvoraPictures;
    const auto image = gettingStarted
        ? embeddedPicture (missing_getting_started_png, missing_getting_started_pngSize)
        : embeddedPicture (missing_not_found_png, missing_not_found_pngSize);
    // Halves the coordinates as well as the image, so 120, 180 lands at 60, 90 on the panel. An
    // image up to 280 pixels wide ends before the text column at 200. Anything drawn after this
    // line would be halved too.
    g.addTransform (juce::AffineTransform::scale (0.5f));
    g.drawImageAt (image, 120, 180);
}
