/*
 * Supplies fonts and a drawing surface for tests. Glyph banks come either from the source folder
 * or as solid blocks whose ink is known in advance, and TestCanvas holds the pixels drawn, which
 * InkBox then measures.
 */
#include "support/test_fonts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "engine/font_source.h"
#include "engine/image_encode.h"
#include "engine/palette_set.h"
#include "engine/surface.h"

std::string FontSourceFolder() { return std::string(FVN_SOURCE_DIR) + "/data/fonts"; }

const std::vector<u8>& SourceGlyphBank(int font) {
  // Each font is built once per process. The returned reference stays valid because a std::map
  // does not move its elements when others are added.
  static std::map<int, std::vector<u8>> built;
  auto it = built.find(font);
  if (it != built.end()) return it->second;
  std::vector<u8> bank;
  std::string error;
  if (!BuildGlyphBank(FontSourceFolder(), font, &bank, &error)) throw std::runtime_error(error);
  return built[font] = std::move(bank);
}

std::vector<u8> SolidGlyphBank(int (*width)(u8 c), int height) {
  std::vector<ImageEntrySource> entries(224);
  // Entry i is character 32 + i, so the 224 entries cover 32..255.
  for (int i = 0; i < 224; ++i) {
    int w = width(static_cast<u8>(32 + i));
    std::vector<u8> coverage(static_cast<size_t>(w) * height, 255);
    ImageFrameSource frame;
    frame.kind = RUN_CODED_KIND;
    frame.width = w;
    // A character of width 0 gets an empty frame, not one with rows of no pixels.
    frame.height = w ? height : 0;
    // Puts the bottom row at 0: height 10 gives -9, so the rows run from -9 to 0.
    frame.yOffset = -(height - 1);
    if (!EncodeRunCodedAlpha(coverage.data(), w, frame.height, &frame.data)) throw std::runtime_error("encode");
    ImageEntrySource& e = entries[static_cast<size_t>(i)];
    e.flags = 3;
    e.sequences.resize(1);
    e.sequences[0].frames.push_back(std::move(frame));
  }
  std::vector<u8> bytes;
  std::string error;
  if (!EncodeImageBank(entries, &bytes, &error)) throw std::runtime_error(error);
  return bytes;
}

std::vector<u8> GlyphPaletteSetItem() {
  std::vector<std::array<u16, 256>> tables(PALETTE_SET_SLOTS);
  for (size_t t = 0; t < tables.size(); ++t) {
    // The value depends on both colour and table, so a pixel shows which table was used: colour 2
    // gives 194 in table 0 and 195 in table 1.
    for (int c = 0; c < 256; ++c) tables[t][static_cast<size_t>(c)] = static_cast<u16>(c * 97 + t);
  }
  i8 slots[PALETTE_SET_SLOTS];
  for (int s = 0; s < PALETTE_SET_SLOTS; ++s) slots[s] = static_cast<i8>(s);
  return EncodePaletteSet(tables, slots);
}

TestCanvas::TestCanvas(int width, int height) {
  InitSurface(&s, SURF_RAW, width, height, 0);
  Clear();
}

TestCanvas::~TestCanvas() { FreeSurfacePixels(&s); }

void TestCanvas::Clear(u16 value) {
  u16* p = static_cast<u16*>(s.pixels);
  std::fill(p, p + static_cast<size_t>(s.width) * s.height, value);
}

// The edges are inclusive. Without ink they keep their starting values, left above right, and the
// result is false.
bool TestCanvas::InkBox(int* left, int* top, int* right, int* bottom, u16 background) const {
  *left = *top = INT32_MAX;
  *right = *bottom = INT32_MIN;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (At(x, y) == background) continue;
      *left = std::min(*left, x);
      *right = std::max(*right, x);
      *top = std::min(*top, y);
      *bottom = std::max(*bottom, y);
    }
  }
  return *left <= *right;
}
