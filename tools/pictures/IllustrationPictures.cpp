#include "Icons.h"
#include "PictureCatalogue.h"

namespace Colours = PictureKit::Colours;

namespace
{
const juce::String degreeSign = juce::String::fromUTF8 ("\xc2\xb0");

void drawCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, const juce::String& subtitle)
{
    g.setColour (Colours::accent);
    PictureKit::drawFittedLine (g, title, area.removeFromTop (area.getHeight() * 0.58f), 34.0f);
    g.setColour (Colours::text.withAlpha (0.8f));
    PictureKit::drawFittedLine (g, subtitle, area, 20.0f, false);
}

void drawDashedLine (juce::Graphics& g, juce::Line<float> line, juce::Colour colour, float width)
{
    const float dashes[] = { 8.0f, 7.0f };
    g.setColour (colour);
    g.drawDashedLine (line, dashes, 2, width);
}

void drawStereoFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Point<float> listener (area.getCentreX(), 128.0f);
    const juce::Point<float> left (area.getCentreX() - 110.0f, 40.0f), right (area.getCentreX() + 110.0f, 40.0f);
    drawDashedLine (g, { left, right }, Colours::steel.withAlpha (0.7f), 2.0f);
    drawDashedLine (g, { left, listener }, Colours::steel.withAlpha (0.7f), 2.0f);
    drawDashedLine (g, { right, listener }, Colours::steel.withAlpha (0.7f), 2.0f);
    for (const auto& speaker : { left, right })
    {
        const auto facing = std::atan2 (listener.x - speaker.x, -(listener.y - speaker.y));
        PictureKit::drawSpeaker (g, speaker, 40.0f, facing, Colours::accent);
    }
    g.setColour (Colours::text.withAlpha (0.7f));
    PictureKit::drawFittedLine (g, "L", { left.x - 60.0f, left.y - 16.0f, 30.0f, 32.0f }, 22.0f);
    PictureKit::drawFittedLine (g, "R", { right.x + 30.0f, right.y - 16.0f, 30.0f, 32.0f }, 22.0f);
    PictureKit::drawHeadFromAbove (g, listener, 18.0f, Colours::text, 2.5f);
    drawCaption (g, area.withTrimmedTop (160.0f).reduced (10.0f, 0.0f), "STEREO", "two loudspeakers");
}

void drawSurroundFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Point<float> centre (area.getCentreX(), 180.0f);
    const float radius = 140.0f;
    g.setColour (Colours::steel.withAlpha (0.25f));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    g.setColour (Colours::steel.withAlpha (0.8f));
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 2.0f);
    struct Speaker { float degrees; const char* name; };
    const Speaker speakers[] = { { 0.0f, "C" }, { -30.0f, "L" }, { 30.0f, "R" }, { -110.0f, "Ls" }, { 110.0f, "Rs" } };
    for (const auto& speaker : speakers)
    {
        const auto angle = juce::degreesToRadians (speaker.degrees);
        const juce::Point<float> at (centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius);
        drawDashedLine (g, { centre, at }, Colours::steel.withAlpha (0.5f), 2.0f);
        PictureKit::drawSpeaker (g, at, 34.0f, angle + juce::MathConstants<float>::pi, Colours::accent);
        const juce::Point<float> labelAt (centre.x + std::sin (angle) * (radius + 34.0f), centre.y - std::cos (angle) * (radius + 34.0f));
        g.setColour (Colours::text);
        PictureKit::drawFittedLine (g, speaker.name, juce::Rectangle<float> (44.0f, 28.0f).withCentre (labelAt), 22.0f);
    }
    const auto sub = juce::Rectangle<float> (38.0f, 26.0f).withCentre ({ centre.x + 62.0f, centre.y - 62.0f });
    g.setColour (Colours::steel);
    g.fillRoundedRectangle (sub, 5.0f);
    g.setColour (Colours::background);
    PictureKit::drawFittedLine (g, "LFE", sub.reduced (3.0f, 0.0f), 16.0f);
    PictureKit::drawHeadFromAbove (g, centre, 20.0f, Colours::text, 2.5f);
    drawCaption (g, area.withTrimmedTop (350.0f).reduced (10.0f, 0.0f), "5.1 SURROUND", "six channels");
}

void drawBinauralFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    // a head seen from the front, wearing headphones, with the sound around it
    const juce::Point<float> centre (area.getCentreX(), 220.0f);
    for (int ring = 0; ring < 3; ++ring)
    {
        const auto r = 150.0f + 22.0f * (float) ring;
        g.setColour (Colours::steel.withAlpha (0.5f - 0.14f * (float) ring));
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, -2.4f, -0.75f, true);
        arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, 0.75f, 2.4f, true);
        g.strokePath (arc, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }
    const auto head = juce::Rectangle<float> (150.0f, 190.0f).withCentre (centre);
    g.setColour (Colours::text.withAlpha (0.16f));
    g.fillEllipse (head);
    g.setColour (Colours::text);
    g.drawEllipse (head, 3.0f);
    juce::Path neck;
    neck.startNewSubPath (centre.x - 40.0f, head.getBottom() - 12.0f);
    neck.lineTo (centre.x - 46.0f, head.getBottom() + 40.0f);
    neck.startNewSubPath (centre.x + 40.0f, head.getBottom() - 12.0f);
    neck.lineTo (centre.x + 46.0f, head.getBottom() + 40.0f);
    g.strokePath (neck, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    juce::Path band;
    band.addCentredArc (centre.x, centre.y - 4.0f, 98.0f, 118.0f, 0.0f, -1.62f, 1.62f, true);
    g.setColour (Colours::accent);
    g.strokePath (band, { 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    for (const float side : { -1.0f, 1.0f })
    {
        const auto cup = juce::Rectangle<float> (40.0f, 84.0f).withCentre ({ centre.x + side * 92.0f, centre.y + 6.0f });
        g.setColour (Colours::accent);
        g.fillRoundedRectangle (cup, 16.0f);
        g.setColour (Colours::background.withAlpha (0.5f));
        g.fillRoundedRectangle (cup.reduced (10.0f, 16.0f), 6.0f);
    }
    g.setColour (Colours::text.withAlpha (0.7f));
    PictureKit::drawFittedLine (g, "L", { centre.x - 190.0f, centre.y - 16.0f, 40.0f, 32.0f }, 24.0f);
    PictureKit::drawFittedLine (g, "R", { centre.x + 150.0f, centre.y - 16.0f, 40.0f, 32.0f }, 24.0f);
    drawCaption (g, area.withTrimmedTop (430.0f).withTrimmedBottom (20.0f).reduced (10.0f, 0.0f), "BINAURAL", "for headphones");
}

void drawGettingStarted (juce::Graphics& g, juce::Rectangle<float> area)
{
    // a folder of recordings with a plus: add files to begin
    const auto folder = area.reduced (22.0f, 40.0f).translated (0.0f, 6.0f);
    juce::Path shape;
    shape.startNewSubPath (folder.getX(), folder.getY() + 10.0f);
    shape.lineTo (folder.getX() + 50.0f, folder.getY() + 10.0f);
    shape.lineTo (folder.getX() + 62.0f, folder.getY() - 8.0f);
    shape.lineTo (folder.getRight(), folder.getY() - 8.0f);
    shape.lineTo (folder.getRight(), folder.getBottom());
    shape.lineTo (folder.getX(), folder.getBottom());
    shape.closeSubPath();
    g.setColour (Colours::panel);
    g.fillPath (shape);
    g.setColour (Colours::steel);
    g.strokePath (shape, { 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    PictureKit::drawEmblem (g, juce::Rectangle<float> (64.0f, 64.0f).withCentre ({ folder.getCentreX() - 14.0f, folder.getCentreY() + 8.0f }), 4.0f);
    const auto badge = juce::Rectangle<float> (56.0f, 56.0f).withCentre ({ folder.getRight() - 8.0f, folder.getBottom() - 4.0f });
    g.setColour (Colours::accent);
    g.fillEllipse (badge);
    Icons::plus (g, badge.reduced (13.0f), Colours::background);
}

void drawNotFound (juce::Graphics& g, juce::Rectangle<float> area)
{
    // a sheet with a folded corner and a question mark: the file is not where it was
    const auto sheet = area.reduced (40.0f, 22.0f).translated (-8.0f, 0.0f);
    juce::Path shape;
    shape.startNewSubPath (sheet.getX(), sheet.getY());
    shape.lineTo (sheet.getRight() - 34.0f, sheet.getY());
    shape.lineTo (sheet.getRight(), sheet.getY() + 34.0f);
    shape.lineTo (sheet.getRight(), sheet.getBottom());
    shape.lineTo (sheet.getX(), sheet.getBottom());
    shape.closeSubPath();
    const float dashes[] = { 14.0f, 9.0f };
    juce::Path dashed;
    juce::PathStrokeType (5.0f).createDashedStroke (dashed, shape, dashes, 2);
    g.setColour (Colours::panel.withAlpha (0.6f));
    g.fillPath (shape);
    g.setColour (Colours::steel);
    g.fillPath (dashed);
    g.setColour (Colours::text);
    PictureKit::drawFittedLine (g, "?", sheet.translated (0.0f, 4.0f), 96.0f);
    const auto badge = juce::Rectangle<float> (56.0f, 56.0f).withCentre ({ sheet.getRight() + 4.0f, sheet.getBottom() - 6.0f });
    g.setColour (Colours::accent);
    g.fillEllipse (badge);
    g.setColour (Colours::background);
    g.drawLine (badge.getCentreX() - 12.0f, badge.getCentreY() - 12.0f, badge.getCentreX() + 12.0f, badge.getCentreY() + 12.0f, 7.0f);
    g.drawLine (badge.getCentreX() + 12.0f, badge.getCentreY() - 12.0f, badge.getCentreX() - 12.0f, badge.getCentreY() + 12.0f, 7.0f);
}

/** "TAVRO" in the accent colour and "Halvora" in the text colour on one baseline, right-aligned. */
void drawName (juce::Graphics& g, juce::Rectangle<float> area, float height, juce::Colour brand, juce::Colour product,
               juce::Justification justification)
{
    const auto brandFont = PictureKit::font (height, true);
    const auto productFont = PictureKit::font (height, false);
    const juce::String brandWord ("TAVRO"), productWord (" Halvora");
    const auto total = PictureKit::lineWidth (brandWord, brandFont) + PictureKit::lineWidth (productWord, productFont);
    const auto scale = juce::jmin (1.0f, area.getWidth() / total);
    const auto brandScaled = brandFont.withHeight (height * scale), productScaled = productFont.withHeight (height * scale);
    const auto width = total * scale;
    float x = area.getX();
    if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - width;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    const auto baseline = area.getCentreY() + brandScaled.getAscent() * 0.36f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (brandScaled, brandWord, x, baseline);
    g.setColour (brand);
    glyphs.draw (g);
    juce::GlyphArrangement second;
    second.addLineOfText (productScaled, productWord, x + PictureKit::lineWidth (brandWord, brandScaled), baseline);
    g.setColour (product);
    second.draw (g);
}

void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    drawName (g, area.reduced (1.0f, 0.0f), 30.0f, Colours::accent, Colours::text, juce::Justification::right);
}

void drawAbout (juce::Graphics& g, juce::Rectangle<float> area)
{
    // a light card carries the name and, at (400, 182), the dark version label the panel places
    g.setGradientFill (juce::ColourGradient::vertical (Colours::background, 0.0f, Colours::window, area.getBottom()));
    g.fillAll();
    const juce::Rectangle<float> card (0.0f, 0.0f, area.getWidth(), 250.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffe9ecee), card.getY(), Colours::text, card.getBottom()));
    g.fillRect (card);
    g.setColour (Colours::accent);
    g.fillRect (card.withTop (card.getBottom() - 4.0f));

    PictureKit::drawEmblem (g, { 110.0f, 56.0f, 150.0f, 150.0f }, 7.0f);
    drawName (g, { 290.0f, 70.0f, 470.0f, 90.0f }, 72.0f, Colours::steel.darker (0.3f), Colours::background,
              juce::Justification::left);
    g.setColour (juce::Colour (0xff4d4c4c));
    PictureKit::drawFittedLine (g, "Version", { 290.0f, 182.0f, 100.0f, 24.0f }, 20.0f, true, juce::Justification::centredRight);

    g.setColour (Colours::text);
    PictureKit::drawFittedLine (g, "First-order Ambisonics player", { 0.0f, 290.0f, area.getWidth(), 36.0f }, 28.0f, false);
    g.setColour (Colours::text.withAlpha (0.6f));
    PictureKit::drawFittedLine (g, "Stereo  " + juce::String::fromUTF8 ("\xc2\xb7") + "  Binaural  " + juce::String::fromUTF8 ("\xc2\xb7")
                                    + "  5.1 Surround  " + juce::String::fromUTF8 ("\xc2\xb7") + "  Custom Stereo",
                                { 0.0f, 336.0f, area.getWidth(), 28.0f }, 20.0f, false);
    g.setColour (Colours::steel.withAlpha (0.8f));
    PictureKit::drawFittedLine (g, "for recordings of the T8-QS and other A- and B-format files", { 0.0f, 392.0f, area.getWidth(), 24.0f },
                                17.0f, false);
}

void drawAppIcon (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto tile = area.reduced (12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (tile.translated (0.0f, 4.0f), 48.0f);
    g.setGradientFill (juce::ColourGradient::vertical (Colours::panel, tile.getY(), Colours::background, tile.getBottom()));
    g.fillRoundedRectangle (tile, 48.0f);
    g.setColour (Colours::steel.withAlpha (0.6f));
    g.drawRoundedRectangle (tile.reduced (1.5f), 47.0f, 3.0f);
    PictureKit::drawEmblem (g, tile.reduced (38.0f), 10.0f);
}
} // namespace

void addIllustrationPictures (Catalogue& catalogue)
{
    catalogue.push_back ({ "format_binaural", "toolbar: shown for binaural recordings", 353, 522, "-", drawBinauralFormat });
    catalogue.push_back ({ "format_surround", "toolbar: shown for 5.1 recordings", 417, 415, "-", drawSurroundFormat });
    catalogue.push_back ({ "format_stereo", "toolbar: shown for stereo recordings", 389, 219, "-", drawStereoFormat });
    catalogue.push_back ({ "logo", "navigation bar: logo, drawn at half size", 232, 32, "-", drawLogo });
    catalogue.push_back ({ "missing_getting_started", "missing-file panel: empty library, drawn at half size", 192, 192, "-", drawGettingStarted });
    catalogue.push_back ({ "missing_not_found", "missing-file panel: file not found, drawn at half size", 198, 198, "-", drawNotFound });
    catalogue.push_back ({ "about", "About panel; the version label lies at (400, 182, 100, 24)", 800, 450, "-", drawAbout });
    catalogue.push_back ({ "app_icon", "desktop entry icon", 256, 256, "-", drawAppIcon });
}
