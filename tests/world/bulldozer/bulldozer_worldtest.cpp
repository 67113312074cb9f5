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
#include "support/saved_stream.h"
#include "support/sample_texts.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/route_search.h"
#include "world/bulldozer.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/track_removal.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {
f64 gCash = 1e9;
f32 gModifier = 1.0f;
std::vector<std::string> gBooked;  // "Income(cat,amount)" and "Ledger(account,amount)"
std::vector<std::string> gBoxes;
}  // namespace

// The company ledger, the cost modifiers and the message box of this test.
f32 GetCostModifier(i32, i32, i32, i32) { return gModifier; }
f64 GetLedgerValue(const Company*, i32) { return gCash; }
void PostIncome(Company*, i32 category, f64 amount) {
  gBooked.push_back("Income(" + std::to_string(category) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
void PostLedger(Company*, i32 account, f64 amount) {
  gBooked.push_back("Ledger(" + std::to_string(account) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32,
               i32) {
  gBoxes.push_back(std::to_string(style) + ":" + text);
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
    LoadSampleTexts();
    gCash = 1e9;
    gModifier = 1.0f;
    gBoxes.clear();
    Lay(1, 2, 10);
    gBooked.clear();  // what the laying cost
  }
  void TearDown() override {
    UnloadSampleTexts();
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
  EXPECT_EQ(static_cast<i32>(GetCompany(1)->goodwill), goodwill - 231);  // 200 + sqrt(1000)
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

// A building record standing on one cell, as the placement would leave it.
int PutBuilding(i32 x, i32 y, i32 kind, i32 owner) {
  Building building = {};
  building.kind = static_cast<u8>(kind);
  building.type = 30;
  building.owner = static_cast<u16>(owner);
  building.anchorX = building.mainX = building.centreX = building.minX = building.maxX = static_cast<i16>(x);
  building.anchorY = building.mainY = building.centreY = building.minY = building.maxY = static_cast<i16>(y);
  const int id = gBuildingPool->Add(&building);
  GetBuilding(id)->id = id;
  AddCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, static_cast<u32>(id));
  GetMapCell(x, y)->ground |= GROUND_BUILDING;
  return id;
}

int PutStation(i32 owner, i32 x, i32 y) {
  Station station = {};
  station.entranceX = x;
  station.entranceY = y;
  station.owner = owner;
  const int id = gStationPool->Add(&station);
  GetStation(id)->id = id;
  return id;
}

TEST_F(Bulldozer, ADryRunOverMixedTrackLeavesTheSavedGameAsItWas) {
  // A double piece, a bridge span and a piece with laid and preview bits
  // inside the rectangle, among plain track.
  GetCellTrackPiece(GetMapCell(5, kRow))->flags |= TRACK_DOUBLE;
  MapCell* bridge = GetMapCell(6, kRow);
  TrackPiece* span = GetCellTrackPiece(bridge);
  span->bridgeType = 2;
  span->bridgeFlags |= BRIDGE_LAID_SPAN;
  bridge->ground |= GROUND_RIVER_CROSSING;
  bridge->cover |= COVER_BRIDGE;
  SetCellPreviewTrack(GetMapCell(7, kRow), 1 << 0);
  RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  // A freed id below the pieces' ids, so that a re-added piece would move.
  gTrackPiecePool->Remove(gTrackPiecePool->Add(nullptr));
  const std::vector<u8> before = SaveWorldBytes();
  f64 fullyRemoved = 0;
  for (i32 x = 5; x <= 7; ++x) fullyRemoved += GetCellTrackPiece(GetMapCell(x, kRow))->bookValue * 8;
  ASSERT_GT(fullyRemoved, 0);
  gRemovedTrackValue = 0;
  i32 reason = 0;
  BulldozeTrackRect(5, kRow - 1, 7, kRow + 1, 1, &reason);
  EXPECT_EQ(reason, 0);
  EXPECT_DOUBLE_EQ(gRemovedTrackValue, fullyRemoved);
  const std::vector<u8> after = SaveWorldBytes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << "byte " << i;
  EXPECT_EQ(GetMapCell(7, kRow)->ground & GROUND_TRACK, GROUND_TRACK);
}

TEST_F(Bulldozer, ClearingOneCellTrimsTheEightNeighboursEnds) {
  // A star: the centre has all eight sides; each neighbour a side back to it
  // and one leading away.
  constexpr i32 cx = 14, cy = 3;
  AddTrackToCell(GetMapCell(cx, cy), 0xFF, 0, 0, 1, 1);
  for (i32 d = 0; d < 8; ++d)
    AddTrackToCell(GetMapCell(cx + gDirDX[d], cy + gDirDY[d]), 1 << ((d + 4) % 8) | 1 << d, 0, 0, 1, 1);
  BulldozeTrackRect(cx, cy, cx, cy, 1, nullptr);
  EXPECT_EQ(LaidBits(cx, cy), 0);
  for (i32 d = 0; d < 8; ++d) EXPECT_EQ(LaidBits(cx + gDirDX[d], cy + gDirDY[d]), 1 << d) << "direction " << d;
}

TEST_F(Bulldozer, TrackRefusalsComeOccupiedThenStationThenOwner) {
  // Company 2's track; each case adds one more cause.
  Lay(2, 2, 10, kRow + 3);
  const i32 x = 6, y = kRow + 3;
  struct Case {
    bool occupied, station;
    i32 reason;
  } cases[] = {{false, false, TRACK_REMOVAL_FOREIGN}, {false, true, TRACK_REMOVAL_STATION}, {true, true, TRACK_REMOVAL_OCCUPIED}};
  for (const Case& c : cases) {
    if (c.station) PutStation(2, x, y);
    if (c.occupied) GetCellTrackPiece(GetMapCell(x, y))->occupants = 1;
    const std::vector<u8> before = TrackState();
    i32 reason = 0;
    BulldozeTrackRect(x, y, x, y, 1, &reason);
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(TrackState() == before);
  }
}

TEST_F(Bulldozer, ARealRunKeepsItsRemovalWhenAPictureIsMissing) {
  // A neighbour left with two sides that have no picture between them.
  i32 odd = 0;
  for (i32 bits = 1; bits < 256 && !odd; ++bits)
    if (!(bits & (1 << 2)) && GetJunctionShape(bits, false) < 0) odd = bits;
  ASSERT_NE(odd, 0);
  constexpr i32 cx = 14, cy = 8;
  AddTrackToCell(GetMapCell(cx, cy), 1 << 6, 0, 0, 1, 1);
  AddTrackToCell(GetMapCell(cx - 1, cy), odd | 1 << 2, 0, 0, 1, 1);
  BulldozeTrackRect(cx, cy, cx, cy, 1, nullptr);
  EXPECT_EQ(LaidBits(cx, cy), 0);
  EXPECT_EQ(LaidBits(cx - 1, cy), odd);
}

TEST_F(Bulldozer, PricesRoundDownAndEstimatesChangeNothing) {
  // One track cell (1000) and a house valued at 2499.x: 3000.
  PutBuilding(4, kRow, 3, 0);
  gModifier = static_cast<f32>(2499.5 / (gBuildingTypes[30].cost * 0.75));
  const std::vector<u8> before = SaveWorldBytes();
  i32 cost = 0, reason = -1;
  EXPECT_TRUE(BulldozeArea(1, 4, kRow, 0, 1, &cost, &reason, 0, 0));
  EXPECT_EQ(cost, 3000);
  EXPECT_EQ(reason, 0);
  EXPECT_TRUE(SaveWorldBytes() == before);
  EXPECT_TRUE(gBooked.empty());
}

TEST_F(Bulldozer, BuildingsRefuseByOwnerAndCatchment) {
  const int station = PutStation(2, 12, 2);
  PutBuilding(12, 2, 0, 2);  // company 2's station building
  const int house = PutBuilding(16, 2, 3, 0);
  AddCatchmentLink(house, station, 3);
  const std::vector<u8> before = SaveWorldBytes();
  struct Case {
    i32 x, y;
    i32 reason;
    const char* box;
  } cases[] = {{12, 2, 7, "1:That building is not yours to demolish."},
               {16, 2, 8, "1:That building serves another company's station."}};
  for (const Case& c : cases) {
    gBoxes.clear();
    i32 cost = 0, reason = 0;
    EXPECT_FALSE(BulldozeArea(1, c.x, c.y, 0, 1, &cost, &reason, 1, 0));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(gBoxes, std::vector<std::string>{c.box});
    EXPECT_FALSE(BulldozeArea(1, c.x, c.y, 0, 0, &cost, &reason, 0, 0));
    EXPECT_TRUE(SaveWorldBytes() == before) << c.reason;
  }
}

TEST_F(Bulldozer, BridgeRunsAndCrossingPairsGoWithTheirCell) {
  // A bridge over 4 and 5 (the span's cells carry the bridge bit), and a
  // crossing pair at 8, 9 on the track laid over 2..10.
  for (i32 x = 4; x <= 5; ++x) GetMapCell(x, kRow)->cover |= COVER_BRIDGE;
  for (i32 x = 8; x <= 9; ++x) {
    GetMapCell(x, kRow)->ground |= GROUND_RIVER_CROSSING;
    GetCellTrackPiece(GetMapCell(x, kRow))->bridgeType = 1;
  }
  BulldozeTrackAt(5, kRow, 1, nullptr);
  EXPECT_EQ(LaidBits(4, kRow), 0);
  EXPECT_EQ(LaidBits(5, kRow), 0);
  EXPECT_EQ(LaidBits(3, kRow), 1 << 6);
  EXPECT_EQ(LaidBits(6, kRow), 1 << 2);
  BulldozeTrackAt(8, kRow, 1, nullptr);
  EXPECT_EQ(LaidBits(8, kRow), 0);
  EXPECT_EQ(LaidBits(9, kRow), 0);
  EXPECT_EQ(LaidBits(7, kRow), 1 << 6);
}

}  // namespace
