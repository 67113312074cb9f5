// Game commands from the network: the fuzzer's bytes (after a first byte
// that picks the sending session player) are a client's message 7, which the
// host checks (AcceptClientCommand) and, when it takes it, executes on a
// small world of two human players, their companies and trains, two
// stations and a building.
//
// Properties: a command the executor's checks refuse leaves the state block
// and every pool byte-identical; nothing reads or writes past the command.
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/train_stops.h"
#include "small_world.h"
#include "support/fuzz_support.h"
#include "world/building.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

void BuildFuzzWorld() {
  SmallWorldPlan plan;
  plan.trackPieces = 0;
  const SmallWorld world = BuildSmallWorld(plan);
  for (size_t k = 0; k < world.players.size(); ++k) {
    GetPlayer(world.players[k])->human = 1;
    GetPlayer(world.players[k])->sessionPlayer = static_cast<i32>(k + 1);
  }
  for (int owner : world.companies) {
    Station station = {};
    station.owner = owner;
    const int id = gStationPool->Add(&station);
    GetStation(id)->id = id;
  }
  Building building = {};
  building.kind = 5;
  GetBuilding(gBuildingPool->Add(&building))->id = 1;
  Territory territory = {};
  GetTerritory(gTerritoryPool->Add(&territory))->id = 1;
  TrainStop stops[3] = {};
  for (TrainStop& stop : stops) {
    stop.station = 1;
    memset(stop.carTypes, 127, sizeof stop.carTypes);
  }
  for (int train : world.trains) {
    SetTrainStops(train, stops, 3);
    GetTrain(train)->stopCount = 3;
    GetTrain(train)->currentStop = 0;
  }
  GetCompany(world.companies[0])->bondCount = 1;
  // No local player: the local effects (boxes, screens) stay out of a headless run.
  gLocalPlayerId = gLocalCompanyId = 0;
  gGameStarted = 1;
  gGameState.Speed = 3;
}


// One seed per type: sender 1, then the type's fields set to 1 (the first
// company, player, train, station and so on).
void WriteSeeds(const std::string& dir) {
  for (i32 type = 1; type <= GAME_COMMAND_TYPE_COUNT; ++type) {
    std::vector<u8> bytes(1 + static_cast<size_t>(GameCommandSize(type)));
    bytes[0] = 0;
    InitGameCommand(bytes.data() + 1, type, GameCommandSize(type));
    for (const GameCommandField* f = GetGameCommandFields(type); f && f->name; ++f)
      if (f->kind != FIELD_NAME) StoreGameCommandField(bytes.data() + 1, *f, 1);
    if (type == CMD_LAY_TRACK) bytes[1 + 25] = 2 | 1 << 3;
    FuzzWriteSeed(dir, gGameCommandTypes[type].name, bytes.data(), bytes.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool derived = (DeriveWorldTables(), true);
  (void)derived;
  if (size < 1) return 0;
  const i32 sender = 1 + data[0] % 3;
  // A copy of exactly the message, so that a read past it is caught.
  std::vector<u8> message(data + 1, data + size);
  BuildFuzzWorld();
  if (AcceptClientCommand(message.data(), static_cast<i32>(message.size()), sender)) {
    const bool acceptable = IsGameCommandAcceptable(message.data()) != 0;
    const std::vector<u8> before = acceptable ? std::vector<u8>() : SnapshotWorldState();
    ExecuteGameCommand(message.data());
    if (!acceptable) FUZZ_CHECK(SnapshotWorldState() == before);
  }
  ClearTrainStops();
  DestroySmallWorld();
  return 0;
}
