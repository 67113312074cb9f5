// Every road, river and border picture the tables can give, and every scrub
// and town-ground variant the cover operations set, is an entry of its
// bank in the built sample data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/data_pack.h"
#include "world/rivers_roads.h"

namespace {

// The entry count of a bank of the built sample pack (the first u16 of an ".imb"), 0 when absent.
int BankEntries(const std::string& name) {
  if (!PackItemExists(name.c_str())) return 0;
  SeekPackItem(name.c_str());
  u8 header[2] = {0, 0};
  ReadPack(header, 2);
  return header[0] | header[1] << 8;
}

TEST(SampleBanks, HoldEveryPictureTheTablesGive) {
  const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
  ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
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
  EXPECT_GE(BankEntries("road.imb"), ROAD_PICTURE_COUNT);
  EXPECT_GE(BankEntries("rivernan.imb"), RIVER_PICTURE_COUNT);
  EXPECT_GE(BankEntries("riveran.imb"), RIVER_PICTURE_COUNT * 5);
  EXPECT_GE(BankEntries("territor.imb"), BORDER_PICTURE_COUNT);
  for (int rotation = 1; rotation <= 4; ++rotation) {
    const std::string digit = std::to_string(rotation);
    EXPECT_GE(BankEntries("scrub__" + digit + ".imb"), 32);  // scrub variants 0..31
    EXPECT_GE(BankEntries("city__" + digit + ".imb"), 24);   // town ground 0..23
  }
  CloseDataPacks();
}

}  // namespace
