/*
 * Builds, saves, reads back and restores the binary state blocks a processor exchanges with its
 * host, and reads or sets parameters by ID. Blocks from makeBlock and saveState can both go to
 * xmlOf for inspection or to restoreState for loading, so a test can feed in hand-written XML as
 * easily as a real save.
 */
#include "StateBlocks.h"
#include "processor/PluginProcessor.h"

namespace vimbo::test
{
    juce::MemoryBlock makeBlock (const juce::String& xmlText)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The length counts UTF-8 bytes without the closing zero, so "<A/>" writes 4 and the whole
        // block is 4 + 4 + 4 + 1 = 13 bytes.
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock saveState (PluginProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    void restoreState (PluginProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    void setParameterValue (PluginProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        jassert (parameter != nullptr);
        // The host-facing setter takes a value from 0 to 1, hence the conversion;
        // getParameterValue reads the unscaled value and needs none.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float getParameterValue (PluginProcessor& processor, const juce::String& id)
    {
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }

    juce::StringArray parameterIDsOf (const juce::AudioProcessor& processor)
    {
        juce::StringArray ids;
        for (auto* parameter : processor.getParameters())
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                ids.add (withID->paramID);
        return ids;
    }
}
