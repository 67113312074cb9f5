// Fakes of the world model for the simulation's isolated tests: pools walked
// from vectors, the per-record date resets, and a building kind table whose
// kind k first appears in 1800 + 10 k.
#include <cstring>

#include "sim_fakes.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The position is the kind, so the order matters: entry 3 gives 1800 + 10 x 3 = 1830. Fields not
// named here are zero.
const BuildingKind gBuildingKinds[kBuildingKindCount] = {
    {.firstYear = 1800},
    {.firstYear = 1810},
    {.firstYear = 1820},
    {.firstYear = 1830},
    {.firstYear = 1840},
    {.firstYear = 1850},
    {.firstYear = 1860},
    {.firstYear = 1870},
    {.firstYear = 1880},
    {.firstYear = 1890},
    {.firstYear = 1900},
    {.firstYear = 1910},
    {.firstYear = 1920},
    {.firstYear = 1930},
    {.firstYear = 1940},
    {.firstYear = 1950},
    {.firstYear = 1960},
    {.firstYear = 1970},
    {.firstYear = 1980},
    {.firstYear = 1990},
    {.firstYear = 2000},
    {.firstYear = 2010},
    {.firstYear = 2020},
    {.firstYear = 2030},
    {.firstYear = 2040},
    {.firstYear = 2050},
    {.firstYear = 2060},
    {.firstYear = 2070},
    {.firstYear = 2080},
    {.firstYear = 2090},
    {.firstYear = 2100},
    {.firstYear = 2110},
    {.firstYear = 2120},
    {.firstYear = 2130},
    {.firstYear = 2140},
    {.firstYear = 2150},
    {.firstYear = 2160},
    {.firstYear = 2170},
    {.firstYear = 2180},
    {.firstYear = 2190},
    {.firstYear = 2200},
    {.firstYear = 2210},
    {.firstYear = 2220},
    {.firstYear = 2230},
    {.firstYear = 2240},
    {.firstYear = 2250},
    {.firstYear = 2260},
    {.firstYear = 2270},
    {.firstYear = 2280},
    {.firstYear = 2290},
    {.firstYear = 2300},
    {.firstYear = 2310},
    {.firstYear = 2320},
};

ScenarioSettings gScenarioSettings;

namespace simfakes {

// The getters below return pointers into these vectors. Adding a record may move the storage, so
// fetch a pointer again after any push_back.
std::vector<Company> companies;
std::vector<Player> players;
std::vector<Train> trains;
std::vector<Building> buildings;
std::vector<City> cities;

static void ResetWorld() {
  companies.clear();
  players.clear();
  trains.clear();
  buildings.clear();
  cities.clear();
  // The zeroing has to come before the price level is set, or it would wipe the 100 again.
  memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  gScenarioSettings.priceLevel = 100;
}
const bool kRegisteredWorld = RegisterReset(ResetWorld);

// A negative n or one past the end gives null, so a caller can count up from 0 until null comes
// back.
template <typename T>
static T* At(std::vector<T>& records, int n) {
  return n >= 0 && n < static_cast<int>(records.size()) ? &records[n] : nullptr;
}
// Gets the position by pointer subtraction, so the record must be an element of this very vector;
// the address of a copy would give a meaningless number.
template <typename T>
static std::string IndexOf(const std::vector<T>& records, const T* record) {
  return std::to_string(record - records.data());
}

}  // namespace simfakes

using namespace simfakes;

Company* GetCompanyByIndex(int n) { return At(companies, n); }
Player* GetPlayerByIndex(int n) { return At(players, n); }
Train* GetTrainByIndex(int n) { return At(trains, n); }
// Walks ids in vector order, not numeric order. Id 0 asks for the first record, and 0 comes back
// at the end. With ids 3 and 7: 0 gives 3, 3 gives 7, 7 gives 0.
template <typename T>
static int NextIdOf(const std::vector<T>& records, int id) {
  for (size_t i = 0; i < records.size(); ++i)
    if (id == 0 || records[i].id == id) {
      // For id 0 the loop stops at its first element and returns that record itself; for a real id
      // it steps one past the match.
      const size_t at = id == 0 ? i : i + 1;
      return at < records.size() ? records[at].id : 0;
    }
  // Reached when the vector is empty or holds no such id, so an unknown id ends a walk just as the
  // last one does.
  return 0;
}
int GetNextTrainId(int id) { return NextIdOf(trains, id); }
int GetNextStationId(int id) { return NextIdOf(stations, id); }
int GetNextBuildingId(int id) { return NextIdOf(buildings, id); }
Building* GetBuildingByIndex(int n) { return At(buildings, n); }
City* GetCityByIndex(int n) { return At(cities, n); }
// The log holds the record's position, not its id: a first building with id 7 is logged as
// ResetBuildingForNewDate(0).
void ResetBuildingForNewDate(Building* b) { calls.push_back("ResetBuildingForNewDate(" + IndexOf(buildings, b) + ")"); }
void ResetCityTimers(City* c) { calls.push_back("ResetCityTimers(" + IndexOf(cities, c) + ")"); }
void ClearTrackYearTraffic() { calls.push_back("ClearTrackYearTraffic"); }
