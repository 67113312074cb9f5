// Scenario text files (".lng") as a translator may leave them, imported into
// a small world with events, cities, territories, companies and stations.
//
// Properties: every name keeps its terminator within its field and the
// length its place keeps; no text holds markup brackets.
#include <cstring>
#include <string>
#include <vector>

#include "engine/record_pool.h"
#include "scenario/scenario_event.h"
#include "scenario/scenario_text.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "small_world.h"
#include "support/fuzz_support.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Built once and kept for the life of the process. The id vectors are what LLVMFuzzerTestOneInput
// walks after each import, so a record created here without a push_back would go unchecked.
// Nothing resets the records between inputs, so text left by one input is still there when the
// next is applied.
struct FuzzWorld {
  SmallWorld world;
  std::vector<i32> events, cities, stations, territories;
  FuzzWorld() {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 8, .height = 8, .players = 2, .companies = 2, .trainsPerCompany = 0});
    for (int k = 0; k < 2; ++k) territories.push_back(CreateTerritory());
    for (int k = 0; k < 3; ++k) {
      events.push_back(gScenarioEventPool->Add(nullptr));
      InitEvent(GetScenarioEvent(events.back()));
      cities.push_back(gCityPool->Add(nullptr));
      stations.push_back(gStationPool->Add(nullptr));
    }
  }
};

// strnlen stops at size, so a field with no terminator counts as size characters and fails as long
// as kept is below size. With kept 30, 30 characters pass and 31 fail.
bool Bounded(const char* text, size_t size, size_t kept) { return strnlen(text, size) <= kept; }

bool NoMarkup(const char* text) { return !strpbrk(text, "[]{}"); }

void WriteSeeds(const std::string& dir) {
  // Each NUL is added as a char of its own: a literal passed on as a C string would end at it, and
  // a NUL escape written straight before a digit would be read as a longer octal escape.
  const std::string lines = std::string("; A Valley; \r\n; \r\n") + '\0' + "1000000   \"A Valley\"\r\n" + '\0' +
                            "2000000   \"Rails across the [C1]valley{b}\"\r\n" + '\0' + "3000010   \"Millbrook\"\r\n" +
                            '\0' + "4000020   \"Jesse\"\r\n5000011   \"One\\ntwo\"\r\n5000013   \"x\"\r\n" +
                            "6000010   \"North\"\n7000010   \"Valley Lines\"\r\n8000010   \"Millbrook Halt\"\r\n" +
                            "99999999999   \"too long\"\r\n";
  FuzzWriteSeed(dir, "lines", lines.data(), lines.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first call, after LLVMFuzzerInitialize has installed the game hooks.
  static const FuzzWorld w;
  ApplyScenarioText(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(Bounded(gScenarioSettings.name, sizeof gScenarioSettings.name, 30));
  FUZZ_CHECK(Bounded(gScenarioSettings.description, sizeof gScenarioSettings.description, 300));
  FUZZ_CHECK(NoMarkup(gScenarioSettings.description));
  for (const RobberGang& gang : gGameState.RobberGangs) FUZZ_CHECK(Bounded(gang.name, sizeof gang.name, 20));
  for (i32 id : w.cities) FUZZ_CHECK(Bounded(GetCity(id)->name, sizeof GetCity(id)->name, 20));
  for (i32 id : w.stations) FUZZ_CHECK(Bounded(GetStation(id)->name, sizeof GetStation(id)->name, 30));
  for (i32 id : w.territories) FUZZ_CHECK(Bounded(GetTerritory(id)->name, sizeof GetTerritory(id)->name, 30));
  // Companies are checked through nameEnd alone, which must still be 0, not by a length.
  for (i32 id : w.world.companies) FUZZ_CHECK(GetCompany(id)->nameEnd == 0);
  for (i32 id : w.events)
    for (i32 k = EVENT_TEXT_MESSAGE; k <= EVENT_TEXT_THIRD; ++k) FUZZ_CHECK(NoMarkup(GetEventText(GetScenarioEvent(id), k)));
  return 0;
}
