#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way stored XML (state blocks, preset files, MIDI-map files) is
// parsed. The text is UTF-8, with or without a byte-order mark, and ends at
// its first zero byte or at its size.
//
// Returns nothing for text that is not whole UTF-8 (JUCE's decoder would read
// past its end) or that holds a processing instruction anywhere but before
// the document element (JUCE's parser never returns from one inside an
// element that text follows); files this program writes have neither.
std::unique_ptr<juce::XmlElement> readXmlText (const void* text, size_t sizeInBytes);
