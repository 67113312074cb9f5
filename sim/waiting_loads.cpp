// Waiting loads: the oldest load a car picks up, loads put down at stations
// and loads going back to their building. See cargo_load.h.
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/scenario_rules.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/world_pools.h"

namespace {

// Moves loads between their building, a car and a station. PickUpOldestLoad compares the loads of
// the catchment buildings with those in the station's own list, takes the oldest and lowers the
// counts it stood in. AddWaitingLoad puts a load down at a station, and ReturnLoadToSource makes
// it available at its building again or deletes it. A picked-up load stays in its building's list,
// where a nonzero sourceStation marks it as taken.
enum : i32 { SPECIAL_CARGO = 17 };
constexpr i64 kNoLoadYet = 1999999999;

// Walks a load list through next(load), at most as many steps as the pool
// holds records, so a damaged list never loops.
template <typename Next, typename Visit>
void WalkLoads(u16 first, Next next, Visit visit) {
  const i32 bound = gCargoLoadPool ? static_cast<i32>(gCargoLoadPool->GetCapacity()) : 0;
  i32 steps = 0;
  for (u16 id = first; id && steps <= bound; ++steps) {
    CargoLoad* load = GetCargoLoad(id);
    if (!load) return;
    // Read before the visit, so the visit may change the load's link.
    const u16 following = next(*load);
    visit(id, *load);
    id = following;
  }
}

}  // namespace

i32 PickUpOldestLoad(Station* station, i32 cargo, i32 car) {
  if (!station) return 0;
  i64 best = static_cast<i64>(gGameState.Minute) + 1;
  // The start value lies above every creation time up to now: at minute 5000 it is 1999999999, at
  // minute 2000000000 it is 2000000001.
  if (best < kNoLoadYet) best = kNoLoadYet;
  i32 chosen = 0;
  auto consider = [&](u16 id, const CargoLoad& load, bool atBuilding) {
    // On equal times the first load seen wins, so a building's load goes before one in the
    // station's list.
    if (load.cargo != cargo || (atBuilding && load.sourceStation != 0) || load.created >= best) return;
    best = load.created;
    chosen = id;
  };
  for (i32 n = 0;; ++n) {
    Building* b = GetCatchmentBuilding(station, n, nullptr);
    if (!b) break;
    const KindRecipe* recipe = GetClimateRecipe(b->kind);
    for (i32 r = 0; recipe && r < 4; ++r) {
      if (recipe->rows[r].product != cargo) continue;
      if (b->waiting[r] == 0) break;  // nothing counted: the building is left
      WalkLoads(
          b->firstLoad, [](const CargoLoad& l) { return l.nextOfBuilding; },
          [&](u16 id, const CargoLoad& l) { consider(id, l, true); });
    }
  }
  WalkLoads(
      station->firstWaitingLoad, [](const CargoLoad& l) { return l.nextAtStation; },
      [&](u16 id, const CargoLoad& l) { consider(id, l, false); });
  if (!chosen) return 0;

  CargoLoad* load = GetCargoLoad(chosen);
  // Set only at the first pickup; a load changing trains keeps its first station.
  if (load->sourceStation == 0) load->sourceStation = static_cast<u16>(station->id);
  load->car = static_cast<u16>(car);
  load->pickedUp = gGameState.Minute;
  // Must come before DetachLoadFromStation, which clears waitingStation: a load from the station's
  // list would then lower its building's count a second time.
  if (load->waitingStation == 0) {
    // A row gone with the year leaves no count to lower.
    Building* b = GetBuilding(load->sourceBuilding);
    const i32 slot = b ? GetRecipeSlot(b, load->cargo) : -1;
    if (slot >= 0 && slot < 4) b->waiting[slot] = static_cast<i16>(b->waiting[slot] - 1);
  }
  DetachLoadFromStation(chosen);
  if (cargo == SPECIAL_CARGO) station->specialPickedUp = 1;
  return chosen;
}

void UnlinkWaitingLoad(Station* station, i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  if (!load) return;
  // Without a station no list is touched and only waitingStation is cleared.
  if (station) {
    CargoLoad* previous = nullptr;
    const i32 bound = gCargoLoadPool ? static_cast<i32>(gCargoLoadPool->GetCapacity()) : 0;
    i32 steps = 0;
    for (u16 id = station->firstWaitingLoad; id && steps <= bound; ++steps) {
      CargoLoad* at = GetCargoLoad(id);
      if (!at) break;
      if (id == loadId) {
        // No previous load means this one is the head, so the station's first link moves on
        // instead.
        if (previous)
          previous->nextAtStation = at->nextAtStation;
        else
          station->firstWaitingLoad = at->nextAtStation;
        at->nextAtStation = 0;
        break;
      }
      previous = at;
      id = at->nextAtStation;
    }
  }
  load->waitingStation = 0;
}

void AddWaitingLoad(Station* station, i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  if (!station || station->removed || !load) return;
  load->waitingStation = static_cast<u16>(station->id);
  // New loads go in at the head, so the list is not in order of age and a pickup has to walk all
  // of it.
  load->nextAtStation = station->firstWaitingLoad;
  load->car = 0;
  station->firstWaitingLoad = static_cast<u16>(loadId);
  UpdateStationSupplyDemand(station);
}

void ReturnLoadToSource(Station*, i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  if (!load) return;
  const i32 cargo = load->cargo;
  Building* b = load->sourceBuilding ? GetBuilding(load->sourceBuilding) : nullptr;
  const i32 slot = b && cargo >= 0 && cargo < kCargoTypeCount ? GetRecipeSlot(b, cargo) : -1;
  // Unsigned, so a creation time later than now wraps to a huge age and the load is deleted.
  const u32 age = static_cast<u32>(gGameState.Minute) - static_cast<u32>(load->created);
  // With a life of 1000 minutes a load aged 499 goes back and one aged 500 is deleted. An unknown
  // cargo gets 0, which no age is below.
  const u32 halfLife = cargo >= 0 && cargo < kCargoTypeCount ? static_cast<u32>(gCargoTypes[cargo].lifeMinutes) / 2 : 0;
  if (age < halfLife && slot >= 0 && slot < 4) {
    b->waiting[slot] = static_cast<i16>(b->waiting[slot] + 1);
    // Zero lets PickUpOldestLoad consider the load again. waitingStation is not changed here, so
    // the load must already be off any station's list.
    load->sourceStation = 0;
    load->car = 0;
    load->pickedUp = 0;
    AddLoadToStationCounts(loadId);
    return;
  }
  DeleteCargoLoad(loadId);
}
