// World engine start-up and shutdown on the sample data set: every bank and
// font start-up asks for is there, the flat colour tables are the sample's
// own, a second start is refused, and shutdown releases what start-up took.
// Also recomputes the sample's flat colour tables from its ground pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "sim/cargo_types.h"
#include "support/test_packs.h"
#include "tools/fvntool/sample_terrain.h"
#include "world/colour_tables.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Starts and stops the real world engine on the sample pack and compares its global banks, fonts
// and colour tables with known counts and with the raw pack items. The fixture opens the pack,
// points gPreferences at zeroed preferences and selects the 16-bit format; a test then changes
// richGraphics or the pixel format before it calls InitWorldEngine. Teardown undoes this whether
// or not the engine is still up. The last test does not start the engine: it works out the mean
// colours of the ground pictures itself and checks the flat colour item against them.
class WorldEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
    memset(&prefs_, 0, sizeof prefs_);
    gPreferences = &prefs_;
    savedFormat_ = gPixelFormat;
    gPixelFormat = PIXFMT_565;
  }
  void TearDown() override {
    // Teardown also runs after a failed ASSERT, when the engine may still be up; a test that has
    // already shut it down skips this.
    if (WorldEngineStarted()) ShutdownWorld();
    gPreferences = nullptr;
    gPixelFormat = savedFormat_;
    // A test that loaded no palette has null here, which free accepts. The nulls below keep the
    // next test from freeing the same blocks again.
    free(gPalette);
    free(gRgbToIndex);
    gPalette = nullptr;
    gRgbToIndex = nullptr;
    CloseDataPacks();
  }
  Preferences prefs_;
  i32 savedFormat_;
};

TEST_F(WorldEngineTest, StartsOnceAndShutsDownCleanly) {
  // Set ahead of the start because start-up picks the water banks by it: with 0, slot 7 stays null
  // and slots 2 and 6 hold 18 and 4 entries instead of 90 and 64.
  prefs_.richGraphics = 1;
  ASSERT_EQ(InitWorldEngine(), 0);
  EXPECT_EQ(gTerrainBanksLoaded, 1);
  const int counts[8] = {225, 5, 90, 15, 69, 69, 64, 256};
  for (int slot = 0; slot < 8; ++slot) {
    ASSERT_NE(gTerrainBanks[slot], nullptr) << slot;
    EXPECT_EQ(gTerrainBanks[slot]->entryCount, counts[slot]) << slot;
  }
  for (ImageBank* bank : gTemBanks) {
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->entryCount, 2);
  }
  EXPECT_NE(gSharedBanks[15], nullptr);
  // Start-up is the one holder of shared bank 15, so a single release at shutdown brings the count
  // to 0.
  EXPECT_EQ(gSharedBankRefs[15], 1);
  EXPECT_NE(gUseFonts[0], nullptr);
  EXPECT_NE(gUseFonts[1], nullptr);
  EXPECT_NE(gReportFont, nullptr);
  EXPECT_NE(gScheduledCommandPool, nullptr);
  ASSERT_NE(gShadeTables, nullptr);
  EXPECT_EQ(gWaterPictureOffset, -221);
  // Kept so that a refused second start which still recomputed the cargo table could be noticed
  // further down.
  const i32 rate = gCargoTypes[0].baseRate;
  EXPECT_EQ(rate, 78400);

  // The 16-bit flat colour table is the item's entries (5-5-5 colours) in the screen format.
  const std::vector<u8> item = ReadPackItem("FLATC16.DAT");
  // Four bytes precede the entries, and each entry is two bytes, low byte first: entry 3 is read
  // from bytes 10 and 11.
  ASSERT_EQ(item.size(), 4u + 2 * kFlatColourEntries);
  const u16* table = static_cast<const u16*>(gFlatColourTable);
  for (int i = 0; i < kFlatColourEntries; ++i)
    ASSERT_EQ(table[i], Rgb555ToPixel(static_cast<u16>(item[4 + 2 * i] | item[5 + 2 * i] << 8))) << i;

  // A second start is refused and leaves the tables alone.
  EXPECT_EQ(InitWorldEngine(), -1);
  EXPECT_EQ(static_cast<i32>(gCargoTypes[0].baseRate), rate);

  ShutdownWorld();
  EXPECT_FALSE(WorldEngineStarted());
  EXPECT_EQ(gTerrainBanksLoaded, 0);
  for (ImageBank* bank : gTerrainBanks) EXPECT_EQ(bank, nullptr);
  for (ImageBank* bank : gTemBanks) EXPECT_EQ(bank, nullptr);
  EXPECT_EQ(gSharedBanks[15], nullptr);
  EXPECT_EQ(gSharedBankRefs[15], 0);
  EXPECT_EQ(gUseFonts[0], nullptr);
  EXPECT_EQ(gReportFont, nullptr);
  EXPECT_EQ(gShadeTables, nullptr);
  EXPECT_EQ(gFlatColourTable, nullptr);
  EXPECT_EQ(gScheduledCommandPool, nullptr);
}

TEST_F(WorldEngineTest, StillWaterHasNoBeachAndTheWaterBanksSwap) {
  prefs_.richGraphics = 0;
  ASSERT_EQ(InitWorldEngine(), 0);
  EXPECT_EQ(gTerrainBanks[2]->entryCount, 18);
  EXPECT_EQ(gTerrainBanks[6]->entryCount, 4);
  EXPECT_EQ(gTerrainBanks[7], nullptr);
  prefs_.richGraphics = 1;
  // Called while the engine runs, this picks the water banks again from the current preference, so
  // the setting can change without a restart. Going back to 0 must also empty slot 7.
  LoadWaterImageBanks();
  EXPECT_EQ(gTerrainBanks[2]->entryCount, 90);
  EXPECT_EQ(gTerrainBanks[6]->entryCount, 64);
  ASSERT_NE(gTerrainBanks[7], nullptr);
  EXPECT_EQ(gTerrainBanks[7]->entryCount, 256);
  prefs_.richGraphics = 0;
  LoadWaterImageBanks();
  EXPECT_EQ(gTerrainBanks[7], nullptr);
  EXPECT_EQ(gTerrainBanks[2]->entryCount, 18);
}

TEST_F(WorldEngineTest, AnEightBitStartLoadsThePaletteOneTable) {
  gPixelFormat = PIXFMT_INDEXED;
  // The palette comes before the start, so that the table chosen is the one for palette 1, which
  // is compared with FLATC81.DAT below.
  ASSERT_EQ(LoadPalette(1), 1);
  ASSERT_EQ(InitWorldEngine(), 0);
  const std::vector<u8> item = ReadPackItem("FLATC81.DAT");
  ASSERT_EQ(item.size(), 4u + kFlatColourEntries);
  // Entries here are one byte each and are taken over unconverted, so the bytes can be compared
  // directly.
  EXPECT_EQ(0, memcmp(gFlatColourTable, item.data() + 4, kFlatColourEntries));
  const u8* shade = static_cast<const u8*>(gShadeTables[0]);
  // The first shade table must leave a palette index as it is, checked near both ends of the
  // range.
  EXPECT_EQ(shade[5], 5);
  EXPECT_EQ(shade[250], 250);
}

TEST_F(WorldEngineTest, FlatColoursFollowTheGroundPictures) {
  const std::vector<u8> palette = ReadPackItem("defaul1.pal");
  ASSERT_EQ(palette.size(), 768u);
  const std::vector<u8> flat = ReadPackItem("FLATC16.DAT");
  const std::vector<u8> ground = ReadPackItem("ground.imb");
  char error[128];
  ImageBank* bank = ParseImageBank(ground.data(), ground.size(), error, sizeof error);
  ASSERT_NE(bank, nullptr) << error;
  ASSERT_EQ(bank->entryCount, kSampleGroundPictures);
  auto entry = [&](int picture, int shade) {
    // Each picture has 32 shades of two bytes. Picture 2, shade 16 is entry 80, so its bytes are
    // at 164 and 165.
    const int at = 4 + 2 * (picture * 32 + shade);
    return static_cast<u16>(flat[at] | flat[at + 1] << 8);
  };
  for (int picture = 0; picture < kSampleGroundPictures; ++picture) {
    // The mean colour of the picture's frame, as stored in the bank.
    const Surface* frame = GetImageFrame(bank->GetEntry(picture), 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    const u8* pixels = static_cast<const u8*>(frame->pixels);
    // Pixels are palette indices, so each one adds its three palette bytes to the channel sums.
    // The frame is read as width times height bytes with no gap between rows, and the divisions
    // below round down.
    long sum[3] = {0, 0, 0};
    const long n = static_cast<long>(frame->width) * frame->height;
    for (long i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) sum[k] += palette[3 * pixels[i] + k];
    const u8 mean[3] = {static_cast<u8>(sum[0] / n), static_cast<u8>(sum[1] / n), static_cast<u8>(sum[2] / n)};
    // Shade 16 is the middle shade, which stands for the picture's own mean colour.
    ASSERT_EQ(entry(picture, 16), SampleFlatColour(mean, 16)) << picture;
    // Lighter below shade 16, darker above (channel by channel, never the other way).
    for (int s = 1; s < 32; ++s)
      for (int shift : {10, 5, 0}) ASSERT_LE((entry(picture, s) >> shift) & 31, (entry(picture, s - 1) >> shift) & 31) << picture;
  }
  // The pictures after the ground ones have no image to average. Their middle shade must be a
  // grey, with three equal channels, and the same grey for each of them.
  for (int picture = kSampleGroundPictures; picture < kSampleFlatPictures; ++picture) {
    const u16 c = entry(picture, 16);
    EXPECT_EQ((c >> 10) & 31, c & 31);
    EXPECT_EQ((c >> 5) & 31, c & 31);
    EXPECT_EQ(c, entry(kSampleGroundPictures, 16));
  }
  DestroyImageBank(bank);
}

}  // namespace
