// fvntool font: the glyph banks of the ten fonts, made from the project's
// own font source (data/fonts) with the game's encoder, and a preview of a
// text drawn by the game's own renderer.
//
//   font build OUTDIR [SOURCE]    writes copp6.imb ... htra46.imb into OUTDIR
//   font render OUT.pgm FONT TEXT [WIDTH [SOURCE]]
//                                 draws TEXT (markup allowed; "\n" is a line
//                                 feed; UTF-8 is turned into Latin-1) in font
//                                 FONT (1..10), dark on white, wrapped to WIDTH
//                                 (default 600), into a grey PGM picture
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/font_source.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "tools/fvntool/fvntool.h"

namespace {

int Build(int argc, char** argv) {
  if (argc < 1 || argc > 2) return ToolError("font build needs OUTDIR and optionally the SOURCE folder");
  std::string source = argc == 2 ? argv[1] : kFontSourceFolder;
  std::vector<std::pair<std::string, std::vector<u8>>> banks;
  std::string error;
  if (!BuildGlyphBanks(source, &banks, &error)) return ToolError("%s", error.c_str());
  for (const auto& [name, bytes] : banks) {
    std::string path = std::string(argv[0]) + "/" + name;
    if (!WriteWholeFile(path.c_str(), bytes.data(), bytes.size())) return ToolError("cannot write '%s'", path.c_str());
  }
  return 0;
}

// "\n" escapes become line feeds; valid UTF-8 of characters up to 255 becomes Latin-1.
std::string ToLatin1(const char* text) {
  std::string out;
  for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      out += '\n';
      ++p;
    } else if ((p[0] == 0xC2 || p[0] == 0xC3) && (p[1] & 0xC0) == 0x80) {
      out += static_cast<char>(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
      ++p;
    } else {
      out += static_cast<char>(*p);
    }
  }
  return out;
}

int Render(int argc, char** argv) {
  if (argc < 3 || argc > 5) return ToolError("font render needs OUT.pgm FONT TEXT [WIDTH [SOURCE]]");
  long fontNumber = 0, textWidth = 600;
  if (!ParseToolNumber(argv[1], 1, FONT_COUNT, &fontNumber)) return ToolError("no font numbered '%s'", argv[1]);
  if (argc >= 4 && !ParseToolNumber(argv[3], 1, 4000, &textWidth)) return ToolError("the width must be 1 to 4000");
  int number = static_cast<int>(fontNumber), width = static_cast<int>(textWidth);
  std::string source = argc == 5 ? argv[4] : kFontSourceFolder;
  std::string text = ToLatin1(argv[2]);
  std::string error;
  Font* font = CreateSourceFont(source, number, &error);
  if (!font) return ToolError("%s", error.c_str());
  int margin = font->glyphHeight;
  int height = MeasureTextHeight(font, text.c_str(), width, nullptr) + 2 * margin;
  Surface picture = {};
  InitSurface(&picture, SURF_RAW, width + 2 * margin, height, 0);
  i32 format = gPixelFormat;
  gPixelFormat = PIXFMT_565;
  u16* pixels = static_cast<u16*>(picture.pixels);
  std::fill(pixels, pixels + static_cast<size_t>(picture.width) * picture.height, RgbToPixel(31, 31, 31));
  DrawText(font, &picture, text.c_str(), margin, margin, width, height - 2 * margin, 3, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  gPixelFormat = format;
  DestroyFont(font);
  std::string pgm = "P5\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  for (int i = 0; i < picture.width * picture.height; ++i) pgm += static_cast<char>(((pixels[i] >> 5) & 63) * 255 / 63);
  FreeSurfacePixels(&picture);
  if (!WriteWholeFile(argv[0], pgm.data(), pgm.size())) return ToolError("cannot write '%s'", argv[0]);
  return 0;
}

int RunFont(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "build")) return Build(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "render")) return Render(argc - 2, argv + 2);
  return ToolError("usage: fvntool font build OUTDIR [SOURCE] | font render OUT.pgm FONT TEXT [WIDTH [SOURCE]]");
}

}  // namespace

FVNTOOL_COMMAND(font, "font build OUTDIR [SOURCE] | font render OUT.pgm FONT TEXT [WIDTH [SOURCE]]", RunFont);
