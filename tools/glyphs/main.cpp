// Makes the 3D glyph assets from a font:
//   glyph_tool [--font FILE] [--out ASSET_ROOT] [--height H] [--depth D] [--outline W]
//              [--tolerance T]
// By default it reads the game's font from ASSET_ROOT/Fonts and writes into ASSET_ROOT (./assets).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/glyphs/GlyphAssets.h"

// Reads the options, opens the font, then builds and writes the glyph set and prints a summary.
// Returns 0 on success, 1 when the font is not found or a step fails, and 2 for a bad command
// line.
int main(int argc, char** argv) {
    std::string font;
    std::string out = "assets";
    tools::GlyphSetOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch and ends in the usage text, as
        // an unknown option does.
        const bool hasValue = i + 1 < argc;
        if (arg == "--font" && hasValue) {
            font = argv[++i];
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--height" && hasValue) {
            options.height = std::atof(argv[++i]);
        } else if (arg == "--depth" && hasValue) {
            options.depth = std::atof(argv[++i]);
        } else if (arg == "--outline" && hasValue) {
            options.outlineWidth = std::atof(argv[++i]);
        } else if (arg == "--tolerance" && hasValue) {
            options.tolerance = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: glyph_tool [--font FILE] [--out ASSET_ROOT] [--height H] "
                         "[--depth D] [--outline W] [--tolerance T]\n");
            return 2;
        }
    }
    if (font.empty()) {
        // Looked up after the whole command line is read, so --out decides where the font is
        // searched wherever it stands among the arguments.
        font = tools::GlyphFont::FindDefault(out);
        if (font.empty()) {
            std::fprintf(stderr, "[glyph_tool] no Fonts/Comfortaa-Bold.ttf under %s\n",
                         out.c_str());
            return 1;
        }
    }
    tools::GlyphFont face;
    std::string error;
    tools::GlyphSet set;
    // The order matters: Build needs the opened face and Write the built set. The chain stops at
    // the first failure, so error holds that step's message.
    if (!face.Open(font, &error) || !set.Build(face, options, &error) || !set.Write(out, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("[glyph_tool] %zu glyphs from %s written under %s\n", set.Glyphs().size(),
                face.FamilyName().c_str(), out.c_str());
    for (const auto& g : set.Glyphs()) {
        // Index counts are divided by 3 to give triangles, plain before outlined. The temporary
        // pieces text lives until printf returns, so its c_str() stays valid for the call.
        std::printf(
            "  %-8s width %.3f  %zu/%zu triangles%s\n", g.name.c_str(), g.left + g.right,
            g.plain.indices.size() / 3, g.outlined.indices.size() / 3,
            g.pieces.empty() ? "" : ("  " + std::to_string(g.pieces.size()) + " pieces").c_str());
    }
    return 0;
}
