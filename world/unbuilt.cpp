// Placeholders for world model operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "world/building.h"
#include "world/bulldozer.h"
#include "world/city.h"
#include "world/track_piece.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/world_engine.h"

u8* gHighlightMask = nullptr;
void LinkBuildingToCity(i32, Building*) {}
void UnlinkBuildingFromCity(i32, Building*) {}
i32 gCoverPaintKind = 0;
void PaintGroundCover(i32, i32, i32, i32, i32) {}
void RemoveCityFromMap(City*) {}


void ResetCityTimers(City*) {}
void UpdateTerritoryBorders(i32, i32, i32, i32) {}
void CountTerritoryCells() {}
void RecomputeCityAreas() {}
void UpdateCities(i32) {}
i32 FindNearestCity(i32, i32) { return -1; }
i32 FindCityAt(i32, i32, i32) { return 0; }
i32 CountStationsNearCity(i32) { return 0; }
i32 GetNthStationNearCity(i32, i32) { return 0; }
i32 EstimateCityRevenue(i32, i32) { return 0; }
i32 FindStationSiteNearCity(i32, i32, i32, i32, i32, i32*, i32*, i32*, i32*) { return 0; }
void MakeStationName(i32, char* name, i32, i32) { name[0] = 0; }
void SetCityGrowthCheckMinute(i32, i32) {}
i32 CountTopTerritories() { return 0; }
Territory* GetTopTerritory(i32) { return nullptr; }
void SetTerritoryRule(Territory*, i32, i32, i32, i32) {}
i32 gElectrifiedPieceCount = 0;

void OfferCityStationReward() {}
void ResetTerritoryYear(Territory*) {}
void AnimateSmokePuff(int) {}
void UpdateHighlightMask(i32) {}
void RemoveCityAt(i32, i32) {}
void SetRoadAt(i32, i32, i32) {}
void SetRiverAt(i32, i32, i32, i32) {}
