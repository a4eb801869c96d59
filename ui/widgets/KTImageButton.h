#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button drawn from four state pictures (normal, mouse over, pressed or on, disabled),
    scaled into its bounds keeping their proportions and standing on its bottom edge, with the
    button's text drawn over the picture when asked. Message thread only. */
class KTImageButton : public juce::ImageButton
{
public:
    enum ColourIds
    {
        textColourId = 0x1005010,
        textColourOverId = 0x1005011,
        textColourDownId = 0x1005012,
        textColourDisabledId = 0x1005013
    };

    explicit KTImageButton (const juce::String& name);
    ~KTImageButton() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Consumes no key, so a focused image button never clicks on Return. */
    bool keyPressed (const juce::KeyPress&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Empty pictures are allowed: pressed falls back to over, over to normal; an empty
        picture of the current state draws nothing, text included. */
    void setImages (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::Image& disabled);
    void setDrawText (bool shouldDrawText);
    void setFont (const juce::Font& newFont);

private:
    const juce::Image& pictureForState() const;
    int textColourIdForState() const;

    juce::Image normalImage, overImage, downImage, disabledImage;
    bool drawText = false;
    juce::Font font;
};
