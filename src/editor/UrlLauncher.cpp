#include "UrlLauncher.h"

namespace vimbo
{
    namespace
    {
        UrlLauncher& currentLauncher()
        {
            static UrlLauncher launcher;
            return launcher;
        }

        bool openWithDesktop (const juce::URL& url)
        {
            auto text = url.toString (true);
            if (text.isEmpty())
                return false;

            // JUCE hands the text to a shell inside double quotes; a '$' that
            // URL escaping leaves alone would expand there.
            text = text.replace ("$", "%24");
            return juce::Process::openDocument (text, {});
        }
    }

    bool launchUrl (const juce::URL& url)
    {
        if (const auto& launcher = currentLauncher())
            return launcher (url);
        return openWithDesktop (url);
    }

    UrlLauncher setUrlLauncher (UrlLauncher launcher)
    {
        return std::exchange (currentLauncher(), std::move (launcher));
    }
}
