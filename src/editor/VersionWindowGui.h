#pragma once

// The About window: a dark rounded panel with the logo, the version, the
// build date, the maker and the plug-in format, and a link to the product's
// page. The window that owns it opens and closes it (see PluginEditor).

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

class VersionWindowGui : public juce::Component
{
public:
    explicit VersionWindowGui (PluginProcessor& processor);
    ~VersionWindowGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The text as drawn: product and version, build date, maker, and the
    // processor's wrapper and system names.
    juce::String getAboutText() const;

    // The pixel height of the text at the current size.
    float getFontHeight() const noexcept;
    juce::Rectangle<float> getLogoArea() const noexcept;
    juce::Rectangle<int> getTextArea() const noexcept;

    juce::HyperlinkButton& getLinkButton() noexcept { return linkButton; }

    // Whether a mouse event happened on the link (told by the event itself,
    // not by where the pointer is by the time it is handled).
    bool isLinkEvent (const juce::MouseEvent& e) const noexcept { return e.originalComponent == &linkButton; }

    // The product's web page and the link's text; the link shows only with an address.
    static const char* const productPageUrl;
    static const char* const productPageText;

    // The requested state (1 open, 0 closed) and the state last applied to
    // the window's components (-1 before the first).
    int openState = 0;
    int shownState = -1;

private:
    // A hyperlink that opens its address through the editor's launcher
    // instead of launching it by itself.
    class LinkButton : public juce::HyperlinkButton
    {
    public:
        void clicked() override;
        void clicked (const juce::ModifierKeys&) override { clicked(); }
    };

    void setupLinkButton (juce::HyperlinkButton& button, const juce::String& text, const juce::String& address);

    LinkButton linkButton;
    juce::String versionText { "1.1.3" };
    juce::String buildDateText { "Jun 30 2026" };
    juce::String buildYearText;
    int designWidth = 450;
    int designHeight = 250;
    PluginProcessor* processor;
    juce::Image logoImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
