// A station's supply, demand and demand digits, derived from the buildings
// in its catchment. See station.h.
#include <cstring>

#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/scenario_rules.h"
#include "sim/station.h"
#include "truncate.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  KIND_HOUSE = 18,         // one house unit
  KIND_LARGE_HOUSE = 39,   // two house units
  SPECIAL_KIND_A = 20,     // the kinds that still count under the special-delivery rule
  SPECIAL_KIND_B = 24,
  EDITOR_SWITCH = 0x80,    // of the building's production-limit byte
  LARGE_TOWN_UNITS = 7,
  TOWN_UNITS = 3,
  YOUNG_YEARS = 4,
};

bool IsStationCargo(i32 c) { return c >= 0 && c < STATION_CARGO_SLOTS; }

// Counts the loads on the waiting list of the station building's station.
void CountStationWaiting(Station* s, const Building* b) {
  const Station* other = GetStation(b->station);
  if (!other) return;
  const i32 bound = gCargoLoadPool ? static_cast<i32>(gCargoLoadPool->GetCapacity()) : 0;
  i32 steps = 0;
  for (u16 id = other->firstWaitingLoad; id && steps <= bound; ++steps) {
    const CargoLoad* load = GetCargoLoad(id);
    if (!load) break;
    const i32 c = load->cargo;
    if (IsStationCargo(c)) {
      if (s->supplyFlags[c] == 0) s->supplyFlags[c] = SUPPLY_WAITING_ONLY;
      s->waiting[c] = static_cast<i16>(s->waiting[c] + 1);
    }
    id = load->nextAtStation;
  }
}

// What a building other than a station building adds; houses add to *units
// and *share.
void CountBuilding(Station* s, const Building* b, i32* units, f32* share) {
  const KindRecipe* recipe = GetClimateRecipe(b->kind);
  if (!recipe) return;
  for (i32 r = 0; r < 4; ++r) {
    const RecipeRow& row = recipe->rows[r];
    const i32 c = row.product;
    if (!IsStationCargo(c)) continue;
    if (IsRecipeAvailable(&row)) {
      s->supplyFlags[c] = SUPPLY_PRODUCED;
      if (row.mode != 0) s->supply[c] += row.rate;
    }
    s->waiting[c] = static_cast<i16>(s->waiting[c] + b->waiting[r]);
  }
  if (gScenarioSettings.keepWaitingLoads && !(b->quota & EDITOR_SWITCH)) return;
  const i32 n = b->linkCount ? b->linkCount : 1;  // a building always counts once
  if (b->kind == KIND_HOUSE) {
    *units += 1;
    *share += 1.0f / static_cast<f32>(n);
  } else if (b->kind == KIND_LARGE_HOUSE) {
    *units += 2;
    *share += 2.0f / static_cast<f32>(n);
  }
  for (i32 k = 0; k < 8; ++k) {
    const i32 c = recipe->slotCargo[k];
    if (!IsStationCargo(c) || !gGameState.CargoInUse[c]) continue;
    s->demandFlags[c] = 1;
    s->demand[c] += static_cast<f32>(recipe->slotAmount[k] / n);
  }
}

// Houses demand what the town rule (or, from 8 units, the large-town rule) names.
void AddHouseDemand(Station* s, i32 units, f32 share) {
  s->largeTown = 0;
  s->town = 0;
  if (units <= TOWN_UNITS) return;
  const bool large = units > LARGE_TOWN_UNITS;
  const i32 year = gGameState.Date.year;
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
    if (!gGameState.CargoInUse[c]) continue;
    const i32 until = large ? gCargoTypes[c].largeTownUntil : gCargoTypes[c].townUntil;
    if (until < year) continue;
    s->demandFlags[c] = 1;
    s->demand[c] += share * gCargoTypes[c].perHouseUnit;
  }
  s->town = 1;
  if (large) s->largeTown = 1;
}

// Demand against what was delivered lately; a young station blends in its raw
// demand. In double and saturating, so the caps hold for any ratio.
u8 DemandDigit(f64 demand, f64 received, i32 age) {
  f64 d = received > 0 ? TruncateToI32(4.0 * demand / received) : 9;
  if (age <= YOUNG_YEARS) d = TruncateToI32(((age + 2) * d + 3.5 + (5 - age) * demand) / 7.0);
  if (demand + 4 <= d) d = TruncateToI32(demand + 4);
  if (d > 9) d = 9;
  if (d < 0) d = 0;
  return static_cast<u8>(d);
}

void ComputeDigits(Station* s) {
  const Building* own = GetBuilding(s->building);
  i32 age = own ? gGameState.Date.year - own->year : 0;
  if (age < 0) age = 0;
  // Most slots demand nothing, and then only whether anything came matters.
  const u8 noneReceived = DemandDigit(0, 0, age), someReceived = DemandDigit(0, 1, age);
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
    const f64 demand = s->demand[c], received = s->received[c];
    s->demandDigits[c] = demand == 0 ? (received > 0 ? someReceived : noneReceived) : DemandDigit(demand, received, age);
  }
}

i32 CountFlags(const u8* flags, i32 grouped) {
  i32 count = 0;
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
    if (!flags[c]) continue;
    if (grouped && ((c == 41 && flags[36]) || (c == 40 && flags[39]))) continue;
    ++count;
  }
  return count;
}

}  // namespace

void UpdateStationSupplyDemand(Station* s) {
  if (!s || s->removed) return;
  memset(s->waiting, 0, sizeof s->waiting);
  memset(s->supply, 0, sizeof s->supply);
  memset(s->demand, 0, sizeof s->demand);
  memset(s->supplyFlags, 0, sizeof s->supplyFlags);
  memset(s->demandFlags, 0, sizeof s->demandFlags);
  i32 units = 0;
  f32 share = 0.0f;
  const bool special = gScenarioSettings.specialDeliveryRule != 0;
  for (i32 n = 0;; ++n) {
    const Building* b = GetCatchmentBuilding(s, n, nullptr);
    if (!b) break;
    if (b->kind == 0)
      CountStationWaiting(s, b);
    else if (!special || b->kind == SPECIAL_KIND_A || b->kind == SPECIAL_KIND_B)
      CountBuilding(s, b, &units, &share);
  }
  AddHouseDemand(s, units, share);
  ComputeDigits(s);
}

i32 CountStationSupplies(const Station* s, i32 grouped) { return s ? CountFlags(s->supplyFlags, grouped) : 0; }

i32 CountStationDemands(const Station* s, i32 grouped) { return s ? CountFlags(s->demandFlags, grouped) : 0; }

i32 GetNthStationSupply(const Station* s, i32 n) {
  if (!s || n < 1) return -1;
  for (i32 flag = SUPPLY_PRODUCED; flag <= SUPPLY_WAITING_ONLY; ++flag)
    for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c)
      if (s->supplyFlags[c] == flag && --n == 0) return c;
  return -1;
}

i32 GetNthStationDemand(const Station* s, i32 n) {
  if (!s || n < 1) return -1;
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c)
    if (s->demandFlags[c] && --n == 0) return c;
  return -1;
}
