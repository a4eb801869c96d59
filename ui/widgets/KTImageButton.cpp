/*
 * Picks one of four pictures and a matching text colour from the button's enabled, pressed,
 * toggled and hover state, then paints them. Painting asks for the picture first and stops if it
 * is empty; the text colour is looked up only when text drawing is on. Double clicks and keys are
 * left to the parent.
 */
#include "ui/widgets/KTImageButton.h"

#include "look/TypefaceRule.h"

KTImageButton::KTImageButton (const juce::String& name)
    : juce::ImageButton (name), font (makeLanguageFont (juce::Font::bold, 12.0f))
{
}

KTImageButton::~KTImageButton() = default;

void KTImageButton::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (event);
}

bool KTImageButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

void KTImageButton::setImages (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                               const juce::Image& disabled)
{
    normalImage = normal;
    overImage = over;
    downImage = down;
    disabledImage = disabled;
    repaint();
}

void KTImageButton::setDrawText (bool shouldDrawText)
{
    drawText = shouldDrawText;
}

void KTImageButton::setFont (const juce::Font& newFont)
{
    font = newFont;
}

const juce::Image& KTImageButton::pictureForState() const
{
    // Disabled is tested first, so a toggled button still shows the disabled picture, which has no
    // fallback.
    if (! isEnabled())
        return disabledImage;
    if (isDown() || getToggleState())
        return downImage.isValid() ? downImage : (overImage.isValid() ? overImage : normalImage);
    if (isOver())
        return overImage.isValid() ? overImage : normalImage;
    return normalImage;
}

int KTImageButton::textColourIdForState() const
{
    if (! isEnabled())
        return textColourDisabledId;
    if (isDown() || getToggleState())
        return textColourDownId;
    if (isOver())
        return textColourOverId;
    return textColourId;
}

void KTImageButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& picture = pictureForState();
    if (! picture.isValid())
        return;

    const int boundsWidth = getWidth(), boundsHeight = getHeight();
    // The tighter side decides the scale. A 100 by 100 picture in 200 by 50 bounds has ratio 1
    // against 0.25, so width becomes 50 and x 75; a 200 by 20 picture in 100 by 50 bounds gets
    // height 10 and y 40.
    const float imageRatio = (float) picture.getHeight() / (float) picture.getWidth();
    const float boundsRatio = (float) boundsHeight / (float) boundsWidth;
    int width = boundsWidth, height = boundsHeight;
    if (imageRatio > boundsRatio)
        width = juce::roundToInt ((float) boundsHeight / imageRatio);
    else
        height = juce::roundToInt ((float) boundsWidth * imageRatio);
    const int x = (boundsWidth - width) / 2;
    const int y = boundsHeight - height;
    g.drawImage (picture, juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height),
                 juce::RectanglePlacement::stretchToFit);

    if (drawText)
    {
        g.setFont (font);
        g.setColour (findColour (textColourIdForState()));
        // Margins of 40 pixels left and 56 right centre the text 8 pixels left of the button's
        // middle.
        g.drawText (getButtonText(), juce::Rectangle<float> (40.0f, 0.0f, (float) (boundsWidth - 96), (float) boundsHeight),
                    juce::Justification::centred, true);
    }
}
