#include "StateBlock.h"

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

    const char* text = bytes + headerSize;
    auto length = std::min (sizeInBytes - headerSize, declaredLength);

    // The text ends at its first zero byte; everything before it must be
    // whole UTF-8 sequences, or the decoder would read past the block.
    if (const void* zero = std::memchr (text, 0, length))
        length = (size_t) (static_cast<const char*> (zero) - text);

    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

juce::MemoryBlock makeStateBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
