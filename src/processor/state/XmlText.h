#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way stored XML (state blocks, preset files, MIDI-map files) is
// parsed. The text is UTF-8, with or without a byte-order mark, and ends at
// its first zero byte or at its size.
//
// Returns nothing for text that JUCE's parser would mishandle, none of which
// files written by this program hold: text that is not whole UTF-8 (the
// decoder would read past its end), a processing instruction anywhere but
// before the document element (the parser never returns from one inside an
// element that text follows), or an '&' that starts no predefined entity or
// whole character reference (the parser reads past the end after an
// unfinished hexadecimal one). Nor does it take elements nested more than 64
// deep (the parser recurses per level).
std::unique_ptr<juce::XmlElement> readXmlText (const void* text, size_t sizeInBytes);
