// The saved-game tests' fixture: a small world, a populated one, and a reader
// of the test's own that walks a saved stream section by section.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/frame_pacing.h"
#include "engine/sound.h"
#include "game/game_main.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "screens/year_end_report.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "scenario/condition.h"
#include "scenario/scenario_event.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train_stops.h"
#include "support/child_process.h"
#include "support/pool_bytes.h"
#include "support/saved_stream.h"
#include "support/temp_dir.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/rivers_roads.h"
#include "world/route_search.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using Bytes = std::vector<u8>;

// Copies the four bytes out, so the offset need not be aligned; the value is read in the machine's
// own byte order, unlike Le32.
inline i32 I32At(const void* p, size_t at) {
  i32 v;
  memcpy(&v, static_cast<const u8*>(p) + at, 4);
  return v;
}

// Builds the value from single bytes, lowest first, so the result does not depend on the host's
// byte order. The index is unchecked: at + 3 must lie inside the vector.
inline u32 Le32(const Bytes& b, size_t at) {
  return static_cast<u32>(b[at]) | (static_cast<u32>(b[at + 1]) << 8) | (static_cast<u32>(b[at + 2]) << 16) |
         (static_cast<u32>(b[at + 3]) << 24);
}
// Overwrites four existing bytes, lowest first, and never grows the vector, so at + 3 must already
// be inside it.
inline void Put32(Bytes* b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<u8>(v >> (8 * i));
}

// The saved stream of the current world, through a memory slot.
inline Bytes SaveBytes() { return SaveWorldBytes(); }

inline int LoadBytes(const Bytes& bytes) { return LoadGameStream(bytes.data(), static_cast<i32>(bytes.size())); }

// The record of a pool row by pool.
inline const WorldPoolRow& RowOf(RecordPool** pool) {
  // Rows are matched by the address of the global pool pointer, not by the pool it points to, so
  // the pointer's current value does not matter.
  for (const WorldPoolRow& row : gWorldPoolTable)
    if (row.pool == pool) return row;
  throw std::runtime_error("no row");
}

// The index here is also the index into Walk::pools, so the order must follow the stream's. The
// train pool, at index 11, is the one entry the walk treats specially. Scenario events have no
// entry because they are walked in a section of their own.
RecordPool** const kFileOrder[15] = {
    &gCellObjectPool, &gStationPool,    &gPlayerPool,       &gCompanyPool,   &gTrainCarPool,
    &gBuildingPool,   &gSmokePuffPool,  &gCatchmentLinkPool, &gCargoLoadPool, &gTrackOccupantPool,
    &gTrackPiecePool, &gTrainPool,      &gCityPool,         &gTerritoryPool, &gSavedGroundPool,
};

// A reader of the test's own that walks a stream section by section; the
// offset of each section start, and the end it reached.
struct Walk {
  // These are byte offsets from the start of the stream. The trains offset marks the stop and path
  // arrays that follow all the pools; the train records themselves start in pools[11].
  size_t cells = 0, heights = 0, pools[15] = {}, trains = 0, events = 0, end = 0;
  bool ok = false;
};

// Offsets are followed without bounds checks, so the stream must be complete. Section sizes come
// from the counts stored in the stream, not from the live world.
inline Walk WalkStream(const Bytes& b) {
  Walk w;
  const u32 width = Le32(b, 35348 + 28), height = Le32(b, 35348 + 32);
  w.cells = 50558;
  // Ten bytes per cell, then a two-byte height per vertex, one more vertex than cells each way. A
  // width of 8 and height of 6 give 480 bytes of cells, so heights start at 51038, and 63 heights
  // put the first pool at 51164.
  w.heights = w.cells + width * height * 10;
  size_t at = w.heights + (width + 1) * (height + 1) * 2;
  std::vector<std::pair<u32, u32>> trainArrays;  // stop count, path entries per train in id order
  for (int p = 0; p < 15; ++p) {
    w.pools[p] = at;
    const u32 capacity = Le32(b, at), size = Le32(b, at + 4), ordered = Le32(b, at + 8), count = Le32(b, at + 24);
    const size_t bitmap = at + 36;
    // The bitmap takes capacity / 8 + 1 bytes, a whole extra byte when capacity is a multiple of
    // 8: 15 gives 2 bytes, 16 gives 3.
    size_t records = bitmap + (capacity + 8) / 8;
    if (kFileOrder[p] == &gTrainPool) {
      for (u32 id = 0; id < capacity; ++id) {
        // A set bit marks a free id. Free ids have no record in the stream, so the record offset
        // advances only for ids in use.
        if (b[bitmap + id / 8] & (1 << (id % 8))) continue;
        const u8* t = &b[records];
        i32 path, flag;
        memcpy(&path, t + 89, 4);
        memcpy(&flag, t + 101, 4);
        // The path counts only when both its length and its flag are nonzero; otherwise the train
        // contributes no path entries to the later section.
        trainArrays.push_back({t[59], flag && path ? static_cast<u32>(path) : 0});
        records += size;
      }
    }
    // Records are counted by use, but the order table by capacity. With capacity 16, size 10, 3
    // records and an order table, the section is 36 + 3 + 30 + 64 = 133 bytes.
    at = bitmap + (capacity + 8) / 8 + count * size + (ordered ? capacity * 4 : 0);
  }
  w.trains = at;
  // Each train's stops and path lie together, in id order. Two stops and five path entries take 28
  // + 40 = 68 bytes.
  for (auto [stops, path] : trainArrays) at += stops * 14 + path * 8;
  w.events = at;
  const u32 events = Le32(b, at);
  at += 4;
  for (u32 e = 0; e < events; ++e) {
    // The token count sits inside the fixed 866-byte record, so it must be read before the offset
    // moves past it.
    const u32 tokens = Le32(b, at + 4);
    at += 866;
    // A length-prefixed block comes first, then eight bytes per token, then four more
    // length-prefixed blocks. An empty block still takes its four-byte length.
    at += 4 + Le32(b, at);
    at += tokens * 8;
    for (int k = 0; k < 4; ++k) at += 4 + Le32(b, at);
  }
  w.end = at;
  // Any wrong size along the way shifts what follows, so landing exactly on the last byte is the
  // check on the whole walk.
  w.ok = at == b.size();
  return w;
}

// Where the second event's token ids start.
inline size_t SecondEventTokens(const Bytes& b, const Walk& w) {
  // The stream must hold at least two events. The first is stepped over whole, then the second's
  // record and its first length-prefixed block.
  size_t at = w.events + 4;
  const u32 tokens = Le32(b, at + 4);
  at += 866;
  at += 4 + Le32(b, at) + tokens * 8;
  for (int k = 0; k < 4; ++k) at += 4 + Le32(b, at);
  at += 866;
  return at + 4 + Le32(b, at);
}

class SavedGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeriveWorldTables();
    ++gIdleSuspendCount;
  }
  // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
  void SetUp() override { ASSERT_GE(CreateWorld(4, 3), 0); }

  // Every saved pool in use, a train with stops and path, events with texts and tokens.
  void TearDown() override { ReleaseTrainArrays(); }
  // Replaces the small world from SetUp with a larger one. An ASSERT here returns only from this
  // function, so a caller that must stop has to check HasFatalFailure.
  static void Populate() {
    ReleaseTrainArrays();
    ASSERT_GE(CreateWorld(8, 6), 0);
    // Every vertex gets its own height, starting at -100 and turning positive at index 15 with 5,
    // so lost signs or shifted entries show up.
    for (i32 i = 0; i < gVertexWidth * gVertexHeight; ++i) gHeightGrid[i].height = static_cast<i16>(i * 7 - 100);
    GetMapCell(1, 1)->territory = 2;
    GetMapCell(2, 1)->ground = 5;
    const int territory = gTerritoryPool->Add(nullptr);
    gTerritoryPool->Add(nullptr);
    (void)territory;
    const int company = gCompanyPool->Add(nullptr);
    const int player = gPlayerPool->Add(nullptr);
    GetPlayer(player)->human = 1;
    memset(GetPlayer(player)->name, 'P', sizeof GetPlayer(player)->name - 1);  // 30 characters
    gGameState.gActiveCompanies.count = 1;
    gGameState.gActiveCompanies.ids[0] = static_cast<u16>(company);
    gGameState.gActivePlayers.count = 1;
    gGameState.gActivePlayers.ids[0] = static_cast<u16>(player);
    const int city = gCityPool->Add(nullptr);
    const int building = gBuildingPool->Add(nullptr);
    u8* b = reinterpret_cast<u8*>(GetBuilding(building));
    b[6] = 5;
    b[7] = 3;
    b[34] = 2;
    b[36] = 2;
    b[66] = 9;  // a sound voice: written as 0
    const int station = gStationPool->Add(nullptr);
    Station* s = GetStation(station);
    s->building = building;
    s->x = s->entranceX = 3;
    s->y = s->entranceY = 3;
    snprintf(s->name, sizeof s->name, "%s", "Harbour");
    GetMapCell(3, 3)->flags |= CELL_STATION;
    // The list is built from its tail: the building node ends it with 0, the city node points to
    // it, and the cell holds the city node as head.
    CellObjectNode node{CELL_OBJECT_BUILDING, static_cast<u32>(building), 0};
    const int n1 = gCellObjectPool->Add(&node);
    node = {CELL_OBJECT_CITY, static_cast<u32>(city), static_cast<u16>(n1)};
    GetMapCell(2, 2)->occupants = static_cast<u16>(gCellObjectPool->Add(&node));
    const int train = gTrainPool->Add(nullptr);
    TrainCar car{};
    car.train = static_cast<i16>(train);
    const int car1 = gTrainCarPool->Add(&car);
    car.prevCar = static_cast<i16>(car1);
    const int car2 = gTrainCarPool->Add(&car);
    // The second car's id is known only after Add returns, so the first car's forward link is
    // patched in its stored record.
    GetTrainCar(car1)->nextCar = static_cast<i16>(car2);
    Train* t = GetTrain(train);
    t->firstCar = car1;
    t->lastCar = car2;
    t->company = company;
    t->stopCount = 2;
    snprintf(t->name, sizeof t->name, "%s", "Flyer");
    const TrainStop stops[2] = {{static_cast<u16>(station), 1, 0, {1, 2, 3, 127, 127, 127}, 0, 0},
                                {0, 0, 8, {127, 127, 127, 127, 127, 127}, 5, 4}};
    SetTrainStops(train, stops, 2);
    InitCellPath(&GetTrain(train)->path, 32);
    for (int i = 0; i < 5; ++i) AppendCellPathStep(&GetTrain(train)->path, i, 4, 2, 6, static_cast<u16>(i * 3));
    // Built from the inside out, since each holder needs an id: the claim goes into the piece, and
    // the piece into cell (4, 4).
    const TrackOccupant claim{2, static_cast<u16>(train), 0};
    TrackPiece piece{};
    piece.owner = static_cast<u8>(company);
    piece.occupants = static_cast<u16>(gTrackOccupantPool->Add(&claim));
    piece.laidBits = 0x11;
    GetMapCell(4, 4)->trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
    CargoLoad load{};
    load.cargo = 7;
    load.sourceBuilding = static_cast<u16>(building);
    gCargoLoadPool->Add(&load);
    gSmokePuffPool->Add(nullptr);
    gCatchmentLinkPool->Add(nullptr);
    gSavedGroundPool->Add(nullptr);
    // The two events differ on purpose: the first has an empty condition and is given no tokens,
    // the second has both, so both shapes reach the stream.
    for (int e = 0; e < 2; ++e) {
      ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
      InitEvent(event);
      SetEventText(event, EVENT_TEXT_CONDITION, e ? "GameYear>=1850" : "");
      SetEventText(event, EVENT_TEXT_MESSAGE, "The line is open.");
      SetEventText(event, EVENT_TEXT_NOTE, "note");
      const i32 ids[3] = {4, 17, 90}, values[3] = {0, 0, 1850};
      if (e) SetEventTokens(event, 3, ids, values);
      event->firstEffects[272] = 5;
    }
    // A lumber mill and a station beside it, made as the game makes them,
    // linked by their catchment, with a load waiting at the mill.
    const int mill = CreateBuilding(3, 1, 24, 0, -1, 0, -1);
    ASSERT_NE(mill, 0);
    ASSERT_TRUE(MakeLinkedStation(1, 3, company));
    ProduceLoad(GetBuilding(mill), gProductionRecipes[0][22].rows[0].product);
    snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", "Populated");
    gScenarioSettings.campaignGame = 1;
  }
  // A small station building of the company at (x, y), its record filled as
  // the station's own set-up fills it, linked to the buildings in reach.
  static bool MakeLinkedStation(i32 x, i32 y, int company) {
    // An id of 0 means no building was made; the null then carries through to the station and the
    // result is false.
    const int id = CreateBuilding(x, y, 0, 0, company, 0, -1);
    const Building* b = id ? GetBuilding(id) : nullptr;
    Station* s = b ? GetStation(b->station) : nullptr;
    if (!s) return false;
    s->id = b->station;
    s->building = id;
    s->x = b->mainX;
    s->y = b->mainY;
    s->owner = company;
    // Must come last: it is given only the station id, so the position and building have to be in
    // the record already.
    RebuildStationCatchment(b->station);
    return true;
  }
  // Every catchment link as (building, station, distance), in pool order.
  static std::vector<std::array<i32, 3>> Links() {
    std::vector<std::array<i32, 3>> links;
    for (i32 n = 0; n < gCatchmentLinkPool->GetCount(); ++n) {
      const CatchmentLink* l = static_cast<const CatchmentLink*>(gCatchmentLinkPool->GetNthUsed(n));
      // Links with building 0 are left out, so the list can be shorter than the pool's count.
      if (l->building) links.push_back({l->building, l->station, l->distance});
    }
    return links;
  }
};

}  // namespace
