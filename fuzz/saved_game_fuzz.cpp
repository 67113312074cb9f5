// Saved games and scenarios: LoadGameStream on the fuzzer's bytes, as the
// game reads a file or a transfer buffer.
//
// Properties: a refused stream leaves the world's save bytes and the random
// seed exactly as they were; a loaded one saves, loads again and saves to the
// same bytes.
#include <cstring>
#include <vector>

#include "engine/file_slot.h"
#include "engine/random.h"
#include "game/game_main.h"
#include "scenario/scenario_event.h"
#include "support/fuzz_support.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

std::vector<u8> SaveBytes() {
  static const char* const kName = "fuzz-save";
  FUZZ_CHECK(SaveGameFile(kName, 1) == 0);
  const int slot = OpenFileSlot(kName, SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  std::vector<u8> bytes(buffer, buffer + size);
  CloseFileSlotByName(kName);
  return bytes;
}

// A small world with an event, a city and painted water.
void MakeWorld() {
  static bool prepared = false;
  if (!prepared) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    prepared = true;
  }
  SetRandomSeed(4);
  CreateWorld(6, 5);
  PaintTerrain(1, 1, 3, 2, TERRAIN_WATER, 1, 1, 1, 0);
  gCityPool->Add(nullptr);
  ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
  InitEvent(event);
  SetEventText(event, EVENT_TEXT_CONDITION, "GameYear>1840");
  SetEventText(event, EVENT_TEXT_MESSAGE, "Hello");
  const i32 ids[2] = {3, 90}, values[2] = {0, 1840};
  SetEventTokens(event, 2, ids, values);
  gScenarioSettings.campaignGame = 1;
}

std::vector<u8>& Baseline() {
  static std::vector<u8> bytes;
  return bytes;
}

void WriteSeeds(const std::string& dir) {
  MakeWorld();
  const std::vector<u8> bytes = SaveBytes();
  FuzzWriteSeed(dir, "small.gm2", bytes.data(), bytes.size());
  CreateWorld(1, 1);
  const std::vector<u8> one = SaveBytes();
  FuzzWriteSeed(dir, "one-cell.gm2", one.data(), one.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Baseline().empty()) {
    MakeWorld();
    const std::vector<u8> made = SaveBytes();
    FUZZ_CHECK(LoadGameStream(made.data(), static_cast<i32>(made.size())) == 1);
    Baseline() = SaveBytes();  // a loaded world saves to a fixed point
  }
  if (size > (1u << 24)) return 0;
  const u32 seed = GetRandomSeed();
  if (!LoadGameStream(data, static_cast<i32>(size))) {
    FUZZ_CHECK(GetRandomSeed() == seed);
    FUZZ_CHECK(SaveBytes() == Baseline());
    return 0;
  }
  const std::vector<u8> first = SaveBytes();
  FUZZ_CHECK(LoadGameStream(first.data(), static_cast<i32>(first.size())) == 1);
  const std::vector<u8> second = SaveBytes();
  FUZZ_CHECK(LoadGameStream(second.data(), static_cast<i32>(second.size())) == 1);
  FUZZ_CHECK(SaveBytes() == second);
  FUZZ_CHECK(LoadGameStream(Baseline().data(), static_cast<i32>(Baseline().size())) == 1);
  SetRandomSeed(seed);
  return 0;
}
