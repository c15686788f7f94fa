#include "PluginEditor.h"

#include "DesignScale.h"
#include "PanelControls.h"
#include "PanelLayout.h"
#include "WindowSizing.h"
#include "controls/EmbeddedArt.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"

namespace
{
    // The About window's rectangle in the window's 1033 x 654 space.
    constexpr float aboutX = 206.5f, aboutY = 130.5f, aboutW = 619.5f, aboutH = 392.0f;

    const juce::String pluginVersion { "1.1.3" };

    // A page image's area at the window's size: its design area at the
    // background's own scale, so it lies exactly over the background.
    juce::Rectangle<float> pageImageArea (vimbo::layout::Rect area, int w, int h) noexcept
    {
        const float sx = (float) w / (float) vimbo::layout::designWidth;
        const float sy = (float) h / (float) vimbo::layout::designHeight;
        return { (float) area.x * sx, (float) area.y * sy, (float) area.w * sx, (float) area.h * sy };
    }
}

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), pluginGui (p), aboutWindow (p), pluginProcessor (p)
{
    loadDefaultPresetIfAax();

    // Every font made without a name, in every instance, draws in the pixel font.
    vimbo::installPixelFont (juce::LookAndFeel::getDefaultLookAndFeel());
    vimbo::installPixelFont (getLookAndFeel());

    buildGuideFileList();
    applyInitialSize();

    setHeaderButtonLook (settingsButton, settingsButtonLook);
    setHeaderButtonLook (midiLearnButton, midiLearnButtonLook);

    learnControls.clear();
    wireMidiLearn (pluginGui);
    lastLearnState.fill (-2); // no slot holds it: the first learn tick repaints
    midiLearnButton.setToggleState (pluginProcessor.midiMap.learnMode.load(), juce::dontSendNotification);
    if (pluginProcessor.midiMap.learnMode.load())
        startTimer (learnTimer, learnTimerMs);

    addChildComponent (aboutWindow);

    startTimer (aboutTimer, aboutTimerMs);
    startTimer (aboutTimerSlow, aboutTimerSlowMs);

    storePluginVersion();

    // The window also hears every click on its children: any mouse-down
    // closes the About window (see mouseDown).
    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    // A menu that is still open must not outlive the window whose look it uses.
    if (settingsMenuOpen || learnMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    removeMouseListener (this);
    stopTimer (aboutTimer);
    stopTimer (aboutTimerSlow);
    stopTimer (learnTimer);

    pluginProcessor.midiMap.saveCurrentIfDirty();
    storeSize();

    settingsButton.setLookAndFeel (nullptr);
    midiLearnButton.setLookAndFeel (nullptr);
}

//==============================================================================
void PluginEditor::loadDefaultPresetIfAax()
{
    // The AAX processor leaves the Default preset to the first window that
    // opens on a fresh state (a restored project already holds its state).
    if (! PluginProcessor::isAaxWrapper (pluginProcessor.wrapperTypeName)
        || PresetFiles::hasExtraState (pluginProcessor.getValueTreeState()))
        return;

    pluginProcessor.presetStore.parameters = &pluginProcessor.getValueTreeState();
    pluginProcessor.presetStore.undoManager = &pluginProcessor.getUndoManager();
    PluginProcessor::loadDefaultPreset (pluginProcessor.presetStore, pluginProcessor);
    pluginGui.presetManager.refreshPresetNameFromState();
}

void PluginEditor::storePluginVersion()
{
    pluginProcessor.setExtraProperty (pluginVersion, tk_vmb_version, extraStateType);
}

//==============================================================================
juce::Rectangle<int> PluginEditor::screenAreaForDisplayLookup() const
{
    // Before its first size the window is an empty rectangle; a point still
    // finds the display it will open on.
    auto area = getScreenBounds();
    return area.withSize (juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()));
}

void PluginEditor::applyInitialSize()
{
    const auto storedWidth = (float) (double) pluginProcessor.getExtraPropertyValue (tk_vmb_width, extraStateType);
    const auto storedHeight = (float) (double) pluginProcessor.getExtraPropertyValue (tk_vmb_height, extraStateType);

    const auto area = vimbo::findUserArea (screenAreaForDisplayLookup());
    const auto size = vimbo::windowSizing::firstSize (storedWidth, storedHeight, area);
    setSize (size.x, size.y);
    updateResizeLimits();
    initialSizeApplied = true;
    storeSize();
}

void PluginEditor::storeSize()
{
    pluginProcessor.setExtraProperty (getWidth(), tk_vmb_width, extraStateType);
    pluginProcessor.setExtraProperty (getHeight(), tk_vmb_height, extraStateType);
}

void PluginEditor::updateResizeLimits()
{
    setResizable (true, true);

    const auto screenArea = screenAreaForDisplayLookup();
    lastDisplay = vimbo::findDisplay (screenArea);
    const auto limits = vimbo::windowSizing::resizeLimits (vimbo::findUserArea (screenArea));

    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) vimbo::windowSizing::aspectRatio);

    addAndMakeVisible (pluginGui);
}

void PluginEditor::moved()
{
    // Only a move onto a display with other areas changes the limits.
    const auto display = vimbo::findDisplay (screenAreaForDisplayLookup());
    if (display.has_value() && display != lastDisplay)
        updateResizeLimits();
}

//==============================================================================
void PluginEditor::setHeaderButtonLook (juce::Button& button, LAFs::ButtonLAF& look)
{
    vimbo::panelControls::setupButton (*this, button, look, *this);
}

void PluginEditor::placeHeaderButton (int x, int y, int w, int h, juce::Button& button, LAFs::ButtonLAF& look,
                                      float a, float b, float c, float d)
{
    namespace scale = vimbo::designScale;
    const int width = getWidth(), height = getHeight();
    button.setBounds (scale::rect ({ x, y, w, h }, width, height));
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(),
                         scale::x (a, width), scale::y (b, height), scale::x (c, width), scale::y (d, height));
}

void PluginEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    pluginGui.setBounds (0, 0, w, h);

    // The size is stored as it changes, not only on close: a host (or the
    // Standalone) saves the state while the window is still open.
    if (initialSizeApplied)
        storeSize();

    aboutWindow.setBounds ((int) ((float) w * aboutX / (float) designWidth),
                           (int) ((float) h * aboutY / (float) designHeight),
                           (int) ((float) w * aboutW / (float) designWidth),
                           (int) ((float) h * aboutH / (float) designHeight));

    const auto& settings = vimbo::layout::header::settingsButton.rect;
    const auto& learn = vimbo::layout::header::midiLearnButton.rect;
    placeHeaderButton (settings.x, settings.y, settings.w, settings.h, settingsButton, settingsButtonLook,
                       0.0f, 0.0f, 0.0f, 0.0f);
    placeHeaderButton (learn.x, learn.y, learn.w, learn.h, midiLearnButton, midiLearnButtonLook,
                       0.0f, 0.0f, 0.0f, 0.0f);

    if (isMidiMapPanelShown())
        midiMapPanel->setBounds (midiMapPanelBounds (w, h));
}

//==============================================================================
bool PluginEditor::isBackdropShown() const
{
    return aboutWindow.isVisible() || isMidiMapPanelShown();
}

void PluginEditor::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto& background = pluginGui.backgroundImage;
    const int drawH = background.isValid() ? w * background.getHeight() / background.getWidth() : getHeight();

    if (isBackdropShown())
    {
        g.drawImage (backdropImage, { 0.0f, 0.0f, (float) w, (float) drawH }, juce::RectanglePlacement::stretchToFit);
        g.setColour (backdropVeilColour);
        g.setOpacity (backdropVeilOpacity);
        g.fillAll();
        return;
    }

    g.drawImage (background, { 0.0f, 0.0f, (float) w, (float) drawH }, juce::RectanglePlacement::stretchToFit);
    paintPageImages (g);
}

void PluginEditor::paintPageImages (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto stretch = juce::RectanglePlacement::stretchToFit;

    const int vcoPage = (int) pluginGui.vcoPageSelector.getValue();
    if (vcoPage == 2 || vcoPage == 3)
        g.drawImage (vcoPage == 2 ? pluginGui.vcoPage2Image : pluginGui.vcoPage3Image,
                     pageImageArea (vimbo::layout::vcoPageImageArea, w, h), stretch);

    if ((int) pluginGui.vcfPageSelector.getValue() == 2)
    {
        // Only the part right of the oscillator section holds pixels.
        auto area = vimbo::layout::vcfPageImageArea;
        const int left = vimbo::layout::vcfPageImageLeft;
        const auto& image = pluginGui.vcfPage2Image;
        if (image.getWidth() > left)
        {
            area.x += left;
            area.w -= left;
            g.drawImage (image.getClippedImage ({ left, 0, image.getWidth() - left, image.getHeight() }),
                         pageImageArea (area, w, h), stretch);
        }
    }
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (areLearnLabelsShown())
        drawLearnLabels (g);
}

//==============================================================================
void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // Heard once as the window's own click and once more as its own
    // listener: closing twice is the same as closing once.
    if (aboutWindow.openState != 0 && ! aboutWindow.isLinkEvent (e))
        aboutWindow.openState = 0;
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    if (auto* parameter = pluginProcessor.getValueTreeState().getParameter (component.getName()))
        return parameter->getParameterIndex();
    return -1;
}

//==============================================================================
void PluginEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case learnTimer:
            pluginProcessor.midiMap.saveCurrentIfDirty();
            if (! pluginProcessor.midiMap.learnMode.load())
                stopTimer (learnTimer);
            else if (learnStateChanged())
                repaint();
            break;

        case aboutTimer:
            syncAboutVisibility();
            refreshAfterPresetShown();
            break;

        case aboutTimerSlow:
            syncAboutVisibility();
            break;

        default:
            break;
    }
}

void PluginEditor::refreshAfterPresetShown()
{
    // Clears the marks that a load's own parameter updates set after the
    // browser cleared it, and brings the rate knobs in line with the loaded
    // sync settings. A tick, not a paint, so it happens while nothing paints.
    auto& manager = pluginGui.presetManager;
    if (! manager.clearMarkOnNextPaint)
        return;

    manager.clearMarkOnNextPaint = false;
    manager.clearRedDotState();
    pluginGui.refreshRateKnobs();
    repaint();
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button == &settingsButton)
    {
        showSettingsMenu();
        return;
    }

    if (button == &midiLearnButton)
    {
        auto& map = pluginProcessor.midiMap;
        map.learnMode.store (midiLearnButton.getToggleState());
        if (map.learnMode.load())
        {
            startTimer (learnTimer, learnTimerMs);
        }
        else
        {
            map.cancelLearn();
            map.saveCurrentIfDirty();
            stopTimer (learnTimer);
        }
        repaint();
    }
}

//==============================================================================
void PluginEditor::takeBlurredSnapshot()
{
    // The window's own area, wherever it sits in its parent. The blur needs
    // a source apart from its destination: an assigned image shares pixels.
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    backdropImage = snapshot.createCopy();

    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (backdropImage, snapshot, backdropImage.getBounds());
}

void PluginEditor::showAboutOverlay()
{
    takeBlurredSnapshot();
    aboutWindow.openState = 1;
}

void PluginEditor::setMainVisible (bool mainVisible)
{
    settingsButton.setVisible (mainVisible);
    midiLearnButton.setVisible (mainVisible);
    pluginGui.setVisible (mainVisible);
    aboutWindow.setVisible (! mainVisible);
}

void PluginEditor::syncAboutVisibility()
{
    if (aboutWindow.openState == aboutWindow.shownState)
        return;

    setMainVisible (aboutWindow.openState == 0);
    aboutWindow.shownState = aboutWindow.openState;
    repaint();
}
