// Saved games and scenarios: the writer, the staged reader and its checks.
#include "world/saved_game.h"
#include "world/saved_game_versions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <strings.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/cd_music.h"
#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/random.h"
#include "engine/record_pool.h"
#include "engine/sound.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "mapview/viewport.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/condition.h"
#include "scenario/editor_services.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "screens/year_end_report.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "sim/sim_services.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/city.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/rivers_roads.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/tool_highlight.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// LoadGame stores here the path it loaded, folder and extension included, and only once the load
// has succeeded.
char gGameFileName[GAME_FILE_NAME_SIZE] = "";
NewGameOptions gNewGameOptions;
ViewState gViewState;

using namespace saved_game;

namespace {

// The text of the last message shown. GetSaveGameMessage hands out this string's own buffer, so a
// pointer taken there holds only until the next ShowSaveGameMessage.
std::string gMessage;
i32 gMessageNumber = 0;

// The saved pools in file order.
RecordPool** const kSavedPools[SAVE_SAVED_POOLS] = {
    &gCellObjectPool, &gStationPool,       &gPlayerPool,      &gCompanyPool, &gTrainCarPool,
    &gBuildingPool,   &gSmokePuffPool,     &gCatchmentLinkPool, &gCargoLoadPool, &gTrackOccupantPool,
    &gTrackPiecePool, &gTrainPool,         &gCityPool,        &gTerritoryPool, &gSavedGroundPool,
};

// Finds a pool's row by the address of its global pointer, not by the pool it points to, so it
// works while the pool is null or being replaced. ParseStream and SummariseSavedGame use the
// answer without a test: each entry of kSavedPools needs a row in gWorldPoolTable.
const WorldPoolRow* RowOf(RecordPool** pool) {
  for (const WorldPoolRow& row : gWorldPoolTable)
    if (row.pool == pool) return &row;
  return nullptr;
}


// ---------------------------------------------------------------------------
// Writing

void WriteI32(int slot, i32 value) {
  // The bytes go out lowest first whatever the machine's own order is: 0x01020304 is written as 04
  // 03 02 01.
  u8 b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<u8>(static_cast<u32>(value) >> (8 * i));
  WriteFileSlot(slot, b, 4);
}

// Header bytes 336..356 from the active players.
void FillPlayerCounts() {
  i32 active = 0, humans = 0;
  // The list's count is held to the array's size, and ids without a player record are skipped, so
  // active counts real players only.
  for (i32 i = 0; i < gGameState.gActivePlayers.count && i < MAX_ACTIVE_PLAYERS; ++i) {
    const Player* player = GetPlayer(gGameState.gActivePlayers.ids[i]);
    if (!player) continue;
    ++active;
    i32 human;
    // The flag at byte 290 is copied out bytewise, since that offset is no multiple of four.
    memcpy(&human, reinterpret_cast<const u8*>(player) + 290, 4);
    if (human) ++humans;
  }
  ScenarioSettings& h = gScenarioSettings;
  // The saved game fixes the number of players but leaves open how many are human. With 5 active
  // players of whom 2 are human: players 5 to 5, humans 1 to 2, computers 3 to 4.
  h.fewestPlayers = active;
  h.mostPlayers = active;
  h.fewestHumans = 1;
  h.mostHumans = humans;
  h.fewestComputers = active - humans;
  h.mostComputers = active - 1;
}

// Writes each train's stops and path steps, which live outside the train records. Nothing in the
// stream names the train or the array lengths: ParseStream walks the loaded pool's OrderIds in the
// same order and takes the lengths from the records. Order, conditions and lengths must therefore
// match there.
void WriteTrainArrays(int slot) {
  for (const int id : gTrainPool->OrderIds()) {
    Train* train = GetTrain(id);
    if (train->stopCount) {
      // The block is sized by the record's stopCount, because the reader sizes its own by that
      // field. If fewer stops are held than the record counts, the rest go out as default stops
      // and the stream stays in step.
      std::vector<TrainStop> stops(train->stopCount);
      const TrainStop* held = GetTrainStops(id);
      const i32 have = GetTrainStopCount(id);
      for (i32 i = 0; i < train->stopCount && held && i < have; ++i) stops[static_cast<size_t>(i)] = held[i];
      WriteFileSlot(slot, stops.data(), static_cast<int>(stops.size() * sizeof(TrainStop)));
    }
    const CellPath path = train->path;
    if (path.allocated && path.capacity > 0) {
      const size_t n2 = static_cast<size_t>(path.capacity);
      // The arrays start as zeros, so a path whose steps cannot be found still fills its full
      // length in the file.
      std::vector<u16> x(n2), y(n2), flags(n2);
      std::vector<u8> entry(n2), exit(n2);
      // The file keeps the steps' fields array after array.
      if (const CellPathStep* steps = GetCellPathSteps(&train->path)) {
        for (size_t i = 0; i < n2; ++i) {
          x[i] = steps[i].x;
          y[i] = steps[i].y;
          entry[i] = steps[i].entrySide;
          exit[i] = steps[i].exitSide;
          flags[i] = steps[i].flags;
        }
      }
      const i32 n = static_cast<i32>(n2);
      // The order x, y, entry, exit, flags is the one ParseStream reads. Each step takes 8 bytes
      // in all: a capacity of 32 gives 64 + 64 + 32 + 32 + 64 = 256 bytes.
      WriteFileSlot(slot, x.data(), n * 2);
      WriteFileSlot(slot, y.data(), n * 2);
      WriteFileSlot(slot, entry.data(), n);
      WriteFileSlot(slot, exit.data(), n);
      WriteFileSlot(slot, flags.data(), n * 2);
    }
  }
}

// Per-machine bytes that are written as 0 (sound voices, the highlight byte).
void ClearLocalBytes(RecordPool* pool, i32 offset, i32 width) {
  for (const int id : pool->UsedIds()) memset(static_cast<u8*>(pool->Get(id)) + offset, 0, static_cast<size_t>(width));
}

// ---------------------------------------------------------------------------
// Reading


i32 ReaderRead(void* context, void* dest, i32 length) {
  // Lets the pool and event readers draw from the same SaveStream as ParseStream. The length is
  // cut to what is left, so a stream that ends early shows as a short count.
  SaveStream* r = static_cast<SaveStream*>(context);
  const i64 n = length < r->Left() ? length : r->Left();
  r->Read(dest, n);
  return static_cast<i32>(n);
}
// Fills the write slot of a PoolStream that is only read from; it takes no bytes.
i32 NoWrite(void*, const void*, i32) { return 0; }
const u8* ReaderTake(void* context, i32 length) {
  // Lends a pointer into the stream's own bytes instead of copying them. It is null for a negative
  // length or when Take refuses, and is good only as long as the file's bytes are.
  const u8* bytes = nullptr;
  return length >= 0 && static_cast<SaveStream*>(context)->Take(static_cast<size_t>(length), &bytes) ? bytes : nullptr;
}

// Height i of the saved block (host order, as written).
i16 HeightAt(const u8* heights, size_t i) {
  // The heights begin wherever the stream has got to, possibly at an odd address, so the value is
  // copied out rather than read through an i16 pointer. Height 3 lies in bytes 6 and 7.
  i16 h;
  memcpy(&h, heights + 2 * i, 2);
  return h;
}

// One train's stops and path steps between parsing and committing. They are tied to the train by
// id, as the records move into the global pools before these arrays are used. With hasPath set,
// the five step arrays all have the record's path capacity as their length; otherwise they stay
// empty.
struct StagedTrain {
  i32 id = 0;
  std::vector<TrainStop> stops;
  bool hasPath = false;
  std::vector<u16> x, y, flags;
  std::vector<u8> entry, exit;
};

// A whole file read and converted beside the current world. ParseStream fills it, CheckStaging
// tests it and CommitStaging moves it into the globals. The cells and heights may point into the
// caller's bytes, so those must outlive the commit. Pools and events belong to this record until
// then; dropping it after a refusal frees them.
struct Staging {
  i32 version = 0;
  ScenarioSettings header;
  NewGameOptions options;
  ViewState view;
  GameState state;
  GameSetup setup;
  i32 width = 0, height = 0;
  // W x H x 10 bytes of cells and (W+1) x (H+1) i16 heights, where the
  // stream holds them; the cells of older files converted in a copy of their own.
  const u8* cells = nullptr;
  const u8* heights = nullptr;
  std::vector<u8> convertedCells;
  // CommitStaging releases these into the global pool pointers, which leaves them null.
  std::unique_ptr<RecordPool> pools[SAVE_SAVED_POOLS];
  std::vector<StagedTrain> trains;
  std::vector<ScenarioEvent*> events;
  // Stream positions for SummariseSavedGame: index 0 the cells, 1 the heights, 2 + p the pool p,
  // then trains, events and the end, counted on from 2 + SAVE_SAVED_POOLS.
  i64 at[SAVE_SAVED_POOLS + 5] = {};  // cells, heights, pools, trains, events, end
  ~Staging() {
    // This runs after a commit too, since CommitStaging copies the events and leaves the staged
    // ones here.
    for (ScenarioEvent* e : events) DestroyEvent(e, 1);
  }
};


// An id of 0 means no record and passes. The range is tested in 64 bits before the cast, so a
// negative or oversized value from a file never reaches IsUsed.
bool IdOk(const RecordPool* pool, i64 id) { return id == 0 || (id > 0 && id < 65536 && pool->IsUsed(static_cast<int>(id))); }

// Walks a chain of ids from first through next(id); false when an id is not
// in use or the chain visits a record twice (seen is shared between chains
// that must not meet).
template <typename Next>
bool ChainOk(const RecordPool* pool, i64 first, std::vector<u8>* seen, Next next) {
  // The mark is what ends a ring: in 5, 7, 5 the first two ids are marked, and the second visit to
  // 5 finds its mark and fails. The seen array needs an entry for every id the pool can have in
  // use. An empty chain, first 0, passes.
  i64 id = first;
  while (id) {
    if (!IdOk(pool, id)) return false;
    u8& mark = (*seen)[static_cast<size_t>(id)];
    if (mark) return false;
    mark = 1;
    id = next(static_cast<int>(id));
  }
  return true;
}

// A train's own fields and its car chain: links both ways, every car its
// own, of a known type, ending at lastCar; counts and ring indexes in range.
bool TrainRecordOk(const Train& train, i32 trainId, const RecordPool* cars) {
  enum { RING = 32 };
  // A current stop of -1 is allowed, and is the only value that passes for a train without stops.
  // With 3 stops the range is -1 to 2.
  if (train.stopCount > MAX_TRAIN_STOPS || train.currentStop < -1 || train.currentStop >= train.stopCount) return false;
  if (train.claimFront < -1 || train.claimFront >= RING || train.claimRear < -1 || train.claimRear >= RING) return false;
  if (train.foreignCount > 4) return false;
  const CellPath path = train.path;
  // The ring's limits are the smaller of its capacity and 32. Capacity 8 allows head -1 to 7 and
  // length 0 to 8; capacity 100 allows head up to 31 and length up to 32. An unallocated path is
  // not looked at.
  if (path.allocated && (path.head < -1 || path.head >= std::min(path.capacity, i32{RING}) || path.length < 0 ||
                         path.length > std::min(path.capacity, i32{RING})))
    return false;
  // Follows the cars from the front and compares each back link with the car just left. Cars 4 and
  // 9 pass when 4 has prevCar 0, 9 has prevCar 4 and lastCar is 9; a train without cars needs
  // lastCar 0. CheckStaging runs ChainOk on the same chain first, so every id met here is in use.
  i32 prev = 0;
  for (i32 id = train.firstCar; id != 0;) {
    const TrainCar car = RecordAt<TrainCar>(cars, id);
    if (car.train != trainId || car.prevCar != prev || car.carType >= kCarTypeCount) return false;
    prev = id;
    id = car.nextCar;
  }
  return prev == train.lastCar;
}

// A stop record: at most six cars, each counted one a cargo type or "none"
// (older files leave stray bytes in the uncounted slots, which nothing reads).
bool StopOk(const TrainStop& stop) {
  // The count is tested before it bounds the loop over carTypes.
  if (stop.carCount > TRAIN_MAX_CARGO_CARS) return false;
  for (int k = 0; k < stop.carCount; ++k)
    if (stop.carTypes[k] >= kCargoTypeCount && stop.carTypes[k] != STOP_CAR_NONE) return false;
  return true;
}

// A station's own fields: size, kind, digits, terminated name and the
// records it names; its catchment list a chain of links in use (walked at
// most once round the pool; seen is shared by all stations' lists).
bool StationFieldsOk(const Station& st, const RecordPool* companies, const RecordPool* buildings, const RecordPool* cities,
                     const RecordPool* links, const RecordPool* loads, std::vector<u8>* seen) {
  if (st.sizeClass > 2 || st.kind < 0 || st.kind >= STATION_KIND_COUNT) return false;
  for (u8 digit : st.demandDigits)
    if (digit > 9) return false;
  // A name that fills its array without a zero is refused here, unlike the names of trains and
  // players, which CommitStaging cuts to fit.
  if (!memchr(st.name, 0, sizeof st.name)) return false;
  if (!IdOk(companies, st.owner) || !IdOk(buildings, st.building) || !IdOk(cities, st.city) ||
      !IdOk(links, st.firstLink) || !IdOk(loads, st.firstWaitingLoad))
    return false;
  return ChainOk(links, st.firstLink, seen, [&](int id) { return static_cast<i64>(RecordAt<CatchmentLink>(links, id).nextOfStation); });
}

// Every check a loaded world must pass before it replaces the current one.
bool CheckStaging(const Staging& s) {
  // Reads only the staging, never the live world. Ids are tested against the staged pools, because
  // the same id may be free or mean another record in the game now running. The later steps of a
  // load use many of these fields as indexes without testing them again, so a check dropped here
  // has to be made there.
  const RecordPool* objects = s.pools[P_CELL_OBJECT].get();
  const RecordPool* tracks = s.pools[P_TRACK].get();
  const RecordPool* occupants = s.pools[P_OCCUPANT].get();
  const RecordPool* trains = s.pools[P_TRAIN].get();
  const RecordPool* cars = s.pools[P_TRAIN_CAR].get();
  const RecordPool* stations = s.pools[P_STATION].get();
  const RecordPool* buildings = s.pools[P_BUILDING].get();
  const RecordPool* companies = s.pools[P_COMPANY].get();
  const RecordPool* players = s.pools[P_PLAYER].get();
  const RecordPool* cities = s.pools[P_CITY].get();
  const RecordPool* smoke = s.pools[P_SMOKE].get();
  // Takes 64-bit values so that fields of different widths can be passed without a cast.
  auto onMap = [&](i64 x, i64 y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; };

  // Cells and their occupant lists.
  std::vector<u8> seenNodes(POOL_MAX_CAPACITY, 0);
  // One seenNodes array serves all cells, so an object node hanging on two cells is refused as
  // well as a chain that loops.
  for (size_t i = 0; i < static_cast<size_t>(s.width) * static_cast<size_t>(s.height); ++i) {
    // The cell starts as zeros because the file holds only its first SAVE_CELL_BYTES bytes.
    MapCell cell{};
    memcpy(&cell, s.cells + i * SAVE_CELL_BYTES, SAVE_CELL_BYTES);
    if (GetCellTile(cell) >= TILE_COUNT || GetCellCoverKind(cell) >= 14 || cell.territory >= 32) return false;
    if (!IdOk(tracks, cell.trackPiece)) return false;
    if (!ChainOk(objects, cell.occupants, &seenNodes,
                 [&](int id) { return RecordAt<CellObjectNode>(objects, id).next; }))
      return false;
  }
  // Heights belong to the corners of the cells, so there is one more each way: a map of 100 x 80
  // cells has 101 x 81 = 8181 of them.
  const size_t vertices = static_cast<size_t>(s.width + 1) * static_cast<size_t>(s.height + 1);
  for (size_t i = 0; i < vertices; ++i)
    if (const i16 h = HeightAt(s.heights, i); h < HEIGHT_MIN || h > HEIGHT_MAX) return false;
  for (const int id : objects->UsedIds()) {
    // The node's kind decides which pool its object id is looked up in. An unknown kind finds no
    // pool and the file is refused. Every node in use is tested, including those no cell leads to.
    const CellObjectNode node = RecordAt<CellObjectNode>(objects, id);
    const RecordPool* target = node.kind == CELL_OBJECT_SMOKE      ? smoke
                               : node.kind == CELL_OBJECT_CAR      ? cars
                               : node.kind == CELL_OBJECT_BUILDING ? buildings
                               : node.kind == CELL_OBJECT_STATION  ? stations
                               : node.kind == CELL_OBJECT_CITY     ? cities
                                                                   : nullptr;
    if (!target || node.object > 0xFFFF || !IdOk(target, node.object) || !IdOk(objects, node.next)) return false;
  }
  // Track pieces, their claims and holders.
  std::vector<u8> seenClaims(POOL_MAX_CAPACITY, 0);
  for (const int id : tracks->UsedIds()) {
    const TrackPiece piece = RecordAt<TrackPiece>(tracks, id);
    if (!IdOk(companies, piece.owner) || !IdOk(trains, piece.holder[0]) || !IdOk(trains, piece.holder[1])) return false;
    if (!ChainOk(occupants, piece.occupants, &seenClaims,
                 [&](int id) { return RecordAt<TrackOccupant>(occupants, id).next; }))
      return false;
  }
  for (const int id : occupants->UsedIds())
    if (!IdOk(trains, RecordAt<TrackOccupant>(occupants, id).train)) return false;
  // Trains and their car chains.
  std::vector<u8> seenCars(POOL_MAX_CAPACITY, 0);
  for (const int id : trains->UsedIds()) {
    const void* train = trains->Get(id);
    const i32 firstCar = I32At(train, 0), lastCar = I32At(train, 4);
    if (!IdOk(cars, firstCar) || !IdOk(cars, lastCar) || !IdOk(companies, I32At(train, offsetof(Train, company)))) return false;
    // This has to come before TrainRecordOk, which reads the cars without asking whether they are
    // in use. The shared seenCars also refuses a car that hangs on two trains.
    if (!ChainOk(cars, firstCar, &seenCars, [&](int id) { return RecordAt<TrainCar>(cars, id).nextCar; }))
      return false;
    if (!TrainRecordOk(RecordAt<Train>(trains, id), id, cars)) return false;
  }
  for (const StagedTrain& t : s.trains)
    for (const TrainStop& stop : t.stops)
      if (!StopOk(stop)) return false;
  // The chains covered only the cars reachable from a train; this covers every car in use.
  for (const int id : cars->UsedIds()) {
    const TrainCar car = RecordAt<TrainCar>(cars, id);
    if (!IdOk(trains, car.train) || !IdOk(cars, car.prevCar) || !IdOk(cars, car.nextCar)) return false;
  }
  // Stations and buildings on the map, of known types and kinds.
  const RecordPool* links = s.pools[P_CATCHMENT].get();
  const RecordPool* loads = s.pools[P_CARGO].get();
  std::vector<u8> seenLinks(POOL_MAX_CAPACITY, 0);
  for (const int id : stations->UsedIds()) {
    const void* station = stations->Get(id);
    if (!onMap(I32At(station, 10), I32At(station, 14)) || !IdOk(buildings, I32At(station, 4))) return false;
    if (!StationFieldsOk(RecordAt<Station>(stations, id), companies, buildings, cities, links, loads, &seenLinks))
      return false;
  }
  for (const int id : buildings->UsedIds()) {
    const Building b = RecordAt<Building>(buildings, id);
    // Type and kind are tested as table indexes, and bytes 34 and 36 as a cell on the map:
    // CommitStaging looks up that cell to find the building's territory.
    if (b.type >= kBuildingTypeCount || b.kind >= kBuildingKindCount || !onMap(I16At(&b, 34), I16At(&b, 36)) ||
        !IdOk(cities, b.city) || !IdOk(stations, b.station))
      return false;
  }
  // Loads carry a station cargo and name records in use; every list is a
  // chain that visits no load twice.
  for (const int id : loads->UsedIds()) {
    const CargoLoad load = RecordAt<CargoLoad>(loads, id);
    if (load.cargo < 0 || load.cargo >= STATION_CARGO_SLOTS) return false;
    if (!IdOk(buildings, load.sourceBuilding) || !IdOk(stations, load.sourceStation) || !IdOk(cars, load.car) ||
        !IdOk(stations, load.waitingStation) || !IdOk(loads, load.nextOfBuilding) || !IdOk(loads, load.nextAtStation))
      return false;
  }
  // The two kinds of list have separate marks, since a load may hang on its building's list and on
  // a station's list at once, but only once on each kind.
  std::vector<u8> seenAtBuilding(POOL_MAX_CAPACITY, 0), seenAtStation(POOL_MAX_CAPACITY, 0);
  for (const int id : buildings->UsedIds()) {
    const Building b = RecordAt<Building>(buildings, id);
    if (!ChainOk(loads, b.firstLoad, &seenAtBuilding, [&](int id) { return RecordAt<CargoLoad>(loads, id).nextOfBuilding; }))
      return false;
  }
  for (const int id : stations->UsedIds()) {
    const Station st = RecordAt<Station>(stations, id);
    if (!ChainOk(loads, st.firstWaitingLoad, &seenAtStation,
                 [&](int id) { return RecordAt<CargoLoad>(loads, id).nextAtStation; }))
      return false;
  }
  // Player and company fields the simulation indexes or prints by.
  for (const int id : players->UsedIds())
    if (!IsPlayerRecordValid(RecordAt<Player>(players, id))) return false;
  for (const int id : companies->UsedIds())
    if (!IsCompanyRecordValid(RecordAt<Company>(companies, id))) return false;
  // The active lists.
  const auto& activeCompanies = s.state.gActiveCompanies;
  const auto& activePlayers = s.state.gActivePlayers;
  // The counts are bounded first because they drive the loops over the fixed id arrays below. Here
  // an id of 0 is not let through by IdOk: every listed entry must be a record in use.
  if (activeCompanies.count < 0 || activeCompanies.count > MAX_ACTIVE_COMPANIES) return false;
  if (activePlayers.count < 0 || activePlayers.count > MAX_ACTIVE_PLAYERS) return false;
  for (i32 i = 0; i < activeCompanies.count; ++i)
    if (!companies->IsUsed(activeCompanies.ids[i])) return false;
  for (i32 i = 0; i < activePlayers.count; ++i)
    if (!players->IsUsed(activePlayers.ids[i])) return false;
  // The outcome sequence branches on the level and runs while the flag is 0.
  if (s.state.OutcomeLevel > 4 || s.state.OutcomeHandled > 1) return false;
  // The report's counts index its arrays.
  return IsYearEndReportSound(ReadYearEndReport(s.state.YearEndReport));
}


// Parses the whole stream; 0 when it parses and passes the checks, else the refusal text.
i32 ParseStream(const u8* data, i64 size, Staging* s) {
  // Reads the sections in the order SaveGameFile writes them: header, options, view, game state,
  // setup, cells, heights, pools, train arrays, events. Values of older versions are brought up to
  // date as they are read, so CheckStaging and CommitStaging see mostly one form. The current
  // world is not touched.
  SaveStream in{{data, static_cast<size_t>(size)}, data};
  if (!in.ReadI32(&s->version)) return TEXT_DAMAGED_FILE;
  const i32 v = s->version;
  // Up to 999 versions above the present one count as a file from a newer game. Anything further
  // off, or older than the oldest known, is called damaged.
  if (v > SAVE_VERSION && v < SAVE_VERSION + 1000) return TEXT_NEWER_FILE;
  if (v < SAVE_OLDEST_VERSION || v > SAVE_VERSION) return TEXT_DAMAGED_FILE;
  memset(static_cast<void*>(&s->header), 0, sizeof s->header);
  u8* header = reinterpret_cast<u8*>(&s->header);
  if (v > 9024) {
    // The version already read is the header's first four bytes, so the rest goes in from byte 4
    // on and the version is set by hand below.
    if (!in.Read(header + 4, sizeof s->header - 4)) return TEXT_DAMAGED_FILE;
  } else {
    if (!in.Read(header + 4, SAVE_OLD_HEADER_BYTES - 4)) return TEXT_DAMAGED_FILE;
    ConvertOldKindSettings(&s->header);
  }
  s->header.version = v;
  // Older versions get fixed values over what was read: four bytes at 565 become 1, three at 34543
  // become 0, name2 repeats name, and startScenario becomes empty. A file of version 9016 meets
  // all four tests, one of 9020 only the second.
  if (v <= 9019) memset(header + 565, 1, 4);
  if (v <= 9023) memset(header + 34543, 0, 3);
  if (v <= 9016) memcpy(s->header.name2, s->header.name, sizeof s->header.name2);
  if (v <= 9017) s->header.startScenario[0] = '\0';
  // Starts from the options now in force, so a file too old to hold any leaves them as they are
  // when it is committed.
  s->options = gNewGameOptions;
  if (v >= SAVE_FIRST_OPTIONS_VERSION &&
      (!in.Read(&s->options, sizeof s->options) || !AreNewGameOptionsValid(s->options)))
    return TEXT_DAMAGED_FILE;
  if (!in.Read(&s->view, sizeof s->view) || !ReadGameState(&in, v, &s->state) || !in.Read(&s->setup, sizeof s->setup))
    return TEXT_DAMAGED_FILE;
  s->width = s->view.mapWidth;
  s->height = s->view.mapHeight;
  // The size is stored in both the view and the header, and the two must agree. It is tested
  // before the products below are formed, which then decide how much of the stream the cells and
  // heights take.
  if (!IsWorldSizeValid(s->width, s->height) || s->header.mapWidth != s->width || s->header.mapHeight != s->height)
    return TEXT_DAMAGED_FILE;
  const size_t cellBytes = static_cast<size_t>(s->width) * static_cast<size_t>(s->height) * SAVE_CELL_BYTES;
  const size_t vertices = static_cast<size_t>(s->width + 1) * static_cast<size_t>(s->height + 1);
  s->at[0] = in.Pos();
  s->at[1] = in.Pos() + static_cast<i64>(cellBytes);
  // Take lends the bytes where they lie; a large map is not copied until CommitStaging.
  if (!in.Take(cellBytes, &s->cells) || !in.Take(vertices * 2, &s->heights)) return TEXT_DAMAGED_FILE;
  if (v <= SAVE_LAST_OLD_TILES_VERSION) {
    // The conversion writes into the cells, and the caller's bytes are read-only, so it works on a
    // copy and the pointer is moved to that copy.
    s->convertedCells.assign(s->cells, s->cells + cellBytes);
    ConvertOldTerrainTiles(s->convertedCells.data(), cellBytes, v);
    s->cells = s->convertedCells.data();
  }
  PoolStream stream{&in, ReaderRead, NoWrite, ReaderTake};
  for (int p = 0; p < SAVE_SAVED_POOLS; ++p) {
    s->at[2 + p] = in.Pos();
    // Each pool is built fresh from its table row, not from the live pool. OlderRecordSize gives
    // the record size of the file's version, and ConvertOlderRecords then adapts what was loaded.
    s->pools[p].reset(CreatePoolFromRow(*RowOf(kSavedPools[p])));
    if (!s->pools[p] || !s->pools[p]->LoadFrom(stream, OlderRecordSize(p, v))) return TEXT_DAMAGED_FILE;
    ConvertOlderRecords(s->pools[p].get(), p, v);
  }
  const RecordPool* trains = s->pools[P_TRAIN].get();
  s->at[2 + SAVE_SAVED_POOLS] = in.Pos();
  // The same walk as in WriteTrainArrays. The pools must be loaded by now, since the records tell
  // how many stops and steps follow for each train.
  for (const int id : trains->OrderIds()) {
    StagedTrain t;
    t.id = id;
    const Train* train = static_cast<const Train*>(trains->Get(t.id));
    if (!train) return TEXT_DAMAGED_FILE;
    Train record;
    memcpy(static_cast<void*>(&record), train, sizeof record);
    t.stops.resize(record.stopCount);
    if (v > 9030) {
      if (!in.Read(t.stops.data(), static_cast<i64>(t.stops.size() * sizeof(TrainStop)))) return TEXT_DAMAGED_FILE;
    } else {
      // Files up to 9030 have stop records of another size, so they are read and converted one at
      // a time instead of as a block.
      for (TrainStop& stop : t.stops) {
        u8 old[SAVE_OLD_STOP_BYTES];
        if (!in.Read(old, SAVE_OLD_STOP_BYTES)) return TEXT_DAMAGED_FILE;
        ConvertOldTrainStop(old, v, &stop);
      }
    }
    if (record.path.allocated && record.path.capacity) {
      const i32 capacity = record.path.capacity;
      // Tested before the cast to size_t, where a negative capacity would turn into a huge one.
      if (capacity < 0 || capacity > SAVE_MAX_PATH_CAPACITY) return TEXT_DAMAGED_FILE;
      const size_t n2 = static_cast<size_t>(capacity);
      t.hasPath = true;
      t.x.resize(n2);
      t.y.resize(n2);
      t.entry.resize(n2);
      t.exit.resize(n2);
      t.flags.resize(n2);
      if (!in.Read(t.x.data(), capacity * 2) || !in.Read(t.y.data(), capacity * 2) ||
          !in.Read(t.entry.data(), capacity) || !in.Read(t.exit.data(), capacity))
        return TEXT_DAMAGED_FILE;
      if (v > 9031) {
        if (!in.Read(t.flags.data(), capacity * 2)) return TEXT_DAMAGED_FILE;
      } else {
        // Files up to 9031 hold one byte of flags for each step. They are read only to move the
        // stream on; the step flags stay 0 from the resize above.
        std::vector<u8> narrow(n2);
        if (!in.Read(narrow.data(), capacity)) return TEXT_DAMAGED_FILE;  // read and dropped: cleared to 0
      }
    }
    s->trains.push_back(std::move(t));
  }
  i32 count;
  s->at[3 + SAVE_SAVED_POOLS] = in.Pos();
  // Each event takes at least its fixed record and 20 more bytes, so a count the rest of the
  // stream cannot hold is refused before anything is allocated. If a record were 500 bytes, 5200
  // bytes left would allow 10 events at most.
  if (!in.ReadI32(&count) || count < 0 || count > in.Left() / ((v >= 9025 ? static_cast<i64>(sizeof(ScenarioEvent)) : static_cast<i64>(EVENT_OLD_RECORD_BYTES)) + 20))
    return TEXT_DAMAGED_FILE;
  for (i32 i = 0; i < count; ++i) {
    ScenarioEvent* event = new ScenarioEvent;
    memset(static_cast<void*>(event), 0, sizeof *event);
    // The event joins the list before it is read, so that the destructor of Staging frees it if
    // the reading fails half way.
    s->events.push_back(event);
    const i64 before = in.Pos();
    if (!ReadEventFrom(event, stream, s->version, static_cast<i32>(in.Left() < INT32_MAX ? in.Left() : INT32_MAX)))
      return TEXT_DAMAGED_FILE;
    // An event that used up no bytes is refused: the count could otherwise go on making events out
    // of nothing.
    if (in.Pos() == before) return TEXT_DAMAGED_FILE;
    // Token ids index the keyword table.
    const i32* ids = GetEventTokenIds(event);
    for (i32 k = 0; ids && k < event->tokenCount; ++k)
      if (ids[k] < 0 || ids[k] >= CONDITION_KEYWORD_COUNT) return TEXT_DAMAGED_FILE;
    if (v <= 9024) event->messageOnce = 1;
  }
  s->at[4 + SAVE_SAVED_POOLS] = in.Pos();
  // Bytes left over mean the sections were not read as they were written, so the file is refused
  // even though every part was accepted.
  if (in.Left()) return TEXT_DAMAGED_FILE;
  // The cross checks come last because they follow ids between pools, and so need all of them
  // loaded.
  return CheckStaging(*s) ? 0 : TEXT_DAMAGED_FILE;
}

// Character fields end inside their arrays.
template <size_t N>
void Terminate(char (&text)[N]) {
  // The last character is overwritten whether or not the text ended earlier: a text that fills the
  // array loses one character, a shorter one is unchanged.
  text[N - 1] = '\0';
}

// Replaces the world with the staged one.
void CommitStaging(Staging* s) {
  // There is no way back from here: the old world goes first and the steps do not report failure.
  // It is called only with a staging that ParseStream accepted. The random seed is put back after
  // CreateWorld, so that numbers drawn while the empty world is made do not shift the sequence.
  const u32 seed = GetRandomSeed();
  // The path steps are freed through the train records, so this has to happen while the old train
  // pool still exists.
  ReleaseTrainArrays();
  CreateWorld(s->width, s->height);
  SetRandomSeed(seed);
  memcpy(static_cast<void*>(&gScenarioSettings), &s->header, sizeof s->header);
  TerminateHeaderTexts(&gScenarioSettings);
  gNewGameOptions = s->options;
  gViewState = s->view;
  // Building kinds from 49 on are disabled, whatever the file says about them.
  for (i32 kind = 49; kind < SCENARIO_BUILDING_KINDS; ++kind) gScenarioSettings.kindSettings[kind].disabled = 1;
  ApplyScenarioRecipes();
  memcpy(static_cast<void*>(&gGameState), &s->state, sizeof s->state);
  // The event text inside the report is ended by force, like the other loaded texts.
  gGameState.YearEndReport[offsetof(YearEndReport, eventText) + YEAR_END_EVENT_TEXT_BYTES - 1] = 0;
  ResetScenarioRuleFlags();
  memcpy(static_cast<void*>(&gGameSetup), &s->setup, sizeof s->setup);
  Terminate(gGameSetup.title);
  const size_t cellCount = static_cast<size_t>(s->width) * static_cast<size_t>(s->height);
  for (size_t i = 0; i < cellCount; ++i) {
    MapCell& cell = gMapCells[i];
    memcpy(&cell, s->cells + i * SAVE_CELL_BYTES, SAVE_CELL_BYTES);
    // Set after the copy, so that neither a stored value nor one of the old world stays.
    // FinishLoad builds the track decorations again.
    cell.decorations = 0;
    cell.shade = 0;
  }
  ++gCellShapeSerial;
  const size_t vertices = static_cast<size_t>(s->width + 1) * static_cast<size_t>(s->height + 1);
  for (size_t i = 0; i < vertices; ++i) {
    gHeightGrid[i].height = HeightAt(s->heights, i);
    gHeightGrid[i].shade = 0;
  }
  for (int p = 0; p < SAVE_SAVED_POOLS; ++p) {
    // After this loop the global pools are the loaded ones, and GetTrain, GetStation and the rest
    // answer from them. Every record pointer taken before it is dead. The fixes below all rely on
    // this order.
    delete *kSavedPools[p];
    *kSavedPools[p] = s->pools[p].release();
  }
  // Records: names terminated, per-machine bytes cleared.
  for (const int id : gTrainPool->OrderIds()) {
    Train* train = GetTrain(id);
    Terminate(train->name);
    // The same four bytes that SaveGameFile writes as 0.
    memset(reinterpret_cast<u8*>(train) + 171, 0, 4);
  }
  for (const int id : gPlayerPool->OrderIds()) {
    Player* player = GetPlayer(id);
    Terminate(player->name);
    Terminate(player->biography);
  }
  for (const int id : gCompanyPool->OrderIds()) Terminate(GetCompany(id)->name);
  for (const int id : gTerritoryPool->OrderIds()) Terminate(GetTerritory(id)->name);
  for (const int id : gCityPool->OrderIds()) Terminate(GetCity(id)->name);
  // Bytes 66 to 70, the five that SaveGameFile keeps back from the file.
  ClearLocalBytes(gBuildingPool, 66, 4);
  ClearLocalBytes(gBuildingPool, 70, 1);
  for (const int id : gStationPool->OrderIds()) {
    Station* station = GetStation(id);
    Terminate(station->name);
    // Territory index of the station's cell.
    i32 territory = gMapCells[station->x + station->y * gMapWidth].territory;
    // Stored as four bytes at an odd offset, hence the copy. The building loop below reads it from
    // there, so the stations have to be done first.
    memcpy(reinterpret_cast<u8*>(station) + 1197, &territory, 4);
  }
  // The banks of the cars' pictures are this machine's: taken again for every car.
  for (const int id : gTrainCarPool->UsedIds()) AcquireCarTypeImages(GetTrainCar(id));
  // Buildings: the territory of their station, or of their main cell.
  for (const int id : gBuildingPool->UsedIds()) {
    u8* b = static_cast<u8*>(gBuildingPool->Get(id));
    const Building record = RecordAt<Building>(gBuildingPool, id);
    const u8* station = reinterpret_cast<const u8*>(GetStation(record.station));
    // Only a building of kind 0 whose station exists takes the station's territory; all others
    // take that of the cell at bytes 34 and 36.
    if (record.kind == 0 && station)
      b[157] = static_cast<u8>(I32At(station, 1197));
    else
      b[157] = GetMapCell(I16At(b, 34), I16At(b, 36))->territory;
    if (!record.removed) LoadBuildingImages(GetBuilding(id));
  }
  for (StagedTrain& t : s->trains) {
    Train* train = GetTrain(t.id);
    // Stops are kept by train id outside the record, so they are handed over separately from the
    // pool.
    SetTrainStops(t.id, t.stops.data(), static_cast<i32>(t.stops.size()));
    train->stopsSlot = 0;
    // The saved record may say that its path is allocated, but that was true in the game that
    // saved it. InitCellPath frees an allocated path first, so the mark has to go before it is
    // called. The local copy still holds the saved head, length and capacity.
    CellPath path = train->path;
    path.allocated = 0;
    train->path = path;
    if (!t.hasPath) continue;
    // Kept aside because InitCellPath sets head to -1 and length to 0.
    const i32 head = path.head, length = path.length;
    // When memory runs out the train stays without a path and the load goes on with the next one.
    if (!InitCellPath(&train->path, path.capacity)) continue;
    CellPathStep* steps = GetCellPathSteps(&train->path);
    const size_t n2 = t.x.size();
    for (size_t i = 0; i < n2; ++i)
      steps[i] = {t.x[i], t.y[i], t.flags[i], t.entry[i], t.exit[i]};
    path = train->path;
    // Head and length are put back within the ring. With capacity 16 a head of 20 would become -1
    // and a length of 20 would become 16.
    path.head = head < path.capacity ? head : -1;
    path.length = length < 0 ? 0 : length > path.capacity ? path.capacity : length;
    train->path = path;
  }
  for (ScenarioEvent* staged : s->events) {
    const int id = gScenarioEventPool->Add(nullptr);
    ScenarioEvent* event = GetScenarioEvent(id);
    // When the event pool gives no further record, the remaining events are left out.
    if (!event) break;
    CopyEvent(event, staged);
  }
}

// Counts the human players on the active list, skipping ids that have no player record.
i32 CountHumans() {
  i32 humans = 0;
  for (i32 i = 0; i < gGameState.gActivePlayers.count && i < MAX_ACTIVE_PLAYERS; ++i)
    if (const Player* p = GetPlayer(gGameState.gActivePlayers.ids[i])) humans += p->human != 0;
  return humans;
}


// The checks and steps after the records are in place. A load restores the
// world as it was saved: the regrouping of the rail networks fires no events.
// The default stop is the first train's first stop. A load sets it so; a
// save does too, so that the game that saved goes on as the loaded one.
void TakeDefaultStopFromFirstTrain() {
  // Position 0 in the pool's order is meant in both calls. Without trains, or when the first one
  // has no stops, DefaultStop keeps its value.
  if (Train* first = GetTrainByIndex(0)) {
    const TrainStop* stops = GetTrainStops(gTrainPool->GetNthId(0));
    if (first->stopCount && stops) gGameState.DefaultStop = stops[0];
  }
}

// Brings derived data in line with the loaded records: pictures, networks, catchments and flags,
// and the remaining fixes for old versions. It runs after CommitStaging, since it looks up cells
// and records through the globals.
void FinishLoad(i32 version) {
  ++gEventHold;
  // A local object lowers the event hold, so it falls again however the function is left.
  struct Release {
    ~Release() { --gEventHold; }
  } release;
  // For files up to 9026 each cell is painted again with the terrain class of its own tile, one
  // cell at a time.
  if (version <= 9026) {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        PaintTerrain(x, y, 1, 1, gTileTerrainClass[GetCellTile(*GetMapCell(x, y))], 0, 1, 0, 1);
  }
  if (version <= 9014) SetOldStationValues();
  RefreshGameView();
  if (gIdleHook) gIdleHook();
  RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  if (gIdleHook) gIdleHook();
  UpdateRiverImages(0, 0, gMapWidth, gMapHeight);
  UpdateRoadImages(0, 0, gMapWidth, gMapHeight);
  if (gIdleHook) gIdleHook();
  BlendTerrain(0, 0, gMapWidth - 1, gMapHeight - 1);
  // Needs the loaded pools: it keeps the stored player and company only if they exist there.
  RestoreViewState(&gViewState, 0);
  UpdateHighlightMask(0);
  UpdateStationNetworks();
  i32 rect[4];
  memcpy(rect, gGameState.TrackRect, sizeof rect);
  // Four zeros would name the corner cell. They are replaced by an empty rectangle, whose low ends
  // lie above its high ends.
  if (!rect[0] && !rect[1] && !rect[2] && !rect[3]) {
    const i32 empty[4] = {9999, 9999, -1, -1};
    memcpy(gGameState.TrackRect, empty, sizeof empty);
  }
  const i32 territories = gTerritoryPool->GetCount();
  for (i32 t = 1; t <= territories; ++t) {
    u8* territory = reinterpret_cast<u8*>(GetTerritory(t));
    if (!territory) continue;
    // With byte 36 set, byte 42 becomes the territory's own id. Otherwise a value that is 0, or
    // not below the number of territories, becomes 1: with 6 territories a 5 stays and a 6 turns
    // into 1.
    if (territory[36])
      territory[42] = static_cast<u8>(t);
    else if (territory[42] == 0 || territory[42] >= territories)
      territory[42] = 1;
  }
  for (i32 kind = 0; kind < kRecipeKindCount; ++kind) RefreshBuildingRecipes(kind);
  ScenarioSettings& h = gScenarioSettings;
  // An earliest year outside 1800 to 2100, or after the start year, is dropped to 0, and so is a
  // latest year before it. With a start in 1900, an earliest year of 1950 and a latest of 1850
  // both become 0.
  if (h.earliestStartYear < 1800 || h.earliestStartYear > 2100 || h.earliestStartYear > h.startYear)
    h.earliestStartYear = 0;
  if (h.latestStartYear < 1800 || h.latestStartYear > 2100 || h.latestStartYear < h.startYear)
    h.latestStartYear = 0;
  // Station flag of the cells: exactly where a station stands.
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) gMapCells[i].flags &= static_cast<u8>(~CELL_STATION);
  // All flags were cleared first, so a flag left in the file without a station does not survive.
  // The flag goes on the entrance cell of stations not removed.
  for (const int id : gStationPool->OrderIds()) {
    const Station* station = GetStation(id);
    if (station && !station->removed && IsCellOnMap(station->entranceX, station->entranceY))
      GetMapCell(station->entranceX, station->entranceY)->flags |= CELL_STATION;
  }
  // The employers first: the candidates are picked among the managers no company employs.
  if (version <= 9011) ConvertVersion9011();
  if (version <= 9013) PickOldManagerCandidates();
  TakeDefaultStopFromFirstTrain();
  RepairBuiltInMaps();
  // Files before 9028 kept other catchments: every station's is rebuilt.
  if (version <= 9027)
    for (const int id : gStationPool->UsedIds()) {
      // The old links are taken out first, so that the rebuilt list does not add to them.
      UnlinkStationCatchment(id);
      RebuildStationCatchment(id);
    }
  // Engine model 3's first year, and its engine car type's, by the rules in force.
  const i32 firstYear = GetRulesVersion() <= 9010 ? 1973 : 1955;
  gEngineModels[3].firstYear = firstYear;
  // The car type is compared with the table's size before it is used as an index.
  if (gEngineModels[3].engineCarType < kCarTypeCount) gCarTypes[gEngineModels[3].engineCarType].firstYear = firstYear;
  // The scenario's own recipe rows lose their second input.
  for (i32 row = 0; row < 4; ++row) {
    RecipeRow r = h.recipe.rows[row];
    r.in2Cargo = kRecipeNone;
    r.in2Need = 0;
    r.in2Timed = 0;
    r.in2Slot = 0;
    r.in2Amount = 0;
    h.recipe.rows[row] = r;
  }
  ResetTrackOptions();
}

void PushBusyPointer() {
  if (gMousePointer) gMousePointer->PushBusy();
}
void PopBusyPointer() {
  if (gMousePointer) gMousePointer->PopBusy();
}

// A memory slot of that name exists (kept buffer to re-read).
bool MemorySlotExists(const char* name) {
  // Names are compared without regard to case. A slot saved to memory counts, and so does one
  // already reopened for reading.
  for (const FileSlot& slot : gFileSlots)
    if (slot.allocated && slot.name && (slot.kind == SLOT_MEMORY || slot.kind == SLOT_MEMORY_REOPEN) &&
        !strcasecmp(slot.name, name))
      return true;
  return false;
}

bool FileFound(const char* path) {
  // Tests a path by opening it for reading and letting go of the slot at once.
  const int slot = OpenFileSlot(path, SLOT_READ_STREAM, 0, 0);
  if (slot < 0) return false;
  ReleaseFileSlot(slot);
  return true;
}

// A name into a character field, the rest of the field zero (files stay reproducible).
template <size_t N>
void CopyName(char (&field)[N], const char* name) {
  // At most N - 1 characters are copied, so the field always ends in a zero: a field of 8 takes
  // "Northern" as "Norther". The field is cleared before the name is read, so name must not point
  // into it.
  memset(field, 0, N);
  memcpy(field, name, strnlen(name, N - 1));
}

}  // namespace

// Keeps a typed name to one file within the folder the callers put before it. "a.b" passes, while
// "a..b", "a/b" and the empty name do not.
bool IsPlainFileName(const char* name, i32 maxLength) {
  if (!name) return false;
  // Looks one character past the limit and no further, so a name that is too long is noticed
  // without being read to its end. Once this test is passed the name is known to end, which strstr
  // below needs.
  const size_t length = strnlen(name, static_cast<size_t>(maxLength) + 1);
  if (length < 1 || length > static_cast<size_t>(maxLength)) return false;
  if (strstr(name, "..")) return false;
  for (size_t i = 0; i < length; ++i) {
    // Taken as unsigned, so that bytes of 128 and up count as letters and not as negative control
    // codes.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
  }
  return true;
}

// Frees what trains hold outside their records. It must run while the records exist; with no train
// pool only the stops are cleared.
void ReleaseTrainArrays() {
  if (gTrainPool) {
    for (const int id : gTrainPool->OrderIds()) FreeCellPath(&GetTrain(id)->path);
  }
  ClearTrainStops();
}

void ShowSaveGameMessage(i32 saveText, const char* argument) {
  char line[600];
  FormatText(line, sizeof line, GetText(saveText), argument ? argument : "");
  // Stored before the box is shown, so the text and number can be read even where no box appears.
  gMessage = line;
  gMessageNumber = saveText;
  // Headless runs (the world runner, tools) have no screen to show a box on;
  // the text stays readable through GetSaveGameMessage.
  if (IsWindowManagerRunning()) MessageBox(line, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

void ShowBadNameMessage(const char* name) {
  // The refused name is shown as typed, but only printable and short: it may
  // hold control characters and be hundreds of characters long.
  std::string shown;
  // Stops after 40 characters. Each character gives exactly one, so comparing lengths below shows
  // whether the name was cut: 50 characters appear as 40 and three dots.
  for (const char* c = name ? name : ""; *c && shown.size() < 40; ++c) {
    const u8 b = static_cast<u8>(*c);
    shown += b < 32 || b == 127 ? '?' : *c;
  }
  if (name && strlen(name) > shown.size()) shown += "...";
  ShowSaveGameMessage(TEXT_BAD_NAME, shown.c_str());
}

const char* GetSaveGameMessage() { return gMessage.c_str(); }
i32 GetSaveGameMessageNumber() { return gMessageNumber; }

// A trial load: the stream is parsed and checked in full and then dropped, with the running world
// untouched. 0 means that LoadGameStream would take it.
i32 CheckGameStream(const u8* data, i32 size) {
  if (!data || size <= 0) return TEXT_DAMAGED_FILE;
  auto s = std::make_unique<Staging>();
  return ParseStream(data, size, s.get());
}

i32 SummariseSavedGame(const u8* data, i32 size, SavedGameSummary* summary) {
  auto s = std::make_unique<Staging>();
  // Cleared before the first return, so a refused file leaves a summary of zeros and not old
  // values.
  memset(static_cast<void*>(summary), 0, sizeof *summary);
  if (!data || size <= 0) return TEXT_DAMAGED_FILE;
  if (const i32 refusal = ParseStream(data, size, s.get())) return refusal;
  summary->version = s->version;
  summary->width = s->width;
  summary->height = s->height;
  CopyName(summary->name, s->header.name);
  summary->storedChecksum = s->header.checksum;
  // The stored sum was taken while its own field was 0. The field is therefore cleared in a copy
  // before summing, and the two sums agree for an unchanged file.
  std::vector<u8> zeroed(data, data + size);
  memset(&zeroed[offsetof(ScenarioSettings, checksum)], 0, 4);
  summary->computedChecksum = Checksum32(zeroed.data(), size);
  summary->cells = s->at[0];
  summary->heights = s->at[1];
  for (int p = 0; p < SAVE_SAVED_POOLS; ++p) {
    const RecordPool* pool = s->pools[p].get();
    summary->pools[p] = {RowOf(kSavedPools[p])->kind, s->at[2 + p], pool->GetCapacity(),
                         static_cast<u32>(pool->GetRecordSize()), static_cast<u32>(pool->GetCount())};
  }
  summary->trains = s->at[2 + SAVE_SAVED_POOLS];
  summary->events = s->at[3 + SAVE_SAVED_POOLS];
  summary->end = s->at[4 + SAVE_SAVED_POOLS];
  summary->eventCount = static_cast<i32>(s->events.size());
  const ScenarioSettings& h = s->header;
  const i32 limits[6] = {h.fewestPlayers, h.mostPlayers,     h.fewestHumans,
                         h.mostHumans,    h.fewestComputers, h.mostComputers};
  memcpy(summary->limits, limits, sizeof limits);
  memcpy(summary->seats, h.seats, sizeof h.seats);
  summary->view = s->view;
  return 0;
}

// Writes the running world in the layout ParseStream reads. It changes the game while doing so,
// but only in header fields, the view state and local bytes, and the local bytes are put back
// afterwards. A negative result means the slot could not be closed well, and the message has then
// been shown.
int SaveGameFile(const char* path, i32 inMemory) {
  ++gScreenUpdateLock;
  TakeDefaultStopFromFirstTrain();
  ScenarioSettings& h = gScenarioSettings;
  h.version = SAVE_VERSION;
  // In the editor the player limits are the scenario's own settings and must not be replaced by
  // the players present.
  if (!gEditorMode) FillPlayerCounts();
  h.byte35191 = h.byte35192 = 0;
  h.mapWidth = static_cast<u16>(gMapWidth);
  h.mapHeight = static_cast<u16>(gMapHeight);
  h.byte34557 = 0;
  SetMapTool(0, 0, -1, -1, -1, -1);
  // The view state carries the map size, which the reader takes from here and compares with the
  // header, so both are set before anything is written.
  CaptureViewState(&gViewState);
  // Has to be 0 while the bytes are summed; the sum is put into the finished buffer further down.
  h.checksum = 0;
  if (h.campaignGame) {
    h.previewKind = 1;
    BuildSavePreview(h.preview, 1);
  } else {
    h.previewKind = 0;
    BuildSavePreview(h.preview, 0);
  }
  const int slot = OpenFileSlot(path, inMemory ? SLOT_MEMORY : SLOT_WRITE_ON_CLOSE, SAVE_BUFFER_START, 1);
  if (gIdleHook) gIdleHook();
  WriteFileSlot(slot, &h, sizeof h);
  WriteFileSlot(slot, &gNewGameOptions, sizeof gNewGameOptions);
  WriteFileSlot(slot, &gViewState, sizeof gViewState);
  WriteFileSlot(slot, &gGameState, sizeof gGameState);
  if (gIdleHook) gIdleHook();
  WriteFileSlot(slot, &gGameSetup, sizeof gGameSetup);
  // The cells and heights go out a stretch at a time through one small buffer:
  // a whole map's copy would be fresh memory at every save.
  constexpr i32 kStretch = 4096;
  const i32 cells = gMapWidth * gMapHeight;
  u8 block[kStretch * SAVE_CELL_BYTES];
  // Full stretches, then the rest: a map of 10000 cells goes out as 4096, 4096 and 1808.
  for (i32 from = 0; from < cells; from += kStretch) {
    const i32 count = std::min(kStretch, cells - from);
    for (i32 i = 0; i < count; ++i) memcpy(block + i * SAVE_CELL_BYTES, &gMapCells[from + i], SAVE_CELL_BYTES);
    WriteFileSlot(slot, block, count * SAVE_CELL_BYTES);
  }
  if (gIdleHook) gIdleHook();
  const i32 vertices = gVertexWidth * gVertexHeight;
  i16 heights[kStretch];
  for (i32 from = 0; from < vertices; from += kStretch) {
    const i32 count = std::min(kStretch, vertices - from);
    for (i32 i = 0; i < count; ++i) heights[i] = gHeightGrid[from + i].height;
    WriteFileSlot(slot, heights, count * 2);
  }
  if (gIdleHook) gIdleHook();
  // Per-machine bytes go out as 0.
  std::vector<std::pair<int, i32>> voices;
  for (const int id : gTrainPool->OrderIds()) {
    u8* train = reinterpret_cast<u8*>(GetTrain(id));
    // The value is remembered and put back once the pools are written, since the game goes on
    // after the save.
    voices.push_back({id, I32At(train, 171)});
    memset(train + 171, 0, 4);
  }
  std::vector<std::vector<u8>> buildingLocal;
  for (const int id : gBuildingPool->UsedIds()) {
    u8* b = static_cast<u8*>(gBuildingPool->Get(id));
    // Kept in the order of UsedIds without the ids, so no building may be added or removed until
    // the bytes are put back by the same walk.
    buildingLocal.push_back(std::vector<u8>(b + 66, b + 71));
    memset(b + 66, 0, 5);
  }
  // So are the cars' serials: they number the cars this machine made.
  std::vector<std::pair<int, i16>> serials;
  for (const int id : gTrainCarPool->UsedIds()) {
    TrainCar* car = GetTrainCar(id);
    const i16 serial = car->serial;
    serials.push_back({id, serial});
    car->serial = 0;
  }
  // Only the pool records contain the cleared bytes, so these are restored right after this line
  // and before the train arrays follow.
  for (RecordPool** pool : kSavedPools) (*pool)->Save(slot, 0);
  for (const auto& [id, serial] : serials) GetTrainCar(id)->serial = serial;
  size_t local = 0;
  for (const int id : gBuildingPool->UsedIds()) memcpy(static_cast<u8*>(gBuildingPool->Get(id)) + 66, buildingLocal[local++].data(), 5);
  for (const auto& [id, voice] : voices) memcpy(reinterpret_cast<u8*>(GetTrain(id)) + 171, &voice, 4);
  WriteTrainArrays(slot);
  // The reader needs the count ahead of the events, as nothing marks where they end.
  WriteI32(slot, gScenarioEventPool->GetCount());
  for (const int id : gScenarioEventPool->OrderIds()) WriteEvent(GetScenarioEvent(id), slot, 0);
  u8* buffer = nullptr;
  int size = 0;
  // The header lies at the start of the buffer, so the field's offset in the record is also its
  // offset in the file. This must happen before the slot is closed, which ends the writing.
  if (GetFileSlotBuffer(slot, &buffer, &size) && size >= static_cast<int>(sizeof h)) {
    const u32 sum = Checksum32(buffer, size);
    memcpy(buffer + offsetof(ScenarioSettings, checksum), &sum, 4);
  }
  const int result = CloseFileSlot(slot, 0);
  if (result < 0) ShowSaveGameMessage(TEXT_CANNOT_WRITE, path);
  --gScreenUpdateLock;
  return result;
}

int SaveGame(const char* name, i32 inMemory) {
  if (!IsPlainFileName(name, SAVE_NAME_MAX)) {
    ShowBadNameMessage(name);
    return -1;
  }
  // Comes before the writing, because the name and the player summary are part of the header.
  PrepareGameSave(name);
  char path[GAME_FILE_NAME_SIZE];
  snprintf(path, sizeof path, "%s%s%s", "games/", name, ".gm2");
  return SaveGameFile(path, inMemory);
}

// Sets name only; name2 keeps what PrepareScenarioSave or the loaded file put there.
void PrepareGameSave(const char* name) {
  CopyName(gScenarioSettings.name, name);
  FillHeaderPlayerSummary();
}

// Changes the world in play and not just the file: vegetation is planted, the date goes back to
// StartDate, and city areas and territory counts are worked out again. A game save does none of
// this.
void PrepareScenarioSave(const char* name) {
  if (gMapCells) PlantVegetation(0, 0, gMapWidth - 1, gMapHeight - 1);
  FillHeaderPlayerSummary();
  CopyName(gScenarioSettings.name, name);
  SetGameDate(gGameState.StartDate);
  RecomputeCityAreas();
  CountTerritoryCells();
  CopyName(gScenarioSettings.name2, name);
}

int SaveScenario(const char* name) {
  if (!IsPlainFileName(name, SAVE_NAME_MAX)) {
    ShowBadNameMessage(name);
    return -1;
  }
  PrepareScenarioSave(name);
  char path[GAME_FILE_NAME_SIZE];
  snprintf(path, sizeof path, "%s%s%s", "maps/", name, ".mp2");
  return SaveGameFile(path, 0);
}

// Parsing and checking come first, so a refused stream returns 0 with the old world intact. The
// staging may point into data, so data must stay in place until CommitStaging is done.
int LoadGameStream(const u8* data, i32 size, const char* name) {
  PushBusyPointer();
  auto staging = std::make_unique<Staging>();
  const i32 refusal = data && size > 0 ? ParseStream(data, size, staging.get()) : TEXT_DAMAGED_FILE;
  if (refusal) {
    PopBusyPointer();
    ShowSaveGameMessage(refusal, name);
    return 0;
  }
  // The world is rebuilt quietly, the screen held, under the busy pointer.
  ++gScreenUpdateLock;
  ++gQuietCount;
  ++gTrackHoldSerial;
  ++gTrainCarChainSerial;
  SetMapTool(0, 0, -1, -1, -1, -1);
  if (gIdleHook) gIdleHook();
  CommitStaging(staging.get());
  FinishLoad(staging->version);
  EmptyCompanyHook();
  // The screen is let go before the loaded world is drawn, while the quiet count stays up until
  // the drawing is over.
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  --gQuietCount;
  PopBusyPointer();
  return 1;
}

// With transfer set, path names a buffer held in a memory slot and not a file. Either way the
// bytes end up in LoadGameStream, which reports its own refusals.
int LoadGameFile(const char* path, i32 transfer) {
  // Asked first, so that a missing buffer is reported instead of being opened anew.
  if (transfer && !MemorySlotExists(path)) {
    ShowSaveGameMessage(TEXT_CANNOT_OPEN, path);
    return 0;
  }
  if (!transfer) {
    // A file is read straight into a block of its own: no slot, no copy.
    size_t size = 0;
    // The block is released with free and not delete, hence the explicit deleter.
    std::unique_ptr<u8, decltype(&free)> bytes(ReadWholeFileUnderSearchRoots(path, &size), free);
    if (!bytes) {
      ShowSaveGameMessage(TEXT_CANNOT_OPEN, path);
      return 0;
    }
    return LoadGameStream(bytes.get(), static_cast<i32>(size), path);
  }
  const int slot = OpenFileSlot(path, SLOT_MEMORY_REOPEN, 200000, 0);
  if (slot < 0) {
    ShowSaveGameMessage(TEXT_CANNOT_OPEN, path);
    return 0;
  }
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  // The slot's buffer is copied out: loading may use the slot table.
  std::vector<u8> bytes(buffer, buffer + (buffer ? size : 0));
  CloseFileSlot(slot, 0);
  return LoadGameStream(bytes.data(), static_cast<i32>(bytes.size()), path);
}

// More session players than any session holds are ignored.
constexpr i32 SESSION_SEATS_MAX = 256;

// Gives the human players of a loaded game to the people in the session. Pass 1 seats those whose
// loadKey matches an installation; pass 2 gives the remaining seats out in order. With seats A
// (11) and B (22) and players keyed 99 and 22, the second player gets B first and the first player
// then gets A. Humans left without a seat become computer players.
void ReseatPlayers(const SessionSeat* seats, i32 count, i32 localId) {
  const i32 active = gGameState.gActivePlayers.count < MAX_ACTIVE_PLAYERS ? gGameState.gActivePlayers.count
                                                                          : MAX_ACTIVE_PLAYERS;
  // One mark for each seat and one for each player, so that no seat is given twice and no player
  // is seated twice.
  std::vector<u8> taken(count > 0 ? count : 0, 0);
  std::vector<u8> matched(active, 0);
  auto seat = [&](i32 i, i32 s) {
    Player* p = GetPlayer(gGameState.gActivePlayers.ids[i]);
    taken[s] = matched[i] = 1;
    p->sessionPlayer = seats[s].id;
    // The seat that belongs to this machine also makes its player the local one.
    if (seats[s].id == localId) SelectLocalPlayer(gGameState.gActivePlayers.ids[i]);
  };
  for (i32 pass = 1; pass <= 2; ++pass)
    for (i32 i = 0; i < active; ++i) {
      const Player* p = GetPlayer(gGameState.gActivePlayers.ids[i]);
      // Computer players and empty entries are never seated.
      if (!p || !p->human || matched[i]) continue;
      for (i32 s = 0; s < count; ++s)
        if (!taken[s] && (pass == 2 || seats[s].installation == static_cast<u32>(p->loadKey))) {
          seat(i, s);
          break;
        }
    }
  for (i32 i = 0; i < active; ++i)
    if (Player* p = GetPlayer(gGameState.gActivePlayers.ids[i]); p && !matched[i]) p->human = 0;
}

// Returns 0 when the name or the load is refused, else whatever WaitForAllPlayersReady answers.
// Everything after the load reads the loaded state and so cannot be moved before it.
int LoadGame(const char* name, i32 transfer) {
  if (!IsPlainFileName(name, LOAD_NAME_MAX)) {
    ShowBadNameMessage(name);
    return 0;
  }
  std::string path = std::string("games/") + name + ".gm2";
  // The second extension is tried when the first file is missing. If neither exists, the load
  // itself reports the path it could not open. A transfer skips the test, as there is no file to
  // find.
  if (!transfer && !FileFound(path.c_str())) path = std::string("games/") + name + ".gam";
  if (!LoadGameFile(path.c_str(), transfer)) return 0;
  // The loaded game's clock may run: in a session the host grants time from its minute on.
  gHostGrantMinute = 0;
  SetGrantedMinute(gGameState.Minute);
  gGrantsEnabled = 1;
  snprintf(gGameFileName, sizeof gGameFileName, "%s", path.c_str());
  gGameWasLoaded = 1;
  AnnouncePausedGame();
  // The view state made its local company the local one after the world's
  // refill: every list is filled again for it, and its logo is loaded.
  FillMainStationList();
  FillMainTrainList();
  FillMainCompanyList();
  FillMainPlayerList();
  LoadLocalCompanyLogo();
  // A paused game does not step, so the status fields show the loaded date
  // and cash only when told.
  ShowStatusDate();
  ShowStatusMoney();
  if (gSessionOpen) {
    // The count comes from the network: bounded, and absent records skipped.
    const i32 count = GetSessionPlayerCount();
    std::vector<SessionSeat> seats;
    // Session players are numbered from 1. Their ids are copied bytewise from the start of the
    // record.
    for (i32 i = 1; i <= count && i <= SESSION_SEATS_MAX; ++i)
      if (const u8* record = static_cast<const u8*>(GetSessionPlayer(i))) {
        SessionSeat seat;
        memcpy(&seat.id, record, 4);
        memcpy(&seat.installation, record + SESSION_PLAYER_INSTALLATION, 4);
        seats.push_back(seat);
      }
    ReseatPlayers(seats.data(), static_cast<i32>(seats.size()), GetLocalSessionPlayerId());
  }
  gGameStarted = 1;
  return WaitForAllPlayersReady();
}

namespace {

// LoadScenario's steps around the load itself, which reads the file or a stream.
template <class Load>
int LoadScenarioWith(Load load) {
  // The commit replaces gGameSetup with the one in the file. The setup chosen for this game is
  // kept across it, while a refused load returns before the world or the setup has changed.
  const GameSetup setup = gGameSetup;
  if (!load()) return 0;
  gGameSetup = setup;
  // Each machine ticks the tools option on its own: a game of several humans
  // plays without it, or their worlds would differ.
  gGameState.ToolsOption = CountHumanPlayers() > 1 ? 0 : (gGameSetup.options & SETUP_OPTION_TOOLS) != 0;
  RefreshEditorMode();
  InitNewGameWorld();
  return 1;
}

// Starts a new game from a scenario. Holds on steps, screen and sound are raised before the load
// and lowered on both ways out; the step hold stays up until the opening events have fired. The
// options in force are kept over those in the file, as the setup is in LoadScenarioWith.
template <class Load>
int StartScenarioWith(const char* name, Load load) {
  gGameWasLoaded = 0;
  ++gHoldSteps;
  ++gScreenUpdateLock;
  PauseCdMusic();
  ++gQuietCount;
  SetEditorMode(0);
  if (gIdleHook) gIdleHook();
  const NewGameOptions options = gNewGameOptions;
  const int loaded = LoadScenarioWith(load);
  gNewGameOptions = options;
  if (loaded) PrepareScenarioStart();
  ResumeCdMusic();
  if (loaded) {
    if (gIdleHook) gIdleHook();
    WaitForAllPlayersReady();
  }
  // A refused file lowers every hold it raised and leaves the music as it was.
  --gScreenUpdateLock;
  if (loaded) {
    UpdateScreen(1, 0);
    StartCdMusic(1);
  }
  --gQuietCount;
  if (!loaded) {
    --gHoldSteps;
    return 0;
  }
  if (gIdleHook) gIdleHook();
  // Written after the load, which has replaced the whole header.
  CopyName(gScenarioSettings.startScenario, name);
  // 1 when more than one human plays, else 0, counted from the loaded players.
  gGameState.ScenarioStartValue = CountHumans() > 1 ? 1 : 0;
  // Triggers 6, 0 and 2 fire in this order, once each, before the first step of the game can run.
  for (i32 trigger : {6, 0, 2}) FireEvents(trigger);
  --gHoldSteps;
  for (i32 m = 0; m < kEngineModelCount; ++m)
    gGameState.EngineAvailable[m] = static_cast<u8>(IsEngineAvailable(m, 0));
  return 1;
}

// "maps/<name>.mp2", or ".map" when there is none; empty for a name that is not plain.
std::string ScenarioPath(const char* name) {
  // The empty result tells LoadScenarioFile to stop; the message has been shown by then. When
  // neither file exists the ".map" path is returned, and the load reports that it cannot be
  // opened.
  if (!IsPlainFileName(name, LOAD_NAME_MAX)) {
    ShowBadNameMessage(name);
    return "";
  }
  std::string path = std::string("maps/") + name + ".mp2";
  if (!FileFound(path.c_str())) path = std::string("maps/") + name + ".map";
  return path;
}

}  // namespace

// Reads "maps/<name>.mp2" (or ".map") into the world; 0 when the name or file is refused.
static int LoadScenarioFile(const char* name) {
  const std::string path = ScenarioPath(name);
  return !path.empty() && LoadGameFile(path.c_str(), 0);
}

// Loads and prepares the world but fires no opening events and leaves the holds alone;
// StartScenario does both.
int LoadScenario(const char* name) {
  return LoadScenarioWith([&] { return LoadScenarioFile(name); });
}

int StartScenario(const char* name) {
  return StartScenarioWith(name, [&] { return LoadScenarioFile(name); });
}

int StartScenarioStream(const u8* data, i32 size, const char* name) {
  return StartScenarioWith(name, [&] { return LoadGameStream(data, size, name); });
}

void BuildSavePreview(u8* buffer, i32 sketch) {
  // The whole field is cleared first, as neither kind of preview is sure to fill it.
  memset(buffer, 0, sizeof gScenarioSettings.preview);
  if (!sketch) {
    u16 picture[OVERVIEW_PREVIEW_SIDE * OVERVIEW_PREVIEW_SIDE];
    BuildOverviewPreview(picture);
    // Stored low byte first, so the file does not depend on the machine.
    for (i32 i = 0; i < OVERVIEW_PREVIEW_SIDE * OVERVIEW_PREVIEW_SIDE; ++i) StoreLe16(buffer + 2 * i, picture[i]);
    return;
  }
  if (!gMapCells) return;
  const i32 w = gMapWidth, h = gMapHeight;
  const i32 m = w > h ? w : h;
  // 11141120 is 170 x 65536, so s is the number of pixels for each cell in 16.16 fixed point,
  // fitted to the longer side. A map of 200 x 100 cells gives s = 55705, about 0.85 pixels a cell.
  const i64 s = 11141120 / m;
  // The shorter side is centred: for 200 x 100 the margins are mx = 0 and my = (55705 x 50) >> 16
  // = 42.
  const i32 mx = static_cast<i32>((s * ((m - w) / 2)) >> 16), my = static_cast<i32>((s * ((m - h) / 2)) >> 16);
  // Fills every second pixel, starting one further on odd rows, which gives a chequered pattern.
  // Going from pixels back to cells leaves no holes where a cell covers more than one pixel.
  for (i32 py = 0; py < 170; ++py)
    for (i32 px = (py & 1); px < 170; px += 2) {
      const i64 x = ((static_cast<i64>(px) << 16) - (static_cast<i64>(mx) << 16)) / s;
      const i64 y = (static_cast<i64>(py - my) << 16) / s;
      // The tests on px and py are needed besides those on x and y, because division rounds
      // towards 0. On a map of 50 x 100, s is 111411, and the pixel just left of the margin gives
      // -65536 / 111411 = 0, which looks like column 0.
      if (px < mx || py < my || x < 0 || y < 0 || x >= w || y >= h) continue;
      const i32 tile = GetCellTile(*GetMapCell(static_cast<i32>(x), static_cast<i32>(y)));
      buffer[py * 170 + px] = gTileTerrainClass[tile] == TERRAIN_WATER ? 2 : 3;
    }
  // The second pass goes from cells to pixels and draws the marks over the ground. Several cells
  // may share a pixel; as only marks are written, an unmarked cell never wipes out another's mark.
  for (i32 y = 0; y < h; ++y)
    for (i32 x = 0; x < w; ++x) {
      const i64 px = mx + ((x * s) >> 16), py = my + ((y * s) >> 16);
      if (px < 0 || py < 0 || px >= 170 || py >= 170) continue;
      bool mark = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const bool water = gTileTerrainClass[GetCellTile(*GetMapCell(x, y))] == TERRAIN_WATER;
      for (const CellDecoration* d = GetCellDecoration(GetMapCell(x, y)->decorations); d && !mark;
           d = GetCellDecoration(d->next)) {
        // The low three bits of the picture number decide: 1 marks the cell, 0 marks it only on
        // water. The walk ends at the first mark.
        const i32 kind = d->picture & 7;
        mark = kind == 1 || (kind == 0 && water);
      }
      if (mark) buffer[py * 170 + px] = 1;
    }
}

// Without a main map view the zoom, origin and size keep their earlier values. The map size and
// the local ids are written in any case, and a saved file cannot be read without the size.
void CaptureViewState(ViewState* state) {
  if (const Viewport* view = GetMainMapViewState()) {
    state->viewFlag = view->flag;
    state->zoom = view->zoom;
    state->originX = view->originX;
    state->originY = view->originY;
    state->width = view->width;
    state->height = view->height;
    state->rotation = view->rotation;
  }
  state->mapWidth = gMapWidth;
  state->mapHeight = gMapHeight;
  state->localPlayerId = gLocalPlayerId;
  state->localCompanyId = gLocalCompanyId;
}

int RestoreViewState(const ViewState* state, i32) {
  // The info panel lets go of its object: the restored view shows the resting page.
  gGameState.InfoPanelPinned = 0;
  SetInfoPanelMode(PANEL_MODE_DEFAULT, -1, 0, 0);
  if (Viewport* view = GetMainMapViewState()) {
    // Through the view's own operations: a stored rotation counts modulo 4, a
    // zoom outside 2..7 is ignored and the origin stays near the map.
    SetViewportRotation(view, state->rotation);
    SetViewportZoom(view, state->zoom);
    SetViewportOrigin(view, state->originX, state->originY);
    view->flag = state->viewFlag;
  }
  // An id whose record does not exist in the loaded world becomes 0, for the player and for the
  // company.
  gLocalPlayerId = GetPlayer(state->localPlayerId) ? state->localPlayerId : 0;
  const i32 company = GetCompany(state->localCompanyId) ? state->localCompanyId : 0;
  // The load drew the track before the local company was known.
  const bool retint = company != gLocalCompanyId;
  // Set before the tinting below, which goes by the local company.
  gLocalCompanyId = company;
  if (retint) RetintTrackForLocalCompany();
  return UpdateScreen(1, 0);
}

// Used on options read from a file, each held to its range before the game takes them over. A
// currentChapter of -1 is valid and is what InitNewGameOptions sets.
int AreNewGameOptionsValid(const NewGameOptions& options) {
  const NewGameOptions o = options;
  if (o.startKind < 0 || o.startKind > 2) return 0;
  for (const u8 level : o.chapterLevels)
    if (level > 4) return 0;
  return o.currentChapter >= -1 && o.currentChapter < CAMPAIGN_CHAPTERS && (o.chapterSaved == 0 || o.chapterSaved == 1) &&
         o.lastOutcomeLevel >= 0 && o.lastOutcomeLevel <= 4 && o.campaignNumber <= 1;
}

void InitNewGameOptions(i32 startKind, i32 variant) {
  memset(static_cast<void*>(&gNewGameOptions), 0, sizeof gNewGameOptions);
  u8* b = reinterpret_cast<u8*>(&gNewGameOptions);
  gNewGameOptions.startKind = startKind;
  gNewGameOptions.currentChapter = -1;
  // These bytes start as 1 and are set by offset; all bytes not named in this function stay 0.
  for (int offset : {46, 51, 55, 58, 60}) b[offset] = 1;
  // Only the low byte of variant is kept: 300 would be stored as 44.
  b[61] = static_cast<u8>(variant);
}

void AnnouncePausedGame() {
  // A speed of 0 or less counts as paused. The speed display is brought up to date in either case.
  if (gGameState.Speed <= 0) SetCentreMessage(GetText(TEXT_GAME_PAUSED), 1, 3000);
  ShowGameSpeed();
}
