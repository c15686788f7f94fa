// Draws all of Vimbo's artwork and builds its pixel font.
//
//   vimbo_artgen <glyph grid file> <output folder>
//
// Writes "PixelOperator.ttf" and every image of the art catalogue as PNG.

#include "Artwork.h"
#include "Drawing.h"
#include "PixelFont.h"

#include <iostream>
#include <map>

namespace
{
    // Deletes the old file first because a juce::FileOutputStream opens an existing file at its
    // end, so a second run would put the new PNG behind the old bytes.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    using namespace vimbo;

    // The flag counts only as the last of three arguments. With any other word there, preview
    // stays false and argc is 4, so the test below prints the usage text and exits with 2.
    const bool preview = argc == 4 && juce::String (argv[3]) == "--preview";
    if (argc != 3 && ! preview)
    {
        std::cerr << "usage: vimbo_artgen <glyph grid file> <output folder> [--preview]\n";
        return 2;
    }

    const juce::File glyphFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    outDir.createDirectory();

    artgen::PixelGlyphSet glyphs;
    juce::String error;
    // loadFileAsString gives an empty string for a file it cannot read, so a mistyped path reaches
    // the parser as empty text.
    if (! glyphs.parse (glyphFile.loadFileAsString(), error))
    {
        std::cerr << glyphFile.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    const auto font = artgen::buildTrueType (glyphs, "Vimbo Pixel");
    const auto fontFile = outDir.getChildFile ("PixelOperator.ttf");
    if (! fontFile.replaceWithData (font.getData(), font.getSize()))
    {
        std::cerr << "cannot write " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    // The art prints its text in the font just built.
    auto face = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
    if (face == nullptr)
    {
        std::cerr << "the built font does not load\n";
        return 1;
    }
    // Has to come before the loop below, which draws the images that carry text.
    artgen::setType (face);

    std::map<art::Id, juce::Image> drawn;
    for (const auto& entry : art::catalogue)
    {
        const auto image = entry.layout == art::Layout::panel ? artgen::drawPanelImage (entry.id)
                                                              : artgen::drawControl (entry.id);
        // Holds the drawing code to the catalogue, from which frame heights are worked out:
        // knobUnipolar must come out as 60 x 3939, that is 101 frames of 39 pixels. A mismatch
        // ends the run, and files written before it stay in the folder.
        if (image.getWidth() != entry.width || image.getHeight() != entry.height)
        {
            std::cerr << entry.file << ": drawn at the wrong size\n";
            return 1;
        }

        if (! writePng (image, outDir.getChildFile (entry.file)))
        {
            std::cerr << "cannot write " << entry.file << "\n";
            return 1;
        }
        // juce::Image is a counted handle, so the map shares the pixels and does not copy them.
        drawn[entry.id] = image;
    }

    if (preview)
    {
        auto lookup = [&drawn] (art::Id id) { return drawn[id]; };
        writePng (artgen::drawPreview (lookup, 1, 1), outDir.getChildFile ("preview-1.png"));
        writePng (artgen::drawPreview (lookup, 2, 2), outDir.getChildFile ("preview-2.png"));
        writePng (artgen::drawPreview (lookup, 3, 1), outDir.getChildFile ("preview-3.png"));
    }

    return 0;
}
