/*
 * Tests three panels by rendering them into images or reading their child components, and one
 * modal question by answering it from a timer. The helpers draw a component on a transparent image
 * and then count colours, measure ink or compare areas, so the expected results are pixels and not
 * calls. Reference images are drawn with the same picture or font as the page and compared at the
 * same place. The format question blocks its caller, so each answer is scheduled before the
 * question is asked.
 */
#include "HalvoraPictures.h"
#include "ui/panels/BFormatChoice.h"
#include "ui/panels/AboutComponent.h"
#include "ui/panels/AmbiConvertDialogComponent.h"
#include "ui/panels/MissingFileComponent.h"
#include "look/TypefaceRule.h"
#include "support/SimulatedInput.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
// Constructing a JUCEApplication registers it as the running instance, which is where a component
// can read the version. It therefore has to exist before the AboutComponent.
struct TestApplication : juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "TAVRO Halvora"; }
    const juce::String getApplicationVersion() override { return "1.2.0.37"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
};

// Whatever the component leaves unpainted stays fully transparent, which the ink and background
// checks depend on. Child components are drawn too.
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Counts exact matches only. Blended pixels at the edges of letters do not count, so callers ask
// for a minimum and not for a precise number.
int pixelsOfColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return count;
}

/** The picture as the page draws it: at half its pixel size from (60, 90). */
juce::Image halfSize (const void* data, int size, juce::Rectangle<int> bounds)
{
    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (0.5f));
    // The position is given before scaling: 120 and 180 at a half land on 60 and 90.
    g.drawImageAt (juce::ImageCache::getFromMemory (data, size), 120, 180);
    return image;
}

/** The ink of a text drawn on a transparent image, counting the pixels more than half covered:
    the rows from the first that holds any to the last, and the mean length of the horizontal
    runs, which grows with the stroke weight. */
struct Ink
{
    int height = 0;
    double meanRun = 0;
};

// A row with 4 covered pixels, a gap and 2 more adds 2 runs and 6 pixels, a mean of 3. An image
// without ink gives a mean of 0 and a height below 1, so it cannot pass a minimum.
Ink inkOf (const juce::Image& image)
{
    int top = image.getHeight(), bottom = -1, runs = 0, runPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        // Reset for each row, so ink at the right edge does not join ink at the left edge of the
        // next row.
        bool inRun = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool covered = image.getPixelAt (x, y).getAlpha() > 127;
            if (covered)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
            if (covered)
                ++runPixels;
            if (covered && ! inRun)
                ++runs;
            inRun = covered;
        }
    }
    return { bottom - top + 1, runs > 0 ? (double) runPixels / runs : 0.0 };
}

bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (MissingFilePanel, TheFlagChoosesThePage)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MissingFileComponent panel;
    panel.setSize (700, 500);
    EXPECT_FALSE (panel.gettingStarted);
    EXPECT_FALSE (panel.isOpaque());

    using namespace HalvoraPictures;
    const juce::Rectangle<int> pictureArea (60, 90, 99, 99);
    const juce::Rectangle<int> headingArea (200, 100, 460, 32);
    const juce::Colour heading (0xff5c7a91);

    const auto notFound = render (panel);
    // The same panel is drawn again with only the flag changed, so the page must be chosen while
    // painting and not at construction or in setSize.
    panel.gettingStarted = true;
    const auto started = render (panel);

    // The match has to be exact, so the reference goes through the same scaling on the same
    // transparent ground. A filled background or a picture shifted by one pixel would fail here.
    EXPECT_TRUE (sameArea (notFound, halfSize (missing_not_found_png, missing_not_found_pngSize, panel.getLocalBounds()), pictureArea));
    EXPECT_TRUE (sameArea (started, halfSize (missing_getting_started_png, missing_getting_started_pngSize, panel.getLocalBounds()), pictureArea));
    EXPECT_FALSE (sameArea (started, notFound, pictureArea));

    EXPECT_GT (pixelsOfColour (started, headingArea, heading), 20);
    EXPECT_GT (pixelsOfColour (notFound, headingArea, heading), 20);
    EXPECT_FALSE (sameArea (started, notFound, headingArea)) << "the two headings differ";
    EXPECT_EQ (pixelsOfColour (started, { 0, 0, 700, 90 }, heading), 0) << "no background is filled";
}

TEST (MissingFilePanel, JapaneseSentencesBreakAfterAClause)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // setCurrentMappings takes ownership of the object. The mappings are global to the process, so
    // the end of the test sets them back to null, which also deletes them.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        juce::File (juce::String (HALVORA_SOURCE_DIR) + "/resources/Localize/strings.trans"), false));
    MissingFileComponent panel;
    panel.setSize (720, 552); // the toolbar's place at the window's smallest

    // Finds the first row with ink and looks only at the 16 rows from there, so a second line of
    // text is not measured. With first ink at row 8, rows 8 to 23 count. Without ink the result is
    // -1.
    const auto rightmostInkOfFirstLine = [] (const juce::Image& image) {
        int top = -1, right = -1;
        for (int y = 0; y < image.getHeight() && (top < 0 || y < top + 16); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 127)
                {
                    top = top < 0 ? y : top;
                    right = std::max (right, x);
                }
        return right;
    };
    // the paragraph at y 230 of each page ends its first line with the clause before a comma
    const std::pair<bool, const char*> pages[] = {
        { true, u8"前回アプリケーションを起動したあとにファイルが見つからなくなった場合、" },
        { false, u8"1. 追加したファイルが外付けドライブにあった場合は、" },
    };
    for (const auto& [gettingStarted, clause] : pages)
    {
        SCOPED_TRACE (gettingStarted ? "empty library" : "file not found");
        panel.gettingStarted = gettingStarted;
        const auto page = render (panel).getClippedImage ({ 0, 230, 720, 40 });

        // The clause is drawn by itself in the page's font from x 200, where the paragraph starts,
        // so both right edges can be compared directly. A line broken earlier or later would end
        // many pixels away.
        juce::Image alone (juce::Image::ARGB, 720, 40, true);
        {
            juce::Graphics g (alone);
            g.setColour (juce::Colours::white);
            g.setFont (makeLanguageFont (juce::Font::plain, 16.0f));
            g.drawSingleLineText (juce::String::fromUTF8 (clause), 200, 20);
        }
        const int clauseEnd = rightmostInkOfFirstLine (alone);
        // Two blank images would both give -1 and agree, so the reference must first prove that it
        // holds a long text.
        ASSERT_GT (clauseEnd, 400);
        EXPECT_NEAR (rightmostInkOfFirstLine (page), clauseEnd, 1);
    }
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (AboutPanel, ShowsTheBareApplicationVersion)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestApplication application;
    AboutComponent about;
    about.setSize (800, 450);

    EXPECT_EQ (about.versionLabel.getText(), "1.2.0.37");
    EXPECT_EQ (about.versionLabel.findColour (juce::Label::textColourId), juce::Colour (0xff4d4c4c));
    EXPECT_EQ (about.versionLabel.getBounds(), juce::Rectangle<int> (400, 182, 100, 24));
    EXPECT_TRUE (about.versionLabel.isVisible());
}

TEST (AboutPanel, TheVersionIsDrawnBoldAt20Points)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestApplication application;
    AboutComponent about;
    about.setSize (800, 450);

    // figures of 20-point Arial are 13 pixels high; bold strokes run 4 pixels, regular ones 2
    const auto drawn = inkOf (render (about.versionLabel));
    EXPECT_GE (drawn.height, 12);
    EXPECT_LE (drawn.height, 14);
    // The limit of 3.5 lies between the run of 2 for regular strokes and the 4 for bold.
    EXPECT_GE (drawn.meanRun, 3.5) << "the strokes are not bold";
}

TEST (FormatChoice, ReturnsOneForFumaTwoForAmbixAndZeroForCancel)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedMouse mouse;

    // Looks through the desktop's windows for a dialog whose content is the format panel. Null
    // means that none is open, which the end of each case uses to see that the dialog has gone.
    const auto shownPanel = [] () -> AmbiConvertDialogComponent* {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (auto* panel = dynamic_cast<AmbiConvertDialogComponent*> (window->getContentComponent()))
                    return panel;
        return nullptr;
    };
    const auto click = [&] (juce::Component& button) { mouse.click (button, button.getLocalBounds().getCentre()); };

    struct Case
    {
        const char* name;
        std::function<void (AmbiConvertDialogComponent&)> answer;
        int expected;
    };
    // Each case opens a new dialog. The third follows one that chose AmbiX and still expects FuMa,
    // so a choice must not carry over to the next opening.
    const Case cases[] = {
        { "OK as it opens", [&] (auto& panel) { click (panel.okButton); }, 1 },
        { "AmbiX, then OK", [&] (auto& panel) { click (panel.ambixToggle); click (panel.okButton); }, 2 },
        { "FuMa clicked again stays on",
          [&] (auto& panel) {
              click (panel.fumaToggle);
              EXPECT_TRUE (panel.fumaToggle.getToggleState());
              EXPECT_FALSE (panel.ambixToggle.getToggleState());
              click (panel.okButton);
          },
          1 },
        { "AmbiX, then Cancel", [&] (auto& panel) { click (panel.ambixToggle); click (panel.cancelButton); }, 0 },
        { "Escape", [&] (auto& panel) { pressKey (panel, juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
    };

    for (const auto& choice : cases)
    {
        SCOPED_TRACE (choice.name);
        bool answered = false;
        // The question below does not return until it is answered, so the timer fires inside its
        // modal loop. That also keeps the captured locals alive while the callback runs.
        juce::Timer::callAfterDelay (100, [&] {
            auto* panel = shownPanel();
            ASSERT_NE (panel, nullptr);
            answered = true;
            EXPECT_EQ (panel->getLocalBounds(), juce::Rectangle<int> (0, 0, 352, 124));
            EXPECT_EQ (panel->okButton.getBounds(), juce::Rectangle<int> (108, 82, 44, 26));
            EXPECT_EQ (panel->cancelButton.getBounds(), juce::Rectangle<int> (208, 82, 59, 26));
            EXPECT_TRUE (panel->fumaToggle.getToggleState()) << "opens with FuMa";
            EXPECT_EQ (panel->fumaToggle.getButtonText(), "FuMa");
            choice.answer (*panel);
        });
        EXPECT_EQ (askForBFormatConvention(), choice.expected);
        // Cancel and Escape return 0, the same as a question that never appeared might, so this
        // confirms that the panel was really found and answered.
        EXPECT_TRUE (answered);
        EXPECT_EQ (shownPanel(), nullptr) << "the dialog is gone";
    }
}
