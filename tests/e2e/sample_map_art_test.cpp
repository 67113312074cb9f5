// The sample data set's pictures of the map: the banks each view rotation
// loads, the map objects' and the cars' banks, the smoke, the station boards'
// pieces and the terrain frames the rasteriser reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "sim/rolling_stock.h"
#include "support/sample_pack.h"
#include "support/screen_format_guard.h"
#include "world/map_cell.h"
#include "world/world_tables.h"

namespace {

class MapArtTest : public SamplePackTest {};

// Every picture bank a view rotation loads: the shared map banks (city
// markers, masts, bridges, arches, bridge ends) and the 13 ground cover
// banks, for rotations 1..4, with the entries the map display draws.
TEST_F(MapArtTest, EveryRotationBankLoadsWithItsEntries) {
  const std::vector<std::pair<std::string, int>> patterns = {
      {"worldsp%d", 3},  {"electtw%d", 12}, {"bridge0%d", 128}, {"arch%d", 8},    {"ends%d", 8},
      {"treoak_%d", 8},  {"trepine%d", 8},  {"scrub__%d", 32},  {"trepalm%d", 3}, {"trecact%d", 6},
      {"trebrus%d", 4},  {"tremesq%d", 4},  {"trerfor%d", 8},   {"treswam%d", 6}, {"treprod%d", 1},
      {"trerubb%d", 3},  {"trecoff%d", 3},  {"city__%d", 32},
  };
  std::vector<std::pair<std::string, int>> banks;
  for (const auto& [pattern, entries] : patterns)
    for (int r = 1; r <= 4; ++r) {
      char name[32];
      snprintf(name, sizeof name, (pattern + ".imb").c_str(), r);
      banks.emplace_back(name, entries);
    }
  // A missing or malformed bank would end the program in the loader.
  std::map<std::string, int> found;
  WalkBanks(banks, [&](const std::string& name, ImageBank* bank) { found[name] = bank->entryCount; });
  for (const auto& [name, entries] : banks) EXPECT_EQ(found[name], entries) << name;
}

// The main view's own shared banks the station boards paint from: the
// board's frame, the gauge block, and the background texture, a raw tile
// of at least 128 x 128 texels.
TEST_F(MapArtTest, TheStationBoardBanksHoldWhatABoardDraws) {
  WalkBanks({{"mwmisc.imb", 8}, {"mwlist.imb", 7}, {"filltext.imb", 1}}, [](const std::string& name, ImageBank* bank) {
    if (name != "filltext.imb") return;
    Surface* tile = GetImageFrame(bank->GetEntry(0), 0, 0, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->kind, SURF_RAW);
    EXPECT_GE(tile->width, 128);
    EXPECT_GE(tile->height, 128);
  });
}

// The banks the map's objects draw from, beside the rotation and car banks:
// smoke puffs, company flags (one per logo), building parts (every entry an
// animation row names) and the port pictures (every entry a layout names).
// Each smoke puff ("SMOKE.imb" 0..8) is an animated sequence whose frame count
// ends the puff.
TEST_F(MapArtTest, TheMapObjectBanksHoldEveryEntryTheMapAsksFor) {
  DeriveWorldTables();
  i32 partEntries = 1;
  for (const BuildingAnimRow& row : gBuildingAnimRows) partEntries = std::max(partEntries, row.entry + 1);
  i32 portEntries = 1;
  for (const PortLayoutRow& row : gPortLayouts)
    for (const auto& rotation : row.parts)
      for (const PortLayoutPart& part : rotation) portEntries = std::max(portEntries, part.entry + 1);
  WalkBanks({{"SMOKE.imb", 9}, {"clogo_14.imb", 42}, {"smoke2.imb", partEntries}, {"bl1port_.imb", portEntries},
             {"bl2port_.imb", portEntries}, {"bl3port_.imb", portEntries}, {"bl4port_.imb", portEntries}},
            [](const std::string& name, ImageBank* bank) {
              for (int e = 0; e < bank->entryCount; ++e)
                EXPECT_EQ(bank->GetEntry(e)->paletteNumber, 1) << "entry " << e;
              if (name != "SMOKE.imb") return;
              for (int e = 0; e < 9; ++e) {
                ImageSequence* puff = GetImageSequence(bank->GetEntry(e), 0, 0);
                ASSERT_NE(puff, nullptr) << "entry " << e;
                EXPECT_GT(puff->frameCount, 1) << "entry " << e;
                EXPECT_EQ(puff->tickCount, puff->frameCount) << "entry " << e;
              }
            });
}

// The car banks, walked from the car type table's source: every code (engines
// and tenders too) in rotations 1..4, 680 banks, each with the eight
// directions and a wheel sequence of more than one frame.
TEST_F(MapArtTest, EveryCarTypeHasItsBanksInEveryRotation) {
  std::set<std::string> names;
  for (int row = 0; row < kCarTypeCount; ++row)
    for (int r = 1; r <= 4; ++r) names.insert("cr" + std::to_string(r) + kCarTypesSource[row].code + ".imb");
  EXPECT_EQ(names.size(), 680u);
  std::vector<std::pair<std::string, int>> banks;
  for (const std::string& name : names) banks.emplace_back(name, 8);
  WalkBanks(banks, [](const std::string&, ImageBank* bank) {
    ImageSequence* popUp = GetImageSequence(bank->GetEntry(3), 0, 0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_GT(popUp->frameCount, 1);
  });
}

// Every frame the terrain rasteriser can reach is a raw 8-bit square of
// 64 >> L texels drawn through the map palette set, and every picture number
// it can compute (animated water and beach included) lies inside its bank.
TEST_F(MapArtTest, EveryTerrainFrameTheRasteriserReachesIsARawSquare) {
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(0x7C00, 0x03E0, 0x001F), PIXFMT_555);
  DeriveWorldTables();
  const char* const names[] = {"ground.imb",   "territor.imb", "riveran.imb",  "rivernan.imb", "road.imb",
                               "tracks.imb",   "trackd.imb",   "groceana.imb", "groceann.imb", "grbeacha.imb"};
  std::map<std::string, int> entries;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ImageBank* bank = AcquireImageBank(name);
    ASSERT_NE(bank, nullptr);
    entries[name] = bank->entryCount;
    for (int e = 0; e < bank->entryCount; ++e) {
      ImageEntry* entry = bank->GetEntry(e);
      EXPECT_EQ(entry->paletteNumber, 1) << "entry " << e;
      ASSERT_NE(entry->paletteSet, nullptr);
      EXPECT_GE(entry->paletteSet->tableCount, entry->paletteSet->slotMap[0] + RASTER_SHADE_LEVELS);
      for (int shift = 0; shift < IMAGE_ZOOM_LEVELS; ++shift) {
        EXPECT_NE(GetTerrainTextureFrame(entry, shift), nullptr) << "entry " << e << " shift " << shift;
      }
    }
    ReleaseResource(bank);
  }
  // Animated water runs through 16 ticks of 4 pictures, still water has none;
  // the river through 5 frames of 18; the beach through 32 of 8.
  for (int tile = 0; tile < kTerrainTileCount; ++tile) {
    const i32 picture = gTileImageIndex[tile];
    if (gTileTerrainClass[tile] == TERRAIN_WATER) {
      EXPECT_LT(picture + gWaterPictureOffset + 4 * 15, entries["groceana.imb"]) << tile;
      EXPECT_LT(picture + gWaterPictureOffset, entries["groceann.imb"]) << tile;
    } else {
      EXPECT_LT(picture, entries["ground.imb"]) << tile;
    }
  }
  EXPECT_EQ(entries["riveran.imb"], entries["rivernan.imb"] * 5);
  EXPECT_GE(entries["grbeacha.imb"], 12 - 5 + 31 * 8 + 1);
}

}  // namespace
