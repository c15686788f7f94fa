#pragma once

// Every file dialog the editor opens goes through here: a request (title,
// start, patterns, JUCE's chooser flags) and a callback that gets the chosen
// file, or an empty one when the user cancelled. Tests swap the picker so
// that no dialog ever opens.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vimbo
{
    struct FilePickerRequest
    {
        juce::String title;
        juce::File initialLocation;
        juce::String patterns;
        int flags = 0; // juce::FileBrowserComponent::FileChooserFlags
    };

    using FilePicked = std::function<void (const juce::File& chosen)>;

    // Opens a dialog for the request and returns what keeps it open:
    // deleting that closes the dialog and drops the callback. A picker may
    // return nothing and keep the callback itself.
    using FilePicker = std::function<std::unique_ptr<juce::FileChooser> (const FilePickerRequest&, FilePicked)>;

    // Opens the desktop's own dialog (JUCE's when it has none) asynchronously.
    // Message thread.
    std::unique_ptr<juce::FileChooser> pickFile (const FilePickerRequest& request, FilePicked picked);

    // Replaces the picker and returns the previous one; an empty picker
    // restores the desktop's dialog.
    FilePicker setFilePicker (FilePicker picker);
}
