// Territory walks, access rules over a territory and its children, and the
// land-cell counts.
#include <gtest/gtest.h>

#include <cstring>

#include "city_fakes.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Checks on an 8 by 6 map how territories are counted and walked, how an access rule spreads from
// a parent to its children, how land cells are counted and where a flood starts. SetUp creates the
// first territory, which later tests address as id 1; a test adds its own and turns some into
// children with MakeChild. Rules end up in two places, the territory's defaultGrant and each
// company's rights for that territory. The city fakes log calls as strings in gCityFakeCalls, so
// the tests compare the order of side effects as well as their number, and clear the log between
// steps.
class TerritoryRules : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 8, .height = 6, .trainsPerCompany = 0, .trackPieces = 0});
    ResetCityFakes();
    CreateTerritory();  // territory 1, as a new map has
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  // Both fields are needed: a new territory is top-level and its own parent, so changing the
  // parent alone would leave it among the top territories.
  static void MakeChild(int id, int parent) {
    GetTerritory(id)->topLevel = 0;
    GetTerritory(id)->parentId = static_cast<u8>(parent);
  }
  SmallWorld world;
};

TEST_F(TerritoryRules, NewTerritoriesAreTopLevelAndTheWalksCountFromOne) {
  const int first = GetTerritoryByIndex(0)->id;
  const int second = CreateTerritory();
  const int third = CreateTerritory();
  EXPECT_EQ(GetTerritory(second)->parentId, second);
  EXPECT_EQ(CountChildTerritories(second), 0);  // its own parent, but top-level
  EXPECT_EQ(CountTopTerritories(), 3);
  // The walk counts from one, so 0 comes before the first and 4 is past the third; both give null.
  // GetTerritoryByIndex above counts from zero.
  EXPECT_EQ(GetTopTerritory(0), nullptr);
  EXPECT_EQ(GetTopTerritory(1)->id, first);
  EXPECT_EQ(GetTopTerritory(3)->id, third);
  EXPECT_EQ(GetTopTerritory(4), nullptr);

  MakeChild(third, second);
  EXPECT_EQ(CountTopTerritories(), 2);
  EXPECT_EQ(CountChildTerritories(second), 1);
  EXPECT_EQ(GetChildTerritory(1, second)->id, third);
  EXPECT_EQ(GetChildTerritory(2, second), nullptr);
  EXPECT_EQ(GetShownTerritory(3)->id, third);  // shown: in use, whatever the level
  GetTerritory(third)->inUse = 0;
  EXPECT_EQ(GetShownTerritory(3), nullptr);
}

TEST_F(TerritoryRules, ARuleReachesTheChildrenAndReroutesOnlyWhenABitChanged) {
  const int parent = CreateTerritory();
  const int childA = CreateTerritory();
  const int childB = CreateTerritory();
  MakeChild(childA, parent);
  MakeChild(childB, parent);
  const int c1 = world.companies[0], c2 = world.companies[1];
  // Four right bits set for each company and territory, so clearing bit 1 must leave 0x0e.
  for (int c : world.companies)
    for (auto& block : GetCompany(c)->territories) block.rights = 0x0f;
  GetCompany(c2)->territories[childA].rights = 0x0e;  // bit 1 already clear there

  // Clears right 1 with company 0, which reaches all companies and the defaults as well. The right
  // is a bit value, while defaultGrant is indexed by the bit's position: 1 goes to entry 0, 4 to
  // entry 2.
  SetTerritoryRule(GetTerritory(parent), 1, 0, 0, 0);

  for (int t : {parent, childA, childB}) {
    EXPECT_EQ(GetTerritory(t)->defaultGrant[0], 0) << t;
    EXPECT_EQ(GetTerritory(t)->defaultGrant[1], 1) << t;
    for (int c : {c1, c2}) EXPECT_EQ(GetCompany(c)->territories[t].rights, 0x0e) << t << " " << c;
  }
  // Children first, last to first; a reroute for each changed bit (five), a summary for each company and territory.
  const std::string s1 = "Summary:" + std::to_string(c1), s2 = "Summary:" + std::to_string(c2);
  // Three territories and two companies make six summaries. The second company had nothing to
  // change in childA, so five Validate and Reroute pairs remain: 5 * 2 + 6 = 16 entries.
  const std::vector<std::string> expected = {"Validate", "Reroute", s1, "Validate", "Reroute", s2,  // childB
                                             "Validate", "Reroute", s1, s2,                          // childA
                                             "Validate", "Reroute", s1, "Validate", "Reroute", s2};  // parent
  EXPECT_EQ(gCityFakeCalls, expected);

  // One company only, another right: the default stays, no reroute.
  gCityFakeCalls.clear();
  // Right 4 leaves 0x0e as 0x0a. The bit did change, yet only the summary is logged: rerouting
  // belongs to right 1 here.
  SetTerritoryRule(GetTerritory(childB), 4, 0, c1, 1);
  EXPECT_EQ(GetTerritory(childB)->defaultGrant[2], 1);
  EXPECT_EQ(GetCompany(c1)->territories[childB].rights, 0x0a);
  EXPECT_EQ(GetCompany(c2)->territories[childB].rights, 0x0e);
  EXPECT_EQ(gCityFakeCalls, std::vector<std::string>{s1});
}

TEST_F(TerritoryRules, LandCellsAreCountedPerTerritory) {
  const int second = CreateTerritory();
  const int dry = CreateTerritory();
  const i32 water = gTerrainClasses[TERRAIN_WATER].firstPlainTile;
  for (i32 y = 0; y < gMapHeight; ++y) {
    for (i32 x = 0; x < gMapWidth; ++x) {
      MapCell* c = GetMapCell(x, y);
      // Columns 0 to 2, 3 to 5, and 6 to 7.
      c->territory = static_cast<u8>(x < 3 ? 1 : x < 6 ? second : dry);
      if (x >= 6) c->terrain = static_cast<u16>(water << TERRAIN_TILE_SHIFT);  // the third has only water
    }
  }
  GetMapCell(0, 0)->terrain = static_cast<u16>(water << TERRAIN_TILE_SHIFT);
  // A stale count: the function must start from zero even for a territory where it finds no land.
  GetTerritory(dry)->landCells = 77;
  CountTerritoryCells();
  EXPECT_EQ(GetTerritory(1)->landCells, 3 * 6 - 1);
  EXPECT_EQ(GetTerritory(second)->landCells, 3 * 6);
  EXPECT_EQ(GetTerritory(dry)->landCells, 0);
  // The map total is the sum of the three, 17 + 18 + 0.
  EXPECT_EQ(gGameState.LandCellCount, 35);
}

TEST_F(TerritoryRules, AFloodFillsFromTheLowestCell) {
  UseTexts("3392 \"The waters are rising!\"\n");
  const int wet = CreateTerritory();
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) GetMapCell(x, y)->territory = static_cast<u8>(x >= 4 ? wet : 1);
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) gHeightGrid[v].height = 40;
  // This vertex touches only cells in columns 0 and 1, so a search over the whole map instead of
  // the territory would wrongly start there.
  gHeightGrid[1 + 1 * gVertexWidth].height = -10;   // lowest for territory 1 only
  gHeightGrid[6 + 3 * gVertexWidth].height = 0;     // corners of (5, 2), (6, 2), (5, 3) and (6, 3)
  FloodTerritory(GetTerritory(wet), 7);
  // The fill starts at (5, 2), the first in row order of the four cells sharing the low corner.
  // Its corners are 0, 40, 40 and 40, mean 30, and the 7 passed in raises the level to 37.
  const std::vector<std::string> expected = {"Centre:The waters are rising!:3000", "Update",
                                             "Fill:5,2:18:3:0:" + std::to_string(7 + 120 / 4), "Update"};
  EXPECT_EQ(gCityFakeCalls, expected);
  gCityFakeCalls.clear();
  // Owns no cell, since the loop above gave the whole map to the other two. The log then holds the
  // message and one update, without a fill.
  const int empty = CreateTerritory();
  FloodTerritory(GetTerritory(empty), 7);  // no cell: only the message
  EXPECT_EQ(gCityFakeCalls.size(), 2u);
}

}  // namespace
