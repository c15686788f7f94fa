#include "XmlText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
    constexpr std::string_view instructionStart { "<?" };
    constexpr std::string_view instructionEnd { "?>" };
    constexpr int maxNestingDepth = 64; // this program's files nest a few levels deep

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

    // The deepest nesting of elements, counted from the tags alone. JUCE's
    // parser recurses once per level, so a deep enough text overflows the
    // stack.
    int nestingDepth (std::string_view text) noexcept
    {
        int depth = 0, deepest = 0;
        size_t end = 0; // the next '>' at or after the tag (kept, so the scan stays linear)
        for (auto at = text.find ('<'); at != std::string_view::npos && at + 1 < text.size(); at = text.find ('<', at + 1))
        {
            const char next = text[at + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!')
            {
                if (end != std::string_view::npos && end <= at)
                    end = text.find ('>', at);
                if (end == std::string_view::npos || text[end - 1] != '/')
                    deepest = std::max (deepest, ++depth);
            }
        }
        return deepest;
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

    std::string_view bytes (static_cast<const char*> (data), sizeInBytes);
    bytes = bytes.substr (0, std::min (bytes.size(), bytes.find ('\0')));

    if (bytes.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes.data()))
        bytes.remove_prefix (3);

    if (bytes.empty() || ! juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        return {};

    // The checks and the parser see the text decoded and encoded again, so
    // an overlong sequence such as C0 BC is a plain '<' to both.
    const juce::String decoded (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()).toUTF32());
    const std::string_view text (decoded.toRawUTF8(), decoded.getNumBytesAsUTF8());

    const auto rest = skipProlog (text);
    if (rest == std::string_view::npos || text.find (instructionStart, rest) != std::string_view::npos
        || ! hasOnlyPlainReferences (text) || nestingDepth (text) > maxNestingDepth)
        return {};

    return juce::parseXML (decoded);
}
