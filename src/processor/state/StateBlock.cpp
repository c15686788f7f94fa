/*
 * Checks and strips the binary wrapper around the state XML, leaving the text itself to
 * readXmlText; writing relies on JUCE's matching copyXmlToBinary.
 */
#include "StateBlock.h"
#include "XmlText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr uint32_t stateBlockMagic = 0x21324356;
    constexpr size_t headerSize = 8;
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
        return {};

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength == 0)
        return {};

    // The smaller length wins: in a 108-byte block a declared 500 is cut to 100, and a declared 60
    // ignores the last 40 bytes.
    return readXmlText (bytes + headerSize, std::min (sizeInBytes - headerSize, declaredLength));
}

juce::MemoryBlock makeStateBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
