#include "XmlText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
    constexpr std::string_view instructionStart { "<?" };
    constexpr std::string_view instructionEnd { "?>" };

    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Where the document element may start: after blanks and processing
    // instructions (the declaration), or npos for one that never ends.
    size_t skipProlog (std::string_view text) noexcept
    {
        size_t position = 0;
        for (;;)
        {
            while (position < text.size() && isBlank (text[position]))
                ++position;

            if (text.compare (position, instructionStart.size(), instructionStart) != 0)
                return position;

            const auto end = text.find (instructionEnd, position + instructionStart.size());
            if (end == std::string_view::npos)
                return end;
            position = end + instructionEnd.size();
        }
    }
}

std::unique_ptr<juce::XmlElement> readXmlText (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* bytes = static_cast<const char*> (data);
    std::string_view text (bytes, sizeInBytes);
    text = text.substr (0, std::min (text.size(), text.find ('\0')));

    if (text.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text.data()))
        text.remove_prefix (3);

    if (text.empty() || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return {};

    const auto rest = skipProlog (text);
    if (rest == std::string_view::npos || text.find (instructionStart, rest) != std::string_view::npos)
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
