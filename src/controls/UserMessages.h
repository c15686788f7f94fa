#pragma once

// Every message box the user sees goes through here: a title and a text with
// a warning icon and one "OK" button. Tests swap the sink to capture them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vimbo
{
    using UserMessageSink = std::function<void (const juce::String& title, const juce::String& text)>;

    // Shows the message (asynchronously by default). Message thread only.
    void showUserMessage (const juce::String& title, const juce::String& text);

    // Replaces the sink and returns the previous one; an empty sink restores
    // JUCE's asynchronous alert window.
    UserMessageSink setUserMessageSink (UserMessageSink sink);
}
