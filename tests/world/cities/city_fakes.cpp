/*
 * Stands in for the simulation by writing calls down as text, so a test can check which calls were
 * made, with what values and in what order. The station query is the exception: it logs nothing
 * and answers from a list of ids that the test fills. Log and list are globals that outlive a
 * test, so they need a reset before each one. The reset leaves an installed language table in
 * place.
 */
#include "city_fakes.h"

#include <algorithm>

#include "engine/language.h"
#include "scenario/terrain_fill.h"
#include "sim/company.h"
#include "sim/station.h"

std::vector<std::string> gCityFakeCalls;
std::vector<i32> gUsableStations;

void ResetCityFakes() {
  gCityFakeCalls.clear();
  gUsableStations.clear();
}

void UseTexts(const std::string& lines) {
  // The old table goes first, before the pointer to it is overwritten.
  UnloadLanguage();
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(lines.data()), lines.size());
}

void UpdateTerritoryRightsSummary(Company* c) { gCityFakeCalls.push_back("Summary:" + std::to_string(c->id)); }
void ValidateAllTrainSchedules() { gCityFakeCalls.push_back("Validate"); }
void FlagAllTrainsForReroute() { gCityFakeCalls.push_back("Reroute"); }
bool CanCompanyUseStation(const Station* s, i32) {
  return std::find(gUsableStations.begin(), gUsableStations.end(), static_cast<i32>(s->id)) != gUsableStations.end();
}
// The last two arguments are not logged.
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32, i32) {
  gCityFakeCalls.push_back("Notify:" + std::to_string(type) + ":" + std::to_string(a) + ":" + std::to_string(b) + ":" +
                           text);
}
void FillTerrainRegion(i32 x, i32 y, i32 terrainClass, i32 mode, i32 preview, i32 height, TerrainFillArea*) {
  gCityFakeCalls.push_back("Fill:" + std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(terrainClass) +
                           ":" + std::to_string(mode) + ":" + std::to_string(preview) + ":" + std::to_string(height));
}
void SetCentreMessage(const char* text, i32, i32 timeoutMs) {
  gCityFakeCalls.push_back(std::string("Centre:") + text + ":" + std::to_string(timeoutMs));
}
int UpdateScreen(i32, i32) {
  gCityFakeCalls.push_back("Update");
  return 1;
}
