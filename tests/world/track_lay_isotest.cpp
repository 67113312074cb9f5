// Laying track for real and as a preview, the lay command and its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/random.h"
#include "engine/record_pool.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "track_fakes.h"
#include "track_lay_fakes.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

// Everything a preview must leave as it found it.
struct WorldSnapshot {
  std::vector<u8> cells;  // bytes 0..9 of every cell
  // Holds content rather than node handles, so this list does not depend on which pool nodes carry
  // the pictures.
  std::vector<std::tuple<u16, u8, i8>> decorations;
  std::vector<i16> heights;
  // Live ids per pool, in pool order, which exposes a leaked or lost record.
  std::map<RecordPool*, std::vector<int>> ids;
  std::vector<u8> companies;
  std::vector<u8> gameState;
  u32 seed;
  bool operator==(const WorldSnapshot&) const = default;
};

WorldSnapshot Snapshot() {
  WorldSnapshot s;
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) {
    const u8* bytes = reinterpret_cast<const u8*>(&gMapCells[i]);
    s.cells.insert(s.cells.end(), bytes, bytes + 10);
    for (u32 h = gMapCells[i].decorations; h != 0;) {
      const CellDecoration* node = GetCellDecoration(h);
      s.decorations.emplace_back(node->picture, node->rotation, node->tint);
      h = node->next;
    }
    // Ends each cell's list with a marker. Without it, a decoration that moved from one cell to an
    // empty neighbour would give the same sequence.
    s.decorations.emplace_back(0xFFFF, 0, 0);
  }
  for (i32 i = 0; i < gVertexWidth * gVertexHeight; ++i) s.heights.push_back(gHeightGrid[i].height);
  for (RecordPool* pool : {gTrackPiecePool, gTrackOccupantPool, gTrainPool, gCompanyPool, gCellObjectPool}) {
    // GetNthId gives 0 past the last record, which ends the walk.
    for (int n = 0; pool->GetNthId(n) != 0; ++n) s.ids[pool].push_back(pool->GetNthId(n));
  }
  for (int n = 0; gCompanyPool->GetNthId(n) != 0; ++n) {
    const u8* bytes = reinterpret_cast<const u8*>(GetCompany(gCompanyPool->GetNthId(n)));
    s.companies.insert(s.companies.end(), bytes, bytes + sizeof(Company));
  }
  const u8* state = reinterpret_cast<const u8*>(&gGameState);
  s.gameState.assign(state, state + sizeof gGameState);
  // Keeping the seed shows whether an operation drew random numbers and left the generator moved
  // on.
  s.seed = GetRandomSeed();
  return s;
}

// The derived cell flags as a made world has them.
void MakeFlagsConsistent() {
  // The corners are inclusive, hence the -1. Tests call this before taking a snapshot, so that
  // flags which laying recalculates do not show up as changes.
  RefreshCellFlags(0, 0, gMapWidth - 1, gMapHeight - 1);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) RefreshCellOverlayFlags(x, y);
}

class TrackLayTest : public ::testing::Test {
 protected:
  // The world comes first because the company lookup and the flag refresh work on what it creates.
  void SetUp() override {
    MakeTrackWorld(40, 30);
    ResetTrackLayFakes();
    gTrackPreviewActive = 0;
    // An inverted rectangle, 9999 down to -1, stands for no preview area.
    gTrackPreviewRect[0] = gTrackPreviewRect[1] = 9999;
    gTrackPreviewRect[2] = gTrackPreviewRect[3] = -1;
    // Large enough that the allowance does not limit routes on this 40 by 30 map; tests of the
    // limit lower it themselves.
    GetCompany(1)->trackCellsRemaining = 10000;
    MakeFlagsConsistent();
  }
  void TearDown() override {
    gTrackPreviewActive = 0;
    DiscardHeightRecord();
    DestroyTrackWorld();
  }
  // The pieces along a row and their preview costs.
  std::map<std::pair<i32, i32>, u16> PreviewCosts() {
    std::map<std::pair<i32, i32>, u16> out;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        if (const TrackPiece* p = GetCellTrackPiece(Cell(x, y)); p && p->previewBits) out[{x, y}] = p->previewCost;
    return out;
  }
  // Mirrors PreviewCosts for laid track, with the same cell keys, so the two maps can be compared
  // directly.
  std::map<std::pair<i32, i32>, u16> BookValues() {
    std::map<std::pair<i32, i32>, u16> out;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        if (const TrackPiece* p = GetCellTrackPiece(Cell(x, y)); p && p->laidBits) out[{x, y}] = p->bookValue;
    return out;
  }
};

struct Terrain {
  const char* name;
  void (*shape)();
};

// Two rises and a dip along the way from column 3 to column 36, so a route there meets uneven
// ground.
void Hills() {
  RaiseTerrain(12, 10, 6, 60);
  RaiseTerrain(25, 14, 5, -40);
  RaiseTerrain(30, 8, 4, 90);
}
void River() {
  Hills();
  // The river fills column 20 through all 30 rows, so a route from column 3 to 36 cannot go round
  // it.
  for (i32 y = 0; y < 30; ++y) MakeRiver(20, y);
}

TEST_F(TrackLayTest, APreviewAndItsClearingLeaveTheWorldAsItWas) {
  for (const Terrain& terrain : {Terrain{"flat", [] {}}, Terrain{"hills", Hills}, Terrain{"river", River}}) {
    // Each terrain needs a new world, since the shapes change the height grid in place. The new
    // company then needs its allowance set again.
    DestroyTrackWorld();
    MakeTrackWorld(40, 30);
    GetCompany(1)->trackCellsRemaining = 10000;
    terrain.shape();
    MakeFlagsConsistent();
    const WorldSnapshot before = Snapshot();
    // After the two -1 values for no start direction and no goal side come preview, single,
    // electric and bridge type. This is a preview of double track, without wires, with bridge type
    // 1.
    ASSERT_EQ(LayTrack(1, 3, 10, 36, 14, -1, -1, 1, 0, 0, 1), 1) << terrain.name;
    EXPECT_EQ(gTrackPreviewActive, 1);
    EXPECT_FALSE(PreviewCosts().empty());
    // A second preview replaces the first.
    ASSERT_EQ(LayTrack(1, 3, 12, 36, 16, -1, -1, 1, 0, 0, 1), 1) << terrain.name;
    ClearTrackPreview(0, 1);
    EXPECT_EQ(gTrackPreviewActive, 0);
    const WorldSnapshot after = Snapshot();
    // Compares byte by byte so that a failure names the place: index 1234 is byte 4 of cell 123.
    for (size_t i = 0; i < after.cells.size(); ++i)
      ASSERT_EQ(after.cells[i], before.cells[i]) << terrain.name << " cell " << i / 10 << " byte " << i % 10;
    EXPECT_EQ(after.decorations, before.decorations) << terrain.name;
    EXPECT_EQ(after.heights, before.heights) << terrain.name;
    EXPECT_EQ(after.ids, before.ids) << terrain.name;
    EXPECT_EQ(after.companies, before.companies) << terrain.name;
    EXPECT_EQ(after.gameState, before.gameState) << terrain.name;
    EXPECT_EQ(after.seed, before.seed) << terrain.name;
    // The ledger is not reset inside the loop, so this also covers the terrains before.
    EXPECT_TRUE(gFakeLedger.empty());
  }
}

TEST_F(TrackLayTest, ARealLayCostsWhatThePreviewShowed) {
  for (const Terrain& terrain : {Terrain{"flat", [] {}}, Terrain{"hills", Hills}}) {
    DestroyTrackWorld();
    MakeTrackWorld(40, 30);
    ResetTrackLayFakes();
    GetCompany(1)->trackCellsRemaining = 10000;
    terrain.shape();
    ASSERT_EQ(LayTrack(1, 3, 10, 36, 14, -1, -1, 1, 1, 0, 1), 1);
    // The real lay below overwrites gLastTrackCost and ends the preview, so both the total and the
    // costs per piece are saved here.
    const i32 previewCost = gLastTrackCost;
    const auto previewCosts = PreviewCosts();
    ASSERT_FALSE(gFakeStatusTexts.empty());
    // The fakes turn text 154 into "T154" and a cost of 1200 into "$1200", so the expected status
    // line can be built from the number.
    EXPECT_NE(gFakeStatusTexts.back().find("T154 $" + std::to_string(previewCost)), std::string::npos);
    ASSERT_EQ(LayTrack(1, 3, 10, 36, 14, -1, -1, 0, 1, 0, 1), 1);
    EXPECT_EQ(gTrackPreviewActive, 0);
    EXPECT_EQ(gLastTrackCost, previewCost) << terrain.name;
    // The equality holds cell by cell: each laid piece is booked at what its preview showed, not
    // merely the same total.
    EXPECT_EQ(BookValues(), previewCosts) << terrain.name;
    // The whole route is one posting, not one per piece.
    ASSERT_EQ(gFakeLedger.size(), 1u);
    EXPECT_EQ(gFakeLedger[0].account, ACCT_TRACK);
    EXPECT_EQ(gFakeLedger[0].amount, previewCost);
    EXPECT_EQ(GetCompany(1)->accounts[ACCT_CASH], -previewCost);
    EXPECT_LT(GetCompany(1)->trackCellsRemaining, 10000);
    // Exactly 1, although a preview ran as well since the reset: only the real lay updates
    // networks and checks schedules.
    EXPECT_EQ(gFakeNetworkUpdates, 1);
    EXPECT_EQ(gFakeScheduleChecks, 1);
  }
}

TEST_F(TrackLayTest, ManyStationsLeaveTheNetworksToTheMonthEnd) {
  Station station;
  memset(&station, 0, sizeof station);
  // Twenty blank stations are enough to make the lay put off the network update and set
  // gNetworksDirty instead. The exact threshold is not tested here.
  for (i32 i = 0; i < 20; ++i) gStationPool->Add(&station);
  ASSERT_EQ(LayTrack(1, 3, 10, 12, 10, -1, -1, 0, 1, 0, 1), 1);
  EXPECT_EQ(gFakeNetworkUpdates, 0);
  EXPECT_EQ(gNetworksDirty, 1);
  EXPECT_EQ(gFakeScheduleChecks, 1);
  // Older rules renumber at once.
  gNetworksDirty = 0;
  gFakeRulesVersion = 9006;
  ASSERT_EQ(LayTrack(1, 3, 12, 12, 12, -1, -1, 0, 1, 0, 1), 1);
  // The counters run on through the test: the first lay added nothing here, this one adds 1.
  // Schedule checks went up both times, which gives the 2 expected below.
  EXPECT_EQ(gFakeNetworkUpdates, 1);
  EXPECT_EQ(gNetworksDirty, 0);
  // A preview touches neither.
  ASSERT_EQ(LayTrack(1, 3, 14, 12, 14, -1, -1, 1, 1, 0, 1), 1);
  EXPECT_EQ(gFakeNetworkUpdates, 1);
  EXPECT_EQ(gFakeScheduleChecks, 2);
  ClearTrackPreview(0, 1);
}

TEST_F(TrackLayTest, EarthworksOverHillsCostMoreThanFlatGround) {
  ASSERT_EQ(LayTrack(1, 3, 10, 36, 10, -1, -1, 1, 1, 0, 1), 1);
  const i32 flat = gLastTrackCost;
  // The flat preview has to go before the ground is raised, so that both runs start without track
  // and differ only in terrain.
  ClearTrackPreview(0, 1);
  RaiseTerrain(20, 10, 5, 80);
  ASSERT_EQ(LayTrack(1, 3, 10, 36, 10, -1, -1, 1, 1, 0, 1), 1);
  EXPECT_GT(gLastTrackCost, flat);
}

// Puts a train with a first car on the cell's piece (one occupant node).
i32 StandTrain(i32 x, i32 y) {
  const i32 id = AddTestTrain(1);
  TrainCar car;
  memset(&car, 0, sizeof car);
  const int carId = gTrainCarPool->Add(&car);
  GetTrainCar(carId)->id = static_cast<i16>(carId);
  GetTrainCar(carId)->cellX = static_cast<i16>(x);
  GetTrainCar(carId)->cellY = static_cast<i16>(y);
  GetTrain(id)->firstCar = carId;
  TrackPiece* piece = GetCellTrackPiece(Cell(x, y));
  // The new node points to the old head of the list and then becomes the head itself, once the
  // pool has given it an id.
  TrackOccupant node = {2, static_cast<u16>(id), piece->occupants};
  const int nodeId = gTrackOccupantPool->Add(&node);
  GetCellTrackPiece(Cell(x, y))->occupants = static_cast<u16>(nodeId);
  return id;
}

TEST_F(TrackLayTest, DoublingLiftsAndReplacesExactlyTheTrainsOnThePieces) {
  ASSERT_EQ(LayTrack(1, 2, 5, 37, 5, -1, -1, 0, 1, 0, 1), 1);
  std::vector<i32> standing;
  // Columns 2 to 37 with four trains each make 144 trains, which gives both long occupant lists
  // and many cells.
  for (i32 x = 2; x <= 37; ++x)
    for (i32 k = 0; k < 4; ++k) standing.push_back(StandTrain(x, 5));
  ASSERT_GT(standing.size(), 100u);
  // A train on other track stays.
  ASSERT_EQ(LayTrack(1, 2, 20, 37, 20, -1, -1, 0, 1, 0, 1), 1);
  const i32 elsewhere = StandTrain(10, 20);
  // Single track over single track lifts nobody.
  ResetTrackLayFakes();
  // Laying single track over the same single track changes nothing under the trains, so none may
  // be lifted.
  ASSERT_EQ(LayTrack(1, 2, 5, 37, 5, -1, -1, 0, 1, 0, 1), 1);
  EXPECT_TRUE(gFakeLiftedTrains.empty());
  // Doubling lifts every one of them once and puts them back.
  ASSERT_EQ(LayTrack(1, 2, 5, 37, 5, -1, -1, 0, 0, 0, 1), 1);
  std::vector<i32> lifted = gFakeLiftedTrains;
  // The order of lifting does not matter, so the ids are sorted. Comparing whole lists also
  // catches a train lifted twice, because the list would be too long.
  std::sort(lifted.begin(), lifted.end());
  EXPECT_EQ(lifted, standing);
  // Only the number put back is compared, not which ids they were.
  EXPECT_EQ(gFakePlacedTrains.size(), standing.size());
  EXPECT_EQ(std::count(lifted.begin(), lifted.end(), elsewhere), 0);
  for (i32 x = 2; x <= 37; ++x) EXPECT_TRUE(GetCellTrackPiece(Cell(x, 5))->flags & TRACK_DOUBLE);
  // Already double: nothing more to lift.
  ResetTrackLayFakes();
  ASSERT_EQ(LayTrack(1, 2, 5, 37, 5, -1, -1, 0, 0, 0, 1), 1);
  EXPECT_TRUE(gFakeLiftedTrains.empty());
}

TEST_F(TrackLayTest, NoRouteLaysNothing) {
  // A route longer than the company's allowance is no route.
  gScenarioSettings.trackAllowanceRule = 1;
  // Columns 3 to 36 are 33 steps apart, far more than 5 cells.
  GetCompany(1)->trackCellsRemaining = 5;
  const WorldSnapshot before = Snapshot();
  EXPECT_EQ(LayTrack(1, 3, 10, 36, 10, -1, -1, 0, 1, 0, 1), 0);
  // The snapshot includes the company bytes and the random seed, so a failed search may not use up
  // allowance or random numbers either.
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_TRUE(gFakeLedger.empty());
  // A preview that finds no route puts the old preview's pictures back.
  GetCompany(1)->trackCellsRemaining = 10;
  const WorldSnapshot allowance = Snapshot();
  // The short preview, 5 steps, fits into the allowance of 10; the next one to column 36 does not.
  // The failure must also remove the first preview, since the world has to match the snapshot
  // taken before both.
  ASSERT_EQ(LayTrack(1, 3, 10, 8, 10, -1, -1, 1, 1, 0, 1), 1);
  EXPECT_EQ(LayTrack(1, 3, 10, 36, 10, -1, -1, 1, 1, 0, 1), 0);
  EXPECT_EQ(gTrackPreviewActive, 0);
  EXPECT_TRUE(Snapshot() == allowance);
  // Goal -1 without a start direction has nowhere to go.
  EXPECT_EQ(LayTrack(1, 3, 10, -1, 0, -1, -1, 0, 1, 0, 1), 0);
  // Start and goal on the same cell also lay nothing.
  EXPECT_EQ(LayTrack(1, 3, 10, 3, 10, -1, -1, 0, 1, 0, 1), 0);
}

TEST_F(TrackLayTest, TheCommandBytesFollowThePayloadTable) {
  EXPECT_EQ(PostLayTrack(1, 300, 2, 0xABC, 4, 6, -1, 0, 0, 1, 3, 1), 1);
  ASSERT_EQ(gFakePostedCommands.size(), 1u);
  // Numbers are little-endian: 300 is 0x012C and is stored as 2C 01. The size 26 is the 12 header
  // bytes plus 14 of payload: company, six 16-bit fields and the options byte. A side of -1
  // becomes FF FF.
  const std::vector<u8> expected = {22,   0,    0,    0,    26, 0, 0, 0, 0, 0, 0, 0,  // header
                                    1,                                              // company
                                    0x2C, 0x01, 2,    0,                            // start 300, 2
                                    0xBC, 0x0A, 4,    0,                            // goal
                                    6,    0,    0xFF, 0xFF,                         // start dir, goal side -1
                                    0x04 | (3 << 3) | 0x40};                        // double, electric, bridge 3, no curves
  EXPECT_EQ(gFakePostedCommands[0], expected);
  // A preview is laid at once and posts nothing.
  EXPECT_EQ(PostLayTrack(1, 3, 10, 10, 10, -1, -1, 1, 1, 0, 1, 0), 1);
  EXPECT_EQ(gFakePostedCommands.size(), 1u);
  EXPECT_EQ(gTrackPreviewActive, 1);
  ClearTrackPreview(0, 1);
}

TEST_F(TrackLayTest, MalformedCommandsAreRefusedWithTheWorldUnchanged) {
  // Builds a complete command from plain numbers. The casts to u16 turn -1 into 0xFFFF, the form
  // in which absent directions and goals travel.
  auto make = [](u8 company, i32 sx, i32 sy, i32 gx, i32 gy, i32 dir, i32 side, u8 options) {
    std::vector<u8> bytes(CMD_LAY_TRACK_SIZE, 0);
    GameCommandHeader header = {CMD_LAY_TRACK, CMD_LAY_TRACK_SIZE, 0};
    memcpy(bytes.data(), &header, sizeof header);
    LayTrackPayload p = {company, static_cast<u16>(sx), static_cast<u16>(sy), static_cast<u16>(gx),
                         static_cast<u16>(gy), static_cast<u16>(dir), static_cast<u16>(side), options};
    // The payload follows directly after the 12 header bytes.
    memcpy(bytes.data() + 12, &p, sizeof p);
    return bytes;
  };
  const u8 ok = LAY_OPTION_SINGLE | (1 << LAY_OPTION_BRIDGE_SHIFT);
  // Company 2 exists but is inactive, which the second bad command relies on.
  GetCompany(2)->active = 0;
  // Each entry spoils one thing in an otherwise good command. Columns run from 0 to 39 and rows
  // from 0 to 29, so 40 and 30 are the first values off the map. Directions and sides end at 7,
  // with -1 for none, so 8 and -2 fail. Bridge types 0 and 5 and the preview and reserved options
  // are refused too.
  const std::vector<std::vector<u8>> bad = {
      make(0, 3, 10, 20, 10, -1, -1, ok),    make(2, 3, 10, 20, 10, -1, -1, ok),   make(9, 3, 10, 20, 10, -1, -1, ok),
      make(1, 40, 10, 20, 10, -1, -1, ok),   make(1, -1, 10, 20, 10, -1, -1, ok),  make(1, 3, 30, 20, 10, -1, -1, ok),
      make(1, 3, 10, 40, 10, -1, -1, ok),    make(1, 3, 10, 20, 300, -1, -1, ok),  make(1, 3, 10, -2, 10, -1, -1, ok),
      make(1, 3, 10, 20, 10, 8, -1, ok),     make(1, 3, 10, 20, 10, -2, -1, ok),   make(1, 3, 10, 20, 10, -1, 8, ok),
      make(1, 3, 10, 20, 10, -1, -1, LAY_OPTION_SINGLE),
      make(1, 3, 10, 20, 10, -1, -1, LAY_OPTION_SINGLE | (5 << LAY_OPTION_BRIDGE_SHIFT)),
      make(1, 3, 10, 20, 10, -1, -1, ok | LAY_OPTION_PREVIEW),
      make(1, 3, 10, 20, 10, -1, -1, ok | LAY_OPTION_RESERVED),
      make(1, 3, 10, -1, 0, -1, -1, ok),  // goal -1 needs a start direction
  };
  const WorldSnapshot before = Snapshot();
  for (size_t i = 0; i < bad.size(); ++i) {
    // A failure prints the index into the list above.
    EXPECT_EQ(ExecuteLayTrackCommand(bad[i].data(), CMD_LAY_TRACK_SIZE), 0) << i;
    EXPECT_TRUE(Snapshot() == before) << i;
  }
  const std::vector<u8> good = make(1, 3, 10, 20, 10, -1, -1, ok);
  // One byte short of the 26 needed. The content is good, so only the length can cause the
  // refusal.
  EXPECT_EQ(ExecuteLayTrackCommand(good.data(), 25), 0);
  EXPECT_EQ(ExecuteLayTrackCommand(nullptr, CMD_LAY_TRACK_SIZE), 0);
  EXPECT_TRUE(Snapshot() == before);
  // The same bytes at full length succeed, which shows that the refusals above came from the
  // spoiled parts.
  EXPECT_EQ(ExecuteLayTrackCommand(good.data(), CMD_LAY_TRACK_SIZE), 1);
  EXPECT_NE(Cell(12, 10)->trackPiece, 0);
  // Goal -1 with a direction lays one step.
  const std::vector<u8> step = make(1, 5, 20, -1, 0, 2, -1, ok);
  EXPECT_EQ(ExecuteLayTrackCommand(step.data(), CMD_LAY_TRACK_SIZE), 1);
  EXPECT_NE(Cell(6, 20)->trackPiece, 0);
}

TEST_F(TrackLayTest, PreviewCostsSaturateInsteadOfWrapping) {
  // A route over a tall ridge: the earthworks share in eighths is far
  // beyond 65535 per piece at a large cost factor.
  gFakeCostModifier = 400.0f;
  // Raises the whole vertex column 20, from row 0 to 30, because 30 cells have 31 vertex rows. The
  // route has to cross this ridge and cannot pass beside it.
  for (i32 y = 0; y <= 30; ++y) gHeightGrid[20 + y * gVertexWidth].height = 500;
  ASSERT_EQ(LayTrack(1, 3, 10, 36, 10, -1, -1, 1, 1, 0, 1), 1);
  bool saturated = false;
  // 65535 is the largest u16 value. One piece held at that limit is enough; a wrapped cost would
  // end up at some smaller remainder instead.
  for (const auto& [cell, cost] : PreviewCosts()) saturated = saturated || cost == 65535;
  EXPECT_TRUE(saturated);
  ClearTrackPreview(0, 1);
}

}  // namespace
