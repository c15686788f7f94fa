/*
 * Gives tests a throwaway home folder by changing the process's environment, which all threads
 * share. The scoped class chains the two free functions: it makes the folder, remembers the old
 * HOME, redirects, and undoes HOME on destruction.
 */
#include "TestHome.h"

#include <cstdlib>
#include <unistd.h>

extern char** environ;

namespace vimbo::test
{
    juce::File makeTemporaryFolder (const juce::String& prefix)
    {
        juce::String pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()
                               + "/" + prefix + "-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable copy with room for the
        // terminator.
        juce::HeapBlock<char> buffer ((size_t) pattern.getNumBytesAsUTF8() + 1);
        pattern.copyToUTF8 (buffer.get(), (size_t) pattern.getNumBytesAsUTF8() + 1);

        if (::mkdtemp (buffer.get()) == nullptr)
            return {};

        return juce::File (juce::String::fromUTF8 (buffer.get()));
    }

    void redirectHome (const juce::File& folder)
    {
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

        // Names are collected first because unsetenv alters the very array the loop walks.
        juce::StringArray xdg;
        for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        {
            const juce::String entry (*e);
            if (entry.startsWith ("XDG_"))
                xdg.add (entry.upToFirstOccurrenceOf ("=", false, false));
        }
        for (const auto& name : xdg)
            ::unsetenv (name.toRawUTF8());
    }

    ScopedTemporaryHome::ScopedTemporaryHome()
        : home (makeTemporaryFolder ("vimbo-home")),
          previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        redirectHome (home);
    }

    ScopedTemporaryHome::~ScopedTemporaryHome()
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }
}
