/*
 * Scales the button text: a height of 40 gives 16.8.
 */
#include "PanelLAF.h"

namespace LAFs
{
    juce::Font PanelLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
    {
        return juce::Font ((float) buttonHeight * 0.42f);
    }
}
