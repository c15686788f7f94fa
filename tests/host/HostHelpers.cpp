/*
 * Loads the built VST3 bundle through JUCE's hosting classes and translates between the state a
 * host stores and the plug-in's own block. pluginBlockOf unwraps that block from the host's XML,
 * and hostStateWith puts one back, so a test can take a saved state, change the plug-in's part and
 * hand the result to the host side again.
 */
#include "HostHelpers.h"

namespace vimbo::host
{
    juce::File bundle()
    {
        // .../Vimbo.vst3/Contents/x86_64-linux/Vimbo.so
        return juce::File (VIMBO_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        // An empty scan returns nullptr here, so callers check the pointer before use.
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        jassert (error.isEmpty());
        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (256) == name)
                return p;
        return nullptr;
    }

    juce::MemoryBlock pluginBlockOf (const juce::MemoryBlock& hostState)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock blob;
        // This is JUCE's own base64 form, which starts with the byte count, so it must be paired
        // with toBase64Encoding.
        blob.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

        // Trailer: int64 0, private data, int64 its size, "JUCEPrivateData".
        const juce::String marker ("JUCEPrivateData");
        const auto markerSize = (size_t) marker.length();
        const auto* bytes = static_cast<const char*> (blob.getData());
        // The 16 bytes are the two int64 fields. With a 100-byte state and 20 private bytes the
        // blob is 100 + 8 + 20 + 8 + 15 = 151 bytes: the size is read at offset 128, and 151 - 15
        // - 16 - 20 leaves 100. A blob without the marker is returned whole.
        if (blob.getSize() > markerSize + 16
            && juce::String (bytes + blob.getSize() - markerSize, markerSize) == marker)
        {
            uint64_t privateSize = 0;
            std::memcpy (&privateSize, bytes + blob.getSize() - markerSize - 8, 8);
            blob.setSize (blob.getSize() - markerSize - 16 - (size_t) privateSize);
        }
        return blob;
    }

    juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlock)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        jassert (xml != nullptr);

        // The old component goes first so that just one remains; the other children, such as the
        // controller's, stay as they were.
        xml->deleteAllChildElementsWithTagName ("IComponent");
        xml->createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }
}
