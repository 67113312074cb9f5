// The bulldozer and track removal on a small real world: track laid and
// cleared through the game commands, dry runs that change nothing, and the
// refusals with their reasons and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "gui/message_box.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/station.h"
#include "small_world.h"
#include "world/bulldozer.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/track_removal.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {
f64 gCash = 1e9;
std::vector<std::string> gBooked;  // "Income(cat,amount)" and "Ledger(account,amount)"
std::vector<std::string> gBoxes;
}  // namespace

// The company ledger and the message box of this test.
f64 GetLedgerValue(const Company*, i32) { return gCash; }
void PostIncome(Company*, i32 category, f64 amount) {
  gBooked.push_back("Income(" + std::to_string(category) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
void PostLedger(Company*, i32 account, f64 amount) {
  gBooked.push_back("Ledger(" + std::to_string(account) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
int MessageBox(const char* text, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  gBoxes.push_back(text);
  return 0;
}

namespace {

constexpr i32 kRow = 5;

std::vector<u8> Cmd(i32 type, const CommandFields& fields) { return MakeGameCommand(type, fields); }

i32 LaidBits(i32 x, i32 y) {
  const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
  return piece ? piece->laidBits : 0;
}

// The map cells' saved bytes and every track piece, by cell.
std::vector<u8> TrackState() {
  std::vector<u8> s;
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) {
    const MapCell& cell = gMapCells[i];
    s.push_back(cell.ground);
    s.push_back(cell.cover);
    if (const TrackPiece* piece = GetCellTrackPiece(&cell)) {
      const u8* b = reinterpret_cast<const u8*>(piece);
      s.insert(s.end(), b, b + sizeof *piece);
    }
  }
  return s;
}

class Bulldozer : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 20, .height = 12, .trainsPerCompany = 0, .trackPieces = 0});
    for (int c : world.companies) {
      Company* company = GetCompany(c);
      company->trackRightsEverywhere = company->trainRightsEverywhere = 1;
      for (auto& block : company->territories) block.rights = 0x0F;
    }
    gCash = 1e9;
    gBoxes.clear();
    Lay(1, 2, 10);
    gBooked.clear();  // what the laying cost
  }
  void TearDown() override {
    DestroySmallWorld();
    gToolsEnabled = gEditorMode = 0;
  }
  // Straight single track along the row through the game command.
  static void Lay(i32 company, i32 x1, i32 x2, i32 row = kRow) {
    ExecuteGameCommand(Cmd(CMD_LAY_TRACK, {{"company", company}, {"startX", x1}, {"startY", row}, {"endX", x2},
                                           {"endY", row}, {"startDir", -1}, {"goalSide", -1}, {"options", 2 | 1 << 3}})
                           .data());
  }
  SmallWorld world;
};

TEST_F(Bulldozer, TheCommandClearsOneCellOfOwnTrackAndItsNeighboursEnds) {
  ASSERT_NE(LaidBits(6, kRow), 0);
  const i32 goodwill = GetCompany(1)->goodwill;
  ExecuteGameCommand(Cmd(CMD_BULLDOZE, {{"company", 1}, {"x", 6}, {"y", kRow}, {"radius", 0}}).data());
  EXPECT_EQ(LaidBits(6, kRow), 0);
  EXPECT_EQ(GetMapCell(6, kRow)->ground & GROUND_TRACK, 0);
  // No neighbour keeps a track end pointing at the cleared cell.
  EXPECT_EQ(LaidBits(5, kRow) & (1 << 2), 0);
  EXPECT_EQ(LaidBits(7, kRow) & (1 << 6), 0);
  EXPECT_NE(LaidBits(4, kRow), 0);
  // One track cell costs 1000, booked as negative income; the track's value
  // comes back through the ledger.
  ASSERT_GE(gBooked.size(), 2u);
  EXPECT_EQ(gBooked[0], "Ledger(2,0)");  // the value of own buildings cleared: none
  EXPECT_EQ(gBooked[1], "Income(5,-1000)");
  EXPECT_EQ(GetCompany(1)->goodwill, goodwill - 231);  // 200 + sqrt(1000)
}

TEST_F(Bulldozer, AnEstimateAndADryRunChangeNothing) {
  const std::vector<u8> before = TrackState();
  i32 cost = -1, reason = -1;
  EXPECT_TRUE(BulldozeArea(1, 6, kRow, 2, 1, &cost, &reason, 0, 0));
  EXPECT_EQ(cost, 5000);
  EXPECT_EQ(reason, 0);
  EXPECT_TRUE(TrackState() == before);
  gRemovedTrackValue = 0;
  i32 dry = 0;
  BulldozeTrackRect(0, 0, gMapWidth - 1, gMapHeight - 1, 1, &dry);
  EXPECT_EQ(dry, 0);
  EXPECT_TRUE(TrackState() == before);
  EXPECT_GT(gRemovedTrackValue, 0);  // the value the clearing would remove
  EXPECT_TRUE(gBooked.empty());
}

TEST_F(Bulldozer, RefusalsGiveTheirReasonsAndChangeNothing) {
  Lay(2, 2, 10, kRow + 3);
  gBooked.clear();
  Station station = {};
  station.entranceX = 9;
  station.entranceY = kRow;
  station.owner = 1;
  GetStation(gStationPool->Add(&station))->id = 1;
  const std::vector<u8> before = TrackState();
  struct Case {
    i32 company, x, y;
    f64 cash;
    i32 reason;
  } cases[] = {
      {1, 5, kRow + 3, 1e9, TRACK_REMOVAL_FOREIGN},
      {1, 9, kRow, 1e9, TRACK_REMOVAL_STATION},
      {1, 4, kRow, 999, 6},
  };
  for (const Case& c : cases) {
    gCash = c.cash;
    gBoxes.clear();
    i32 cost = 0, reason = 0;
    EXPECT_FALSE(BulldozeArea(c.company, c.x, c.y, 0, 0, &cost, &reason, 1, 0));
    EXPECT_EQ(reason, c.reason);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_TRUE(TrackState() == before) << c.reason;
  }
  EXPECT_TRUE(gBooked.empty());
  // Through the command: nothing cleared, no message for another machine's company.
  gCash = 1e9;
  gBoxes.clear();
  ExecuteGameCommand(Cmd(CMD_BULLDOZE, {{"company", 2}, {"x", 4}, {"y", kRow}, {"radius", 1}}).data());
  EXPECT_TRUE(TrackState() == before);
  EXPECT_TRUE(gBoxes.empty());
  // With the editing tools on, another company's track may go.
  gToolsEnabled = 1;
  ExecuteGameCommand(Cmd(CMD_BULLDOZE, {{"company", 1}, {"x", 5}, {"y", kRow + 3}, {"radius", 0}}).data());
  EXPECT_EQ(LaidBits(5, kRow + 3), 0);
}

}  // namespace
