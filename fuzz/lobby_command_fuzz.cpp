// Lobby commands from the network: the fuzzer's first byte picks the type
// (1..9), the rest is its payload (cut or zero-filled to the type's size).
// Each runs from the command queue on a single machine's record prepared for
// a three-seat scenario with two opponents, as the lobby runs it before a
// game starts.
//
// Properties: a command whose fields the execution checks refuse leaves the
// record and the setup status byte-identical; after any command every taken
// seat holds exactly one player, seats and personalities stay in range, and
// seats that fit the file hold the human and exactly the opponents.
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "net/game_setup.h"
#include "net/seats.h"
#include "net/session.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/personalities.h"
#include "support/fuzz_support.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The record as choosing a scenario of three seats leaves it: the first seat
// required and human only, two optional ones open to both; two opponents.
void PrepareRecord() {
  memset(static_cast<void*>(&gScenarioSettings), 0, sizeof gScenarioSettings);
  ScenarioSettings& h = gScenarioSettings;
  h.fewestPlayers = 1;
  h.mostPlayers = 3;
  h.fewestHumans = 1;
  h.mostHumans = 3;
  h.fewestComputers = 0;
  h.mostComputers = 2;
  h.seats[0] = {0, 0, 0, 1, 1};
  h.seats[1] = {0, 1, 1, 1, 1};
  h.seats[2] = {5, 1, 1, 1, 1};
  for (i32 k = 1; k < PERSONALITY_COUNT; ++k) h.personalityAvailable[k] = 1;
  ResetGameSetup();
  gGameSetup.seed = 1830;
  snprintf(gGameSetup.title, sizeof gGameSetup.title, "Valley");
  const u8 limits[6] = {1, 3, 1, 3, 0, 2};
  memcpy(reinterpret_cast<u8*>(&gGameSetup) + 40, limits, sizeof limits);
  gGameSetup.opponents = 2;
  gSetupStatus = SETUP_FITS;
  AssignPlayerSlots(1);
  SelectPreset(1);
  gGameStarted = 0;
}

std::vector<u8> RecordBytes() {
  const u8* b = reinterpret_cast<const u8*>(&gGameSetup);
  return std::vector<u8>(b, b + sizeof gGameSetup);
}

void CheckSeats() {
  i32 humans = 0, computers = 0;
  for (const GameSeat seat : gGameSetup.seats) {
    FUZZ_CHECK(seat.personality < PERSONALITY_COUNT);
    if (!(seat.flags & SEAT_TAKEN)) continue;
    FUZZ_CHECK((seat.humanIndex >= 0) != (seat.computerIndex >= 0));
    humans += seat.humanIndex >= 0;
    computers += seat.computerIndex >= 0;
  }
  FUZZ_CHECK(gGameSetup.opponents < GAME_SETUP_SEATS);
  if (gSetupStatus == SETUP_FITS) {
    FUZZ_CHECK(humans == CountHumanPlayers());
    FUZZ_CHECK(computers == gGameSetup.opponents);
  }
}

void WriteSeeds(const std::string& dir) {
  PrepareRecord();
  for (i32 type = CMD_DROP_PLAYER; type <= CMD_LOBBY_FILE_STATUS; ++type) {
    std::vector<u8> bytes(1 + static_cast<size_t>(GameCommandSize(type)) - GAME_COMMAND_HEADER_SIZE, 0);
    bytes[0] = static_cast<u8>(type - 1);
    if (type == CMD_LOBBY_SET_PRESET) bytes[1] = 2;
    if (type == CMD_LOBBY_CHANGE_AI_COUNT) bytes[1] = 0xff;
    if (type == CMD_LOBBY_SET_SCENARIO) memcpy(&bytes[1], reinterpret_cast<const u8*>(&gGameSetup) + 2, 44);
    if (type == CMD_LOBBY_SYNC_STATE) memcpy(&bytes[1], &gGameSetup, sizeof gGameSetup);
    if (type == CMD_LOBBY_SET_OPTIONS) bytes[1] = 2, bytes[2] = 1, bytes[3] = 4, bytes[4] = 6;
    FuzzWriteSeed(dir, gGameCommandTypes[type].name, bytes.data(), bytes.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (DeriveWorldTables(), CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE), true);
  (void)ready;
  if (size < 1) return 0;
  const i32 type = CMD_DROP_PLAYER + data[0] % CMD_LOBBY_FILE_STATUS;
  // Exactly the command, so that a read past it is caught.
  std::vector<u8> command(static_cast<size_t>(GameCommandSize(type)), 0);
  InitGameCommand(command.data(), type, static_cast<i32>(command.size()));
  memcpy(command.data() + GAME_COMMAND_HEADER_SIZE, data + 1,
         std::min(size - 1, command.size() - GAME_COMMAND_HEADER_SIZE));
  PrepareRecord();
  const bool acceptable = IsLobbyCommandAcceptable(command.data()) != 0;
  const std::vector<u8> before = RecordBytes();
  const i32 status = gSetupStatus;
  ScheduleGameCommand(command.data());
  ProcessCommandQueue();
  FUZZ_CHECK(PeekScheduledCommand() == nullptr);
  if (!acceptable) FUZZ_CHECK(RecordBytes() == before && gSetupStatus == status);
  CheckSeats();
  gGameStarted = 0;
  return 0;
}
