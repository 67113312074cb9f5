// The small test world over the world model's real operations.
#include "small_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "byte_order.h"
#include "engine/random.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/train_stops.h"
#include "world/map_cell.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

// The id is known only after Add, so it is written into the caller's record before the whole
// record is copied over the slot. T must be plain data with an id field.
template <typename T>
int AddRecord(RecordPool* pool, T& record) {
  int id = pool->Add(nullptr);
  record.id = id;
  memcpy(pool->Get(id), &record, sizeof record);
  return id;
}

}  // namespace

void DestroySmallWorld() { DestroyWorld(); }

// The game state and the taken marks live outside the pools, so destroying the world does not
// clear them; left alone, they would carry into the next game of the process.
void EndSmallWorldGame() {
  DestroySmallWorld();
  memset(&gGameState, 0, sizeof gGameState);
  for (PersonalityProfile& row : gPersonalities) row.taken = 0;
}

SmallWorld BuildSmallWorld(const SmallWorldPlan& plan) {
  CreateWorld(plan.width, plan.height);

  SmallWorld world;
  // Players come first because companies need their ids as chairmen, and trains in turn need the
  // company ids.
  for (i32 k = 0; k < plan.players; ++k) {
    Player player = {};
    player.active = 1;
    player.human = k == 0 ? 1 : 0;
    snprintf(player.name, sizeof player.name, "Player %d", k + 1);
    int id = AddRecord(gPlayerPool, player);
    AddActivePlayer(id);
    world.players.push_back(id);
  }
  for (i32 k = 0; k < plan.companies; ++k) {
    Company company = {};
    company.active = 1;
    company.manager = -1;
    // Companies are paired with players by position. With two players and three companies, the
    // third has chairman 0, and the link back from a player is skipped for it.
    company.chairman = k < plan.players ? world.players[k] : 0;
    snprintf(company.name, sizeof company.name, "Company %d", k + 1);
    int id = AddRecord(gCompanyPool, company);
    AddActiveCompany(id);
    world.companies.push_back(id);
    if (company.chairman) GetPlayer(company.chairman)->chairedCompany = id;
  }
  for (int company : world.companies)
    for (i32 t = 0; t < plan.trainsPerCompany; ++t) {
      Train train = {};
      train.company = company;
      train.currentStop = -1;
      snprintf(train.name, sizeof train.name, "Train %d.%d", company, t + 1);
      world.trains.push_back(AddRecord(gTrainPool, train));
    }
  // One piece per cell, row by row: on a map 10 wide, k = 23 lands at (3, 2). A plan asking for
  // more pieces than cells stops at the last cell.
  for (i32 k = 0; k < plan.trackPieces && k < plan.width * plan.height; ++k) {
    TrackPiece piece = {};
    int id = gTrackPiecePool->Add(&piece);
    GetMapCell(k % plan.width, k / plan.width)->trackPiece = static_cast<u16>(id);
    world.trackPieces.push_back(id);
  }
  // Without players or companies, the local ids keep the values they had before.
  if (!world.players.empty()) gLocalPlayerId = world.players[0];
  if (!world.companies.empty()) gLocalCompanyId = world.companies[0];
  return world;
}

// Two snapshots are equal only if the bytes are, so this shows whether a command changed anything
// in what it covers. Records are copied whole, and each is preceded by its id so that a move to
// another slot shows.
std::vector<u8> SnapshotWorldState() {
  const u8* state = reinterpret_cast<const u8*>(&gGameState);
  std::vector<u8> s(state, state + sizeof gGameState);
  for (const WorldPoolRow& row : gWorldPoolTable) {
    RecordPool* pool = *row.pool;
    if (!pool) continue;
    for (u32 id = 1; id < pool->GetCapacity(); ++id) {
      if (!pool->IsUsed(static_cast<int>(id))) continue;
      AppendLe32(&s, id);
      const u8* record = static_cast<const u8*>(pool->Get(static_cast<int>(id)));
      s.insert(s.end(), record, record + row.recordBytes);
    }
  }
  // The pool loop copies only the train records; the stops are reached through GetTrainStops and
  // need their own pass.
  for (int n = 0; Train* train = GetTrainByIndex(n); ++n) {
    const u8* stops = reinterpret_cast<const u8*>(GetTrainStops(train->id));
    if (stops) s.insert(s.end(), stops, stops + GetTrainStopCount(train->id) * sizeof(TrainStop));
  }
  AppendLe32(&s, GetRandomSeed());
  AppendLe32(&s, static_cast<u32>(gSelectedStationId));
  AppendLe32(&s, static_cast<u32>(gSelectedTrainId));
  return s;
}

// A type without a size, an unknown field or a value that does not fit aborts the test program, so
// a mistake in a test cannot pass as a valid command.
std::vector<u8> MakeGameCommand(i32 type, const CommandFields& fields, const char* name) {
  std::vector<u8> bytes(static_cast<size_t>(GameCommandSize(type)));
  if (bytes.empty()) abort();
  InitGameCommand(bytes.data(), type, static_cast<i32>(bytes.size()));
  auto find = [type](const char* wanted) {
    const GameCommandField* f = GetGameCommandFields(type);
    while (f && f->name && strcmp(f->name, wanted)) ++f;
    if (!f || !f->name) {
      fprintf(stderr, "%s has no field %s\n", gGameCommandTypes[type].name, wanted);
      abort();
    }
    return f;
  };
  for (const auto& [field, value] : fields)
    if (!StoreGameCommandField(bytes.data(), *find(field), value)) {
      fprintf(stderr, "%s=%g does not fit\n", field, value);
      abort();
    }
  // With a null name, the command keeps what InitGameCommand put there; a type without a name
  // field aborts in find.
  if (name && !StoreGameCommandName(bytes.data(), *find("name"), name)) abort();
  return bytes;
}
