// Every road, river and border picture the tables can give, and every scrub
// and town-ground variant the cover operations set, is an entry of its
// sample bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "world/rivers_roads.h"

namespace {

// Entry counts of the banks the sample data lists ("pack NAME texturebank COUNT SIZE",
// "pack NAME spritebank COUNT WIDTH HEIGHT").
std::map<std::string, int> ReadBankCounts(const std::string& file) {
  std::map<std::string, int> counts;
  std::ifstream in(std::string(FVN_SOURCE_DIR) + "/data/sample/" + file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string pack, name, kind;
    int count = 0;
    if (!(words >> pack >> name >> kind >> count) || pack != "pack") continue;
    if (kind == "texturebank" || kind == "spritebank") counts[name] = count;
  }
  return counts;
}

TEST(SampleBanks, HoldEveryPictureTheTablesGive) {
  const auto terrain = ReadBankCounts("terrain.txt");
  int road = 0, river = 0;
  for (int g = 0; g < 16; ++g)
    for (int f = 0; f < 16; ++f)
      for (int v = 0; v < 9; ++v) {
        int type, orientation;
        GetRoadPiece(g, f, &type, &orientation);
        road = std::max(road, GetRoadPicture(type, v));
      }
  for (int h = 0; h < 4; ++h)
    for (int m = 0; m < 16; ++m)
      for (int v = 0; v < 6; ++v) {
        int picture, orientation;
        GetRiverPiece(h, m, v, &picture, &orientation);
        river = std::max(river, picture);
      }
  river = std::max(river, 8);  // the mouths
  EXPECT_EQ(road + 1, ROAD_PICTURE_COUNT);
  EXPECT_EQ(river + 1, RIVER_PICTURE_COUNT);
  EXPECT_GE(terrain.at("road.imb"), ROAD_PICTURE_COUNT);
  EXPECT_GE(terrain.at("rivernan.imb"), RIVER_PICTURE_COUNT);
  EXPECT_GE(terrain.at("territor.imb"), BORDER_PICTURE_COUNT);

  const auto cover = ReadBankCounts("rotation_banks.txt");
  for (int rotation = 1; rotation <= 4; ++rotation) {
    const std::string digit = std::to_string(rotation);
    EXPECT_GE(cover.at("scrub__" + digit + ".imb"), 32);  // scrub variants 0..31
    EXPECT_GE(cover.at("city__" + digit + ".imb"), 24);   // town ground 0..23
  }
}

}  // namespace
