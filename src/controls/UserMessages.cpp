/*
 * Sends a message to the installed sink, or to JUCE's alert window while that is empty; keeping to
 * the message thread stands in for a lock.
 */
#include "UserMessages.h"

namespace vimbo
{
    namespace
    {
        UserMessageSink& currentSink()
        {
            // Created on first use, so static initialisation order does not matter.
            static UserMessageSink sink;
            return sink;
        }
    }

    void showUserMessage (const juce::String& title, const juce::String& text)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (const auto& sink = currentSink())
        {
            sink (title, text);
            return;
        }

        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
    }

    UserMessageSink setUserMessageSink (UserMessageSink sink)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        return std::exchange (currentSink(), std::move (sink));
    }
}
