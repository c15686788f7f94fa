#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The wrapped XML form of the plug-in state, as hosts and preset files hold it:
// the magic "VC2!", a 32-bit little-endian text length, the XML text and a
// zero byte.

// The block's XML, or nothing for a block that is too short, lacks the
// header, is not UTF-8 text or does not parse. Never reads past the block.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, size_t sizeInBytes);

juce::MemoryBlock makeStateBlock (const juce::XmlElement& xml);
