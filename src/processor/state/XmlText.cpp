#include "XmlText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
    constexpr std::string_view instructionStart { "<?" };
    constexpr std::string_view instructionEnd { "?>" };

    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isDigit (char c, bool hex) noexcept
    {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    }

    // Every '&' starts a predefined entity or a whole character reference.
    // JUCE's parser reads past the end of the text after an unfinished
    // hexadecimal reference, and parses any other entity whose name starts
    // with '<' as markup of its own.
    bool hasOnlyPlainReferences (std::string_view text) noexcept
    {
        static constexpr std::string_view named[] { "amp;", "lt;", "gt;", "quot;", "apos;" };

        for (auto at = text.find ('&'); at != std::string_view::npos; at = text.find ('&', at + 1))
        {
            const auto rest = text.substr (at + 1);
            bool plain = false;
            for (const auto name : named)
                plain = plain || rest.substr (0, name.size()) == name;

            if (! plain && rest.size() >= 2 && rest[0] == '#')
            {
                const bool hex = rest[1] == 'x' || rest[1] == 'X';
                size_t i = hex ? 2 : 1;
                const size_t first = i;
                while (i < rest.size() && i - first < 12 && isDigit (rest[i], hex))
                    ++i;
                plain = i > first && i < rest.size() && rest[i] == ';';
            }

            if (! plain)
                return false;
        }
        return true;
    }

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
    if (rest == std::string_view::npos || text.find (instructionStart, rest) != std::string_view::npos
        || ! hasOnlyPlainReferences (text))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
