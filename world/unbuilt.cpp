// Placeholders for world model operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "world/building.h"
#include "world/city.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/world_engine.h"

bool PickCellAtScreen(Viewport*, i32, i32, i32* cellX, i32* cellY, i32) {
  *cellX = -1;
  *cellY = -1;
  return false;
}
i32 ProjectCellPoint(Viewport*, i32, i32, i32, i32, i32* x, i32* y) {
  *x = 0;
  *y = 0;
  return 0;
}
Building* GetBuildingAtCell(i32, i32) { return nullptr; }
void DemolishBuilding(Building*, i32) {}
void UnlinkLoadFromBuilding(Building*, i32) {}
void RemoveCityFromMap(City*) {}

char gGameFileName[GAME_FILE_NAME_SIZE] = "";
int SaveGame(const char*, i32) { return 0; }

void ResetBuildingForNewDate(Building*) {}
void ResetCityTimers(City*) {}
void UpdateTerritoryBorders(i32, i32, i32, i32) {}
void CountTerritoryCells() {}
void RecomputeCityAreas() {}
void UpdateCities(i32) {}
void AnnouncePausedGame() {}
