// The cargo overlay's state: the panel's line layout, the carried bits of
// the grouped cargo types, the cells' order by name, the flags an
// unavailable cargo loses, a toggle and the pointer's highlight bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <tuple>
#include <vector>

#include "engine/language.h"
#include "scenario/cargo_overlay.h"
#include "scenario/map_tool.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "small_world.h"

namespace {

class CargoOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSmallWorld({.width = 8, .height = 8, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    gGameState.Date.year = 1900;
    memset(gGameState.CargoOverlayShown, 0, sizeof gGameState.CargoOverlayShown);
    memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  }
  void TearDown() override {
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    RemoveCargoOverlayControls();
    DestroySmallWorld();
  }
  static u8 Flags(i32 cargo) { return gGameState.CargoOverlayShown[cargo]; }
};

TEST(CargoOverlayLayout, LinesHeightAndOffsetFollowTheCount) {
  struct Case {
    i32 count, lines, height, offset;
  };
  const Case cases[] = {
      {13, 3, 45, 10},  // 159 / 3 = 53, capped at 45
      {22, 5, 31, 3},   // four lines, four in the last: counted as five
      {19, 4, 39, 7},   // one in the last line: four lines
      {24, 5, 31, 3},   // six in the last of four lines
      {6, 1, 45, 10},
      {30, 6, 26, 0},   // six in the last of five lines: counted as six
  };
  for (const Case& c : cases) {
    i32 lines = 0, height = 0, offset = 0;
    GetCargoOverlayLayout(c.count, &lines, &height, &offset);
    EXPECT_EQ(std::make_tuple(lines, height, offset), std::make_tuple(c.lines, c.height, c.offset)) << c.count;
  }
}

TEST_F(CargoOverlay, GroupedCargoCarryTheirBits) {
  SetCargoOverlayBit(39, CARGO_OVERLAY_ON, true);
  EXPECT_EQ(Flags(40), CARGO_OVERLAY_ON);
  SetCargoOverlayBit(36, CARGO_OVERLAY_HIGHLIGHT, true);
  EXPECT_EQ(Flags(41), CARGO_OVERLAY_HIGHLIGHT);
  SetCargoOverlayBit(39, CARGO_OVERLAY_ON, false);
  EXPECT_EQ(Flags(40), 0);
  SetCargoOverlayBit(40, CARGO_OVERLAY_ON, true);  // 40 carries nothing back
  EXPECT_EQ(Flags(39), 0);
}

TEST_F(CargoOverlay, CellsFollowTheNamesAndToggleAndHighlightTheirCargo) {
  const std::vector<i32> used = {0, 1, 2, 7, 16, 39, 40};
  for (i32 c : used) gGameState.CargoInUse[c] = 1;
  gGameState.CargoOverlayShown[40] = 1;  // not its own base type: cleared
  gGameState.CargoOverlayShown[5] = 1;   // not in use: cleared
  gMapTool = MapTool{MAP_TOOL_OVERVIEW, OVERVIEW_VIEW_CARGO, 0, 0, 0, -1, -1, 0};
  RefreshOverviewPanel();
  EXPECT_EQ(Flags(40), 0);
  EXPECT_EQ(Flags(5), 0);
  std::vector<i32> expected;
  for (i32 c : used)
    if (gCargoTypes[c].firstYear <= 1900 && GetCargoBaseType(c) == c) expected.push_back(c);
  ASSERT_EQ(gCargoOverlayCount, static_cast<i32>(expected.size()));
  std::vector<i32> order(gCargoOverlayOrder, gCargoOverlayOrder + gCargoOverlayCount);
  for (size_t k = 1; k < order.size(); ++k)
    EXPECT_LE(strcasecmp(GetText(gCargoNameTexts[order[k - 1]]), GetText(gCargoNameTexts[order[k]])), 0);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, expected);

  const i32 cell39 = static_cast<i32>(std::find(gCargoOverlayOrder, gCargoOverlayOrder + gCargoOverlayCount, 39) -
                                      gCargoOverlayOrder);
  ASSERT_LT(cell39, gCargoOverlayCount);
  ToggleCargoOverlay(cell39);
  EXPECT_EQ(Flags(39), CARGO_OVERLAY_ON);
  EXPECT_EQ(Flags(40), CARGO_OVERLAY_ON);
  ToggleCargoOverlay(cell39);
  EXPECT_EQ(Flags(40), 0);

  // Entering sets bit 1 once; a second enter changes nothing; leaving clears it.
  HoverCargoOverlayButton(CARGO_OVERLAY_HOT_SPOT + cell39, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(Flags(39), CARGO_OVERLAY_HIGHLIGHT);
  EXPECT_EQ(gHighlightedCargo, cell39);
  HoverCargoOverlayButton(CARGO_OVERLAY_HOT_SPOT + cell39, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(Flags(39), CARGO_OVERLAY_HIGHLIGHT);
  const i32 other = cell39 == 0 ? 1 : 0;
  HoverCargoOverlayButton(CARGO_OVERLAY_HOT_SPOT + other, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(Flags(39), 0);
  EXPECT_EQ(Flags(40), 0);
  EXPECT_EQ(Flags(gCargoOverlayOrder[other]), CARGO_OVERLAY_HIGHLIGHT);
  HoverCargoOverlayButton(CARGO_OVERLAY_HOT_SPOT + other, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(Flags(gCargoOverlayOrder[other]), 0);
  EXPECT_EQ(gHighlightedCargo, -1);

  // Another view takes the cells away.
  gMapTool.subType = OVERVIEW_VIEW_STATIONS;
  RefreshOverviewPanel();
  EXPECT_EQ(gCargoOverlayCount, 0);
}

}  // namespace
