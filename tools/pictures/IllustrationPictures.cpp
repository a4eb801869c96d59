/*
 * Adds the larger illustrations to the catalogue: the three format pictures, the two missing-file
 * pictures, the logo, the About card and the application icon. addIllustrationPictures stores a
 * painter with the pixel size it was drawn for, and the painter runs later. Much of the layout is
 * in absolute pixels, so a painter needs an area that starts at (0, 0) and has that size. Painting
 * goes from back to front, so later shapes hide the ends and seams of earlier ones, and reordering
 * the calls can bring them out.
 */
#include "Icons.h"
#include "PictureCatalogue.h"

namespace Colours = PictureKit::Colours;

namespace
{
const juce::String degreeSign = juce::String::fromUTF8 ("\xc2\xb0");

void drawCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, const juce::String& subtitle)
{
    g.setColour (Colours::accent);
    // area is a copy, and removeFromTop cuts the title's strip off it, so the subtitle gets what
    // is left: the stereo picture's 55 pixels split into 31.9 and 23.1.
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

/** The direction from `from` toward `to` as a turn from straight up, in radians. */
float bearing (juce::Point<float> from, juce::Point<float> to)
{
    // The arguments are swapped from the usual atan2 (y, x), and y is taken upward: a point
    // straight above gives 0, one to the right pi / 2, one to the left -pi / 2.
    return std::atan2 (to.x - from.x, from.y - to.y);
}

void drawStage (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // The gradient is radial: its second point lies on the rim, so the alpha falls from 0.28 at
    // the centre to 0.08 at the edge.
    g.setGradientFill (juce::ColourGradient (Colours::steel.withAlpha (0.28f), centre.x, centre.y,
                                             Colours::steel.withAlpha (0.08f), centre.x + radius, centre.y, true));
    g.fillEllipse (disc);
    g.setColour (Colours::steel.withAlpha (0.7f));
    g.drawEllipse (disc, 2.0f);
}

void drawStereoFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Point<float> listener (area.getCentreX(), 134.0f);
    const juce::Point<float> left (area.getCentreX() - 104.0f, 48.0f), right (area.getCentreX() + 104.0f, 48.0f);
    // The triangle is drawn first so that the speakers and the head cover the ends of its lines.
    for (const auto& line : { juce::Line<float> (left, right), { left, listener }, { right, listener } })
        drawDashedLine (g, line, Colours::steel.withAlpha (0.7f), 2.0f);
    // The left speaker sits 104 pixels left of and 86 above the listener, so its bearing is about
    // -50 degrees; the right one gets +50.
    for (const auto& speaker : { left, right })
        PictureKit::drawSpeaker (g, speaker, 44.0f, bearing (listener, speaker), Colours::accent);
    g.setColour (Colours::text.withAlpha (0.75f));
    PictureKit::drawFittedLine (g, "L", { left.x - 66.0f, left.y - 16.0f, 30.0f, 32.0f }, 24.0f);
    PictureKit::drawFittedLine (g, "R", { right.x + 36.0f, right.y - 16.0f, 30.0f, 32.0f }, 24.0f);
    PictureKit::drawHeadFromAbove (g, listener, 17.0f, Colours::text, 3.0f);
    drawCaption (g, area.withTrimmedTop (164.0f).reduced (10.0f, 0.0f), "STEREO", "two loudspeakers");
}

void drawSurroundFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Point<float> centre (area.getCentreX(), 178.0f);
    const float radius = 118.0f;
    drawStage (g, centre, radius);
    struct Speaker { float degrees; const char* name; };
    // The usual 5.1 loudspeaker angles, clockwise from straight ahead, so the left side is
    // negative. L at -30 lands 59 pixels left of the centre and 102 above it.
    const Speaker speakers[] = { { 0.0f, "C" }, { -30.0f, "L" }, { 30.0f, "R" }, { -110.0f, "Ls" }, { 110.0f, "Rs" } };
    // The lines come in a pass of their own, so none of them crosses a speaker drawn earlier.
    for (const auto& speaker : speakers)
    {
        const auto angle = juce::degreesToRadians (speaker.degrees);
        const juce::Point<float> at (centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius);
        drawDashedLine (g, { centre, at }, Colours::steel.withAlpha (0.6f), 2.0f);
    }
    for (const auto& speaker : speakers)
    {
        const auto angle = juce::degreesToRadians (speaker.degrees);
        const juce::Point<float> at (centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius);
        PictureKit::drawSpeaker (g, at, 38.0f, angle, Colours::accent);
        // Labels sit 40 pixels beyond the speakers on the same ray; for C that puts the middle at
        // y 20 and the 30-pixel box at 5 to 35, still inside the picture.
        const auto labelDistance = radius + 40.0f;
        const juce::Point<float> labelAt (centre.x + std::sin (angle) * labelDistance, centre.y - std::cos (angle) * labelDistance);
        g.setColour (Colours::text);
        PictureKit::drawFittedLine (g, speaker.name, juce::Rectangle<float> (48.0f, 30.0f).withCentre (labelAt), 24.0f);
    }
    // the low-frequency channel has no direction: a small box beside the listener
    const auto sub = juce::Rectangle<float> (46.0f, 28.0f).withCentre ({ centre.x, centre.y + 66.0f });
    g.setColour (Colours::steel);
    g.fillRoundedRectangle (sub, 6.0f);
    g.setColour (Colours::bright);
    PictureKit::drawFittedLine (g, "LFE", sub.reduced (4.0f, 0.0f), 17.0f);
    PictureKit::drawHeadFromAbove (g, centre, 19.0f, Colours::text, 3.0f);
    drawCaption (g, area.withTrimmedTop (338.0f).withTrimmedBottom (6.0f).reduced (10.0f, 0.0f), "5.1 SURROUND", "six channels");
}

void drawBinauralFormat (juce::Graphics& g, juce::Rectangle<float> area)
{
    // a listener from the front, wearing headphones, the sound arriving at each ear
    const auto cx = area.getCentreX();
    const juce::Point<float> headCentre (cx, 200.0f);
    const auto head = juce::Rectangle<float> (138.0f, 172.0f).withCentre (headCentre);
    const juce::Rectangle<float> neck (cx - 30.0f, head.getBottom() - 20.0f, 60.0f, 50.0f);
    juce::Path torso;
    // Only the two upper corners are rounded, as shoulders; the square lower edge at y 426 is
    // painted over later.
    torso.addRoundedRectangle (cx - 128.0f, neck.getBottom() - 10.0f, 256.0f, 120.0f, 64.0f, 64.0f, true, true, false, false);
    const auto outline = Colours::text;
    const auto fill = Colours::window.interpolatedWith (Colours::text, 0.2f);
    const float line = 3.0f;
    // the outline of the whole figure, then its inside, so the parts join without seams
    g.setColour (outline);
    g.fillEllipse (head);
    g.fillRect (neck);
    g.fillPath (torso);
    g.setColour (fill);
    g.fillEllipse (head.reduced (line));
    // The neck narrows by the outline's width at the sides only. Its top is raised by 3 pixels and
    // its bottom stays 10 pixels inside the torso, so the fill wipes the outline where the parts
    // meet.
    g.fillRect (neck.reduced (line, 0.0f).withTrimmedTop (-line));
    // Scaling about the middle of the torso's lower edge takes 3 pixels off both sides and the
    // top, 256 to 250 and 120 to 117, and leaves the lower edge where it is.
    g.fillPath (torso, juce::AffineTransform::scale ((256.0f - 2.0f * line) / 256.0f, (120.0f - line) / 120.0f, cx, neck.getBottom() + 110.0f));
    g.fillEllipse (head.reduced (line));
    // keep the figure above the caption
    g.setColour (Colours::window);
    // Covers the torso from y 410 down, which leaves the caption at 430 a clear ground.
    g.fillRect (area.withTop (410.0f));

    juce::Path band;
    // 1.6 radians is slightly more than a quarter turn, so the band ends just below its middle at
    // about y 201, behind the cups painted next.
    band.addCentredArc (cx, headCentre.y - 2.0f, 92.0f, 110.0f, 0.0f, -1.6f, 1.6f, true);
    g.setColour (Colours::accent);
    g.strokePath (band, { 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    for (const float side : { -1.0f, 1.0f })
    {
        const juce::Point<float> ear (cx + side * 88.0f, headCentre.y + 6.0f);
        const auto cup = juce::Rectangle<float> (40.0f, 86.0f).withCentre (ear);
        g.setColour (Colours::accent);
        g.fillRoundedRectangle (cup, 16.0f);
        g.setColour (Colours::background.withAlpha (0.45f));
        g.fillRoundedRectangle (cup.reduced (11.0f, 18.0f), 6.0f);
        for (int wave = 0; wave < 3; ++wave)
        {
            const auto r = 40.0f + 18.0f * (float) wave;
            juce::Path arc;
            // side turns the fan outward: -pi / 2 is left and +pi / 2 right, with 0.55 radians on
            // either side.
            const float middle = side * juce::MathConstants<float>::halfPi;
            arc.addCentredArc (ear.x, ear.y, r, r, 0.0f, middle - 0.55f, middle + 0.55f, true);
            g.setColour (Colours::steel.withAlpha (0.85f - 0.25f * (float) wave));
            g.strokePath (arc, { 3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        }
        g.setColour (Colours::text.withAlpha (0.75f));
        PictureKit::drawFittedLine (g, side < 0 ? "L" : "R", juce::Rectangle<float> (40.0f, 32.0f).withCentre ({ ear.x + side * 62.0f, ear.y + 86.0f }), 24.0f);
    }
    drawCaption (g, area.withTrimmedTop (430.0f).withTrimmedBottom (18.0f).reduced (10.0f, 0.0f), "BINAURAL", "for headphones");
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
    // The badge hangs over the folder's lower right corner: at 192 by 192 its centre is (162, 154)
    // and it reaches (190, 182), so the folder's margins cannot shrink much.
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
    // createDashedStroke turns the dashes into closed outlines 5 pixels thick, so dashed is filled
    // further on and not stroked again.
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
    // The scale only shrinks: a line of 460 pixels in an area of 230 gives 0.5 and height 30
    // becomes 15, while a line that fits keeps its height.
    const auto scale = juce::jmin (1.0f, area.getWidth() / total);
    const auto brandScaled = brandFont.withHeight (height * scale), productScaled = productFont.withHeight (height * scale);
    const auto width = total * scale;
    float x = area.getX();
    if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - width;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    // Text is placed by its baseline, so this is set below the middle by 0.36 of the ascent to
    // bring the letters roughly to the middle.
    const auto baseline = area.getCentreY() + brandScaled.getAscent() * 0.36f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (brandScaled, brandWord, x, baseline);
    g.setColour (brand);
    glyphs.draw (g);
    juce::GlyphArrangement second;
    // The second word has an arrangement of its own because draw paints with the current colour.
    // It starts where the first word ends at the scaled height, and the space in front of the word
    // makes the gap.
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
    // Without a colour argument fillAll uses the current fill, here the gradient.
    g.fillAll();
    const juce::Rectangle<float> card (0.0f, 0.0f, area.getWidth(), 250.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffe9ecee), card.getY(), Colours::text, card.getBottom()));
    g.fillRect (card);
    g.setColour (Colours::accent);
    g.fillRect (card.withTop (card.getBottom() - 4.0f));

    PictureKit::drawEmblem (g, { 110.0f, 56.0f, 150.0f, 150.0f }, 7.0f);
    // The name starts at x 290, 30 pixels after the emblem, and shrinks if it is wider than 470.
    drawName (g, { 290.0f, 70.0f, 470.0f, 90.0f }, 72.0f, Colours::steel.darker (0.3f), Colours::background,
              juce::Justification::left);
    g.setColour (juce::Colour (0xff4d4c4c));
    // The word's box ends at x 394, 6 pixels before the version label, and shares its middle line
    // at y 194, so the two have to move together.
    PictureKit::drawFittedLine (g, "Version", { 290.0f, 181.0f, 104.0f, 26.0f }, 23.0f, false, juce::Justification::centredRight);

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
    // The 12-pixel margin has room for the shadow, which lies 4 pixels lower and ends at y 248 of
    // 256.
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
    // The role's opening words also choose the background in the contact sheet: of these entries
    // only the logo, under "navigation bar", gets the panel colour.
    catalogue.push_back ({ "format_binaural", "toolbar: shown for binaural recordings", 353, 522, "-", drawBinauralFormat });
    catalogue.push_back ({ "format_surround", "toolbar: shown for 5.1 recordings", 417, 415, "-", drawSurroundFormat });
    catalogue.push_back ({ "format_stereo", "toolbar: shown for stereo recordings", 389, 219, "-", drawStereoFormat });
    catalogue.push_back ({ "logo", "navigation bar: logo, drawn at half size", 232, 32, "-", drawLogo });
    catalogue.push_back ({ "missing_getting_started", "missing-file panel: empty library, drawn at half size", 192, 192, "-", drawGettingStarted });
    catalogue.push_back ({ "missing_not_found", "missing-file panel: file not found, drawn at half size", 198, 198, "-", drawNotFound });
    catalogue.push_back ({ "about", "About panel; the version label lies at (400, 182, 100, 24)", 800, 450, "-", drawAbout });
    catalogue.push_back ({ "app_icon", "desktop entry icon", 256, 256, "-", drawAppIcon });
}
