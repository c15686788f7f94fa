/*
 * Draws the About panel and places its link, with every measure taken as a share of the current
 * size, so the panel scales as a whole. The constructor derives the year from the build date and
 * sets the design size, after which paint() combines the logo, text area and font height helpers.
 * The text is put together at each paint from the processor's current names, so the processor must
 * outlive the panel.
 */
#include "VersionWindowGui.h"

#include "UrlLauncher.h"
#include "controls/EmbeddedArt.h"
#include "processor/PluginProcessor.h"

// The product has no web page yet: without an address the link stays hidden.
const char* const VersionWindowGui::productPageUrl = "";
const char* const VersionWindowGui::productPageText = "";

namespace
{
    const juce::Colour linkColour { 0xff7fc8ff };
    constexpr float panelOpacity = 0.8f;
    constexpr float designTextHeight = 15.0f;   // at the design height
    // The system name is cut to this many characters: "Windows 11" becomes "Windows", and a
    // shorter name stays whole.
    constexpr int osNameLength = 7;
}

void VersionWindowGui::LinkButton::clicked()
{
    vimbo::launchUrl (getURL());
}

VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : processor (&p), logoImage (vimbo::art::image (vimbo::art::Id::logo))
{
    // Takes the last four characters: a date of 11 characters is cut from index 11 - 4 = 7. The
    // lower bound of 0 keeps a shorter text whole.
    buildYearText = buildDateText.substring (juce::jmax (0, buildDateText.length() - 4));
    setSize (designWidth, designHeight);
    setupLinkButton (linkButton, productPageText, productPageUrl);
}

VersionWindowGui::~VersionWindowGui() = default;

// Adds the button hidden and then shows it only if there is an address.
void VersionWindowGui::setupLinkButton (juce::HyperlinkButton& button, const juce::String& text,
                                        const juce::String& address)
{
    button.setURL (juce::URL (address));
    button.setTooltip (address);
    button.setButtonText (text);
    button.setColour (juce::HyperlinkButton::textColourId, linkColour);
    addChildComponent (button);
    button.setVisible (address.isNotEmpty());
}

float VersionWindowGui::getFontHeight() const noexcept
{
    // 15 at the design height of 250, 30 at 500.
    return (float) getHeight() * designTextHeight / (float) designHeight;
}

juce::Rectangle<float> VersionWindowGui::getLogoArea() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // A square of 30 % of the width, centred vertically: at 450 x 250 its side is 135 and its
    // corner lies at 67.5, 57.5.
    return { w * 0.15f, h * 0.5f - w * 0.15f, w * 0.3f, w * 0.3f };
}

juce::Rectangle<int> VersionWindowGui::getTextArea() const noexcept
{
    const int w = getWidth();
    const int m = juce::jmin (w, (int) ((float) w * 0.5f));
    // Measured back from the right edge, so an odd width leaves no gap there: 451 gives a width of
    // 225 starting at 226.
    return { w - m, 0, m, getHeight() };
}

juce::String VersionWindowGui::getAboutText() const
{
    // The two bytes form one UTF-8 character, so the encoding is named; a plain char string is
    // expected to be ASCII.
    const auto symbol = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9"));
    return productName + " v" + versionText + "\n\n"
         + "Build date: " + buildDateText + "\n\n"
         + symbol + " " + buildYearText + " Tamrisk\n\n"
         + processor->wrapperTypeName + " plug-in for " + processor->osName.substring (0, osNameLength);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colours::black);
    g.setOpacity (panelOpacity);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, w * 0.02f);
    // Images are drawn with the current opacity, so it returns to full before the logo.
    g.setOpacity (1.0f);

    g.setFont (vimbo::pixelFont (getFontHeight()));
    g.setColour (juce::Colours::white);

    g.drawImage (logoImage, getLogoArea(), juce::RectanglePlacement::stretchToFit);
    // The text has seven lines with its blank ones, so the limit of ten leaves room for wrapping;
    // the scale of 1 forbids squeezing the letters.
    g.drawFittedText (getAboutText(), getTextArea(), juce::Justification::centredLeft, 10, 1.0f);
}

void VersionWindowGui::resized()
{
    const int w = getWidth(), h = getHeight();
    const int linkW = (int) ((float) w * 0.6f);
    const int linkH = (int) ((float) h * 0.07f);
    // Centred at half the width and 95 % of the height: at 450 x 250 the link is 270 x 17 at 90,
    // 229.
    linkButton.setBounds ((int) ((float) w * 0.5f) - linkW / 2, (int) ((float) h * 0.95f) - linkH / 2, linkW, linkH);
}
