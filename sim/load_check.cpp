// The consistency check of loads, their lists and the waiting counts: see
// CheckWaitingLoads in cargo_load.h.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "sim/cargo_load.h"
#include "sim/scenario_rules.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Cross-checks the loads against the lists and counters that refer to them, stopping at the first
// mismatch. CheckWaitingLoads walks the buildings' lists and then the stations', marking visited
// loads in one shared byte array. It then goes through the pool for loads whose links no mark
// confirms and, if asked, recomputes the stations' counts. The order matters: later loops follow
// links and index arrays without tests because the earlier passes have proved them.
bool Fail(char* why, i32 room, const char* format, ...) {
  if (why && room > 0) {
    va_list args;
    va_start(args, format);
    vsnprintf(why, static_cast<size_t>(room), format, args);
    va_end(args);
  }
  return false;
}

// Marks the loads of a list in seen (bit `mark`); false at a load not in
// use, one seen twice or one whose owner field names another list.
template <typename Next, typename Owner>
bool WalkList(u16 first, std::vector<u8>* seen, u8 mark, i32 owner, Next next, Owner ownerOf) {
  // Ids index seen directly, so the lookup has to succeed first. A list that loops back, say 5, 9,
  // 5, ends at the second 5, whose mark is already set, instead of running forever.
  for (u16 id = first; id;) {
    const CargoLoad* load = GetCargoLoad(id);
    if (!load || ((*seen)[id] & mark) || ownerOf(*load) != owner) return false;
    (*seen)[id] |= mark;
    id = next(*load);
  }
  return true;
}

// A building's list may also hold loads that have a station or a car; those do not count towards
// its rows.
bool WaitsAtBuilding(const CargoLoad& l) { return l.sourceStation == 0 && l.car == 0 && l.waitingStation == 0; }

}  // namespace

bool CheckWaitingLoads(bool stationCounts, char* why, i32 room) {
  if (!gCargoLoadPool || !gBuildingPool || !gStationPool) return true;
  std::vector<u8> seen(static_cast<size_t>(gCargoLoadPool->GetCapacity()) + 1, 0);
  enum : u8 { ON_BUILDING = 1, ON_STATION = 2 };

  for (i32 n = 0; n < gBuildingPool->GetCount(); ++n) {
    Building* b = GetBuildingByIndex(n);
    if (!b) continue;
    if (!WalkList(b->firstLoad, &seen, ON_BUILDING, b->id, [](const CargoLoad& l) { return l.nextOfBuilding; },
                  [](const CargoLoad& l) { return static_cast<i32>(l.sourceBuilding); }))
      return Fail(why, room, "building %d: its load list is broken", b->id);
    // A removed building's list must still be whole, because the pool pass below expects marks for
    // any building GetBuilding still finds, but its row counts are not compared.
    if (b->removed) continue;
    i32 expected[4] = {};
    // WalkList has just proved that each id resolves and that the chain ends, so no null test is
    // needed here.
    for (u16 id = b->firstLoad; id; id = GetCargoLoad(id)->nextOfBuilding) {
      const CargoLoad load = *GetCargoLoad(id);
      const i32 slot = WaitsAtBuilding(load) ? GetRecipeSlot(b, load.cargo) : -1;
      if (slot >= 0 && slot < 4) ++expected[slot];
    }
    for (i32 r = 0; r < 4; ++r)
      if (b->waiting[r] != expected[r])
        return Fail(why, room, "building %d row %d: %d counted, %d waiting", b->id, r, b->waiting[r], expected[r]);
  }
  for (i32 n = 0; n < gStationPool->GetCount(); ++n) {
    const Station* s = GetStationByIndex(n);
    if (s && !WalkList(s->firstWaitingLoad, &seen, ON_STATION, s->id, [](const CargoLoad& l) { return l.nextAtStation; },
                       [](const CargoLoad& l) { return static_cast<i32>(l.waitingStation); }))
      return Fail(why, room, "station %d: its waiting list is broken", s->id);
  }
  for (i32 n = 0; n < gCargoLoadPool->GetCount(); ++n) {
    const int id = gCargoLoadPool->GetNthUsedId(n);
    const CargoLoad load = *GetCargoLoad(id);
    // Comes before the station pass, which uses the cargo as an index into expected.
    if (load.cargo < 0 || load.cargo >= STATION_CARGO_SLOTS) return Fail(why, room, "load %d: cargo %d", id, load.cargo);
    // The reverse of the walks: a load that names an owner must have been met on that owner's
    // list. A source building that no longer exists is accepted; a missing waiting station is not.
    if (load.sourceBuilding && GetBuilding(load.sourceBuilding) && !(seen[id] & ON_BUILDING))
      return Fail(why, room, "load %d: not on its building's list", id);
    if (load.waitingStation && !(seen[id] & ON_STATION)) return Fail(why, room, "load %d: not on its station's list", id);
    if (load.waitingStation && load.car) return Fail(why, room, "load %d: both in a car and waiting", id);
  }
  if (!stationCounts) return true;

  // Each station's count: the rows' counts of the buildings in reach, and the
  // loads on the lists of the stations in reach.
  const bool special = gScenarioSettings.specialDeliveryRule != 0;
  for (i32 n = 0; n < gStationPool->GetCount(); ++n) {
    const Station* s = GetStationByIndex(n);
    if (!s || s->removed) continue;
    i32 expected[STATION_CARGO_SLOTS] = {};
    for (i32 k = 0;; ++k) {
      const Building* b = GetCatchmentBuilding(s, k, nullptr);
      if (!b) break;
      if (b->kind == 0) {
        const Station* other = GetStation(b->station);
        for (u16 id = other ? other->firstWaitingLoad : 0; id; id = GetCargoLoad(id)->nextAtStation)
          ++expected[GetCargoLoad(id)->cargo];
      } else if (!special || b->kind == 20 || b->kind == 24) {
        const KindRecipe* recipe = GetClimateRecipe(b->kind);
        // Rows with the same product add up: two such rows with 2 and 3 waiting give 5 expected.
        for (i32 r = 0; recipe && r < 4; ++r)
          if (recipe->rows[r].product < STATION_CARGO_SLOTS) expected[recipe->rows[r].product] += b->waiting[r];
      }
    }
    for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c)
      if (s->waiting[c] != expected[c])
        return Fail(why, room, "station %d cargo %d: %d counted, %d in reach", s->id, c, s->waiting[c], expected[c]);
  }
  return true;
}
