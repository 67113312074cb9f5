// Colour and shade tables: see colour_tables.h.
#include "world/colour_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "engine/surface.h"
#include "screens/screen_services.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

// Prepares the colour lookups for the pixel format in force: flat colours read from the data pack,
// jittered terrain colours derived from them, shade tables and fixed colours. LoadTerrainColours
// remembers what it last loaded and runs the flat load before the variant build, which gives up
// without a flat table. BuildShadeTables allocates, then has ComputeShadeTables fill. Table
// entries are bytes at 8 bits and u16 at 16, so a format change needs a rebuild before they are
// read again.
void* gFlatColourTable = nullptr;
void* gTerrainColourVariants = nullptr;
void** gShadeTables = nullptr;

u16 gControlOutlineColour;
u16 gTextAccentColour;
u16 gCellHighlightColour;
u16 gCellEdgeColour;
u16 gOverviewTrackColours[3];
u16 gLabelColours[11];
i32 gLabelGreys[9];
i32 gChartColours[32];
u16 gBlackPixel;
u16 gTerritoryColours[32];
u8 gAccessStateColours[4];
u16 gFrameColour;
u16 gGradeRamp[64];

namespace {

// The key of the last flat colour load.
struct {
  bool loaded;
  bool eightBit;
  i32 palette;
  i32 format;
} gColourKey;

constexpr u8 kChartRgb[32][3] = {{0, 20, 0},  {20, 0, 0},   {0, 0, 20},  {0, 26, 26},  {28, 28, 6}, {12, 31, 12}, {20, 20, 20}, {31, 12, 12},
                                 {31, 8, 31}, {12, 12, 31}, {0, 31, 0},  {31, 0, 0},   {0, 0, 31},  {14, 14, 14}, {12, 8, 6},   {16, 16, 0},
                                 {24, 0, 18}, {0, 16, 16},  {24, 16, 12}, {28, 6, 28}, {2, 12, 2},  {12, 2, 2},   {2, 2, 12},   {20, 20, 3},
                                 {10, 10, 0}, {16, 0, 10},  {8, 8, 8},   {8, 28, 8},   {28, 8, 8},  {8, 8, 28},   {12, 0, 24},  {31, 0, 24}};

int Clamp31(int c) { return c < 0 ? 0 : c > 31 ? 31 : c; }

// The 8-bit flat colour item of the palette in force: 2 on the train detail screen.
int FlatColourPalette() { return gScreenMode == 3 ? 2 : 1; }

}  // namespace

bool ColourTablesAreEightBit() { return gPixelFormat == PIXFMT_INDEXED; }

// Works in place on 5-bit channels. Tables 0 to 3 treat each channel alone, while table 4 mixes in
// the sum of all three; another number only clamps.
void ShadeColour(int table, int* red, int* green, int* blue) {
  int* c[3] = {red, green, blue};
  if (table == 4) {
    // The sum is taken before a channel is overwritten, so all three blend with the same value.
    // Sums outside 30..60 move back by a quarter of the excess: white gives 93, then 85, and each
    // channel becomes 9.775 + 19.53, cut to 29.
    int s = *red + *green + *blue;
    if (s < 30) s += (30 - s) >> 2;
    if (s > 60) s -= (s - 60) >> 2;
    // In double, 0.115 s + 0.63 c truncates as the exact (115 s + 630 c) / 1000 does.
    for (int* v : c) *v = Clamp31(static_cast<int>(0.115 * s + 0.63 * *v));
    return;
  }
  for (int* v : c) {
    int r = *v;
    switch (table) {
      // The larger result wins, so a channel loses at most 8 and keeps at least half, rounded
      // down: 20 becomes 12, 10 becomes 5.
      case 0: r = (r >> 1) > r - 8 ? r >> 1 : r - 8; break;
      case 1: r = (r >> 1) > r - 4 ? r >> 1 : r - 4; break;
      // Pulls the channel towards a fixed level and keeps three eighths of its spread: 0 becomes
      // 15 and 31 becomes 26.
      case 2: r = (3 * r + 120) >> 3; break;
      case 3: r = (3 * r + 90) >> 3; break;
      default: break;
    }
    *v = Clamp31(r);
  }
}

void LoadFlatColourTable() {
  free(gFlatColourTable);
  gFlatColourTable = nullptr;
  char name[32];
  if (ColourTablesAreEightBit()) {
    snprintf(name, sizeof name, "FLATC8%d.DAT", FlatColourPalette());
    u8* table = static_cast<u8*>(malloc(kFlatColourEntries));
    SeekPackItem(name);
    SkipPackWord();
    ReadPack(table, kFlatColourEntries);
    gFlatColourTable = table;
    return;
  }
  u8 bytes[kFlatColourEntries * 2];
  SeekPackItem("FLATC16.DAT");
  SkipPackWord();
  ReadPack(bytes, sizeof bytes);
  SetFlatColourTable16(bytes);
}

// The input must not lie in the table being replaced, which is freed before the bytes are read.
// The pair 0x34, 0x92 reads as 0x9234 and is masked to 0x1234.
void SetFlatColourTable16(const u8* bytes) {
  free(gFlatColourTable);
  u16* table = static_cast<u16*>(malloc(kFlatColourEntries * sizeof(u16)));
  for (int i = 0; i < kFlatColourEntries; ++i) {
    // Bit 15 would be the 5-5-5 shade mark: a stored colour never carries it.
    const u16 colour = static_cast<u16>((bytes[2 * i] | bytes[2 * i + 1] << 8) & 0x7FFF);
    table[i] = gPixelFormat == PIXFMT_555 ? colour : Rgb555ToPixel(colour);
  }
  gFlatColourTable = table;
}

// The pointer array is kept between calls, but each table is reallocated because its size follows
// the format: 256 or 131072 bytes. Zero filling defines the entries that ComputeShadeTables does
// not write.
void BuildShadeTables() {
  if (!gShadeTables) gShadeTables = static_cast<void**>(calloc(kShadeTableCount, sizeof(void*)));
  const size_t size = ColourTablesAreEightBit() ? 256 : 65536 * sizeof(u16);
  for (int t = 0; t < kShadeTableCount; ++t) {
    free(gShadeTables[t]);
    gShadeTables[t] = calloc(1, size);
  }
  ComputeShadeTables();
}

// Refills the tables in place, so the entry size must still be the one BuildShadeTables allocated
// for.
void ComputeShadeTables() {
  if (!gShadeTables) return;
  if (ColourTablesAreEightBit()) {
    for (int t = 0; t < kShadeTableCount; ++t) {
      u8* table = static_cast<u8*>(gShadeTables[t]);
      for (int i = 0; i < 256; ++i) {
        if (i < 10 || i > 245) {
          table[i] = static_cast<u8>(i);
          continue;
        }
        int r, g, b;
        PixelToRgb(static_cast<u16>(i), &r, &g, &b);
        ShadeColour(t, &r, &g, &b);
        table[i] = static_cast<u8>(RgbToPixel(r, g, b));
      }
    }
    return;
  }
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b)
        for (int t = 0; t < kShadeTableCount; ++t) {
          u16* table = static_cast<u16*>(gShadeTables[t]);
          int sr = r, sg = g, sb = b;
          ShadeColour(t, &sr, &sg, &sb);
          // The stored result carries the mark, so a second lookup of the same pixel does not
          // shade it again.
          table[RgbToPixel(r, g, b)] = RgbToMarkedPixel(sr, sg, sb);
          // Marked pixels are shaded already: they map to themselves.
          table[RgbToMarkedPixel(r, g, b)] = RgbToMarkedPixel(r, g, b);
        }
}

void BuildTerrainColourVariants() {
  free(gTerrainColourVariants);
  gTerrainColourVariants = nullptr;
  if (!gFlatColourTable) return;
  const bool eightBit = ColourTablesAreEightBit();
  const int count = kTerrainClassCount * 32 * 32;
  void* variants = malloc(static_cast<size_t>(count) * (eightBit ? 1 : 2));
  // The jitter draws on the game's own generator, so its state is set aside here and put back at
  // the end; otherwise a colour rebuild would alter later game draws. The fixed seed repeats the
  // same jitter on each rebuild.
  const u32 seed = gRandomSeed;
  SetRandomSeed(123);
  for (int k = 0; k < kTerrainClassCount; ++k) {
    const int picture = gTileImageIndex[gTerrainClasses[k].firstPlainTile];
    for (int s = 0; s < 32; ++s) {
      const int flat = picture * 32 + s;
      const u16 pixel = eightBit ? static_cast<u8*>(gFlatColourTable)[flat] : static_cast<u16*>(gFlatColourTable)[flat];
      for (int v = 0; v < 32; ++v) {
        int c[3];
        // Decoded afresh for each variant, so jitter starts from the base colour and does not add
        // up. Variant 0 stays plain.
        PixelToRgb(pixel, &c[0], &c[1], &c[2]);
        if (v > 0) {
          const int step = RandomRange(0, 100) > 49 ? 2 : 1;
          for (int& channel : c) channel += RandomRange(-step, step);
        }
        const u16 out = RgbToPixel(Clamp31(c[0]), Clamp31(c[1]), Clamp31(c[2]));
        // Class 2, shade 5, variant 3 lands at 2048 + 160 + 3 = 2211.
        const int index = k * 1024 + s * 32 + v;
        if (eightBit) static_cast<u8*>(variants)[index] = static_cast<u8>(out);
        else static_cast<u16*>(variants)[index] = out;
      }
    }
  }
  SetRandomSeed(seed);
  gTerrainColourVariants = variants;
}

void LoadTerrainColours() {
  const bool eightBit = ColourTablesAreEightBit();
  // At 8 bits the palette item decides whether the tables still fit, at 16 bits the pixel format
  // does, so entering screen mode 3 forces a reload only at 8 bits.
  if (gColourKey.loaded && gColourKey.eightBit == eightBit &&
      (eightBit ? gColourKey.palette == FlatColourPalette() : gColourKey.format == gPixelFormat))
    return;
  gColourKey.loaded = true;
  gColourKey.eightBit = eightBit;
  gColourKey.palette = FlatColourPalette();
  gColourKey.format = gPixelFormat;
  LoadFlatColourTable();
  BuildTerrainColourVariants();
}

void InitFixedColours() {
  gControlOutlineColour = RgbToPixel(16, 31, 16);
  gTextAccentColour = RgbToPixel(16, 16, 31);
  gCellHighlightColour = RgbToPixel(8, 31, 8);
  gCellEdgeColour = RgbToPixel(18, 1, 1);
  gOverviewTrackColours[0] = RgbToPixel(4, 10, 12);
  gOverviewTrackColours[1] = RgbToPixel(9, 9, 10);
  gOverviewTrackColours[2] = RgbToPixel(19, 23, 15);
  static const u8 kLabelGreen[11] = {21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 12};
  for (int i = 0; i < 11; ++i) gLabelColours[i] = RgbToPixel(28, kLabelGreen[i], 5);
  for (int k = 0; k < 9; ++k) {
    // Falls by 4 from 31 to 3; the ninth value would be -1 and is held at 0.
    const int v = 31 - 4 * k < 0 ? 0 : 31 - 4 * k;
    gLabelGreys[k] = RgbToPixel(v, v, v);
  }
  for (int i = 0; i < 32; ++i) {
    gChartColours[i] = RgbToPixel(kChartRgb[i][0], kChartRgb[i][1], kChartRgb[i][2]);
    gTerritoryColours[i] = static_cast<u16>(gChartColours[i]);
  }
  static const u8 kAccessChart[4] = {1, 5, 4, 10};  // none, partial, partial, full
  memcpy(gAccessStateColours, kAccessChart, sizeof gAccessStateColours);
  gBlackPixel = RgbToPixel(0, 0, 0);
  gBlackIndex = static_cast<u8>(gBlackPixel & 0xFF);
  gFrameColour = RgbToPixel(0, 0, 0);
}

// Filled from the top down: i = 0 puts green in entry 63, i = 31 puts red 15 with green 31 in
// entry 32, i = 32 puts yellow in entry 31, and i = 63 puts pure red in entry 0.
void InitGradeColourRamps() {
  for (int i = 0; i < 64; ++i) {
    const int red = i < 32 ? (31 * i) / 64 : 31;
    const int green = i < 32 ? 31 : (64 - i) * 31 / 32;
    gGradeRamp[63 - i] = RgbToPixel(red, green, 0);
  }
}

void FreeColourTables() {
  free(gFlatColourTable);
  gFlatColourTable = nullptr;
  free(gTerrainColourVariants);
  gTerrainColourVariants = nullptr;
  // Without this, the next LoadTerrainColours in the same format would return early and leave both
  // pointers null.
  gColourKey.loaded = false;
  if (gShadeTables) {
    for (int t = 0; t < kShadeTableCount; ++t) free(gShadeTables[t]);
    free(gShadeTables);
    gShadeTables = nullptr;
  }
}
