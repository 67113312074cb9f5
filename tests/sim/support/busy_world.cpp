// The busy world of the map renderer's benchmark and the map display's
// tests (busy_world.h).
#include "busy_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/random.h"
#include "mapview/terrain_cache.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/shared_banks.h"
#include "world/terrain.h"
#include "world/track_lay.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The rail network of the train benchmark, 200 steam trains of six cars, sits
// in a band across the middle of the map; hills, rivers, roads and laid
// track with bridges lie around it.
constexpr i32 kSide = kBusyWorldSide;
constexpr i32 kBandX = 63, kBandY = 69, kBandBottom = 190, kCarsPerTrain = 6;
constexpr i32 kBuildings = 500;

bool InBand(i32 y) { return y >= kBandY - 2 && y <= kBandBottom; }

// Heights (gentle inside the band, where the trains run), terrain classes,
// rivers and roads, and every ground cover kind in patches.
void ShapeWorld() {
  std::mt19937 rng(1830);
  for (i32 vy = 0; vy <= kSide; ++vy) {
    for (i32 vx = 0; vx <= kSide; ++vx) {
      double h = 190 * std::sin(vx * 0.05 + 1830) * std::cos(vy * 0.043) + 130 * std::sin((vx + vy) * 0.11);
      if (InBand(vy)) h *= 0.1;
      MapVertex v = gHeightGrid[vx + vy * gVertexWidth];
      v.height = static_cast<i16>(std::clamp(static_cast<i32>(h) + static_cast<i32>(rng() % 40), -255, 510));
      gHeightGrid[vx + vy * gVertexWidth] = v;
    }
  }
  for (i32 y = 0; y < kSide; y += 16)
    for (i32 x = 0; x < kSide; x += 16)
      PaintTerrain(x, y, 16, 16, static_cast<i32>(rng() % TERRAIN_CLASS_COUNT), 1, 1, 1, 0);
  for (i32 r = 0; r < 6; ++r) {
    const i32 x = 20 + 40 * r;
    for (i32 y = 0; y < kSide; ++y)
      if (!InBand(y)) SetRiverAt(x + static_cast<i32>(8 * std::sin(y * 0.1)), y, 1, 1);
  }
  for (i32 r = 0; r < 6; ++r) {
    const i32 y = 30 + 40 * r;
    if (InBand(y)) continue;
    for (i32 x = 0; x < kSide; ++x) SetRoadAt(x, y, 1);
  }
  // Cover kinds 1..13 painted with the editor's brush, and patches of every
  // kind 1..15 set as such (the brush lays some kinds only on some ground).
  for (i32 n = 0; n < 120; ++n) {
    gCoverPaintKind = 1 + n % 13;
    PaintGroundCover(static_cast<i32>(rng() % kSide), static_cast<i32>(rng() % kSide), 3, 30, 0);
  }
  for (i32 n = 0; n < 45; ++n) {
    const i32 x = static_cast<i32>(rng() % (kSide - 4)), y = static_cast<i32>(rng() % (kSide - 4));
    for (i32 c = 0; c < 16; ++c) {
      MapCell* cell = GetMapCell(x + c % 4, y + c / 4);
      cell->ground = static_cast<u8>((cell->ground & ~GROUND_COVER_MASK) | (1 + n % 15));
    }
  }
  RefreshCellFlags(0, 0, kSide - 1, kSide - 1);
}

// Every station type once, then other buildings up to kBuildings, half of
// them near the view's centre; a place that does not fit is skipped.
void PlaceBuildings(std::mt19937& rng, i32 owner) {
  i32 placed = 0;
  for (i32 type = 0; type < 24; ++type) {
    for (i32 tries = 0; tries < 400; ++tries) {
      const i32 x = kSide / 2 - 30 + static_cast<i32>(rng() % 60), y = kSide / 2 - 30 + static_cast<i32>(rng() % 60);
      if (!CanPlaceBuilding(x, y, type, owner, 0, nullptr, 0, nullptr, nullptr, 0)) continue;
      if (CreateBuilding(x, y, type, 0, owner, 0, -1)) ++placed;
      break;
    }
  }
  for (i32 tries = 0; placed < kBuildings && tries < 40 * kBuildings; ++tries) {
    const i32 type = 24 + static_cast<i32>(rng() % (kBuildingTypeCount - 24));
    const bool near = tries % 2 == 0;
    const i32 x = near ? kSide / 2 - 24 + static_cast<i32>(rng() % 48) : static_cast<i32>(rng() % kSide);
    const i32 y = near ? kSide / 2 - 24 + static_cast<i32>(rng() % 48) : static_cast<i32>(rng() % kSide);
    if (!CanPlaceBuilding(x, y, type, 0, 0, nullptr, 0, nullptr, nullptr, 0)) continue;
    if (CreateBuilding(x, y, type, 0, -1, 0, -1)) ++placed;
  }
}

BusyWorldCensus TakeCensus() {
  BusyWorldCensus c;
  bool stationType[24] = {}, coverKind[16] = {};
  for (i32 n = 0; const int id = gBuildingPool->GetNthId(n); ++n) {
    const Building* b = GetBuilding(id);
    if (b->removed) continue;
    ++c.buildings;
    if (b->type < 24) stationType[b->type] = true;
  }
  for (bool t : stationType) c.stationTypes += t;
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) {
    c.trainsOnMap += t->onMap != 0;
    for (const TrainCar* car = GetTrainHead(t); car; car = car->nextCar ? GetTrainCar(car->nextCar) : nullptr)
      c.carsOnMap += car->onMap != 0;
  }
  c.smokePuffs = gSmokePuffPool->GetCount();
  for (i32 i = 0; i < kSide * kSide; ++i) coverKind[GetCellCoverKind(gMapCells[i])] = true;
  for (bool k : coverKind) c.coverKinds += k;
  return c;
}

}  // namespace

BusyWorld BuildBusyWorld(i32 trains, i32 days) {
  // The same world, trains and smoke in every run.
  srand(1);
  SetRandomSeed(1830);
  // The trains' banks load for the rotations in use: every rotation.
  Viewport views[4] = {};
  RailNetworkPlan plan;
  plan.trains = trains;
  plan.carsPerTrain = kCarsPerTrain;
  plan.mapWidth = plan.mapHeight = kSide;
  plan.originX = kBandX;
  plan.originY = kBandY;
  plan.shapeWorld = ShapeWorld;
  const RailNetwork network = BuildRailNetwork(plan);
  for (i32 r = 0; r < 4; ++r) {
    views[r].zoom = 7;
    views[r].rotation = r;
    views[r].width = views[r].height = 64;
    RegisterViewport(&views[r]);
  }
  std::mt19937 rng(1830);
  // Laid track across the rivers (bridges), single and electrified double,
  // above and below the band.
  Company* builder = GetCompanyByIndex(0);
  builder->trackRightsEverywhere = 1;
  for (CompanyTerritoryBlock& block : builder->territories) block.rights = 0x0F;
  for (i32 t = 0; t < 8; ++t) {
    const i32 y = t < 4 ? 10 + 15 * t : kBandBottom + 6 + 15 * (t - 4);
    LayTrack(builder->id, 5, y, kSide - 6, y, -1, -1, 0, t & 1 ? 0 : 1, t & 1, 1);
  }
  PlaceBuildings(rng, builder->id);
  AcquireSharedImageBank(1);  // the smoke bank, so that puffs stay
  RunRailNetworkDays(network, days, nullptr);
  InvalidateMapCells(0, 0, kSide - 1, kSide - 1);
  UpdateChangedTerrain();
  for (Viewport& v : views) UnregisterViewport(&v);
  return BusyWorld{network, TakeCensus()};
}
