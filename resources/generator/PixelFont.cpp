/*
 * Turns a text drawing of characters into the bytes of a TrueType font. PixelGlyphSet::parse reads
 * glyph, space, accent and compose entries into a map keyed by code point, and builds accented
 * letters once the whole text has been read. buildTrueType then walks that map in ascending order,
 * has each grid cut into rectangles and written as an outline, and assembles the font tables
 * around the results. That order is shared state in effect: outlines, metrics and the character
 * map all rely on glyph i + 1 belonging to the i-th code. Table checksums come next, and the
 * checksum over the finished font comes last.
 */
#include "PixelFont.h"

#include <algorithm>

namespace vimbo::artgen
{
    // Starts with 13 empty strings and width 0, so a new glyph reads as blank until its rows are
    // filled.
    PixelGlyph::PixelGlyph() : rows ((size_t) numRows) {}

    // Any position outside the grid counts as blank, so callers may probe past the edges without
    // checking first.
    bool PixelGlyph::ink (int column, int row) const noexcept
    {
        if (row < firstRow || row > lastRow || column < 0 || column >= width)
            return false;

        // Rows start at -3, so the index is shifted by three: row -3 is index 0, row 0 is index 3
        // and row 9 is index 12.
        const auto& r = rows[(size_t) (row - firstRow)];
        // The length test lets a row string shorter than the width read as blank on its right
        // side.
        return column < r.length() && r[column] == '#';
    }

    // Ink outside the grid is dropped silently. parse relies on this when part of an accent falls
    // below row 9.
    void PixelGlyph::setInk (int column, int row)
    {
        if (row < firstRow || row > lastRow || column < 0 || column >= width)
            return;

        auto& r = rows[(size_t) (row - firstRow)];
        // The row must reach full width before it is cut, or the '#' would land too far left in a
        // short string. With width 5 and column 2, an empty row becomes "....." and then "..#..".
        r = r.paddedRight ('.', width);
        r = r.substring (0, column) + "#" + r.substring (column + 1);
    }

    // Scans from the accent rows downwards and returns 10 for a blank glyph, a value that isBlank
    // depends on.
    int PixelGlyph::topInkRow() const noexcept
    {
        for (int row = firstRow; row <= lastRow; ++row)
            for (int c = 0; c < width; ++c)
                if (ink (c, row))
                    return row;
        return lastRow + 1;
    }

    bool PixelGlyph::isBlank() const noexcept { return topInkRow() > lastRow; }

    //==========================================================================
    namespace
    {
        // Accepts a single literal character or U+ followed by hex digits, so "U+00E9" gives 233.
        // A space cannot be written literally because lines are split at spaces; it needs the U+
        // form. Code zero is refused.
        bool parseCodePoint (const juce::String& token, juce::juce_wchar& result)
        {
            if (token.startsWith ("U+") && token.length() > 2)
            {
                result = (juce::juce_wchar) token.substring (2).getHexValue32();
                return result > 0;
            }

            if (token.length() == 1)
            {
                result = token[0];
                return true;
            }

            return false;
        }

        // The test for empty text matters because containsOnly is true for an empty string, and a
        // blank line would then no longer end a block.
        bool isRow (const juce::String& line)
        {
            return line.isNotEmpty() && line.containsOnly ("#.");
        }

        struct Accent
        {
            bool below = false;
            std::vector<juce::String> rows;
            // The first row can speak for all of them because readRows rejects blocks of unequal
            // width.
            int width() const { return rows.empty() ? 0 : rows.front().length(); }
        };
    }

    // Entries are added to whatever the map already holds, and a failure leaves the glyphs read so
    // far in place. Compose lines are set aside until the end, so they may name a base or accent
    // that appears further down.
    bool PixelGlyphSet::parse (const juce::String& text, juce::String& error)
    {
        juce::StringArray lines;
        lines.addLines (text);

        std::map<juce::String, Accent> accents;
        struct Compose { juce::juce_wchar code; juce::juce_wchar base; juce::String accent; int line; };
        std::vector<Compose> composites;

        auto fail = [&error] (int line, const juce::String& what)
        {
            error = "line " + juce::String (line + 1) + ": " + what;
            return false;
        };

        // readRows moves this same index forward, so the loop resumes after a block and does not
        // see its rows again.
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i].trimEnd();
            // A leading '#' marks a comment here. Ink rows that begin with '#' are not mistaken
            // for one because readRows has already consumed them.
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;

            auto tokens = juce::StringArray::fromTokens (line, " ", "");
            // Runs of spaces yield empty tokens; removing them keeps the fixed token positions
            // below valid.
            tokens.removeEmptyStrings();
            const auto keyword = tokens[0];

            // A block of rows follows "glyph" and "accent"; a blank line ends it.
            auto readRows = [&] (std::vector<juce::String>& rows) -> bool
            {
                // Looks one line ahead before advancing, so the line that ends the block is left
                // for the main loop. Indented rows are accepted because each line is trimmed.
                while (i + 1 < lines.size() && isRow (lines[i + 1].trim()))
                {
                    rows.push_back (lines[++i].trim());
                    if (rows.back().length() != rows.front().length())
                        return fail (i, "rows of unequal width");
                }
                // With no rows the index has not moved, so the error points at the keyword line
                // itself.
                return ! rows.empty() || fail (i, "no rows");
            };

            if (keyword == "glyph" || keyword == "space")
            {
                juce::juce_wchar code = 0;
                if (tokens.size() < 2 || ! parseCodePoint (tokens[1], code))
                    return fail (i, "bad character");
                if (glyphs.count (code) != 0)
                    return fail (i, "character defined twice");

                PixelGlyph glyph;
                if (keyword == "space")
                {
                    // A missing third token reads as an empty string and so as 0, which the check
                    // below refuses. "space U+0020 3" gives width 3.
                    glyph.width = tokens[2].getIntValue();
                    if (glyph.width <= 0)
                        return fail (i, "bad space width");
                }
                else
                {
                    std::vector<juce::String> rows;
                    if (! readRows (rows))
                        return false;
                    // A drawn block starts at row 0 and may fill rows 0 to 9, ten at most. The
                    // three rows above are left for accents.
                    if ((int) rows.size() > PixelGlyph::lastRow + 1)
                        return fail (i, "too many rows");

                    glyph.width = rows.front().length();
                    // The first drawn row lands at index 3, leaving indexes 0 to 2 empty.
                    for (size_t r = 0; r < rows.size(); ++r)
                        glyph.rows[(size_t) ((int) r - PixelGlyph::firstRow)] = rows[r];
                }

                // Gives undrawn rows their dots too, so each stored string has exactly width
                // characters.
                for (auto& r : glyph.rows)
                    r = r.paddedRight ('.', glyph.width);

                glyphs[code] = glyph;
            }
            else if (keyword == "accent")
            {
                Accent accent;
                // Any other third token, or none, places the accent above the letter.
                accent.below = tokens[2] == "below";
                if (! readRows (accent.rows))
                    return false;
                // A repeated accent name replaces the earlier block, whereas a repeated glyph is
                // an error.
                accents[tokens[1]] = accent;
            }
            else if (keyword == "compose")
            {
                Compose c;
                // Kept so that an error found after the loop can still name the compose line.
                c.line = i;
                if (tokens.size() != 4 || ! parseCodePoint (tokens[1], c.code) || ! parseCodePoint (tokens[2], c.base))
                    return fail (i, "bad compose line");
                c.accent = tokens[3];
                composites.push_back (c);
            }
            else
            {
                return fail (i, "unknown keyword '" + keyword + "'");
            }
        }

        // Composites are resolved in file order and stored as ordinary glyphs, so one may serve as
        // the base of a later one.
        for (const auto& c : composites)
        {
            const auto base = glyphs.find (c.base);
            const auto accent = accents.find (c.accent);
            if (base == glyphs.end() || accent == accents.end())
                return fail (c.line, "unknown base or accent");
            if (glyphs.count (c.code) != 0)
                return fail (c.line, "character defined twice");

            // Works on a copy, leaving the plain letter unchanged for other composites.
            PixelGlyph glyph = base->second;
            const auto& mark = accent->second;
            // A mark wider than its letter widens the glyph. The new columns go on the right, so
            // the letter keeps its column positions.
            glyph.width = std::max (glyph.width, mark.width());
            for (auto& r : glyph.rows)
                r = r.paddedRight ('.', glyph.width);

            const int markRows = (int) mark.rows.size();
            // Centres the mark, rounding to the left: a mark 2 wide on a glyph 5 wide starts at
            // column 1.
            const int left = (glyph.width - mark.width()) / 2;
            int top = 0;

            if (mark.below)
            {
                // Row 7 is the first row under the baseline, whatever the letter's own shape.
                top = 7;
            }
            else
            {
                // One blank row between mark and letter where the ascent allows.
                top = glyph.topInkRow() - 1 - markRows;
                // A two-row mark over ink starting at row 2 begins at row -1 and leaves row 1
                // blank. A three-row mark over ink at row 0 would begin at -4; the clamp moves it
                // to -3, which keeps its top row but gives up the gap.
                top = std::max (top, PixelGlyph::firstRow);
            }

            // Only the mark's ink is copied, so its dots never erase part of the letter.
            for (int r = 0; r < markRows; ++r)
                for (int col = 0; col < mark.width(); ++col)
                    if (mark.rows[(size_t) r][col] == '#')
                        glyph.setInk (left + col, top + r);

            glyphs[c.code] = glyph;
        }

        return true;
    }

    //==========================================================================
    namespace
    {
        struct Box { int x0, y0, x1, y1; }; // font units, y up

        // Cuts the ink into rectangles: runs along a row, merged downwards
        // while the run below is the same.
        std::vector<Box> inkRectangles (const PixelGlyph& g)
        {
            // c1 is one past the last column, while r1 is the last row included.
            struct Run { int c0, c1, r0, r1; bool open; };
            std::vector<Run> done, open;

            // Runs one step past the last row. No ink is found there, so each run still open is
            // closed and reaches done.
            for (int row = PixelGlyph::firstRow; row <= PixelGlyph::lastRow + 1; ++row)
            {
                std::vector<std::pair<int, int>> runs;
                for (int c = 0; row <= PixelGlyph::lastRow && c < g.width;)
                {
                    if (! g.ink (c, row)) { ++c; continue; }
                    int end = c;
                    while (end < g.width && g.ink (end, row))
                        ++end;
                    runs.emplace_back (c, end);
                    c = end;
                }

                std::vector<Run> stillOpen;
                for (auto& run : open)
                {
                    // Both ends must match for a run to grow. "###" above ".#." therefore gives
                    // two rectangles that touch but do not overlap.
                    auto match = std::find (runs.begin(), runs.end(), std::make_pair (run.c0, run.c1));
                    if (match != runs.end())
                    {
                        run.r1 = row;
                        stillOpen.push_back (run);
                        // Removing the matched run leaves just those that start a new rectangle on
                        // this row.
                        runs.erase (match);
                    }
                    else
                    {
                        done.push_back (run);
                    }
                }

                for (auto& r : runs)
                    stillOpen.push_back ({ r.first, r.second, row, row, true });

                open = stillOpen;
            }

            std::vector<Box> boxes;
            // Flips rows into upward y, with the bottom of row 6 at 0. Columns 1 and 2 over rows 0
            // to 6 become x 100 to 300 and y 0 to 700; the bottom of row 9 lies at -300.
            for (const auto& run : done)
                boxes.push_back ({ run.c0 * unitsPerPixel,
                                   (6 - run.r1) * unitsPerPixel,
                                   run.c1 * unitsPerPixel,
                                   (7 - run.r0) * unitsPerPixel });
            return boxes;
        }

        // Empty data and zero contours stand for a glyph without ink, which still has an advance.
        struct BuiltGlyph
        {
            juce::MemoryBlock data;
            int advance = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, points = 0, contours = 0;
        };

        BuiltGlyph buildGlyph (const PixelGlyph& g)
        {
            BuiltGlyph out;
            // Adds one blank pixel after the glyph, so width 5 advances 600 units. It is set
            // before the early return so that spaces move the pen too.
            out.advance = (g.width + 1) * unitsPerPixel;

            const auto boxes = inkRectangles (g);
            if (boxes.empty())
                return out;

            out.xMin = out.yMin = std::numeric_limits<int>::max();
            out.xMax = out.yMax = std::numeric_limits<int>::min();
            for (const auto& b : boxes)
            {
                out.xMin = std::min (out.xMin, b.x0);
                out.yMin = std::min (out.yMin, b.y0);
                out.xMax = std::max (out.xMax, b.x1);
                out.yMax = std::max (out.yMax, b.y1);
            }

            // Each rectangle becomes one contour of four points.
            out.contours = (int) boxes.size();
            out.points = out.contours * 4;

            juce::MemoryOutputStream s (out.data, false);
            // The glyf header has a fixed order: contour count, then xMin, yMin, xMax and yMax.
            s.writeShortBigEndian ((short) out.contours);
            s.writeShortBigEndian ((short) out.xMin);
            s.writeShortBigEndian ((short) out.yMin);
            s.writeShortBigEndian ((short) out.xMax);
            s.writeShortBigEndian ((short) out.yMax);

            // Stores the index of each contour's last point: 3, 7, 11 and so on.
            for (int c = 0; c < out.contours; ++c)
                s.writeShortBigEndian ((short) (c * 4 + 3));

            s.writeShortBigEndian (0); // no instructions

            for (int p = 0; p < out.points; ++p)
                s.writeByte (0x01);    // on-curve, 16-bit deltas

            // Clockwise in y-up coordinates: top-left, top-right, bottom-right, bottom-left.
            std::vector<std::pair<int, int>> pts;
            for (const auto& b : boxes)
            {
                pts.emplace_back (b.x0, b.y1);
                pts.emplace_back (b.x1, b.y1);
                pts.emplace_back (b.x1, b.y0);
                pts.emplace_back (b.x0, b.y0);
            }

            // Each coordinate is the difference from the previous point, carried across contours,
            // with all x values before all y values. A box from (0, 600) to (100, 700) as the
            // first contour gives x 0, 100, 0, -100 and y 700, 0, -100, 0.
            int last = 0;
            for (const auto& p : pts) { s.writeShortBigEndian ((short) (p.first - last)); last = p.first; }
            last = 0;
            for (const auto& p : pts) { s.writeShortBigEndian ((short) (p.second - last)); last = p.second; }

            // Trims the block to the bytes actually written. Surplus bytes would end up in glyf
            // and in the offsets taken from its size.
            s.flush();
            return out;
        }

        // Sums big-endian 32-bit words with wraparound and reads absent tail bytes as zero. Bytes
        // 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
        uint32_t checksum (const juce::MemoryBlock& block)
        {
            uint32_t sum = 0;
            const auto* bytes = static_cast<const uint8_t*> (block.getData());
            const size_t n = block.getSize();
            for (size_t i = 0; i < n; i += 4)
            {
                uint32_t word = 0;
                for (size_t k = 0; k < 4; ++k)
                    word = (word << 8) | (i + k < n ? bytes[i + k] : 0u);
                sum += word;
            }
            return sum;
        }

        void pad4 (juce::MemoryBlock& block)
        {
            while (block.getSize() % 4 != 0)
                block.append ("\0", 1);
        }

        // Exponent of the largest power of two not above n: 10 gives 3, and 0 or 1 gives 0.
        int floorLog2 (int n) { int k = 0; while ((2 << k) <= n) ++k; return k; }

        struct Writer
        {
            // Must be declared before the stream, which is constructed on top of it.
            juce::MemoryBlock block;
            juce::MemoryOutputStream s { block, false };

            Writer& u8 (int v) { s.writeByte ((char) v); return *this; }
            // Keeps the low 16 bits, so signed values and unsigned ones up to 65535 share this
            // method.
            Writer& u16 (int v) { s.writeShortBigEndian ((short) v); return *this; }
            Writer& u32 (uint32_t v) { s.writeIntBigEndian ((int) v); return *this; }
            Writer& tag (const char* t) { s.write (t, 4); return *this; }
            Writer& zeros (int n) { for (int i = 0; i < n; ++i) s.writeByte (0); return *this; }
            // The flush cuts the block to its written length before it is copied out.
            juce::MemoryBlock done() { s.flush(); return block; }
        };

        juce::MemoryBlock nameTable (const juce::String& family)
        {
            const juce::String style ("Regular");
            const juce::String full = family + " " + style;
            // PostScript names may not contain spaces, so a family "My Font" becomes
            // "MyFont-Regular".
            const juce::String postscript = family.removeCharacters (" ") + "-" + style;
            const std::pair<int, juce::String> names[] {
                { 1, family }, { 2, style }, { 3, postscript + ";1.0" }, { 4, full }, { 5, "Version 1.0" }, { 6, postscript }
            };

            Writer strings;
            Writer w;
            const int count = (int) std::size (names);
            // The third value is where the text begins: a 6-byte header plus six records of 12
            // bytes, so 78.
            w.u16 (0).u16 (count).u16 (6 + 12 * count);

            int offset = 0;
            for (const auto& [id, text] : names)
            {
                // Lengths and offsets count bytes, and each character is written as one 16-bit
                // unit.
                const int length = text.length() * 2;
                w.u16 (3).u16 (1).u16 (0x409).u16 (id).u16 (length).u16 (offset);
                for (auto ch : text)
                    strings.u16 ((int) ch);
                offset += length;
            }

            auto table = w.done();
            table.append (strings.done().getData(), (size_t) offset);
            return table;
        }

        // Expects codes in ascending order, as the map supplies them. Codes 65, 66, 67 and 97
        // belong to glyphs 1 to 4 and give the segments 65 to 67 with delta -64 and 97 to 97 with
        // delta -93.
        juce::MemoryBlock cmapTable (const std::vector<juce::juce_wchar>& codes)
        {
            // Segments of consecutive code points with consecutive glyph ids
            // (glyph i + 1 belongs to codes[i]).
            struct Segment { int start, end, delta; };
            std::vector<Segment> segments;

            for (size_t i = 0; i < codes.size(); ++i)
            {
                const int code = (int) codes[i];
                const int glyph = (int) i + 1;
                if (! segments.empty() && segments.back().end + 1 == code
                    && segments.back().delta == glyph - code)
                    segments.back().end = code;
                else
                    segments.push_back ({ code, code, glyph - code });
            }
            // Format 4 requires a last segment ending at 0xffff. Delta 1 wraps that code to glyph
            // 0.
            segments.push_back ({ 0xffff, 0xffff, 1 });

            const int segCount = (int) segments.size();
            // The search fields must agree with the segment count. Three segments give a range of
            // 4, a selector of 1 and a shift of 2.
            const int searchRange = 2 << floorLog2 (segCount);

            Writer sub;
            sub.u16 (4).u16 (16 + 8 * segCount).u16 (0).u16 (segCount * 2)
               .u16 (searchRange).u16 (floorLog2 (searchRange / 2)).u16 (segCount * 2 - searchRange);
            for (const auto& s : segments) sub.u16 (s.end);
            sub.u16 (0);
            for (const auto& s : segments) sub.u16 (s.start);
            // Deltas work modulo 65536, so -64 is stored as 0xFFC0.
            for (const auto& s : segments) sub.u16 (s.delta & 0xffff);
            // A zero range offset tells the reader to find the glyph by adding the delta to the
            // code.
            for (int i = 0; i < segCount; ++i) sub.u16 (0);
            const auto subtable = sub.done();

            Writer w;
            w.u16 (0).u16 (2);
            w.u16 (0).u16 (3).u32 (4 + 8 * 2);   // Unicode BMP
            w.u16 (3).u16 (1).u32 (4 + 8 * 2);   // Windows Unicode BMP, same subtable
            auto table = w.done();
            table.append (subtable.getData(), subtable.getSize());
            return table;
        }
    }

    // Needs at least one glyph in the set, because the OS/2 table reads the first and last code.
    juce::MemoryBlock buildTrueType (const PixelGlyphSet& set, const juce::String& familyName)
    {
        std::vector<juce::juce_wchar> codes;
        std::vector<BuiltGlyph> built;
        built.push_back ({});                       // .notdef: empty, so a missing character draws nothing
        built.back().advance = 4 * unitsPerPixel;

        // codes and built grow together, with built one ahead because of .notdef; cmapTable
        // assumes exactly that shift.
        for (const auto& [code, glyph] : set.glyphs)
        {
            codes.push_back (code);
            built.push_back (buildGlyph (glyph));
        }

        const int numGlyphs = (int) built.size();
        // The bounds start at 0, so the font's box includes the origin even if no ink touches it.
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0, maxAdvance = 0;
        long advanceSum = 0;
        int inkedGlyphs = 0;
        for (const auto& g : built)
        {
            maxAdvance = std::max (maxAdvance, g.advance);
            // Blank glyphs count towards the largest advance but not towards the box or the
            // average width.
            if (g.contours == 0)
                continue;
            xMin = std::min (xMin, g.xMin); yMin = std::min (yMin, g.yMin);
            xMax = std::max (xMax, g.xMax); yMax = std::max (yMax, g.yMax);
            maxPoints = std::max (maxPoints, g.points);
            maxContours = std::max (maxContours, g.contours);
            advanceSum += g.advance;
            ++inkedGlyphs;
        }

        // With the shared constants these come to 1000, -300 and 1300 units.
        const int ascender = ascentRows * unitsPerPixel;
        const int descender = -descentRows * unitsPerPixel;
        const int unitsPerEm = totalRows * unitsPerPixel;

        // glyf and loca
        juce::MemoryBlock glyf;
        Writer loca;
        // Each entry is the offset where a glyph starts. A blank glyph adds no bytes, so its
        // offset equals the next one, which marks it as empty.
        for (auto& g : built)
        {
            loca.u32 ((uint32_t) glyf.getSize());
            glyf.append (g.data.getData(), g.data.getSize());
            pad4 (glyf);
        }
        // The extra entry gives the end of the last glyph, making one more offset than there are
        // glyphs.
        loca.u32 ((uint32_t) glyf.getSize());

        Writer head;
        // The third value is the checksum adjustment and must stay 0 until the whole font has been
        // summed. The 1 near the end selects 32-bit loca offsets, matching the u32 writes above.
        head.u32 (0x00010000).u32 (0x00010000).u32 (0).u32 (0x5F0F3CF5)
            .u16 (0x000B).u16 (unitsPerEm)
            .zeros (16)                                  // created, modified
            .u16 (xMin).u16 (yMin).u16 (xMax).u16 (yMax)
            .u16 (0).u16 (8).u16 (2).u16 (1).u16 (0);

        Writer hhea;
        hhea.u32 (0x00010000).u16 (ascender).u16 (descender).u16 (0)
            .u16 (maxAdvance).u16 (0).u16 (0).u16 (xMax)
            .u16 (1).u16 (0).u16 (0).zeros (8).u16 (0).u16 (numGlyphs);

        Writer maxp;
        maxp.u32 (0x00010000).u16 (numGlyphs).u16 (maxPoints).u16 (maxContours)
            .u16 (0).u16 (0).u16 (2).zeros (18);

        Writer hmtx;
        // The left bearing equals the outline's xMin, so ink stays at its grid column: ink
        // starting in column 1 has bearing 100.
        for (const auto& g : built)
            hmtx.u16 (g.advance).u16 (g.xMin);

        const int avgWidth = inkedGlyphs > 0 ? (int) (advanceSum / inkedGlyphs) : 0;
        Writer os2;
        // The fields follow the fixed order of the table. The last code is capped because it has
        // 16 bits, and the Windows descent is written as positive 300 while the typographic one is
        // -300.
        os2.u16 (4).u16 (avgWidth).u16 (400).u16 (5).u16 (0)
           .u16 (650).u16 (600).u16 (0).u16 (75).u16 (650).u16 (600).u16 (0).u16 (350)
           .u16 (unitsPerPixel).u16 (3 * unitsPerPixel)
           .u16 (0).zeros (10)
           .u32 (0x00000003).u32 (0x02000000).u32 (0).u32 (0)   // Latin, Latin-1, dingbats
           .tag ("VMBO").u16 (0x0040)
           .u16 ((int) codes.front()).u16 ((int) std::min<juce::juce_wchar> (codes.back(), 0xffff))
           .u16 (ascender).u16 (descender).u16 (0)
           .u16 (ascender).u16 (-descender)
           .u32 (0x00000001).u32 (0)
           .u16 (5 * unitsPerPixel).u16 (7 * unitsPerPixel).u16 (0).u16 (32).u16 (1);

        Writer post;
        // Version 3 stores no glyph names. The underline is one pixel thick.
        post.u32 (0x00030000).u32 (0).u16 (-unitsPerPixel).u16 (unitsPerPixel).u32 (0).zeros (16);

        struct Table { const char* tag; juce::MemoryBlock data; };
        // The directory must be sorted by tag, with capitals before lower case, so a new table has
        // to go in its place here.
        std::vector<Table> tables {
            { "OS/2", os2.done() }, { "cmap", cmapTable (codes) }, { "glyf", glyf },
            { "head", head.done() }, { "hhea", hhea.done() }, { "hmtx", hmtx.done() },
            { "loca", loca.done() }, { "maxp", maxp.done() }, { "name", nameTable (familyName) },
            { "post", post.done() }
        };

        const int numTables = (int) tables.size();
        // Ten tables give a range of 128, a selector of 3 and a shift of 32.
        const int searchRange = 16 << floorLog2 (numTables);

        Writer dir;
        dir.u32 (0x00010000).u16 (numTables).u16 (searchRange)
           .u16 (floorLog2 (numTables)).u16 (numTables * 16 - searchRange);

        // Table data starts right after the directory, at byte 172 for ten tables.
        uint32_t offset = (uint32_t) (12 + 16 * numTables);
        size_t headOffset = 0;
        juce::MemoryBlock body;
        for (auto& t : tables)
        {
            // Taken before padding, since the directory records the true length. The padding keeps
            // the next table on a 4-byte boundary.
            const auto length = (uint32_t) t.data.getSize();
            pad4 (t.data);
            dir.tag (t.tag).u32 (checksum (t.data)).u32 (offset).u32 (length);
            if (juce::String (t.tag) == "head")
                headOffset = offset;
            body.append (t.data.getData(), t.data.getSize());
            offset += (uint32_t) t.data.getSize();
        }

        auto font = dir.done();
        font.append (body.getData(), body.getSize());

        // The whole-font checksum adjustment lives in head at byte 8.
        const uint32_t adjust = 0xB1B0AFBAu - checksum (font);
        // headOffset counts from the start of the font, so it is valid once directory and body are
        // joined. The sum had to be taken while these four bytes were zero, and they are written
        // high byte first.
        auto* bytes = static_cast<uint8_t*> (font.getData()) + headOffset + 8;
        bytes[0] = (uint8_t) (adjust >> 24); bytes[1] = (uint8_t) (adjust >> 16);
        bytes[2] = (uint8_t) (adjust >> 8);  bytes[3] = (uint8_t) adjust;
        return font;
    }
}
