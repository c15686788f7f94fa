#pragma once

// Everything the editor opens outside itself (guide files, the preset folder,
// web pages) goes through here as a juce::URL, never as a process to start.
// Tests swap the launcher so that nothing is ever opened.

#include <juce_core/juce_core.h>

#include <functional>

namespace vimbo
{
    using UrlLauncher = std::function<bool (const juce::URL& url)>;

    // Opens the URL with the desktop's default application. Message thread.
    bool launchUrl (const juce::URL& url);

    // Replaces the launcher and returns the previous one; an empty launcher
    // restores the desktop's default.
    UrlLauncher setUrlLauncher (UrlLauncher launcher);
}
