// Building pictures on the sample data set: every bank name the game can ask
// for is in the sample pack, each type and style acquires its bank for the
// rotation a view shows, and the banks go with the last building using them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/preferences.h"
#include "engine/record_pool.h"
#include "mapview/viewport.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/building.h"
#include "world/projection.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class BuildingImages : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
    memset(&prefs_, 0, sizeof prefs_);
    gPreferences = &prefs_;
    DeriveWorldTables();
    BuildSmallWorld({.width = 30, .height = 30, .trainsPerCompany = 0, .trackPieces = 0});
    memset(&view_, 0, sizeof view_);
    view_.rotation = 0;
    gViewportList = &view_;  // a rotation-0 view, as the main view starts
  }
  void TearDown() override {
    gViewportList = nullptr;
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    gPreferences = nullptr;
    CloseDataPacks();
  }
  // A bare record of the type and style, as a loaded game holds it; its id.
  static int Record(i32 type, i32 style) {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    memset(b, 0, sizeof *b);
    b->id = static_cast<u16>(id);
    b->type = static_cast<u8>(type);
    b->kind = gBuildingTypes[type].kind;
    b->style = static_cast<u8>(style);
    return id;
  }
  Preferences prefs_;
  Viewport view_;
};

TEST_F(BuildingImages, TheSamplePackHoldsEveryBankName) {
  std::set<std::string> names;
  for (i32 type = 0; type < kBuildingTypeCount; ++type)
    for (i32 style = 0; style < (gBuildingTypes[type].kind == 0 ? kBuildingStyleCount : 1); ++style)
      for (i32 r = 0; r < 4; ++r) {
        char name[32];
        FormatBuildingBankName(name, sizeof name, 'l', r, type, style);
        names.insert(name);
      }
  EXPECT_EQ(names.size(), 884u);
  EXPECT_EQ(names.count("bl1stV10.imb"), 1u);
  EXPECT_EQ(names.count("bl4stK37.imb"), 1u);
  EXPECT_EQ(names.count("bl2lumbr.imb"), 1u);
  for (const std::string& name : names) EXPECT_TRUE(PackItemExists(name.c_str())) << name;
}

TEST_F(BuildingImages, EachTypeAndStyleAcquiresItsBankForTheRotationInUse) {
  for (i32 type = 0; type < kBuildingTypeCount; ++type) {
    const BuildingType& t = gBuildingTypes[type];
    for (i32 style = 0; style < (t.kind == 0 ? kBuildingStyleCount : 1); ++style) {
      const int firstId = Record(type, style), secondId = Record(type, style);
      Building* first = GetBuilding(firstId);
      Building* second = GetBuilding(secondId);
      LoadBuildingImages(first);
      LoadBuildingImages(second);
      EXPECT_EQ(t.imageRefs[style], 2) << type << " " << style;
      ASSERT_NE(t.imageBanks[0][style], nullptr) << type << " " << style;
      for (i32 r = 1; r < 4; ++r) EXPECT_EQ(t.imageBanks[r][style], nullptr) << type;
      // No "bn" bank in the sample: the "bl" one, from the same cache entry.
      char name[32];
      FormatBuildingBankName(name, sizeof name, 'l', 0, type, style);
      ImageBank* bl = AcquireImageBank(name);
      EXPECT_EQ(bl, t.imageBanks[0][style]) << name;
      ReleaseResource(bl);
      EXPECT_GE(t.imageBanks[0][style]->entryCount, t.kind == 0 && t.stationSizeClass == 2 ? 4 : 1) << name;
      ReleaseBuildingImages(first);
      EXPECT_NE(t.imageBanks[0][style], nullptr);
      ReleaseBuildingImages(second);
      EXPECT_EQ(t.imageRefs[style], 0);
      EXPECT_EQ(t.imageBanks[0][style], nullptr);
      ReleaseBuildingImages(second);  // never below 0
      EXPECT_EQ(t.imageRefs[style], 0);
    }
  }
}

TEST_F(BuildingImages, CreatedBuildingsShareBanksUntilTheLastIsDemolished) {
  const i32 house = 25;
  const BuildingType& t = gBuildingTypes[house];
  const int a = CreateBuilding(8, 8, house, 0, -1, 0, -1);
  const int b = CreateBuilding(20, 20, house, 0, -1, 0, -1);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(t.imageRefs[0], 2);
  EXPECT_NE(t.imageBanks[0][0], nullptr);
  // A preview takes its reference too, and gives it back when deleted.
  const int preview = CreateBuilding(14, 14, house, 1, -1, 0, -1);
  EXPECT_EQ(t.imageRefs[0], 3);
  DeleteBuilding(preview);
  DemolishBuilding(GetBuilding(a), 1);
  EXPECT_EQ(t.imageRefs[0], 1);
  DemolishBuilding(GetBuilding(a), 1);  // already removed: nothing
  EXPECT_EQ(t.imageRefs[0], 1);
  DemolishBuilding(GetBuilding(b), 1);
  EXPECT_EQ(t.imageRefs[0], 0);
  EXPECT_EQ(t.imageBanks[0][0], nullptr);
  // Without a view no bank is loaded, only counted.
  gViewportList = nullptr;
  const int c = CreateBuilding(8, 8, house, 0, -1, 0, -1);
  EXPECT_EQ(t.imageRefs[0], 1);
  EXPECT_EQ(t.imageBanks[0][0], nullptr);
  DemolishBuilding(GetBuilding(c), 1);
  EXPECT_EQ(t.imageRefs[0], 0);
}

}  // namespace
