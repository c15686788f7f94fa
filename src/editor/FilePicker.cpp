/*
 * Hands a file request to a swapped-in picker when there is one, or else to a JUCE chooser that
 * runs asynchronously and has to be kept by the caller until its callback has come.
 */
#include "FilePicker.h"

namespace vimbo
{
    namespace
    {
        FilePicker& currentPicker()
        {
            static FilePicker picker;
            return picker;
        }

        std::unique_ptr<juce::FileChooser> openChooser (const FilePickerRequest& request, FilePicked picked)
        {
            auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation,
                                                                request.patterns, true);
            // launchAsync() returns before the user chooses, so the callback moves into the
            // lambda; after a cancelled dialog getResult() is an empty file.
            chooser->launchAsync (request.flags, [picked = std::move (picked)] (const juce::FileChooser& done)
            {
                picked (done.getResult());
            });
            return chooser;
        }
    }

    std::unique_ptr<juce::FileChooser> pickFile (const FilePickerRequest& request, FilePicked picked)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (const auto& picker = currentPicker())
            return picker (request, std::move (picked));
        return openChooser (request, std::move (picked));
    }

    FilePicker setFilePicker (FilePicker picker)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        return std::exchange (currentPicker(), std::move (picker));
    }
}
