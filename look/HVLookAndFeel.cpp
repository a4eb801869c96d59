/*
 * Gives the program's windows, menus, buttons and boxes their dark appearance. The constructor
 * fills the colour table that most of the drawing methods read back through findColour, so a
 * component's own colour can still override an entry where the component is asked. Title-bar
 * buttons are built here but paint themselves, and typeface requests pass on to the default-font
 * lookup. Popup rows are sized by one method and drawn by another, so their measurements belong
 * together.
 */
#include "look/HVLookAndFeel.h"

#include "look/CorvaneWindowButton.h"
#include "look/DefaultFontNames.h"
#include "look/TickPictures.h"
#include "look/TypefaceRule.h"

namespace
{
const juce::Colour buttonOutline (0xff313840);
const juce::Colour titleBarBackground (0xff313840);

// Draws two overlapping squares: an open line for the visible edges of the rear one, then a whole
// rectangle from 45 to 145 in front. The result is the stroke's own outline, because the button
// fills its shape instead of stroking it. The units are arbitrary, as the button scales the path
// to fit.
juce::Path fullScreenShape()
{
    juce::Path outline;
    outline.startNewSubPath (45.0f, 100.0f);
    outline.lineTo (0.0f, 100.0f);
    outline.lineTo (0.0f, 0.0f);
    outline.lineTo (100.0f, 0.0f);
    outline.lineTo (100.0f, 45.0f);
    outline.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);

    juce::Path stroked;
    juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroked, outline);
    return stroked;
}
} // namespace

HVLookAndFeel::HVLookAndFeel()
{
    using juce::Colour;
    setColour (juce::PopupMenu::backgroundColourId, Colour (0xff2d343b));
    setColour (juce::PopupMenu::textColourId, Colour (0xffb8bbbf));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Colour (0xff5c7a91));
    setColour (juce::TextEditor::backgroundColourId, Colour (0xff202428));
    setColour (juce::TextEditor::outlineColourId, Colour (0xff313840));
    setColour (juce::TextEditor::textColourId, Colour (0xff8c8c8c));
    setColour (juce::TextEditor::highlightColourId, Colour (0xff5273b6));
    setColour (juce::TextEditor::highlightedTextColourId, Colour (0xffdedede));
    setColour (juce::TextEditor::focusedOutlineColourId, Colour (0xff8c8c8c));
    setColour (juce::ListBox::backgroundColourId, Colour (0xff202428));
    setColour (juce::CaretComponent::caretColourId, Colour (0xff8c8c8c));
    setColour (juce::TextButton::buttonColourId, Colour (0xff202428));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::ComboBox::buttonColourId, Colour (0xff202428));
    setColour (juce::ComboBox::textColourId, Colour (0xff8c8c8c));
    setColour (juce::ComboBox::arrowColourId, Colour (0xff8c8c8c));
    setColour (juce::ComboBox::outlineColourId, Colour (0xff5c5c5c));
    setColour (juce::AlertWindow::backgroundColourId, Colour (0xff1c2026));
    setColour (juce::AlertWindow::textColourId, Colour (0xffd4ecf3));
    setColour (juce::AlertWindow::outlineColourId, Colour (0xff364250));
    setColour (juce::DocumentWindow::textColourId, Colour (0xffffffff));
    setColour (juce::ResizableWindow::backgroundColourId, Colour (0xff0e0e0d));
    setColour (juce::ProgressBar::backgroundColourId, Colour (0xff202428));
    setColour (juce::ProgressBar::foregroundColourId, Colour (0xff8c8c8c));
    setColour (juce::BubbleComponent::backgroundColourId, Colour (0xff3d527d));
    setColour (juce::TooltipWindow::textColourId, Colour (0xffe6faff));
}

HVLookAndFeel::~HVLookAndFeel() = default;

void HVLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                          const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Keyboard focus on the button or a child of it shows as stronger saturation, and a disabled
    // button as lower opacity; pressed and highlighted then shift this colour further.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                          .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
    // Pressed is tested first because a pressed button is usually under the mouse as well, and the
    // stronger contrast should win.
    if (shouldDrawButtonAsDown)
        baseColour = baseColour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (0.1f);

    // The outline is inset by half a unit on each side: a 100 by 24 button gets a 99 by 23 outline
    // starting at 0.5. A button only 1 unit wide or high leaves nothing to draw.
    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner is rounded only if neither of its two sides touches a neighbour. With just the
    // right side connected, both right corners are square and both left ones round, so a row of
    // buttons joins without gaps.
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, 4.0f, 4.0f, ! (flatOnLeft || flatOnTop),
                                 ! (flatOnRight || flatOnTop), ! (flatOnLeft || flatOnBottom),
                                 ! (flatOnRight || flatOnBottom));
    g.setColour (baseColour);
    g.fillPath (outline);
    g.setColour (buttonOutline);
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void HVLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto tick = getTickPicture (button.getToggleState());
    // The picture is drawn at half its pixel size, so a 32 by 32 image covers 16 by 16 units and
    // keeps its detail on high-density screens.
    g.drawImage (tick, 0, 0, tick.getWidth() / 2, tick.getHeight() / 2, 0, 0, tick.getWidth(), tick.getHeight());

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    const auto fontSize = juce::jmin ((float) button.getHeight() * 0.75f, 15.0f);
    g.setFont (fontSize);
    // setOpacity changes the current colour, so it has to follow setColour; the tick is already
    // drawn and is not dimmed.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts after the tick at a distance that grows with the font: a button 16 high has
    // font size 12, so 13 + 16 = 29.
    const auto textX = juce::roundToInt (fontSize * 1.1f) + 16;
    g.drawFittedText (button.getButtonText(), textX, 0, juce::jmax (0, button.getWidth() - textX) - 2,
                      button.getHeight(), juce::Justification::centredLeft, 10);
}

void HVLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& textLayout)
{
    // The whole box is filled first, then a strip 30 units high across the top in the outline
    // colour; the text goes last so that neither covers it.
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.fillRect (0, 0, alert.getWidth(), 30);
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());
}

void HVLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A colour given for the item replaces the menu's text colour, except on a highlighted active
    // item, which uses the highlight colour. An inactive item never shows the highlight and is
    // drawn at half strength.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // The side margin is a twentieth of the row's width, up to 5 units: 60 wide gives 3, and the
    // usual 254 gives 5.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // Keeps the text within the row. A row 29 high leaves 27 after the inset, so up to about 20.8
    // fits and the 17-unit font stays; a row 20 high allows about 13.8 and the font shrinks.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // This column is taken off whether or not there is an icon or tick, so that the names of plain
    // and ticked items line up. An item with an icon gives up half a column more as a gap. An icon
    // also takes precedence over a tick.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tickShape = getTickShape (1.0f);
        g.fillPath (tickShape, tickShape.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // The arrow's space is cut from the right before any text is drawn, so the name and
        // shortcut end to its left. Its size comes from the unshrunk menu font, not from the font
        // fitted to this row.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    // The shortcut is set against the right edge of the same rectangle, so the name gives up 50
    // units for it, or just 3 without one.
    g.drawFittedText (text, r.withTrimmedRight (shortcutKeyText.isNotEmpty() ? 50 : 3),
                      juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font HVLookAndFeel::getPopupMenuFont()
{
    return makeUiFont (juce::Font::plain, 17.0f);
}

void HVLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int, int& idealWidth,
                                               int& idealHeight)
{
    // The size does not depend on the text, so a long name is fitted into the fixed width when
    // drawn. The height of 29 is what lets drawPopupMenuItem keep its full font size.
    idealWidth = isSeparator ? 50 : 254;
    idealHeight = isSeparator ? 10 : 29;
}

void HVLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                  int buttonW, int buttonH, juce::ComboBox& box)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (box.findColour (juce::ComboBox::buttonColourId));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, 6.0f, 2.0f);

    juce::Path arrow;
    // The points make a triangle facing down: for a 20 by 20 button area at (80, 0) they are (90,
    // 14), (94, 8) and (86, 8).
    arrow.addTriangle ((float) buttonX + (float) buttonW * 0.5f, (float) buttonY + (float) buttonH * 0.7f,
                       (float) buttonX + (float) buttonW * 0.7f, (float) buttonY + (float) buttonH * 0.4f,
                       (float) buttonX + (float) buttonW * 0.3f, (float) buttonY + (float) buttonH * 0.4f);
    // Only the arrow fades when the box is disabled; the background and outline keep their
    // strength.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath (arrow);
}

void HVLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    g.setColour (titleBarBackground);
    g.fillAll();

    const auto font = makeLanguageFont (juce::Font::bold, 14.0f);
    g.setFont (font);

    int iconW = 0;
    int iconH = 0;
    if (icon != nullptr)
    {
        // The icon is as high as the font, with its width in proportion plus 4 units of spacing:
        // at a font height of 14, a square icon takes 18. The picture is centred in that width.
        iconH = (int) font.getHeight();
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    // textW covers icon and title together and is capped at the free space. Centring uses the
    // whole bar, then the block moves left if it would run past the free space. With w 400 and 300
    // units free from 10, a block 300 wide starts at 50, would end at 350, and so moves to 10. The
    // cap keeps that move from passing titleSpaceX.
    auto textW = juce::jmin (titleSpaceW, (int) std::ceil (font.getStringWidthFloat (window.getName())) + iconW);
    auto textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        // Only the icon dims in an inactive window, since the setColour below replaces this
        // opacity before the title is drawn.
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

// Returns a new button that the caller must own, or nullptr for any other type. The shapes use a 0
// to 1 square because the button scales them. Close and minimise pass one shape twice, so toggling
// does not alter them, while maximise changes to the two squares of fullScreenShape.
juce::Button* HVLookAndFeel::createDocumentWindowButton (int buttonType)
{
    juce::Path shape;
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);
        return new CorvaneWindowButton ("close", juce::Colour (0xffdd1100), shape, shape);
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
        return new CorvaneWindowButton ("minimise", juce::Colour (0xffaa8811), shape, shape);
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
        return new CorvaneWindowButton ("maximise", juce::Colour (0xff119911), shape, fullScreenShape());
    }
    return nullptr;
}

juce::Typeface::Ptr HVLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Every font drawn through this look-and-feel can arrive here, including those with JUCE's
    // placeholder names, which the lookup replaces.
    return getDefaultTypefaceForFont (font);
}
