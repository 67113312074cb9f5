// Placeholders for world model operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "world/building.h"
#include "world/city.h"
#include "world/track_piece.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/world_engine.h"

void InitBuildingProduction(Building*) {}
void LoadBuildingImages(Building*) {}
void ReleaseBuildingImages(Building*) {}
void UnlinkLoadFromBuilding(Building*, i32) {}


void ResetBuildingForNewDate(Building*) {}
i32 GetRecipeSlot(Building*, i32) { return -1; }
i32 ProduceLoad(Building*, i32) { return 0; }
void DeliverCargoToBuilding(Building*, i32) {}
void PlayBuildingSound(Building*, i32) {}
void StopBuildingSound(Building*) {}
i32 gElectrifiedPieceCount = 0;

void CountWaitingLoads(Building*, i32) {}
void ProduceCargo(Building*, i32) {}
void UpdateBuildingProfitability(Building*) {}
void ResetBuildingYear(Building*) {}
void AnimateSmokePuff(int) {}
