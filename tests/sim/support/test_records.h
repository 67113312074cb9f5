// Records the simulation's tests add to the pools by hand: a company or a
// station with the fields most tests need, everything else zero. Works on
// the real pools, in tests with and without the game library.
#pragma once

#include <cstdio>

#include "sim/company.h"
#include "sim/station.h"
#include "world/world_pools.h"

// A company record with its id set; active when asked.
inline i32 AddTestCompany(bool active = false) {
  const i32 id = gCompanyPool->Add(nullptr);
  GetCompany(id)->id = id;
  GetCompany(id)->active = active ? 1 : 0;
  return id;
}

// A station with its main cell at (x, y), the owner (0 none) and the name
// "Station N" (N its id).
inline i32 AddTestStation(i32 x, i32 y, i32 owner = 0) {
  const i32 id = gStationPool->Add(nullptr);
  Station* s = GetStation(id);
  s->id = id;
  s->x = x;
  s->y = y;
  s->owner = owner;
  snprintf(s->name, sizeof s->name, "Station %d", id);
  return id;
}
