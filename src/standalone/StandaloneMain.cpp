// The Standalone's entry point: JUCE's own standalone application, started
// only when there is a display to open its window on. Without one (over SSH
// with DISPLAY unset, say) JUCE's window creation would crash; instead this
// says so in one line and exits with a failure status.
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// JUCE's standalone application, made by the Standalone wrapper.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
    // The X display JUCE opens: DISPLAY, or ":0.0" when that is empty. The
    // library is loaded the way JUCE loads it, at run time.
    bool canOpenDisplay (const juce::String& name)
    {
        juce::DynamicLibrary x11;
        if (! x11.open ("libX11.so.6"))
            return false;

        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (x11.getFunction ("XOpenDisplay"));
        const auto closeDisplay = reinterpret_cast<CloseDisplay> (x11.getFunction ("XCloseDisplay"));
        if (openDisplay == nullptr || closeDisplay == nullptr)
            return false;

        auto* display = openDisplay (name.toRawUTF8());
        if (display == nullptr)
            return false;

        closeDisplay (display);
        return true;
    }
}

int main (int argc, char* argv[])
{
    const juce::String variable (std::getenv ("DISPLAY"));
    const auto name = variable.isNotEmpty() ? variable : juce::String (":0.0");

    if (! canOpenDisplay (name))
    {
        const auto reason = variable.isEmpty() ? juce::String ("DISPLAY is not set")
                                               : "cannot open display " + variable;
        std::fprintf (stderr, "Vimbo: no display to open its window on (%s).\n", reason.toRawUTF8());
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
