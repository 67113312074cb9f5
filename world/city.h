// Cities and other named places.
//
// A City record (gCityPool, saved raw with games and scenarios, so its layout
// is a file format) owns the houses and businesses around it through a list
// that runs through each Building's city and next-in-city ids. Its occupant
// node (kind 5) marks the centre cell. Which city a cell belongs to comes from
// the centre, the size class's radius and the area that RecomputeCityAreas
// derives from the map. Stations near a city are named after its districts;
// the computer players read the revenue estimate and the station site search;
// the month end offers rewards for new stations. Growth and decline are in
// city_growth.h.
#pragma once

#include "fvn_types.h"

enum : i32 {
  CITY_NAME_BYTES = 22,
  CITY_SIZE_CLASSES = 5,
  CITY_KIND_COUNT = 53,
  PLACE_KIND_CITY = 0,   // place kind of a real city
  PLACE_KIND_AREA = 1,   // grows from the land of its area
  PLACE_KIND_FIXED = 2,  // never grows
};

struct FVN_PACKED City {
  u16 id;
  u16 firstBuilding;  // head of the city's building list, 0 = none
  i16 centreX;
  i16 centreY;
  i16 areaX0, areaY0, areaX1, areaY1;
  u8 placeKind;      // PLACE_KIND_*
  u8 stationStyle;   // picture style 0..5 of station buildings near it
  f32 supply;        // summed rates of the dated recipe rows of its buildings
  char name[CITY_NAME_BYTES];
  u8 sizeClass;      // 0..4
  u8 districtsUsed;  // bits 0..5: district names given to stations
  i32 growthPercent;  // 50..300
  i32 landCells;      // land cells of the area
  i32 stationReward;  // money offered for a new station, 0 = none pending
  f32 servedSupply;   // the part of the supply from buildings with a catchment link
  u16 activityA;      // recent activity, raised by the simulation, decays
  u16 activityB;
  i32 noDeclineMinute;  // game minute before which the city does not decline
  u16 growthRate;       // percent, 80..120 for cities
  u8 houses;            // at most 255
  i8 growthStep;        // of an area place, 0..6 (others act as 0)
  u16 liking[CITY_KIND_COUNT];  // per building kind, percent
};
FVN_RECORD_SIZE(City, 180);
FVN_FIELD_AT(City, firstBuilding, 2);
FVN_FIELD_AT(City, centreX, 4);
FVN_FIELD_AT(City, areaX0, 8);
FVN_FIELD_AT(City, areaY1, 14);
FVN_FIELD_AT(City, placeKind, 16);
FVN_FIELD_AT(City, stationStyle, 17);
FVN_FIELD_AT(City, supply, 18);
FVN_FIELD_AT(City, name, 22);
FVN_FIELD_AT(City, sizeClass, 44);
FVN_FIELD_AT(City, districtsUsed, 45);
FVN_FIELD_AT(City, growthPercent, 46);
FVN_FIELD_AT(City, landCells, 50);
FVN_FIELD_AT(City, stationReward, 54);
FVN_FIELD_AT(City, servedSupply, 58);
FVN_FIELD_AT(City, activityA, 62);
FVN_FIELD_AT(City, noDeclineMinute, 66);
FVN_FIELD_AT(City, growthRate, 70);
FVN_FIELD_AT(City, houses, 72);
FVN_FIELD_AT(City, growthStep, 73);
FVN_FIELD_AT(City, liking, 74);

// Per size class 0..4: radius, squared radius and the station reward.
extern const i32 gCityRadius[CITY_SIZE_CLASSES];
extern const i32 gCitySquaredRadius[CITY_SIZE_CLASSES];
extern const i32 gCityStationReward[CITY_SIZE_CLASSES];
// The size class clamped to 0..4 (a loaded byte may hold anything).
i32 GetCitySizeClass(const City* city);

// The city whose occupant node is on the cell, or null.
City* GetCityAtCell(i32 x, i32 y);
// A new city centred on the cell: its id; 0 (nothing changed) when a city is
// already there, the cell is off the map or the pool is full.
i32 CreateCity(i32 x, i32 y);
// The initial values (one RandomRange draw for the growth rate), the
// occupant node on the centre and the map around it redrawn.
void InitCity(City* city, i32 id, i32 x, i32 y);
// Deletes the city on the cell, if any.
void RemoveCityAt(i32 x, i32 y);
// Release hook of DeleteCity: unlinks its buildings and takes its occupant node off the map.
void RemoveCityFromMap(City* city);

// Puts the building first in the city's list; takes it out (its city and next ids become 0).
struct Building;
void LinkBuildingToCity(i32 city, Building* building);
void UnlinkBuildingFromCity(i32 city, Building* building);
// The city's buildings counted per kind into counts[53].
void CountCityBuildingsByKind(const City* city, i32* counts);

// The city (place kind 0) within its radius (and, without ignoreArea, whose
// area holds the cell) nearest to the cell, else the nearest area place
// holding it (any, with ignoreArea); 0 when none.
i32 FindCityAt(i32 x, i32 y, i32 ignoreArea);
// The city (place kind 0; under recipe set 1 also a kind-2 place on land)
// whose centre is nearest to the cell, -1 when none.
i32 FindNearestCity(i32 x, i32 y);
// Every cell given to its city: land counts and areas recomputed.
void RecomputeCityAreas();
// Writes into name (STATION_NAME_BYTES, sim/station.h) the name of a station at (x, y)
// after the city's next free district.
void MakeStationName(i32 city, char* name, i32 x, i32 y);
// Stations within 9 cells of the city's centre inside its area: how many,
// and the id of the n-th (from 1; 0 past the end).
i32 CountStationsNearCity(i32 city);
i32 GetNthStationNearCity(i32 city, i32 n);
// The best free site near the centre for a station facing away from
// direction b, trying sizes from the largest down; nonzero when found.
// Uses the seeded draw only.
i32 FindStationSiteNearCity(i32 city, i32 company, i32 direction, i32 smallestSize, i32 largestSize, i32* outX,
                            i32* outY, i32* outOrientation, i32* outSize);
// Sets the minute of the city's next growth check.
void SetCityGrowthCheckMinute(i32 city, i32 minute);
// An integer revenue estimate of serving the city (company 0: without
// rights and competition).
i32 EstimateCityRevenue(i32 city, i32 company);
// A random city without a station near offers a reward for a new station.
void OfferCityStationReward();

#include "world/city_growth.h"
