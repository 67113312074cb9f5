// Palette sets: conversion into each pixel format, slot lookups, lazy and
// immediate reloads after palette and format changes, colour zero, the pack
// cursor kept across a reload, and malformed items.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/video.h"
#include "support/death_test.h"
#include "support/temp_dir.h"
#include "support/test_packs.h"

namespace {

// Colour i of table t: a 5-5-5 colour that differs between tables; entry 5 of every table is white.
u16 Stored(int t, int i) { return i == 5 ? 0x7FFF : static_cast<u16>((i * 129 + t * 1000) & 0x7FFF); }

std::vector<u8> SetItem() {
  std::vector<std::array<u16, 256>> tables(3);
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < 256; ++i) tables[t][i] = Stored(t, i);
  }
  i8 map[35];
  memset(map, -1, sizeof map);
  map[0] = 0;
  map[1] = 2;
  map[3] = 5;   // past the table count
  map[4] = -7;  // any negative entry
  map[16] = 1;
  return EncodePaletteSet(tables, map);
}

std::vector<u8> Counting(int n) {
  std::vector<u8> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = static_cast<u8>(i);
  return v;
}

class PaletteSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"PALT0007.PAL", SetItem()}, {"other.dat", Counting(100)}}));
  }
  void TearDown() override {
    CloseDataPacks();
    FreePaletteFiles();
    gEightBitMode = 0;
    gPixelFormat = PIXFMT_INDEXED;
  }
  // A 256-colour display showing palette `number`, whose colour-to-index table maps colour c to (c * mul) & 0xFF.
  void EightBit(int number, int mul) {
    gEightBitMode = 1;
    gPixelFormat = PIXFMT_INDEXED;
    if (!gRgbToIndex) gRgbToIndex = static_cast<u8*>(malloc(32768));
    if (!gPalette) gPalette = static_cast<u8*>(calloc(768, 1));
    for (int c = 0; c < 32768; ++c) gRgbToIndex[c] = static_cast<u8>(c * mul);
    gLoadedPalette = number;
  }
  void SixteenBit(int format) {
    gEightBitMode = 0;
    gPixelFormat = format;
  }
  static u16 Table16(PaletteSet* set, int slot, int i) { return static_cast<const u16*>(set->GetTable(slot))[i]; }
  static u8 Table8(PaletteSet* set, int slot, int i) { return static_cast<const u8*>(set->GetTable(slot))[i]; }
  TempDir folder;
};

TEST_F(PaletteSetTest, ConvertsIntoTheSixteenBitFormats) {
  SixteenBit(PIXFMT_565);
  PaletteSet* set = AcquirePaletteSet("PALT0007.PAL");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->tableCount, 3);
  EXPECT_EQ(set->GetTablePixelBytes(), 2);
  EXPECT_EQ(Table16(set, 16, 5), 0xFFDF);
  u16 c = Stored(1, 9);
  EXPECT_EQ(Table16(set, 16, 9), static_cast<u16>(((c >> 5) << 6) | (c & 0x1F)));
  EXPECT_EQ(Table16(set, 1, 9), Rgb555ToPixel(Stored(2, 9)));
  // A format change reloads at once, before any lookup.
  SixteenBit(PIXFMT_555);
  ReconvertPaletteSets();
  EXPECT_EQ(set->reloadFlag, 0);
  EXPECT_EQ(static_cast<const u16*>(set->tables)[256 + 5], 0x7FFF);
  EXPECT_EQ(Table16(set, 0, 200), Stored(0, 200));
  ReleaseResource(set);
}

TEST_F(PaletteSetTest, SlotsWithoutATable) {
  SixteenBit(PIXFMT_555);
  PaletteSet* set = AcquirePaletteSet("PALT0007.PAL");
  EXPECT_NE(set->GetTable(0), nullptr);
  EXPECT_EQ(set->GetTable(2), nullptr);   // -1
  EXPECT_EQ(set->GetTable(3), nullptr);   // past the table count
  EXPECT_EQ(set->GetTable(4), nullptr);   // negative
  EXPECT_EQ(set->GetTable(35), nullptr);  // no such slot
  EXPECT_EQ(set->GetTable(-1), nullptr);
  ReleaseResource(set);
}

TEST_F(PaletteSetTest, EightBitSetsConvertAgainOnlyForAnotherPalette) {
  EightBit(0, 1);
  PaletteSet* set = AcquirePaletteSet("PALT0007.PAL");
  EXPECT_EQ(set->GetTablePixelBytes(), 1);
  EXPECT_EQ(Table8(set, 16, 9), static_cast<u8>(Stored(1, 9)));
  // Another palette: marked, converted with the new table at the next lookup.
  EightBit(1, 3);
  ReconvertPaletteSets();
  EXPECT_EQ(set->reloadFlag, 1);
  EXPECT_EQ(Table8(set, 16, 9), static_cast<u8>(Stored(1, 9) * 3));
  EXPECT_EQ(set->reloadFlag, 0);
  // The same palette again: the tables are kept.
  EightBit(1, 5);
  ReconvertPaletteSets();
  EXPECT_EQ(Table8(set, 16, 9), static_cast<u8>(Stored(1, 9) * 3));
  // Back to 16 bits after a lazy mark: reloaded in the new format.
  MarkPaletteSetForReload(set);
  FreePaletteFiles();
  SixteenBit(PIXFMT_555);
  EXPECT_EQ(Table16(set, 16, 9), Stored(1, 9));
  EXPECT_EQ(set->GetTablePixelBytes(), 2);
  ReleaseResource(set);
}

TEST_F(PaletteSetTest, ColourZeroOfEveryTableStaysClearedAcrossReloads) {
  SixteenBit(PIXFMT_555);
  PaletteSet* set = AcquirePaletteSet("PALT0007.PAL");
  auto colourZeros = [&] {
    std::vector<u16> zeros;
    for (int t = 0; t < set->tableCount; ++t) zeros.push_back(static_cast<const u16*>(set->tables)[t * 256]);
    return zeros;
  };
  EXPECT_NE(colourZeros(), std::vector<u16>(3, 0));
  set->ClearColourZero();
  EXPECT_EQ(colourZeros(), std::vector<u16>(3, 0));
  ReloadPaletteSet(set);
  EXPECT_NE(colourZeros(), std::vector<u16>(3, 0)) << "without the flag a reload restores colour 0";
  set->ClearColourZeroOnce();
  ReloadPaletteSet(set);
  EXPECT_EQ(colourZeros(), std::vector<u16>(3, 0));
  EightBit(2, 1);
  ReconvertPaletteSets();
  EXPECT_EQ(Table8(set, 16, 0), 0);
  EXPECT_EQ(Table8(set, 0, 0), 0);
  EXPECT_EQ(Table8(set, 16, 1), static_cast<u8>(Stored(1, 1)));
  ReleaseResource(set);
}

TEST_F(PaletteSetTest, ALazyReloadKeepsThePackCursor) {
  EightBit(0, 1);
  PaletteSet* set = AcquirePaletteSet("PALT0007.PAL");
  EightBit(1, 7);
  ReconvertPaletteSets();
  SeekPackItem("other.dat");
  u8 first[10], next[10];
  ReadPack(first, 10);
  ASSERT_NE(set->GetTable(16), nullptr);  // reloads from its own item
  ReadPack(next, 10);
  EXPECT_EQ(std::vector<u8>(next, next + 10), std::vector<u8>({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(Table8(set, 16, 9), static_cast<u8>(Stored(1, 9) * 7));
  ReleaseResource(set);
}

TEST(PaletteSetItems, MalformedItemsEndTheProgram) {
  TempDir folder;
  std::vector<u8> shortCount = SetItem();
  shortCount[0] = 4;  // four tables, three present
  std::vector<u8> tiny = {1, 0, 0};
  ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"PALT0001.PAL", shortCount}, {"PALT0002.PAL", tiny}}));
  EXPECT_EXIT_PRINTING(AcquirePaletteSet("PALT0001.PAL"), 1, "'PALT0001.PAL': fewer bytes than its table count needs");
  EXPECT_EXIT_PRINTING(AcquirePaletteSet("PALT0002.PAL"), 1, "'PALT0002.PAL': shorter than a palette set header");
  CloseDataPacks();
}

}  // namespace
