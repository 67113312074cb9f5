// Fonts for tests: glyph banks built from the project's own font source, and
// banks of solid glyphs whose widths a test chooses, so that what a text
// renders can be read back from the pixels.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

// data/fonts of the source tree.
std::string FontSourceFolder();
// The glyph bank of font 1..10 made from the font source (built once per program).
const std::vector<u8>& SourceGlyphBank(int font);
// A bank of 224 glyphs (characters 32..255): glyph c is a solid block width(c)
// wide and `height` rows tall standing on the line's bottom row; a width of
// 0 gives an empty glyph.
std::vector<u8> SolidGlyphBank(int (*width)(u8 c), int height);
// "PALT0000.PAL" with 35 tables and the identity slot map.
std::vector<u8> GlyphPaletteSetItem();

#include "surface_record.h"

// A 16-bit surface with pixels of its own, cleared to 0.
struct TestCanvas {
  Surface s = {};
  TestCanvas(int width, int height);
  ~TestCanvas();
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;
  u16 At(int x, int y) const { return static_cast<const u16*>(s.pixels)[y * s.width + x]; }
  void Set(int x, int y, u16 v) { static_cast<u16*>(s.pixels)[y * s.width + x] = v; }
  void Clear(u16 value = 0);
  // The box (edges included) of the pixels that are not `background`; false when there is none.
  bool InkBox(int* left, int* top, int* right, int* bottom, u16 background = 0) const;
};
