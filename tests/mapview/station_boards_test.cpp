// Station boards: the waiting-cargo lines, and boards painted from the
// sample data's banks into a canary-filled 16-bit target by stations and
// station buildings filled into their pools: the gauges, the board's place
// at each zoom, the cull at each edge of the clip rectangle and the
// clipping of what is painted.
#include "mapview/station_boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/record_pool.h"
#include "engine/surface.h"
#include "gui/gui_fixture.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "sim/station.h"
#include "support/map_world.h"
#include "world/building.h"
#include "world/colour_tables.h"
#include "world/projection.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

using namespace mapworld;

TEST(StationBoardLines, AtMostSevenCargosWithTheirWaitingAmounts) {
  const char texts[] =
      "776 \"pass.\"\n777 \"mail\"\n778 \"lumber\"\n779 \"logs\"\n780 \"milk\"\n781 \"cattle\"\n"
      "782 \"steel\"\n783 \"goods\"\n3230 \"troops\"\n";
  StringTable* saved = gStringTable;
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts), sizeof texts - 1);
  Station station{};
  std::vector<std::string> lines = GetStationBoardLines(&station);
  EXPECT_TRUE(lines.empty());

  // Produced cargo first in cargo order, then cargo that only waits.
  station.supplyFlags[32] = SUPPLY_PRODUCED;
  station.supplyFlags[1] = SUPPLY_WAITING_ONLY;
  station.supplyFlags[0] = SUPPLY_PRODUCED;
  station.waiting[32] = 9;
  station.waiting[0] = 10;
  station.waiting[1] = 0;
  lines = GetStationBoardLines(&station);
  EXPECT_EQ(lines, (std::vector<std::string>{"Pass.{[HJR][N1]10}", "Troops{[HJR][N1] 9}", "Mail{[HJR][N1] 0}"}));

  for (i32 c = 2; c < 8; ++c) station.supplyFlags[c] = SUPPLY_PRODUCED;
  station.waiting[7] = 1234;
  lines = GetStationBoardLines(&station);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Pass.{[HJR][N1]10}");
  EXPECT_EQ(lines[5], "Steel{[HJR][N1] 0}");
  EXPECT_EQ(lines[6], "Goods{[HJR][N1]1,234}");
  FreeStringTable(gStringTable);
  gStringTable = saved;
}

class StationBoardTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    ASSERT_TRUE(CreateMapWorld(8, 8));
    LoadWorldImages();
    for (i32 r = 0; r < 4; ++r) BuildRotationCache(r);
    for (i32 bank : kBanks) ASSERT_NE(AcquireSharedImageBank(bank), nullptr);
    InitSurface(&target, SURF_RAW, kWidth, kHeight, 0);
    Fill();
    gStationBoardsMode = 1;
    gMapPass = MapRenderPass{};
    gMapPass.mainView = 1;
  }
  void TearDown() override {
    FreeSurfacePixels(&target);
    for (i32 bank : kBanks) ReleaseSharedImageBank(bank);
    ReleaseWorldImages();
    gStationBoardsMode = 0;
    gMapPass = MapRenderPass{};
    gRasterState = RasterState{};
    DestroyMapWorld();
    guitest::GuiTest::TearDown();
  }
  void Fill() {
    u16* p = static_cast<u16*>(target.pixels);
    std::fill(p, p + kWidth * kHeight, kCanary);
  }
  u16 At(i32 x, i32 y) { return static_cast<u16*>(target.pixels)[x + y * kWidth]; }
  // A station whose building's main cell is (x, y).
  i32 AddStation(i32 x, i32 y) {
    Building b{};
    b.id = static_cast<u16>(gBuildingPool->PeekAddId());
    b.mainX = static_cast<i16>(x);
    b.mainY = static_cast<i16>(y);
    b.anchorX = static_cast<i16>(x + 1);
    b.anchorY = static_cast<i16>(y + 1);
    const i32 building = gBuildingPool->Add(&b);
    Station s{};
    s.id = gStationPool->PeekAddId();
    s.building = building;
    s.x = x;
    s.y = y;
    return gStationPool->Add(&s);
  }
  std::vector<u16> Render() {
    Fill();
    DrawStationBoards();
    return std::vector<u16>(static_cast<u16*>(target.pixels), static_cast<u16*>(target.pixels) + kWidth * kHeight);
  }
  // A pass at the zoom and rotation that puts the station point of cell
  // (x, y) at target pixel (px, py), clipped to the whole target.
  void Pass(i32 zoom, i32 rotation, i32 x, i32 y, i32 px, i32 py) {
    ProjectedQuad quad;
    ASSERT_TRUE(GetCellQuad(rotation, x, y, &quad));
    i32 fx, fy;
    ProjectQuadPoint(&quad, 31, 31, &fx, &fy);
    const i32 s = 7 - zoom;
    SetRasterView(rotation, zoom, px - (fx >> s), py - (fy >> s));
    RasterState& rs = gRasterState;
    rs.targetSurface = &target;
    rs.targetPixels = target.pixels;
    rs.targetWidth = kWidth;
    Clip(0, 0, kWidth - 1, kHeight - 1);
  }
  void Clip(i32 left, i32 top, i32 right, i32 bottom) {
    RasterState& rs = gRasterState;
    rs.clipLeft = left, rs.clipTop = top, rs.clipRight = right, rs.clipBottom = bottom;
  }
  // Pixels of the box (inclusive) that are not the canary.
  i32 Painted(i32 left, i32 top, i32 right, i32 bottom) {
    i32 n = 0;
    for (i32 y = top; y <= bottom; ++y)
      for (i32 x = left; x <= right; ++x) n += At(x, y) != kCanary;
    return n;
  }

  static constexpr i32 kBanks[3] = {10, 15, 32};
  static constexpr i32 kWidth = 400, kHeight = 300;
  static constexpr u16 kCanary = 0xBEEF;
  Surface target{};
};

TEST_F(StationBoardTest, GaugesShowABlockPerTenThousandCutToQuarters) {
  // Revenue, and the gauge's pixels: a block is 3 x 4, a quarter a row of 3.
  const struct {
    i32 revenue, pixels;
  } cases[] = {{-5000, 0}, {0, 0}, {2499, 0}, {2500, 3}, {7500, 9}, {10000, 12}, {12500, 15},
               {1040000, 104 * 12}, {1049999, 104 * 12}, {2000000000, 104 * 12}};
  const i32 id = AddStation(3, 3);
  const i32 px = 40, py = 40, bx = px + 100, by = py + 100;
  Pass(7, 0, 3, 3, px, py);
  const std::vector<u16> none = Render();
  for (const auto& c : cases) {
    for (i32 j = 0; j < 2; ++j) {
      GetStation(id)->revenueAsSource = j == 0 ? c.revenue : 0;
      GetStation(id)->revenueAtDestination = j == 1 ? c.revenue : 0;
      gStationBoardsPainted = 0;
      const std::vector<u16> with = Render();
      EXPECT_EQ(gStationBoardsPainted, 1u);
      // The blocks lie over the board's background: count them against a board without revenue.
      i32 changed = 0, outside = 0;
      for (i32 y = 0; y < kHeight; ++y)
        for (i32 x = 0; x < kWidth; ++x) {
          if (with[x + y * kWidth] == none[x + y * kWidth]) continue;
          const i32 gx = bx + 56 + 34 * j;
          ++(x >= gx && x < gx + 32 && y >= by + 19 && y <= by + 70 ? changed : outside);
        }
      EXPECT_EQ(changed, c.pixels) << "revenue " << c.revenue << " gauge " << j;
      EXPECT_EQ(outside, 0) << "revenue " << c.revenue << " gauge " << j;
    }
  }
  // The first block stands at the bottom left of the gauge; one cut to a
  // row keeps its lowest row.
  GetStation(id)->revenueAsSource = 2500;
  GetStation(id)->revenueAtDestination = 0;
  const std::vector<u16> row = Render();
  auto differs = [&](i32 x, i32 y) { return row[x + y * kWidth] != none[x + y * kWidth]; };
  EXPECT_TRUE(differs(bx + 56, by + 70));
  EXPECT_TRUE(differs(bx + 58, by + 70));
  EXPECT_FALSE(differs(bx + 56, by + 69));
  EXPECT_FALSE(differs(bx + 59, by + 70));
}

TEST_F(StationBoardTest, TheBoardSitsBesideItsStationByZoom) {
  AddStation(4, 2);
  const struct {
    i32 zoom, offset;
  } cases[] = {{2, 6}, {3, 6}, {4, 12}, {5, 25}, {6, 50}, {7, 100}};
  for (const auto& c : cases) {
    for (i32 r = 0; r < 4; ++r) {
      Fill();
      const i32 px = 60, py = 50, bx = px + c.offset, by = py + c.offset;
      Pass(c.zoom, r, 4, 2, px, py);
      DrawStationBoards();
      SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << r);
      // The pointer: a 5 x 5 square on the station point and a line to the board.
      EXPECT_EQ(Painted(px - 2, py - 2, px + 2, py + 2), 25);
      EXPECT_EQ(At(px - 2, py - 2), gCellHighlightColour);
      EXPECT_EQ(At(px - 3, py), kCanary);
      EXPECT_EQ(At(px, py - 3), kCanary);
      // The frame from 24 pixels left of the board's corner to its far corner.
      EXPECT_NE(At(bx - 24, by), kCanary);
      EXPECT_EQ(At(bx - 25, by + 40), kCanary);
      EXPECT_EQ(At(bx - 24, by - 1), kCanary);
      EXPECT_NE(At(bx + 127, by + 85), kCanary);
      EXPECT_EQ(At(bx + 128, by + 85), kCanary);
      EXPECT_EQ(At(bx + 127, by + 86), kCanary);
    }
  }
}

TEST_F(StationBoardTest, ABoardIsCulledOnlyWhenItsSpanMissesTheClipRectangle) {
  AddStation(3, 5);
  const i32 px = 150, py = 100, bx = px + 25, by = py + 25;
  struct Case {
    const char* what;
    i32 left, top, right, bottom;
    u64 painted;
  };
  const Case cases[] = {
      {"right edge at the pointer's margin", 0, 0, px - 5, kHeight - 1, 1},
      {"right edge past it", 0, 0, px - 6, kHeight - 1, 0},
      {"bottom edge at the station point", 0, 0, kWidth - 1, py, 1},
      {"bottom edge above it", 0, 0, kWidth - 1, py - 1, 0},
      {"left edge at the board's right", bx + 127, 0, kWidth - 1, kHeight - 1, 1},
      {"left edge past it", bx + 128, 0, kWidth - 1, kHeight - 1, 0},
      {"top edge at the board's bottom", 0, by + 85, kWidth - 1, kHeight - 1, 1},
      {"top edge below it", 0, by + 86, kWidth - 1, kHeight - 1, 0},
  };
  for (const Case& c : cases) {
    Fill();
    Pass(5, 1, 3, 5, px, py);
    Clip(c.left, c.top, c.right, c.bottom);
    gStationBoardsPainted = 0;
    DrawStationBoards();
    EXPECT_EQ(gStationBoardsPainted, c.painted) << c.what;
    // Whatever is painted stays inside the clip rectangle.
    EXPECT_EQ(Painted(0, 0, kWidth - 1, kHeight - 1), Painted(c.left, c.top, c.right, c.bottom)) << c.what;
  }
  // A clip rectangle through the middle of the board cuts everything at its edges.
  Fill();
  Pass(5, 1, 3, 5, px, py);
  Clip(bx + 10, by + 20, bx + 60, by + 50);
  DrawStationBoards();
  EXPECT_EQ(Painted(bx + 10, by + 20, bx + 60, by + 50), 51 * 31);
  EXPECT_EQ(Painted(0, 0, kWidth - 1, kHeight - 1), 51 * 31);
}

TEST_F(StationBoardTest, OnlyTheMainViewInBoardModeShowsBoardsOfStationsOnTheMap) {
  AddStation(2, 2);
  GetStation(AddStation(5, 5))->removed = 1;
  GetBuilding(GetStation(AddStation(6, 2))->building)->removed = 1;
  GetStation(AddStation(2, 6))->building = 999;
  const ChangedArea area = {1, 2, 3, 4};
  const struct {
    const char* what;
    i32 mode, mainView;
    u64 painted;
  } cases[] = {{"board mode in the main view", 1, 1, 1}, {"mode off", 0, 1, 0}, {"another view", 1, 0, 0}};
  for (const auto& c : cases) {
    Fill();
    Pass(3, 0, 4, 4, kWidth / 2, kHeight / 2);
    gStationBoardsMode = c.mode;
    gMapPass.mainView = c.mainView;
    gChangedArea = area;
    gClipToChangedArea = 0;
    gStationBoardsPainted = 0;
    DrawStationBoards();
    EXPECT_EQ(gStationBoardsPainted, c.painted) << c.what;
    // The changed area and its mode are the caller's again.
    EXPECT_EQ(gChangedArea.left, area.left);
    EXPECT_EQ(gChangedArea.bottom, area.bottom);
    EXPECT_EQ(gClipToChangedArea, 0);
  }
}

}  // namespace
