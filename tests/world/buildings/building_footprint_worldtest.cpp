// Footprint registration and ground levelling under a building.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "small_world.h"
#include "world/building.h"
#include "world/building_footprint.h"
#include "world/building_place.h"
#include "world/map_cell.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class Footprint : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 30, .height = 30, .trainsPerCompany = 0, .trackPieces = 0});
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  // Makes only the record; the map knows nothing of it until RegisterBuildingFootprint runs. The
  // anchor is derived from the wanted centre, and registration has to arrive back at that centre.
  static Building* NewBuilding(i32 type, i32 centreX, i32 centreY, u8 preview) {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->type = static_cast<u8>(type);
    b->kind = gBuildingTypes[type].kind;
    b->previewState = preview;
    b->anchorX = static_cast<i16>(GetBuildingTypeAnchorX(type, centreX));
    b->anchorY = static_cast<i16>(GetBuildingTypeAnchorY(type, centreY));
    return b;
  }
};

TEST_F(Footprint, RegistrationCoversTheFootprintCells) {
  for (i32 type : {25, 33, 84, 119}) {
    Building* b = NewBuilding(type, 15, 15, 0);
    RegisterBuildingFootprint(b);
    EXPECT_EQ(b->centreX, 15);
    EXPECT_EQ(b->centreY, 15);
    i32 covered = 0;
    for (i32 dy = 0; dy < 10; ++dy)
      for (i32 dx = 0; dx < 10; ++dx) {
        const u16 f = FootprintCell(gBuildingTypes[type].footprint, dx, dy);
        const i32 x = b->anchorX - dx, y = b->anchorY - dy;
        // 0x0c3 is bits 0, 1, 6 and 7. A cell with one of them must find the building and lie
        // inside its min and max box.
        if (f & 0x0c3) {
          ++covered;
          EXPECT_EQ(GetBuildingAtCell(x, y), b) << type;
          EXPECT_GE(x, b->minX);
          EXPECT_LE(x, b->maxX);
          EXPECT_GE(y, b->minY);
          EXPECT_LE(y, b->maxY);
        }
      }
    EXPECT_GT(covered, 0);
    // Each rotation's depth cell is a building or pier cell.
    for (i32 r = 0; r < 4; ++r) {
      // Turns the depth cell's map position back into a footprint offset: anchor 16 and depth 15
      // give 1. The range is asserted first because the table is only 10 x 10.
      const i32 dx = b->anchorX - b->depthX[r], dy = b->anchorY - b->depthY[r];
      ASSERT_TRUE(dx >= 0 && dx < 10 && dy >= 0 && dy < 10) << type;
      EXPECT_TRUE(FootprintCell(gBuildingTypes[type].footprint, dx, dy) & (FOOT_BUILDING | FOOT_PIER)) << type;
    }
    // Each type is centred on (15, 15), so the last one has to go first. Pointers into the old
    // world are dead after this.
    DestroySmallWorld();
    BuildSmallWorld({.width = 30, .height = 30, .trainsPerCompany = 0, .trackPieces = 0});
  }
  // Rotation 0 keeps the south-east-most cell: the anchor of a one-cell house.
  Building* house = NewBuilding(25, 4, 4, 0);
  RegisterBuildingFootprint(house);
  for (i32 r = 0; r < 4; ++r) EXPECT_EQ(house->depthX[r], house->anchorX);
}

TEST_F(Footprint, FlatteningGoesHalfwayToTheMeanAndAPreviewPutsItBack) {
  const i32 x = 10, y = 10;
  for (u8 preview : {u8{0}, u8{1}}) {
    // Set again on each pass, since the pass without preview leaves its flattened heights behind.
    SetCornerHeight(x, y, 0, 0, false);
    SetCornerHeight(x, y, 1, 0, false);
    SetCornerHeight(x, y, 2, 0, false);
    SetCornerHeight(x, y, 3, 10, false);
    Building* b = NewBuilding(25, x, y, preview);
    RegisterBuildingFootprint(b);
    FlattenBuildingGround(b);
    const i32 v = x + y * gVertexWidth;
    // The mean is 10 / 4 = 2.5. Halfway to it is 1.25 from 0 and 6.25 from 10, and both end at the
    // next whole number up, 2 and 7.
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[0]].height, 2);
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[1]].height, 2);
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[2]].height, 2);
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[3]].height, 7);
    // Called in both passes: only the preview gets its old heights back, while a real building's
    // ground stays flattened.
    RestoreBuildingPreviewHeights(b);
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[3]].height, preview ? 10 : 7);
    EXPECT_EQ(gHeightGrid[v + gCornerOffset[0]].height, preview ? 0 : 2);
  }
}

}  // namespace

namespace {

TEST_F(Footprint, SavedGroundComesBackWithBitFourOfTheVariantClear) {
  Building* b = NewBuilding(24, 15, 15, 0);
  RegisterBuildingFootprint(b);
  // The same cell as offset (-1, -2) in the save below, which is added to the anchor.
  const i32 x = b->anchorX - 1, y = b->anchorY - 2;
  MapCell* cell = GetMapCell(x, y);
  cell->terrain = static_cast<u16>((673 - 1) << TERRAIN_TILE_SHIFT | (2 << TERRAIN_ORIENT_SHIFT) | TERRAIN_RESERVED);
  cell->ground = static_cast<u8>(GROUND_TRACK | 7);
  cell->cover = static_cast<u8>(COVER_ROAD | 0x1B);
  const MapCell before = *cell;
  SaveGroundUnderBuilding(b, -1, -2);
  // A second saved cell makes the restore go through a list and give back more than one record.
  SaveGroundUnderBuilding(b, 0, 0);
  EXPECT_EQ(gSavedGroundPool->GetCount(), 2);
  // The fields are overwritten with other values, so a restore that did nothing would be noticed.
  cell->terrain = 0;
  cell->ground = GROUND_TRACK;
  cell->cover = COVER_ROAD | 0x1F;
  RestoreGroundUnderBuilding(b);
  // The cell's terrain was zeroed before the restore, so the low four bits it keeps are 0.
  EXPECT_EQ(cell->terrain, before.terrain & ~0x000F);  // bits 0-3 are the cell's own
  EXPECT_EQ(cell->ground, before.ground);
  // The variant 0x1B comes back as 0x0B, with the road flag unchanged.
  EXPECT_EQ(cell->cover, static_cast<u8>(before.cover & ~0x10));
  EXPECT_EQ(b->firstSavedGround, 0);
  EXPECT_EQ(gSavedGroundPool->GetCount(), 0);
}

}  // namespace
