// Recording fakes of what the stations and their loads call in other
// subsystems (cities, texts, the screens, the ledger, trains, networks,
// production), over real pools, catchment and map cells, and a small world
// to stand on.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "fvn_types.h"

struct Building;

namespace stationfakes {

extern std::vector<std::string> calls;  // "Name(a,b)" in call order
// The calls whose text starts with the prefix, in order.
std::vector<std::string> Calls(const std::string& prefix);

extern i32 nearestCity;            // FindNearestCity's answer (-1: none)
extern i32 cityAt;                 // FindCityAt's answer
extern std::set<i32> humanCompanies;
extern bool recipesAvailable;      // IsRecipeAvailable's answer

// A W x H map of flat plain cells with fresh pools; day 1 of the year.
void MakeWorld(i32 width, i32 height, i32 year);
void DestroyWorld();

// A building of the kind whose footprint is the single cell (x, y),
// registered at that cell; a station building (kind 0) also gets its station
// through InitStation, size class 0, the owner given.
i32 AddBuilding(i32 kind, i32 x, i32 y, i32 owner = 0);
// Links the building to the station as the catchment does.
void Link(i32 building, i32 station);
// One load of the cargo made at the building now (as production makes it:
// first on its list, counted at its row and its stations).
i32 Produce(i32 building, i32 cargo, i32 minute);

}  // namespace stationfakes
