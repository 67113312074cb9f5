// Shade tables, terrain colour variants, fixed colours and the grade ramp at
// 5-6-5, 5-5-5 and 8 bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/palette.h"
#include "engine/random.h"
#include "world/colour_tables.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

namespace {

// Builds the colour tables under a chosen gPixelFormat and compares entries with colours worked
// out on channels of 0 to 31, the range this struct carries. The format has to be set before a
// table is built, because the builders produce pixels or palette indices to suit it. The indexed
// format also needs a palette and a nearest-colour table, which UsePalette supplies. Shade and
// ToRgb turn functions that write through pointers into ones that return a value. The format and
// the tables are globals, so the fixture saves the one and frees the other after each test.
struct Rgb {
  int r, g, b;
};

// The colour is taken by value: ShadeColour changes the copy in place and the caller's colour
// stays as it was.
Rgb Shade(int table, Rgb c) {
  ShadeColour(table, &c.r, &c.g, &c.b);
  return c;
}

Rgb ToRgb(u16 pixel) {
  Rgb c;
  PixelToRgb(pixel, &c.r, &c.g, &c.b);
  return c;
}

class ColourTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gPixelFormat; }
  // Runs after the 16-bit tests too, where the palette pointers may be null; free does nothing
  // then. Setting them to null keeps the next test from seeing or freeing released memory.
  void TearDown() override {
    FreeColourTables();
    gPixelFormat = saved_;
    free(gPalette);
    free(gRgbToIndex);
    gPalette = nullptr;
    gRgbToIndex = nullptr;
  }
  // A 256-colour palette: index i is the grey (i mod 32) in every channel,
  // and every colour's nearest index is its red channel (0..31).
  void UsePalette() {
    gPixelFormat = PIXFMT_INDEXED;
    gPalette = static_cast<u8*>(calloc(768, 1));
    gRgbToIndex = static_cast<u8*>(malloc(32768));
    // Palette channels are bytes, so grey 20 is stored as 160 three times.
    for (int i = 0; i < 256; ++i) memset(gPalette + 3 * i, (i % 32) * 8, 3);
    // The lookup is by a 15-bit colour with red in the top five bits, so shifting by 10 leaves red
    // alone.
    for (int i = 0; i < 32768; ++i) gRgbToIndex[i] = static_cast<u8>(i >> 10);
  }
  // For the 16-bit formats only, where a table has one u16 for each of the 65536 pixel values;
  // indexed tables hold bytes.
  u16 Entry(int table, u16 pixel) { return static_cast<u16*>(gShadeTables[table])[pixel]; }
  i32 saved_;
};

TEST_F(ColourTablesTest, ShadeFormulasAtTheListedChannels) {
  EXPECT_EQ(Shade(0, {20, 6, 0}).r, 12);
  EXPECT_EQ(Shade(0, {20, 6, 0}).g, 3);
  EXPECT_EQ(Shade(1, {20, 6, 0}).r, 16);
  // Table 2 gives (3 * c + 120) >> 3: 0 becomes 120 >> 3 = 15, and 31 becomes 213 >> 3 = 26.
  EXPECT_EQ(Shade(2, {0, 31, 0}).r, 15);
  EXPECT_EQ(Shade(2, {0, 31, 0}).g, 26);
  EXPECT_EQ(Shade(3, {0, 0, 0}).r, 11);
  // The sum 31 needs no adjustment, so each channel gets 115 * 31 = 3565. Red adds 630 * 31 and
  // gives 23095 / 1000 = 23, the others 3.
  const Rgb red = Shade(4, {31, 0, 0});
  EXPECT_EQ(red.r, 23);
  EXPECT_EQ(red.g, 3);
  EXPECT_EQ(red.b, 3);
}

TEST_F(ColourTablesTest, TableFourEqualsTheExactQuotientForEveryColour) {
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b) {
        int s = r + g + b;
        // Very dark and very bright sums are pulled a quarter of the way back: 0 becomes 7, and 93
        // becomes 93 - 8 = 85. The first step cannot lift a sum past 30, so the two never both
        // apply.
        if (s < 30) s += (30 - s) >> 2;
        if (s > 60) s -= (s - 60) >> 2;
        const Rgb got = Shade(4, {r, g, b});
        const int want[3] = {(115 * s + 630 * r) / 1000, (115 * s + 630 * g) / 1000, (115 * s + 630 * b) / 1000};
        // ASSERT rather than EXPECT, so a wrong formula stops at the first of 32768 colours
        // instead of reporting them all.
        ASSERT_EQ(got.r, want[0] > 31 ? 31 : want[0]) << r << "," << g << "," << b;
        ASSERT_EQ(got.g, want[1] > 31 ? 31 : want[1]);
        ASSERT_EQ(got.b, want[2] > 31 ? 31 : want[2]);
      }
}

TEST_F(ColourTablesTest, SixteenBitTablesMarkAndNeverShadeTwice) {
  for (i32 format : {PIXFMT_565, PIXFMT_555}) {
    SCOPED_TRACE(format);
    gPixelFormat = format;
    BuildShadeTables();
    const u16 plain = RgbToPixel(20, 6, 31);
    const u16 shaded = Entry(0, plain);
    EXPECT_EQ(shaded, RgbToMarkedPixel(12, 3, 23));
    EXPECT_NE(shaded, RgbToPixel(12, 3, 23));
    // The mark makes a shaded pixel map to itself, so shadows that overlap darken the ground once.
    EXPECT_EQ(Entry(0, shaded), shaded);
    EXPECT_EQ(Entry(4, RgbToPixel(31, 0, 0)), RgbToMarkedPixel(23, 3, 3));
    // Holds for all 65536 values, marked or not, but only within one table; shading with one table
    // after another is not covered.
    for (int t = 0; t < kShadeTableCount; ++t)
      for (u32 p = 0; p < 65536; ++p) ASSERT_EQ(Entry(t, Entry(t, static_cast<u16>(p))), Entry(t, static_cast<u16>(p))) << t << " " << p;
  }
}

TEST_F(ColourTablesTest, EightBitTablesKeepTheReservedIndices) {
  UsePalette();
  BuildShadeTables();
  for (int t = 0; t < kShadeTableCount; ++t) {
    const u8* table = static_cast<const u8*>(gShadeTables[t]);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table[i], i) << t;
    for (int i = 246; i < 256; ++i) EXPECT_EQ(table[i], i) << t;
  }
  // Index 20 is grey 20: table 0 makes it grey 12, whose nearest index is 12.
  EXPECT_EQ(static_cast<const u8*>(gShadeTables[0])[20], 12);
  // Index 10 is the first after the reserved ones: grey 10 gives 150 >> 3 = 18, by the same
  // formula as in 16 bits.
  EXPECT_EQ(static_cast<const u8*>(gShadeTables[2])[10], (3 * 10 + 120) >> 3);
}

TEST_F(ColourTablesTest, TerrainVariantsRepeatAndKeepTheSeed) {
  gPixelFormat = PIXFMT_565;
  DeriveWorldTables();
  u16* flat = static_cast<u16*>(malloc(kFlatColourEntries * sizeof(u16)));
  // Red and green together tell apart the 1024 entries of a block, so a read from the wrong row
  // shows up. Blue in the middle leaves room for variation both ways.
  for (int i = 0; i < kFlatColourEntries; ++i) flat[i] = RgbToPixel(i % 32, (i / 32) % 32, 16);
  gFlatColourTable = flat;
  SetRandomSeed(4242);
  const u32 seed = gRandomSeed;
  BuildTerrainColourVariants();
  EXPECT_EQ(gRandomSeed, seed);
  // Copied out, because the second build may reuse or replace the storage behind the pointer.
  std::vector<u16> first(static_cast<const u16*>(gTerrainColourVariants),
                         static_cast<const u16*>(gTerrainColourVariants) + kTerrainClassCount * 1024);
  BuildTerrainColourVariants();
  EXPECT_EQ(gRandomSeed, seed);
  const u16* second = static_cast<const u16*>(gTerrainColourVariants);
  EXPECT_EQ(0, memcmp(first.data(), second, first.size() * sizeof(u16)));
  // Variant 0 is the flat colour itself; the others stay within two steps of it.
  const int picture = gTileImageIndex[gTerrainClasses[18].firstPlainTile];
  // Each class has 1024 entries, 32 colours of 32 variants each, so this is class 18, colour 5,
  // variant 0.
  EXPECT_EQ(second[18 * 1024 + 5 * 32], flat[picture * 32 + 5]);
  // Guards the limit of two steps, which 31 exact copies of the flat colour would also meet.
  bool varied = false;
  for (int v = 1; v < 32; ++v) {
    const Rgb a = ToRgb(flat[picture * 32 + 5]), b = ToRgb(second[18 * 1024 + 5 * 32 + v]);
    EXPECT_LE(abs(a.r - b.r), 2);
    EXPECT_LE(abs(a.g - b.g), 2);
    EXPECT_LE(abs(a.b - b.b), 2);
    varied |= a.r != b.r || a.g != b.g || a.b != b.b;
  }
  EXPECT_TRUE(varied);
}

TEST_F(ColourTablesTest, GradeRampAndFixedColours) {
  gPixelFormat = PIXFMT_565;
  InitGradeColourRamps();
  InitFixedColours();
  EXPECT_EQ(gGradeRamp[63], RgbToPixel(0, 31, 0));
  // Red is 15 here but 31 one entry lower: the upper half runs from 15 down to 0 in red with full
  // green, and does not join the lower half smoothly.
  EXPECT_EQ(gGradeRamp[32], RgbToPixel(15, 31, 0));
  EXPECT_EQ(gGradeRamp[31], RgbToPixel(31, 31, 0));
  EXPECT_EQ(gGradeRamp[0], RgbToPixel(31, 0, 0));
  EXPECT_EQ(gControlOutlineColour, RgbToPixel(16, 31, 16));
  EXPECT_EQ(gChartColours[31], RgbToPixel(31, 0, 24));
  EXPECT_EQ(gLabelColours[10], RgbToPixel(28, 12, 5));
  EXPECT_EQ(gLabelGreys[8], RgbToPixel(0, 0, 0));
  EXPECT_EQ(gLabelGreys[1], RgbToPixel(27, 27, 27));
  EXPECT_EQ(gTerritoryColours[7], gChartColours[7]);
  EXPECT_EQ(gAccessStateColours[3], 10);
}

}  // namespace
