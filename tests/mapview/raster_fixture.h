// Fixtures of the terrain rasteriser tests: canary-filled targets larger than
// their clip rectangle, a map palette set whose pixels decode back to
// (shade, texel) on a 5-5-5 screen, and texture banks made with the engine's
// bank writer (coordinate textures, constant textures).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "mapview/terrain_rasterizer.h"
#include "support/temp_dir.h"
#include "support/test_packs.h"

namespace raster_test {

// Pixels of a 16-bit 5-5-5 screen drawn through the map set: shade row and texel.
inline i32 ShadeOf(u32 pixel) { return static_cast<i32>(pixel >> 8); }
inline i32 TexelOf(u32 pixel) { return static_cast<i32>(pixel & 0xFF); }
// Colour i of shade row t in the map set (5-5-5; row 0 texel 0 is 0).
inline u16 MapColour(int t, int i) { return static_cast<u16>((t << 8) | i); }

// The 256-colour screen's colour-to-index table: a scramble of the colour
// that never gives 0, so that "empty" means the same at both depths.
inline u8 IndexOf(u16 colour) { return static_cast<u8>(1 + (colour * 37u + (colour >> 8) * 11u + 5u) % 254); }

// A target of width x height pixels filled with a canary; the clip rectangle
// and the view switches are set by Bind.
template <typename P>
struct Target {
  Target(int w, int h, P canaryValue) : width(w), height(h), canary(canaryValue), pixels(static_cast<size_t>(w) * h, canaryValue) {}
  void Bind(i32 left, i32 top, i32 right, i32 bottom, i32 wholeView = 0) {
    RasterState& rs = gRasterState;
    rs.targetSurface = nullptr;
    rs.targetPixels = pixels.data();
    rs.targetWidth = width;
    rs.clipLeft = left;
    rs.clipTop = top;
    rs.clipRight = right;
    rs.clipBottom = bottom;
    rs.clipIsWholeView = wholeView;
  }
  P& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  void Fill(P value) { std::fill(pixels.begin(), pixels.end(), value); }
  // First and last changed column of row y, (-1, -1) when none; a gap inside is reported as (-2, -2).
  std::pair<int, int> Extent(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      if (At(x, y) == canary) continue;
      if (first < 0) first = x;
      if (last >= 0 && last != x - 1) return {-2, -2};
      last = x;
    }
    return {first, last};
  }
  // Whether every pixel outside the inclusive box still holds the canary.
  bool CanaryOutside(int left, int top, int right, int bottom) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        if (!inside && At(x, y) != canary) return false;
      }
    }
    return true;
  }
  int Changed() {
    int n = 0;
    for (P p : pixels) n += p != canary;
    return n;
  }

  int width, height;
  P canary;
  std::vector<P> pixels;
};

// The screen depth, and the map palette set "PALT0001.PAL" read through a
// test pack: slots 0..31 are the 32 shade rows, colour 0 of every row is 0.
class MapColours {
 public:
  MapColours() {
    std::vector<std::array<u16, 256>> tables(RASTER_SHADE_LEVELS);
    for (int t = 0; t < RASTER_SHADE_LEVELS; ++t) {
      for (int i = 0; i < 256; ++i) tables[t][i] = MapColour(t, i);
    }
    i8 map[PALETTE_SET_SLOTS];
    memset(map, -1, sizeof map);
    for (int s = 0; s < RASTER_SHADE_LEVELS; ++s) map[s] = static_cast<i8>(s);
    i8 shortMap[PALETTE_SET_SLOTS];
    memset(shortMap, -1, sizeof shortMap);
    for (int s = 0; s < 8; ++s) shortMap[s] = static_cast<i8>(s);  // 8 rows only
    std::vector<std::array<u16, 256>> eight(tables.begin(), tables.begin() + 8);
    EXPECT_TRUE(OpenTestPack(folder, "map.pk2",
                             {{"PALT0001.PAL", EncodePaletteSet(tables, map)},
                              {"PALT0002.PAL", EncodePaletteSet(eight, shortMap)}}));
    SetDepth(false);
  }
  ~MapColours() {
    for (PaletteSet* set : sets) ReleaseResource(set);
    CloseDataPacks();
    FreePaletteFiles();
    gEightBitMode = 0;
    gPixelFormat = PIXFMT_INDEXED;
  }
  MapColours(const MapColours&) = delete;
  MapColours& operator=(const MapColours&) = delete;

  // 16-bit 5-5-5 (pixels are the stored colours) or 256 colours through IndexOf.
  void SetDepth(bool eightBit) {
    gEightBitMode = eightBit ? 1 : 0;
    gPixelFormat = eightBit ? PIXFMT_INDEXED : PIXFMT_555;
    if (eightBit) {
      if (!gRgbToIndex) gRgbToIndex = static_cast<u8*>(malloc(32768));
      if (!gPalette) gPalette = static_cast<u8*>(calloc(768, 1));
      for (int c = 0; c < 32768; ++c) gRgbToIndex[c] = IndexOf(static_cast<u16>(c));
      gLoadedPalette = 1;
    }
    for (PaletteSet* set : sets) ReloadPaletteSet(set);
  }
  // The full map set (number 1) or one with only 8 shade rows (number 2).
  PaletteSet* Set(int number) {
    PaletteSet* set = AcquirePaletteSet(number == 1 ? "PALT0001.PAL" : "PALT0002.PAL");
    set->ClearColourZeroOnce();
    sets.push_back(set);
    return set;
  }

  TempDir folder;
  std::vector<PaletteSet*> sets;
};

// A 64 >> level square of texels.
using Texels = std::vector<u8>;
inline Texels MakeTexels(int level, u8 (*texel)(int column, int row)) {
  const int side = 64 >> level;
  Texels t(static_cast<size_t>(side) * side);
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) t[static_cast<size_t>(r) * side + c] = texel(c, r);
  }
  return t;
}
inline u8 ColumnTexel(int c, int) { return static_cast<u8>(c); }
inline u8 RowTexel(int, int r) { return static_cast<u8>(r); }

// A bank whose entry e has one raw frame of `images[e]` at every zoom level,
// drawn through `set`. Frames of another size or kind come from `frames`.
struct TextureBank {
  TextureBank(const std::vector<ImageFrameSource>& frames, PaletteSet* set) {
    std::vector<ImageEntrySource> entries;
    for (const ImageFrameSource& frame : frames) {
      ImageEntrySource e;
      e.flags = LAYER_BASE;
      e.paletteNumber = 1;
      ImageSequenceSource sequence;
      sequence.frames.push_back(frame);
      e.sequences.push_back(sequence);
      for (auto& zoom : e.sequenceIndex) zoom[0] = 0, zoom[1] = -1;
      entries.push_back(e);
    }
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImageBank(entries, &bytes, &error)) << error;
    char fault[200] = {};
    bank = ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault);
    EXPECT_NE(bank, nullptr) << fault;
    for (int i = 0; bank && i < bank->entryCount; ++i) bank->entries[i].paletteSet = set;
  }
  ~TextureBank() { DestroyImageBank(bank); }
  TextureBank(const TextureBank&) = delete;
  TextureBank& operator=(const TextureBank&) = delete;
  ImageEntry* Entry(int i) { return bank->GetEntry(i); }

  ImageBank* bank = nullptr;
};

inline ImageFrameSource TextureFrame(const Texels& texels, int level) {
  const int side = 64 >> level;
  return MakeRawFrame(texels.data(), side, side, 0, 0, false, level);
}
inline ImageFrameSource ConstantFrame(u8 texel, int level = 0) {
  const int side = 64 >> level;
  return TextureFrame(Texels(static_cast<size_t>(side) * side, texel), level);
}

// Sets the texture fields of gRasterState for the entry at the view's shift, as the cell set-up does.
inline void UseTexture(ImageEntry* entry) {
  RasterState& rs = gRasterState;
  const Surface* frame = GetTerrainTextureFrame(entry, rs.shift);
  ASSERT_NE(frame, nullptr);
  rs.textureEntry = entry;
  rs.texLevel = frame->zoom;
  rs.texMax = 0x3FFFFF >> rs.texLevel;
  rs.texMask = rs.texMax & ~0xFFFF;
  rs.texRowShift = 10 + rs.texLevel;
}

}  // namespace raster_test
