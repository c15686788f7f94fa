#pragma once

#include <juce_core/juce_core.h>

namespace vimbo::test
{
    // Points HOME at a fresh temporary folder and clears every XDG_ variable,
    // so no test ever touches the real user folders. Restores the previous
    // HOME and deletes the folder when it goes out of scope.
    class ScopedTemporaryHome
    {
    public:
        ScopedTemporaryHome();
        ~ScopedTemporaryHome();

        const juce::File& folder() const noexcept { return home; }

    private:
        juce::File home;
        juce::String previousHome;
    };

    // Makes a new empty folder under the system's temporary directory.
    juce::File makeTemporaryFolder (const juce::String& prefix);

    // Sets HOME to the given folder and unsets all XDG_ variables.
    void redirectHome (const juce::File& folder);
}
